// The project's own data files (data/irregular_verbs.tsv, data/direct_entries.txt), the
// common-word list, and the text of the IrregularForms lists and of ErEstStems.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tavimor::mkdb {

// One line of data/irregular_verbs.tsv, all lower case.
struct IrregularVerb {
  std::string Base;
  std::vector<std::string> Past;        // past tense(s), preferred first
  std::vector<std::string> Participle;  // past participle(s), preferred first
  std::vector<std::string> Present;     // irregular present forms (is, am, has, does)
};
// Base -> verb. Format: see the head of data/irregular_verbs.tsv. Throws InputError.
std::map<std::string, IrregularVerb> ParseIrregularVerbs(std::string_view text,
                                                         std::string_view name);

// One line of data/direct_entries.txt.
struct DirectEntry {
  std::string Word;  // as written
  std::string Text;  // the DirectText: class letter, [headword ";"], definitions joined by ";"
  int Line = 0;
};
// Format: see the head of data/direct_entries.txt. Throws InputError for a malformed line or
// two entries with the same key.
std::vector<DirectEntry> ParseDirectEntries(std::string_view text, std::string_view name);

// A common-word list: one word a line; words are kept as written (case matters).
void AddWords(std::string_view text, std::set<std::string>& words);

// An entry of an IrregularForms list: key in key form, value upper case.
struct ListEntry {
  std::string Key;
  std::string Value;
  bool operator==(const ListEntry&) const = default;
};
// "KEY\tVALUE;" for each entry, back to back (the file bytes; the loader adds the ";").
std::string ListText(const std::vector<ListEntry>& entries);

// The suffixed comparative (superlative) of an adjective by the rule the morphology uses:
// E -> r / st; consonant + Y -> ier / iest; else er / est.
std::string SuffixedComparison(std::string_view adjective, bool superlative);

// How a verb form of verb.exc was classified.
enum class VerbFormClass { Past, Participle, PastAndParticiple, Present, Ing };

struct VerbListResult {
  std::vector<ListEntry> Entries;
  std::size_t PrefixedVerbs = 0;             // prefix + a table verb (overcome)
  std::size_t HeuristicVerbs = 0;            // verbs of verb.exc known neither way
  std::vector<std::string> UncertainForms;   // "form (base)" classified by the last resort
};

// Builds the verb list. forms: base -> its single-word forms from verb.exc in file order
// (lower case); verbs: the table; is_verb: bases that are verbs in WordNet (table verbs that
// are not are left out). Per verb: past tense, past participle, then the -s forms, the -ing
// forms and any further past tenses and participles. Sorted by key.
VerbListResult BuildVerbList(const std::map<std::string, std::vector<std::string>>& forms,
                             const std::map<std::string, IrregularVerb>& verbs,
                             const std::set<std::string>& is_verb);

struct AdjectiveListResult {
  std::vector<ListEntry> Entries;
  std::vector<std::string> Unpaired;  // forms left out for want of a partner
};
// Builds the adjective list from base -> forms (adj.exc, lower case): comparative, then
// superlative, pair by pair. A missing partner of an -er/-est form is made by the suffix rule.
AdjectiveListResult BuildAdjectiveList(const std::map<std::string, std::vector<std::string>>& forms);

}  // namespace tavimor::mkdb
