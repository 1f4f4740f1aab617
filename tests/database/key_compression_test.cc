#include "database/key_compression.h"

#include <gtest/gtest.h>

namespace tavimor {
namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

TEST(CompressKeyTest, KeyTails) {
  struct Case {
    const char* tail;
    std::string bytes;
  };
  const Case cases[] = {
      {"cher", Bytes({0x9A, 0x97})},                 // "er" (151) first, then "ch" (154)
      {"cover", Bytes({0x63, 0x15})},                // c, then "over" (21)
      {"contract", Bytes({0x19, 0x98, 0x61, 0xCD})}, // "con", "tr", a, "ct"
      {"erer", Bytes({0x97, 0x65, 0x72})},           // "er" has one pair slot
      {"ai", Bytes({0xAD})},
      {"faint", Bytes({'f', 'a', 0xA1, 't'})},       // "in" (161) comes before "ai" (173)
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CompressKey(c.tail), c.bytes) << c.tail;
}

TEST(CompressKeyTest, DuplicateSlotsReplaceTwice) {
  // "ai" twice: codes 173 and 182.
  EXPECT_EQ(CompressKey("aiai"), Bytes({0xAD, 0xB6}));
}

TEST(CompressKeyTest, WorksWordByWord) {
  // Each word gets its own pass: "ing " is replaced in both words.
  EXPECT_EQ(CompressKey("ing ing "), Bytes({3, 3}));
  EXPECT_EQ(CompressKey("ing ing"), Bytes({3, 0xA1, 'g'}));  // the last word has no blank
}

TEST(ReplaceFirstTest, ReplacesOnlyTheFirstOccurrence) {
  struct Case {
    const char* piece;
    const char* before;
    bool replaced;
    std::string after;
  };
  const Case cases[] = {
      {"er", "erer", true, Bytes({151, 'e', 'r'})},
      {"over", "cover", true, Bytes({'c', 21})},
      {"xy", "cover", false, "cover"},
      {"cover", "cov", false, "cov"},
  };
  for (const Case& c : cases) {
    std::string word = c.before;
    const int code = std::string_view(c.piece) == "over" ? 21 : 151;
    EXPECT_EQ(ReplaceFirst(c.piece, static_cast<std::uint8_t>(code), word), c.replaced);
    EXPECT_EQ(word, c.after) << c.piece << " in " << c.before;
  }
}

}  // namespace
}  // namespace tavimor
