// The forms that the inflection rules would get wrong or not make, chosen from evidence and
// written into the IrregularForms lists (which the rules consult first), and the measure of
// how well the built lists serve every word of every WordNet sense.
//
// Evidence: the words of SCOWL's lists (a form that no list knows is suspect) and the project's
// own table data/inflection_forms.tsv. The morphology itself is the judge of what a reader
// would show: every choice is checked by running the library's own inflection over the lists.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "tools/mkdb/word_lists_builder.h"
#include "tools/mkdb/wordnet.h"

namespace tavimor::mkdb {

// The words of the evidence lists, as written (SCOWL's files are Latin-1; bytes are kept).
struct FormEvidence {
  std::unordered_set<std::string> Words;
  bool Empty() const { return Words.empty(); }
  // The word as written, or with its first letter in lower case (a capitalised phrase word).
  bool Knows(std::string_view word) const;
};
// The SCOWL lists used when --form-words is not given: every list of sizes up to 80 under
// /usr/share/dict/scowl (size 95 holds misspellings such as "agreing"), apart from the
// special-* lists.
std::vector<std::string> DefaultEvidenceFiles();

// data/inflection_forms.tsv: see the head of the file. Throws InputError.
struct CuratedForms {
  std::map<std::string, std::string> Plurals;  // noun (as written) -> plural
  std::map<std::string, std::string> IngForms; // verb -> its -ing form
  std::vector<std::string> MoreMost;           // adjectives compared only with more / most
  std::vector<std::string> Uncompared;         // adjectives that are comparisons themselves
  std::vector<std::string> VerbLast;           // verb phrases that inflect their last word
  std::vector<std::string> VerbEach;           // joined verbs that inflect each verb
};
CuratedForms ParseCuratedForms(std::string_view text, std::string_view name);

// The words of the senses of one part of speech, blanks for underscores, with the number of
// senses each occurs in; Instances are the noun words of instance senses (proper names).
struct SenseWords {
  std::array<std::map<std::string, std::size_t>, 3> Words;  // noun, verb, adjective
  std::unordered_set<std::string> Instances;
};
SenseWords CollectSenseWords(const WordNet& wn);

// What a list gained, for the report.
struct FormsAdded {
  std::array<std::size_t, 3> Entries{};  // noun, verb, adjective list entries added
  std::size_t StemsRemoved = 0;
  std::size_t NounsReplaced = 0;         // exception-list plurals no word list knows
  std::size_t KeysShared = 0;            // no one entry would suit every noun of the key
  std::size_t VerbsSkipped = 0;          // a past form holding "ing" would hide the -ing form
  std::size_t CompoundVerbs = 0;         // compounds of irregular verbs (sublet, joyride)
  std::size_t VerbPhrases = 0;           // phrases of the table given their forms (black market)
  std::vector<std::string> PhrasesSkipped;  // phrases of the table the lists cannot serve
  std::size_t FormsIndexed = 0;          // new forms given an inflection item of their own
  // The forms added that need an inflection item to be found (list 0 noun, 1 verb): (list,
  // form key, base: its key, or the phrase in upper case for a verb phrase, DEEP FREEZE).
  std::vector<std::tuple<int, std::string, std::string>> NewForms;
};

// Adds to lists (noun, verb, adjective; sorted by key on return) and removes from stems the
// forms that the evidence asks for. irregular is the table of irregular verbs, whose forms a
// compound such as sublet or joyride takes where the evidence knows them. No evidence (an
// empty FormEvidence) adds only the curated forms.
FormsAdded AddEvidenceForms(const SenseWords& words, const FormEvidence& evidence,
                            const CuratedForms& curated,
                            const std::map<std::string, IrregularVerb>& irregular,
                            std::array<std::vector<ListEntry>, 3>& lists,
                            std::vector<std::string>& stems);

// The measure, over every word of every sense and each inflection its part of speech takes
// (plural; -s, past, -ing; comparative, superlative), of the forms the installed lists give.
struct InflectionCoverage {
  std::size_t Forms = 0;       // (sense word, kind) pairs
  std::size_t Judged = 0;      // of them, those whose changed words the evidence knows as base
  std::size_t Unknown = 0;     // judged forms whose changed words the evidence does not know
  std::size_t WithoutForm = 0; // pairs without a form, outside the classes below
  // Pairs without a form or kept unchanged because English does not inflect the class.
  std::map<std::string, std::size_t> Uninflected;
  std::vector<std::string> UnknownExamples, WithoutFormExamples;  // the first few

  double UnknownShare() const { return Judged ? double(Unknown) / double(Judged) : 0; }
  double WithoutFormShare() const { return Forms ? double(WithoutForm) / double(Forms) : 0; }
};
// Goals: the build is fine while both shares stay under these.
inline constexpr double kUnknownFormsGoal = 0.003;
inline constexpr double kWithoutFormGoal = 0.01;

// Measures with the lists that are installed (ActiveWordLists).
InflectionCoverage MeasureInflections(const SenseWords& words, const FormEvidence& evidence);
// Measures with these lists, installed for the time of the measure.
InflectionCoverage MeasureInflections(const SenseWords& words, const FormEvidence& evidence,
                                      const std::array<std::vector<ListEntry>, 3>& lists,
                                      const std::vector<std::string>& stems);
// The lines of the report.
std::string FormatCoverage(const InflectionCoverage& c);

}  // namespace tavimor::mkdb
