// The rank file's records (written by the builder, walked in place by the suggestion search),
// the text files of older databases, and the search over each kind.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "database/errors.h"
#include "database/ranks.h"
#include "database/suggestions.h"
#include "tests/support/fixture_db.h"

namespace tavimor {
namespace {

// Every (key, rank) of records, read as the search reads them; stops at a damaged record and
// says where in damaged_at (npos: none).
std::vector<std::pair<std::string, int>> ReadAll(std::string_view records,
                                                 std::size_t& damaged_at) {
  std::vector<std::pair<std::string, int>> keys;
  std::string key;
  RankRecord record;
  damaged_at = std::string::npos;
  for (std::size_t at = 0; at < records.size();) {
    const std::size_t next = ReadRankRecord(records, at, key.size(), record);
    if (next == 0) {
      damaged_at = at;
      break;
    }
    key = key.substr(0, record.Shared) + std::string(record.Tail);
    keys.emplace_back(key, record.Rank());
    at = next;
  }
  return keys;
}

TEST(RankFile, RecordsCodeEachKeyAgainstTheOneBefore) {
  RankFileEncoder encoder;
  EXPECT_TRUE(encoder.Add("CAR", 5));
  EXPECT_TRUE(encoder.Add("CARS", 0));
  EXPECT_TRUE(encoder.Add("CAT", 250));  // cut to the highest rank
  EXPECT_TRUE(encoder.Add("DOG", 40));
  const std::string expected = std::string(kRankFileHeader) +
                               std::string("\x00\x03\x05" "CAR", 6) +
                               std::string("\x03\x01\x00" "S", 4) +
                               std::string("\x02\x01\x63" "T", 4) +
                               std::string("\x00\x03\x28" "DOG", 6);
  EXPECT_EQ(encoder.Bytes(), expected);

  const RankFileRecords body = RankFileBody(encoder.Bytes());
  ASSERT_TRUE(body.Ok);
  std::size_t damaged_at = 0;
  const std::vector<std::pair<std::string, int>> keys = {
      {"CAR", 5}, {"CARS", 0}, {"CAT", kMaxRank}, {"DOG", 40}};
  EXPECT_EQ(ReadAll(body.Records, damaged_at), keys);
  EXPECT_EQ(damaged_at, std::string::npos);
  EXPECT_FALSE(RankFileBody(std::string(kTextRankFileHeader) + "CAT\t5\n").Ok);
  EXPECT_FALSE(RankFileBody("TAVIMOR RANKS 3\n").Ok);
}

TEST(RankFile, KeysThatNoIndexCouldHoldInThatOrderAreRefused) {
  const struct {
    const char* key;
    bool added;
  } cases[] = {
      {"CAT", true},
      {"CAT", false},   // the same key again
      {"CA", false},    // a beginning of the key before
      {"BAT", false},   // before it
      {"", false},
      {"CATS", true},
      {"CAU", true},
  };
  RankFileEncoder encoder(/*with_header=*/false);
  for (const auto& c : cases) EXPECT_EQ(encoder.Add(c.key, 1), c.added) << c.key;
  EXPECT_FALSE(encoder.Add(std::string(kMaxKeyLength + 1, 'Z'), 1));
  EXPECT_TRUE(encoder.Add(std::string(kMaxKeyLength, 'Z'), 1));
  std::size_t damaged_at = 0;
  EXPECT_EQ(ReadAll(encoder.Bytes(), damaged_at).size(), 4u);
}

TEST(RankFile, DamagedRecordsAreFoundWhereTheyBegin) {
  const std::string good("\x00\x02\x01" "AB", 5);
  const struct {
    const char* what;
    std::string records;
  } cases[] = {
      {"a head cut short", good + std::string("\x01\x01", 2)},
      {"characters cut short", good + std::string("\x01\x03\x00" "CD", 5)},
      {"no character added", good + std::string("\x01\x00\x00", 3)},
      {"more kept than the key before has", good + std::string("\x03\x01\x00" "C", 4)},
      {"a key too long", good + std::string("\x02\x31\x00", 3) + std::string(49, 'C')},
  };
  for (const auto& c : cases) {
    std::size_t damaged_at = 0;
    EXPECT_EQ(ReadAll(c.records, damaged_at).size(), 1u) << c.what;
    EXPECT_EQ(damaged_at, good.size()) << c.what;
  }
  // A rank byte above the highest rank reads as 0.
  std::size_t damaged_at = 0;
  EXPECT_EQ(ReadAll(std::string("\x00\x02\xC8" "AB", 5), damaged_at)[0].second, 0);
}

// Older databases hold a text file; it is read as it always was.
TEST(RankFile, TextFilesOfOlderDatabasesBecomeTheSameRecords) {
  bool ok = false;
  const std::string records = RankRecordsFromText(
      std::string(kTextRankFileHeader) +
          "CAR\t5\n"
          "CARS\n"
          "CAT\t99\n"
          "BAD\t7\n"    // out of order: passed over
          "CAU\tx9\n"   // a rank that does not parse reads as 0
          "DOG\t100\n"  // three digits are no rank: the key is the whole line
          "DOE\t1\n"    // out of order after that key
          "\n"          // no key
          "EEL\t12",     // the last line may lack its LF
      ok);
  ASSERT_TRUE(ok);
  std::size_t damaged_at = 0;
  const std::vector<std::pair<std::string, int>> keys = {
      {"CAR", 5}, {"CARS", 0}, {"CAT", 99}, {"CAU", 0}, {"DOG\t100", 0}, {"EEL", 12}};
  EXPECT_EQ(ReadAll(records, damaged_at), keys);
  EXPECT_EQ(damaged_at, std::string::npos);
  RankRecordsFromText(std::string(kRankFileHeader), ok);
  EXPECT_FALSE(ok);
}

// The search over a small index: the same keys whether they come from the records, from an
// older text file or from the index itself; a damaged record is an error naming the file.
class SpellerTest : public ::testing::Test {
 protected:
  SpellerTest() {
    fixture::FixtureDb db;
    for (const char* word : {"car", "cart", "cat", "dog"}) {
      const auto offset = db.AddRecord(0, {{word}, {}, "a thing"});
      std::string key(word);
      for (char& c : key) c = static_cast<char>(c - 'a' + 'A');
      db.AddEntry(key, fixture::Senses('n', {offset}));
    }
    db.WriteTo(dir_.Path());
    index_ = fixture::LoadIndex(dir_.Path());
  }

  std::vector<std::string> Near(const std::string& key) {
    Speller speller(*index_, dir_.File("TAVIMOR.IDX"), dir_.File("TAVIMOR.DAT"),
                    dir_.File("TAVIMOR.RNK"));
    std::vector<std::string> found;
    for (const Speller::Candidate& c : speller.NearKeys(key, kEditCost)) {
      found.push_back(c.Key + "/" + std::to_string(c.Cost) + "/" + std::to_string(c.Rank));
    }
    return found;
  }

  fixture::TempDir dir_;
  std::unique_ptr<TIndex> index_;
};

TEST_F(SpellerTest, FindsTheSameKeysInEveryKindOfRankFile) {
  const std::vector<std::string> unranked = {"CAR/4/0", "CART/0/0", "CAT/4/0"};
  EXPECT_EQ(Near("CART"), unranked);  // no rank file: the index's keys
  RankFileEncoder records;
  for (const auto& [key, rank] : std::vector<std::pair<std::string, int>>{
           {"CAR", 30}, {"CART", 5}, {"CAT", 60}, {"DOG", 60}}) {
    records.Add(key, rank);
  }
  fixture::WriteFileBytes(dir_.File("TAVIMOR.RNK"), records.Bytes());
  const std::vector<std::string> ranked = {"CAR/4/30", "CART/0/5", "CAT/4/60"};
  EXPECT_EQ(Near("CART"), ranked);
  fixture::WriteFileBytes(dir_.File("TAVIMOR.RNK"),
                          std::string(kTextRankFileHeader) + "CAR\t30\nCART\t5\nCAT\t60\nDOG\t60\n");
  EXPECT_EQ(Near("CART"), ranked);
  // A file of another version, or one with no keys, is not used.
  fixture::WriteFileBytes(dir_.File("TAVIMOR.RNK"), "TAVIMOR RANKS 9\nCAT\t90\n");
  EXPECT_EQ(Near("CART"), unranked);
  fixture::WriteFileBytes(dir_.File("TAVIMOR.RNK"), kRankFileHeader);
  EXPECT_EQ(Near("CART"), unranked);
}

// Damage is found in a key the search reads and in one it passes over alike (DOG is too far from
// CART after two letters, so DOGS is passed over).
TEST_F(SpellerTest, ADamagedRecordIsAnErrorNamingTheFileAndTheByte) {
  const struct {
    const char* what;
    std::size_t at;  // of the damaged record, after the header
  } cases[] = {{"a key that is read (CAT)", 6}, {"a key passed over (DOGS)", 16}};
  for (const auto& c : cases) {
    RankFileEncoder records;
    for (const char* key : {"CAR", "CAT", "DOG", "DOGS"}) records.Add(key, 60);
    std::string bytes = records.Release();
    bytes[kRankFileHeader.size() + c.at + 1] = 0;  // the record adds no character
    fixture::WriteFileBytes(dir_.File("TAVIMOR.RNK"), bytes);
    try {
      Near("CART");
      ADD_FAILURE() << c.what << ": no error";
    } catch (const FormatError& e) {
      EXPECT_EQ(std::string(e.what()), "The rank file " + dir_.File("TAVIMOR.RNK") +
                                           " is damaged at byte " +
                                           std::to_string(kRankFileHeader.size() + c.at))
          << c.what;
    }
  }
}

}  // namespace
}  // namespace tavimor
