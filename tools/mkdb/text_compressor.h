// The inverse of ExpandText (database/text_expansion.h): turns a plain text into code bytes
// such that ExpandText(CompressText(s)) == s exactly, and makes texts plain first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavimor::mkdb {

// True when every byte of text stands for itself in the code space (32..122).
bool IsPlainText(std::string_view text);

// Replaces every character that the code space cannot hold as itself by the nearest plain
// character: "{" "}" "|" "~" become "(" ")" "/" "-", control characters a blank, a UTF-8
// sequence of a Latin letter its unaccented letter (typographic quotes and dashes their ASCII
// forms), anything else "?". A byte >= 128 that does not start a valid UTF-8 sequence is read
// as Latin-1. *replaced (when given) is increased by the number of characters replaced.
std::string MakePlain(std::string_view text, std::size_t* replaced = nullptr);

// Compresses a plain text (IsPlainText) into the fewest code bytes: a dynamic programme over
// the positions, every table piece (SuffixTable, WordTable with code 142 read as "having ",
// "someone ", "something ", BigramTable) against the plain byte. Ties go to the longer piece,
// then to the lower code, so the output is a function of the input alone. The result holds
// no NUL and no 0xFF. Throws std::invalid_argument for a text that is not plain.
std::string CompressText(std::string_view plain);

}  // namespace tavimor::mkdb
