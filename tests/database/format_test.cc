// The shared format definitions: bucket numbering, the code tables and the layout trailer.
#include "database/format.h"

#include <gtest/gtest.h>

#include <set>

namespace tavimor {
namespace {

TEST(BucketNumberTest, PrefixesMapToTheirTableEntries) {
  struct Case {
    const char* prefix;
    int bucket;
  };
  const Case cases[] = {
      {"AA@", 0}, {"AAA", 1}, {"AX@", 621}, {"CAT", 1424}, {"OX@", 14*26*27 + 23*27},
      {"ZZZ", 18251},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BucketNumber(c.prefix[0], c.prefix[1], c.prefix[2]), c.bucket) << c.prefix;
  }
  EXPECT_EQ(BucketNumber('Z', 'Z', 'Z') + 1, kPrefixCount);
  EXPECT_EQ(kPrefixTableSize, 54756u);
}

// A key has a bucket when its first three characters are letters; the rest may be anything.
TEST(BucketNumberTest, KeysWithABucket) {
  struct Case {
    const char* key;
    int bucket;  // -1: none
  };
  const Case cases[] = {
      {"OX", 14 * 26 * 27 + 23 * 27}, {"CAT", 1424}, {"CATS1", 1424}, {"C", -1}, {"", -1},
      {"C4T", -1}, {"CA1", -1}, {"cat", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasBucket(c.key), c.bucket >= 0) << c.key;
    if (c.bucket >= 0) {
      EXPECT_EQ(BucketOfKey(c.key), c.bucket) << c.key;
    }
  }
}

TEST(CodeTablesTest, DuplicateSlotsAndWholeByteSpace) {
  EXPECT_EQ(SuffixTable[8], SuffixTable[16]);
  EXPECT_EQ(BigramTable[173 - kFirstBigramCode], BigramTable[182 - kFirstBigramCode]);
  // Every text byte expands to something; only NUL and 0xFF expand to nothing.
  for (int b = 0; b < 256; ++b) {
    const bool empty = CodeText(static_cast<std::uint8_t>(b)).empty();
    EXPECT_EQ(empty, b == 0 || b == 255) << b;
  }
  EXPECT_EQ(CodeText(142), "having ");
  EXPECT_EQ(CodeText(128), "manner");
  EXPECT_EQ(CodeText('q'), "q");
  // All word-table words but "manner" end in a blank.
  for (std::string_view word : WordTable) {
    if (word != "manner") {
      EXPECT_EQ(word.back(), ' ') << word;
    }
  }
}

TEST(LayoutTrailerTest, EncodesFieldsAtTheirOffsets) {
  const DatabaseLayout layout{70000, {11, 22, 33}, 44, {0, 100, 200, 300}};
  std::uint8_t bytes[kTrailerSize];
  EncodeTrailer(layout, bytes);
  EXPECT_EQ(std::string_view(reinterpret_cast<char*>(bytes), 4), kTrailerMagic);
  EXPECT_EQ(std::string_view(reinterpret_cast<char*>(bytes) + 44, 4), kTrailerMagic);
  EXPECT_EQ(bytes[4] | bytes[5] << 8 | bytes[6] << 16, 70000);
  EXPECT_EQ(bytes[40] | bytes[41] << 8, kTrailerVersion);
  EXPECT_EQ(bytes[42] | bytes[43] << 8, static_cast<int>(kTrailerSize));
  EXPECT_EQ(DecodeTrailer(bytes), layout);
  EXPECT_EQ(layout.ListsEnd(), 70000u + 11 + 22 + 33 + 44);
}

TEST(LinkCodecTest, RoundTripsSevenBytes) {
  const SenseLink link{kHyponym, 0xABCDEF, 'v', 2, 3};
  std::uint8_t bytes[kLinkSize];
  EncodeLink(link, bytes);
  const std::uint8_t expected[kLinkSize] = {7, 0xEF, 0xCD, 0xAB, 'v', 2, 3};
  EXPECT_TRUE(std::equal(bytes, bytes + kLinkSize, expected));
  const SenseLink back = DecodeLink(bytes);
  EXPECT_EQ(back.TargetOffset, 0xABCDEFu);
  EXPECT_EQ(back.TargetPos, 'v');
  EXPECT_EQ(back.SourceWord, 2);
  EXPECT_EQ(back.TargetWord, 3);
}

}  // namespace
}  // namespace tavimor
