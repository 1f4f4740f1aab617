// The irregular-form lists and the stem list of the database built from WordNet 3.0: every
// answer of the indexes of the installed lists equals the answer of a plain scan of the same
// text (a copy of an installed list is answered by the scan). Skipped when the database has
// not been built.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "database/file_stream.h"
#include "database/format.h"
#include "database/index.h"
#include "morphology/word_lists.h"
#include "tests/support/fixture_db.h"

namespace tavimor {
namespace {

class RealWordListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = std::string(TAVIMOR_TESTDB_DIR) + kPathSeparator + kIndexFileName;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no WordNet database in " << TAVIMOR_TESTDB_DIR;
    index_ = fixture::LoadIndex(TAVIMOR_TESTDB_DIR);
    // The first few questions of each kind are answered by a scan; these build the indexes.
    for (int n = 0; n <= kScansBeforeIndex; ++n) {
      for (const std::string_view list : ActiveWordLists().Lists) {
        FindEntry(list, "NOT A KEY");
        FindEntryByValue(list, "NOT A VALUE");
      }
      HasErEstStem("NOT A STEM");
    }
  }
  void TearDown() override { index_.reset(); }

  std::unique_ptr<TIndex> index_;
};

// The keys and values of a list, each with the words one letter longer and shorter.
std::vector<std::string> WordsOf(std::string_view list) {
  std::set<std::string> words = {"", "A", "ZZZZ"};
  std::size_t start = 1;
  while (start < list.size()) {
    const std::size_t semi = list.find(';', start);
    const std::string entry(list.substr(start, semi - start));
    const std::size_t tab = entry.find('\t');
    for (const std::string& w : {entry.substr(0, tab), entry.substr(tab + 1)}) {
      words.insert(w);
      words.insert(w + "S");
      if (w.size() > 1) words.insert(w.substr(0, w.size() - 1));
    }
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return {words.begin(), words.end()};
}

TEST_F(RealWordListsTest, IndexesAnswerAsTheScanOfEachList) {
  for (int i = 0; i < 3; ++i) {
    const std::string_view installed = ActiveWordLists().Lists[i];
    const std::string copy(installed);
    ASSERT_GT(installed.size(), 1u) << "list " << i << " is empty";
    for (const std::string& w : WordsOf(installed)) {
      SCOPED_TRACE("list " + std::to_string(i) + ", word '" + w + "'");
      // The walk over a key's entries, as the inflection of verbs makes it.
      std::size_t a = FindEntry(installed, w), b = FindEntry(copy, w);
      ASSERT_EQ(a, b);
      while (a != kNoEntry) {
        ASSERT_EQ(EntryValue(installed, a), EntryValue(copy, a));
        ASSERT_EQ(NextEntry(installed, a), NextEntry(copy, a));
        ASSERT_EQ(PreviousEntryKey(installed, a), PreviousEntryKey(copy, a));
        a = FindEntry(installed, w, a + 1);
        b = FindEntry(copy, w, b + 1);
        ASSERT_EQ(a, b);
      }
      const std::size_t by_value = FindEntryByValue(installed, w);
      ASSERT_EQ(by_value, FindEntryByValue(copy, w));
      if (by_value != kNoEntry) {
        ASSERT_EQ(EntryKey(installed, by_value), EntryKey(copy, by_value));
      }
    }
  }
}

TEST_F(RealWordListsTest, StemIndexAnswersAsTheScan) {
  const std::string stems(ActiveWordLists().ErEstStems);
  ASSERT_FALSE(stems.empty());
  // Every piece of the text up to eight characters long, at every position, and the stems of
  // the comparatives of the adjective list.
  std::set<std::string> probes;
  for (std::size_t at = 0; at < stems.size(); ++at)
    for (std::size_t n = 1; n <= 8 && at + n <= stems.size(); ++n) probes.insert(stems.substr(at, n));
  for (const std::string& w : WordsOf(ActiveWordLists().Lists[2]))
    if (w.size() > 2) probes.insert(w.substr(0, w.size() - 2));
  std::size_t listed = 0;
  for (const std::string& p : probes) {
    const bool indexed = HasErEstStem(p);
    ASSERT_EQ(indexed, HasErEstStemIn(stems, p)) << "stem '" << p << "'";
    listed += indexed;
  }
  EXPECT_GT(listed, 1000u);
}

}  // namespace
}  // namespace tavimor
