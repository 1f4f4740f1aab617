// The stages of VerifyDatabase, in the order it runs them. Each stage reads one part of the
// built database back through the library's own readers and checks it against the database as
// built in memory (and against WordNet), counting every check and noting the differences in
// the result; a test can run the stages up to one and look at what that one found.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/dict_data.h"
#include "database/index.h"
#include "tools/mkdb/verify.h"

namespace tavimor::mkdb {

// Counts checks and keeps the first max differences.
class Checker {
 public:
  Checker(VerifyResult& r, std::size_t max) : r_(r), max_(max) {}
  void Check(bool ok, const std::function<std::string()>& what) {
    ++r_.Checks;
    if (ok) return;
    ++r_.DifferenceCount;
    if (r_.Differences.size() < max_) r_.Differences.push_back(what());
  }
  void Fail(const std::string& what) {
    Check(false, [&] { return what; });
  }

 private:
  VerifyResult& r_;
  std::size_t max_;
};

struct VerifyRun {
  VerifyRun(const WordNet& wn, const Database& expected, VerifyResult& result,
            std::size_t max_listed)
      : Wn(wn), Expected(expected), Check(result, max_listed) {}

  const WordNet& Wn;
  const Database& Expected;  // the database as BuildDatabase made it from the same sources
  Checker Check;

  // Opened by OpenDatabase.
  std::unique_ptr<TIndex> Index;
  std::unique_ptr<TDictData> Data;
  // Left by CheckRecords: the words of each record as read, by part of speech and
  // SenseOffset, and its links as read, by part of speech and synset.
  std::array<std::map<std::uint32_t, std::vector<std::string>>, kPosCount> ReadWords;
  std::array<std::vector<std::vector<SenseLink>>, kPosCount> ReadLinks;

  // LookupWord without morphology on an open search (OpenSearch); false, with the failure
  // noted, when it throws.
  bool Look(const std::string& key, LookupResult& res, std::optional<std::string>& direct,
            bool& found);
};

// Opens TAVIMOR.IDX (loading its lists) and TAVIMOR.DAT in directory; false, noted, when either
// cannot be opened: nothing else can be checked then.
bool OpenDatabase(VerifyRun& run, const std::string& directory);
// The layout trailer records the layout the builder laid out.
void CheckLayout(VerifyRun& run);
// Every record read back holds WordNet's words and gloss (cut as the build reported) and the
// built links.
void CheckRecords(VerifyRun& run);
// Every link read back reaches the start of a record, with word numbers that exist.
void CheckLinks(VerifyRun& run);
// Opens the index for lookups; false, noted, when it cannot.
bool OpenSearch(VerifyRun& run);
// Every searchable lemma is found with WordNet's senses, each holding the word.
void CheckLemmas(VerifyRun& run);
// Every entry gives what its items say; every irregular form resolves to its base.
void CheckEntries(VerifyRun& run);
// The loaded irregular-form lists are the built ones, well formed and in their order.
void CheckWordLists(VerifyRun& run);
// The loaded stem list is the built one, sorted, of key letters.
void CheckStems(VerifyRun& run);
// TAVIMOR.RNK in directory, read back as the suggestions read it, holds the built keys with
// their ranks, in their order; nothing to check when the build made no rank file.
void CheckRanks(VerifyRun& run, const std::string& directory);
// The inflected forms the loaded lists give every word of every sense, measured into result:
// forms the evidence does not know and words without a form stay under their goals.
void CheckInflections(VerifyRun& run, VerifyResult& result);

}  // namespace tavimor::mkdb
