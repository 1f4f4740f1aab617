// Base-form candidates of regularly inflected words: purely orthographic rules that cut and
// replace letters at the end of a word; the index decides which candidate exists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "morphology/inflection_kind.h"

namespace tavimor {

using CandidateList = std::vector<std::string>;

// word: as typed, ASCII-lower-cased, separators kept. Candidates are appended in key form;
// kind is written only by a rule that appends. Each returns the size of the list afterwards.
// Candidates follow the rules literally: they may be one letter long or even empty ("ing"
// gives "" and "E"; "more " gives ""), and hold whatever non-letters the input held; the
// lookup must refuse keys it cannot look up.
int VerbBaseCandidates(std::string_view word, CandidateList& list, InflectionKind& kind);
int AdjectiveBaseCandidates(std::string_view word, CandidateList& list, InflectionKind& kind);
// The same for a word whose key form (WordKey(word)) the caller holds already, as the lookup
// does: key.
int VerbBaseCandidates(std::string_view word, std::string_view key, CandidateList& list,
                       InflectionKind& kind);
int AdjectiveBaseCandidates(std::string_view word, std::string_view key, CandidateList& list,
                            InflectionKind& kind);
// key: the word's key form. Reports no kind (the caller uses Plural).
int NounBaseCandidates(std::string_view key, CandidateList& list);

}  // namespace tavimor
