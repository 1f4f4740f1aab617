// A damaged index gives "not found" (or a clear error at load), never a crash, a hang or a
// read outside the file. Run these under the sanitizers too.
#include <gtest/gtest.h>

#include "database/index.h"
#include "tests/support/fixture_db.h"

namespace tavimor {
namespace {

using fixture::FixtureDb;
using fixture::Senses;

using Outcome = fixture::LookupOutcome;

class DamagedIndexTest : public ::testing::Test {
 protected:
  void Open(const std::string& index_bytes) {
    index_.reset();  // releases the file of the previous index
    fixture::WriteFileBytes(dir_.File("TAVIMOR.IDX"), index_bytes);
    index_ = fixture::LoadIndex(dir_.Path());
    index_->OpenIndex();
  }
  void Open() { Open(db_.IndexBytes()); }
  Outcome Look(std::string_view typed, bool use_morphology = true) {
    return fixture::LookUp(*index_, typed, use_morphology);
  }
  static bool AllEmpty(const LookupResult& result) {
    for (const PosSenses& slot : result.Slots)
      if (!slot.Empty()) return false;
    return true;
  }

  FixtureDb db_;
  fixture::TempDir dir_;
  std::unique_ptr<TIndex> index_;
};

TEST_F(DamagedIndexTest, BadPrefixTableEntriesGiveNotFound) {
  db_.AddEntry("CAT", Senses('n', {1}));
  db_.AddEntry("DOG", Senses('n', {2}));
  db_.AddEntry("EEL", Senses('n', {3}));
  const std::string good = db_.IndexBytes();
  const DatabaseLayout layout = db_.Layout();
  const int cat = fixture::PrefixBucket("CAT");

  struct Case {
    const char* name;
    int bucket;
    std::uint32_t offset;
  };
  const Case cases[] = {
      {"end before start", cat + 1, static_cast<std::uint32_t>(kPrefixTableSize)},
      {"end past the bucket area", cat + 1, layout.ListStart + 1},
      {"end past the file", cat + 1, 0xFFFFFF},
      {"start inside the prefix table", cat, 100},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    fixture::SetPrefixEntry(bytes, c.bucket, c.offset);
    Open(bytes);
    const Outcome out = Look("cat");
    EXPECT_FALSE(out.found) << c.name;
    EXPECT_TRUE(AllEmpty(out.result)) << c.name;
    EXPECT_TRUE(Look("dog").found) << c.name;  // other buckets still work
  }
}

TEST_F(DamagedIndexTest, BucketLongerThan65535BytesIsRefused) {
  std::string bucket = " N\x01\x02\x03";
  bucket += std::string(70000 - bucket.size(), 'x');
  db_.SetBucket("CAT", bucket);
  db_.AddEntry("DOG", Senses('n', {2}));
  Open();
  EXPECT_FALSE(Look("cat").found);
  EXPECT_TRUE(Look("dog").found);
  // Exactly the limit is still a bucket.
  db_.SetBucket("CAT", bucket.substr(0, kMaxBucketSize));
  Open();
  EXPECT_TRUE(Look("cat").found);
}

TEST_F(DamagedIndexTest, DamagedItemsEndTheEntry) {
  struct Case {
    const char* name;
    std::string bucket;  // of CAT
    bool found;
    int filled_slot;  // -1: none
  };
  const std::string offset = fixture::Offset24(9);
  const Case cases[] = {
      {"count above 101", " n\x66" + std::string(102 * 3, '\x01'), false, -1},
      {"count 0", std::string(" n\0", 3) + offset, false, -1},
      {"unknown letter", " X" + offset, false, -1},
      {"lower-case o", std::string(" oLEAF\0", 7), false, -1},
      {"unknown letter after a good item", " N" + offset + "X" + offset, true, 0},
      {"offsets cut off", " n\x03" + offset + offset, false, -1},
      {"single offset cut off", " V\x01\x02", false, -1},
      {"count byte cut off", " n", false, -1},
      {"base text without NUL", " OLEAF", false, -1},
      {"empty body", " ", false, -1},
      {"empty body before 0xFF", " \xFF" "a N\x01\x02\x03", false, -1},
      {"direct text up to the end", " Dnno end", true, -1},
  };
  for (const Case& c : cases) {
    FixtureDb db;
    db.SetBucket("CAT", c.bucket);
    db.AddEntry("LEAF", Senses('n', {4}));
    Open(db.IndexBytes());
    const Outcome out = Look("cat");
    EXPECT_EQ(out.found, c.found) << c.name;
    for (int slot = 0; slot < kPosCount; ++slot)
      EXPECT_EQ(out.result.Slots[slot].Empty(), slot != c.filled_slot) << c.name;
  }
}

TEST_F(DamagedIndexTest, LoopingInflectionItemsEnd) {
  db_.AddEntry("SELF", fixture::VerbForm("SELF"));
  db_.AddEntry("PING", fixture::VerbForm("PONG"));
  db_.AddEntry("PONG", fixture::Plural("PING"));
  db_.AddEntry("ROUND", fixture::Compared("ROUND") + Senses('n', {1}));
  Open();
  EXPECT_FALSE(Look("self").found);
  EXPECT_FALSE(Look("ping").found);
  EXPECT_FALSE(Look("pong").found);
  // The looping item finds nothing; the item after it still counts.
  const Outcome round = Look("round");
  EXPECT_TRUE(round.found);
  EXPECT_FALSE(round.result.Slots[0].Empty());
}

TEST_F(DamagedIndexTest, ChainsAreFollowedOnlySoDeep) {
  // CHAINA -> CHAINB -> ... each through a "W" item; the last one has verb senses.
  const std::string letters = "ABCDEFGHIJKLMNOP";
  for (std::size_t i = 0; i + 1 < letters.size(); ++i)
    db_.AddEntry(std::string("CHAIN") + letters[i],
                 fixture::VerbForm(std::string("CHAIN") + letters[i + 1]));
  db_.AddEntry("CHAINP", Senses('v', {7}));
  Open();
  EXPECT_TRUE(Look("chainn", false).found);   // a short chain is followed
  EXPECT_FALSE(Look("chaina", false).found);  // fifteen links are too many
}

TEST_F(DamagedIndexTest, FanOutIsBounded) {
  // Every entry names the next one a thousand times: without a bound on the lookups of one
  // search this would never end.
  const std::string letters = "ABCDEFGHIJ";
  for (std::size_t i = 0; i + 1 < letters.size(); ++i) {
    std::string body;
    for (int k = 0; k < 1000; ++k) body += fixture::VerbForm(std::string("FAN") + letters[i + 1]);
    db_.AddEntry(std::string("FAN") + letters[i], body);
  }
  db_.AddEntry("FANJ", Senses('v', {8}));
  Open();
  const auto before = index_->BucketReads();
  Look("fana");
  EXPECT_LE(index_->BucketReads() - before, 1u);  // all in bucket FAN, read once
}

TEST_F(DamagedIndexTest, DamagedWordListsAreSafe) {
  // Entries without TAB, longer than 70 characters, and a list that does not end with ";".
  db_.SetListBytes(IrregularList::Verb,
                   "RIDNOTAB;" + std::string(100, 'X') + ";GO\t" + std::string(90, 'W') +
                       ";WENT;GO\tWENT");
  db_.SetListBytes(IrregularList::Noun, "CHILD");
  db_.SetListBytes(IrregularList::Adjective, std::string(200, 'G') + "\t");
  db_.SetStemBytes("TALL");
  db_.AddEntry("RIDE", Senses('v', {1}));
  db_.AddEntry("GOOUT", Senses('v', {2}));
  db_.AddEntry("TALL", Senses('a', {3}));
  Open();
  for (const char* word : {"riding", "went out", "gone out", "children", "taller", "tallest",
                           "goes out", "xs"}) {
    Look(word);  // any answer, but no read outside the lists
  }
  EXPECT_TRUE(Look("riding").found);
}

TEST_F(DamagedIndexTest, ArbitraryBytesAfterTheHeadAreSafe) {
  // Two arbitrary bytes after the head of CATT's entry, then a base form: whatever they say,
  // the lookup ends, and a slot holds either no senses or a count the format allows.
  db_.AddEntry("BASE", Senses('v', {1}));
  db_.SetBucket("CAT", "t ??BASE");
  std::string bytes = db_.IndexBytes();
  const std::size_t head = bytes.find(std::string("t ??BASE"), kPrefixTableSize);
  ASSERT_NE(head, std::string::npos);
  TIndex index("", FileStream::FromBytes(bytes));
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; b += 15) {
      bytes[head + 2] = static_cast<char>(a);
      bytes[head + 3] = static_cast<char>(b);
      index.OpenIndexFrom(FileStream::FromBytes(bytes));
      LookupResult result;
      result.Clear();
      std::optional<std::string> direct;
      std::uint8_t entry_inflection = 0;
      index.LookupWord("catt ", result, direct, true, entry_inflection);
      for (const PosSenses& slot : result.Slots)
        EXPECT_TRUE(slot.Empty() || (slot.SenseCount >= 1 && slot.SenseCount <= kMaxSenseCount))
            << a << " " << b;
    }
  }
}

}  // namespace
}  // namespace tavimor
