// Inflected forms of base words, so that related words are shown in the inflection of the
// word that was looked up (walked -> strolled, happier -> more cheerful).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "morphology/inflection_kind.h"

namespace tavimor {

// Replaces every word of the list by its form for kind (1..6), dropping words without one.
// Base (which callers never pass) and bytes above 6 leave the list as it is.
void InflectWordList(std::vector<std::string>& words, InflectionKind kind);
// The same for words that are views: the forms are written into room (emptied first, its
// storage kept), and the words become views of them there. No word may view room itself.
void InflectWordList(std::vector<std::string_view>& words, InflectionKind kind,
                     std::string& room);
// Each returns the form, or an empty string when the word has none. A word whose key form
// is empty (no letter to test, e.g. "" or "-") has no form; a kind the operation does not
// make (VerbForm with Plural, ComparisonForm with PastForm, ...) gives none either.
std::string PluralForm(std::string_view noun);
std::string ComparisonForm(std::string_view adjective, InflectionKind kind);
std::string VerbForm(std::string_view verb, InflectionKind kind);
std::string RegularVerbForm(std::string_view verb, InflectionKind kind);

// A value of a word list (upper case) in the case of word, the word it is a form of: each
// letter where word has the same letter in upper case, counted word by word, is upper case.
std::string ListedForm(std::string_view word, std::string_view value);
// The plural a noun takes from a noun-list value: ListedForm, or empty when the value belongs
// to another word of the same key. A noun written all in capitals is an abbreviation (ELF,
// ROM): it takes only its own letters, as they are or followed by S or ES (SALT I, GIs),
// never the plural of the lower-case word it shares its key with (elves, roma).
std::string ListedPlural(std::string_view noun, std::string_view value);

}  // namespace tavimor
