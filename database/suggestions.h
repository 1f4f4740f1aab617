// Spelling suggestions for a word the index does not hold: the keys of the index nearest to it,
// the common ones first, in the inflection that was typed (recieved -> received).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/file_stream.h"
#include "database/index.h"
#include "database/ranks.h"

namespace tavimor {

// Weighted edit distance with adjacent transpositions (optimal string alignment), in quarters
// of an edit: an insertion, deletion or substitution costs kEditCost, with cheaper cases for
// the commonest slips of spelling: a vowel for another vowel, a doubled letter written once or
// a single letter doubled, and two neighbours swapped. Returns a value above limit when the
// cost is above limit (it stops there).
inline constexpr int kEditCost = 4;
int SpellingDistance(std::string_view typed, std::string_view word, int limit);

class Speller {
 public:
  // Maps the keys and their ranks from rank_path (or reads them from an older text rank file
  // there), or, when that file is missing or not a rank file, takes the keys alone from
  // index_path (every bucket of TAVIMOR.IDX); data_path serves the spelling of a suggestion
  // (blanks, hyphens, capitals as the sense records hold them). Raises what the file stream
  // raises when the index cannot be read.
  Speller(TIndex& index, const std::string& index_path, const std::string& data_path,
          const std::string& rank_path);
  ~Speller();

  // At most count words for typed (as typed; its key form is what is compared), best first.
  // Empty when typed has no usable key. Raises FormatError when the rank file is damaged.
  std::vector<std::string> Suggest(std::string_view typed, std::size_t count);

  struct Candidate {
    std::string Key;  // a key of the index
    int Cost = 0;     // SpellingDistance to the compared form
    int Rank = 0;     // how common the word is (ranks.h)
  };
  // Every key of the index within limit of key (tests and benchmarks). Raises FormatError when
  // a record of the rank file is damaged.
  std::vector<Candidate> NearKeys(std::string_view key, int limit) const;
  // The same for several keys at once, in one walk through the keys: the candidates of each
  // question, in the order of the questions.
  struct Question {
    std::string_view Key;
    int Limit = 0;
  };
  std::vector<std::vector<Candidate>> NearKeysOfEach(std::span<const Question> questions) const;

 private:
  // The spelling of key as the database shows it; empty when key has no senses of part of
  // speech pos (pos -1: any).
  std::string Spelling(const std::string& key, int pos);
  // Maps or reads the rank file at path into records_; false when there is none to use.
  bool UseRankFile(const std::string& path);

  TIndex& index_;
  std::string data_path_;
  std::string rank_path_;
  // Every key of the index in key order, as the keys of a rank file (ranks.h): in the mapped
  // TAVIMOR.RNK, or in a rank file made at load from an older text one or from the index.
  // Keys that follow each other share their beginnings, so a search through them computes
  // what they have in common once, and passes over every key that begins like one already
  // too far.
  std::unique_ptr<MappedFile> mapping_;
  std::string made_;
  RankRecords records_;
  // Whether a walk has gone through every record without finding damage.
  mutable bool records_checked_ = false;
};

}  // namespace tavimor
