// The builder's last stage, TAVIMOR.RNK (database/ranks.h): how common each key of the database
// is, from SCOWL's size levels (the smaller the list a word first appears in, the more common
// it is) and WordNet's sense counts (how often the word's senses were tagged in the semantic
// concordance texts, cntlist.rev).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/mkdb/builder.h"

namespace tavimor::mkdb {

// SCOWL's English and American word lists of every size under /usr/share/dict/scowl, as
// (size, path); only the files that exist.
std::vector<std::pair<int, std::string>> DefaultSizedWordFiles();

// The rank of a word from the smallest SCOWL size that lists it (0: none) and the sum of its
// senses' tag counts: 1..kMaxRank, or 0 when neither says anything.
int WordRank(int scowl_size, long tag_count);

// The bytes of TAVIMOR.RNK: every key of db with its rank from the SCOWL lists and sense counts
// of inputs; ranked counts the keys whose rank is above 0. (The build stage WriteRankFile,
// build_stages.h, runs it.)
std::string BuildRankFile(const Database& db, const BuildInputs& inputs, std::size_t& ranked);

}  // namespace tavimor::mkdb
