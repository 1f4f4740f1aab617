// The verification pass: reads a built database back through the library's own readers
// (TIndex::LookupWord, TDictData::ReadItem, the word lists) and compares it with what the
// sources say it must hold.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/mkdb/builder.h"
#include "tools/mkdb/wordnet.h"

namespace tavimor::mkdb {

struct VerifyResult {
  std::vector<std::string> Differences;  // the first ones, at most the limit given
  std::size_t DifferenceCount = 0;       // all of them
  std::size_t Checks = 0;                // lookups, records, links, list entries checked
  InflectionCoverage Inflections;        // measured on the loaded lists
  bool Ok() const { return DifferenceCount == 0; }
};

// expected: the database as built in memory from the same sources (BuildDatabase).
VerifyResult VerifyDatabase(const WordNet& wn, const Database& expected,
                            const std::string& directory, std::size_t max_listed = 20);

}  // namespace tavimor::mkdb
