// The rank file's records (written by the builder, walked in place by the suggestion search),
// the text files of older databases, and the search over each kind.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "database/coding.h"
#include "database/errors.h"
#include "database/ranks.h"
#include "database/suggestions.h"
#include "tests/support/fixture_db.h"

namespace tavimor {
namespace {

// Every (key, rank) of a rank file, read as the search reads them; stops at a damaged key and
// says which in damaged_at (npos: none).
std::vector<std::pair<std::string, int>> ReadAll(std::string_view file, std::size_t& damaged_at) {
  std::vector<std::pair<std::string, int>> keys;
  damaged_at = std::string::npos;
  RankRecords records;
  if (!RankFileBody(file, records)) return keys;
  std::string key;
  RankRecord record;
  for (std::size_t i = 0, tail_at = 0; i < records.Count; ++i) {
    tail_at = ReadRankRecord(records, i, tail_at, key.size(), record);
    if (tail_at == 0) {
      damaged_at = i;
      break;
    }
    key = key.substr(0, record.Shared) + std::string(record.Tail);
    keys.emplace_back(key, record.Rank());
  }
  return keys;
}

// A rank file of the heads and tails given.
std::string FileOf(std::uint32_t count, std::string_view heads, std::string_view tails) {
  std::string bytes(kRankFileHeader);
  PutFixed32(bytes, count);
  bytes += heads;
  bytes += tails;
  return bytes;
}

// Quarters of an edit, with the cheaper slips, and the limit: a word further than it is limit + 1,
// also where the lengths alone lie too far apart (a doubled letter costs half an edit, so four
// of them are the most that two edits allow).
TEST(SpellingDistance, CountsQuarterEditsUpToTheLimit) {
  struct Case {
    const char* typed;
    const char* word;
    int limit;
    int distance;
  };
  const Case cases[] = {
      {"CAT", "CAT", 8, 0},        {"CAT", "CUT", 8, 3},       {"CAT", "CBT", 8, 4},
      {"CAT", "ACT", 8, 3},        {"CAT", "CATT", 8, 2},      {"CATT", "CAT", 8, 2},
      {"CAT", "CATTTT", 8, 6},     {"CAT", "CATTTTT", 8, 8},   {"CAT", "CATTTTTT", 8, 9},
      {"A", "AAAAA", 8, 8},        {"AAAAA", "A", 8, 8},       {"CAT", "DOG", 8, 9},
      {"CAT", "DOG", 100, 11},     {"CAT", "CAT", 0, 0},       {"CAT", "CUT", 0, 1},
      {"", "AB", 8, 8},            {"AB", "", 8, 8},           {"RECEIVED", "RECIEVED", 8, 3},
      {"RECEIVED", "RCEIVDE", 8, 7},
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST", 8, 0},
      {"ABCDEFGH", "ABCDEFGHIJKL", 8, 9},
      {"ABCDEFGH", "ABCDEFGHIJKL", 16, 16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpellingDistance(c.typed, c.word, c.limit), c.distance)
        << c.typed << " " << c.word << " " << c.limit;
  }
}

TEST(RankFile, KeysAreCodedAgainstTheOneBeforeInHeadsAndTails) {
  RankFileEncoder encoder;
  EXPECT_TRUE(encoder.Add("CAR", 5));
  EXPECT_TRUE(encoder.Add("CARS", 0));
  EXPECT_TRUE(encoder.Add("CAT", 250));  // cut to the highest rank
  EXPECT_TRUE(encoder.Add("DOG", 40));
  EXPECT_EQ(encoder.Count(), 4u);
  const std::string heads("\x00\x03\x05" "\x03\x01\x00" "\x02\x01\x63" "\x00\x03\x28", 12);
  EXPECT_EQ(encoder.Bytes(), FileOf(4, heads, "CARSTDOG"));

  std::size_t damaged_at = 0;
  const std::vector<std::pair<std::string, int>> keys = {
      {"CAR", 5}, {"CARS", 0}, {"CAT", kMaxRank}, {"DOG", 40}};
  EXPECT_EQ(ReadAll(encoder.Bytes(), damaged_at), keys);
  EXPECT_EQ(damaged_at, std::string::npos);
  // Not a rank file of this version, or too short for the heads it counts.
  RankRecords records;
  EXPECT_TRUE(RankFileBody(encoder.Bytes(), records));
  EXPECT_FALSE(RankFileBody(std::string(kTextRankFileHeader) + "CAT\t5\n", records));
  EXPECT_FALSE(RankFileBody("TAVIMOR RANKS 9\n", records));
  EXPECT_FALSE(RankFileBody(std::string(kRankFileHeader) + "\x01", records));
  EXPECT_FALSE(RankFileBody(FileOf(7, heads, "CARSTDOG"), records));  // 21 bytes of heads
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
  RankFileEncoder encoder;
  for (const auto& c : cases) EXPECT_EQ(encoder.Add(c.key, 1), c.added) << c.key;
  EXPECT_FALSE(encoder.Add(std::string(kMaxKeyLength + 1, 'Z'), 1));
  EXPECT_TRUE(encoder.Add(std::string(kMaxKeyLength, 'Z'), 1));
  std::size_t damaged_at = 0;
  EXPECT_EQ(ReadAll(encoder.Bytes(), damaged_at).size(), 4u);
}

TEST(RankFile, DamagedKeysAreFoundWhereTheyBegin) {
  const std::string good("\x00\x02\x01", 3);  // AB
  const struct {
    const char* what;
    std::string heads;
    std::string tails;
  } cases[] = {
      {"its tail cut short", good + std::string("\x01\x03\x00", 3), "ABCD"},
      {"no character added", good + std::string("\x01\x00\x00", 3), "AB"},
      {"more kept than the key before has", good + std::string("\x03\x01\x00", 3), "ABC"},
      {"a key too long", good + std::string("\x02\x31\x00", 3), "AB" + std::string(49, 'C')},
  };
  for (const auto& c : cases) {
    std::size_t damaged_at = 0;
    EXPECT_EQ(ReadAll(FileOf(2, c.heads, c.tails), damaged_at).size(), 1u) << c.what;
    EXPECT_EQ(damaged_at, 1u) << c.what;
  }
  // A rank byte above the highest rank reads as 0.
  std::size_t damaged_at = 0;
  EXPECT_EQ(ReadAll(FileOf(1, std::string("\x00\x02\xC8", 3), "AB"), damaged_at)[0].second, 0);
}

// Older databases hold a text file; it is read as it always was.
TEST(RankFile, TextFilesOfOlderDatabasesBecomeTheSameKeys) {
  bool ok = false;
  const std::string file = RankFileFromText(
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
  EXPECT_EQ(ReadAll(file, damaged_at), keys);
  EXPECT_EQ(damaged_at, std::string::npos);
  RankFileFromText(std::string(kRankFileHeader), ok);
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
  fixture::WriteFileBytes(dir_.File("TAVIMOR.RNK"), RankFileEncoder().Bytes());
  EXPECT_EQ(Near("CART"), unranked);
}

// Damage is found in a key the search reads and in one it passes over alike (DOG is too far from
// CART after two letters, so DOGS is passed over), and a later search of the same file still
// finds the keys.
TEST_F(SpellerTest, ADamagedKeyIsAnErrorNamingTheFileAndTheByte) {
  const struct {
    const char* what;
    std::size_t key;  // the damaged one
  } cases[] = {{"a key that is read (CAT)", 1}, {"a key passed over (DOGS)", 3}};
  for (const auto& c : cases) {
    RankFileEncoder encoder;
    for (const char* key : {"CAR", "CAT", "DOG", "DOGS"}) encoder.Add(key, 60);
    std::string bytes = encoder.Bytes();
    RankRecords records;
    ASSERT_TRUE(RankFileBody(bytes, records));
    const std::size_t head = records.HeadOffset(c.key);
    bytes[head + 1] = 0;  // the key adds no character
    fixture::WriteFileBytes(dir_.File("TAVIMOR.RNK"), bytes);
    try {
      Near("CART");
      ADD_FAILURE() << c.what << ": no error";
    } catch (const FormatError& e) {
      EXPECT_EQ(std::string(e.what()), "The rank file " + dir_.File("TAVIMOR.RNK") +
                                           " is damaged at byte " + std::to_string(head))
          << c.what;
    }
  }
}

TEST_F(SpellerTest, LaterSearchesFindWhatTheFirstFound) {
  RankFileEncoder encoder;
  for (const char* key : {"CAR", "CART", "CAT", "DOG", "DOGS"}) encoder.Add(key, 10);
  fixture::WriteFileBytes(dir_.File("TAVIMOR.RNK"), encoder.Bytes());
  Speller speller(*index_, dir_.File("TAVIMOR.IDX"), dir_.File("TAVIMOR.DAT"),
                  dir_.File("TAVIMOR.RNK"));
  for (const char* typed : {"CART", "DOGE", "CART", "DOGE"}) {
    std::vector<std::string> found;
    for (const Speller::Candidate& c : speller.NearKeys(typed, kEditCost)) found.push_back(c.Key);
    const std::vector<std::string> expected =
        typed[0] == 'C' ? std::vector<std::string>{"CAR", "CART", "CAT"}
                        : std::vector<std::string>{"DOG", "DOGS"};
    EXPECT_EQ(found, expected) << typed;
  }
}

// One walk for several questions finds for each what it finds alone: where some questions pass
// over keys that others read (DOG is too far from CART, not from DOGE), where every question
// passes over them (CART and CAT at DOG), and for a question with no usable key.
TEST_F(SpellerTest, OneWalkFindsForEachQuestionWhatItFindsAlone) {
  RankFileEncoder encoder;
  for (const char* key : {"CAR", "CART", "CAT", "DOG", "DOGMA", "DOGS", "DOT"}) encoder.Add(key, 10);
  fixture::WriteFileBytes(dir_.File("TAVIMOR.RNK"), encoder.Bytes());
  auto keys = [](const std::vector<Speller::Candidate>& found) {
    std::vector<std::string> out;
    for (const Speller::Candidate& c : found) out.push_back(c.Key + "/" + std::to_string(c.Cost));
    return out;
  };
  const std::vector<std::vector<Speller::Question>> groups = {
      {{"CART", kEditCost}, {"DOGE", kEditCost}, {"", kEditCost}, {"DOG", 2 * kEditCost}},
      {{"CART", kEditCost}, {"CAT", 0}},
      {{"DOGMA", 2 * kEditCost}, {"CAR", kEditCost}, {"DOTS", kEditCost}},
  };
  for (const auto& questions : groups) {
    Speller together(*index_, dir_.File("TAVIMOR.IDX"), dir_.File("TAVIMOR.DAT"),
                     dir_.File("TAVIMOR.RNK"));
    const auto found = together.NearKeysOfEach(questions);
    ASSERT_EQ(found.size(), questions.size());
    for (std::size_t q = 0; q < questions.size(); ++q) {
      Speller alone(*index_, dir_.File("TAVIMOR.IDX"), dir_.File("TAVIMOR.DAT"),
                    dir_.File("TAVIMOR.RNK"));
      EXPECT_EQ(keys(found[q]), keys(alone.NearKeys(questions[q].Key, questions[q].Limit)))
          << questions[q].Key;
    }
  }
  // Not empty where a question has candidates: the check above compares something.
  Speller speller(*index_, dir_.File("TAVIMOR.IDX"), dir_.File("TAVIMOR.DAT"),
                  dir_.File("TAVIMOR.RNK"));
  EXPECT_EQ(keys(speller.NearKeysOfEach(groups[0])[1]),
            (std::vector<std::string>{"DOG/4", "DOGS/4"}));
}

}  // namespace
}  // namespace tavimor
