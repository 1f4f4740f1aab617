#include "database/key_compression.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/format.h"
#include "tests/support/fixed_random.h"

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

namespace tavimor {
namespace {

// Every piece of the tables, in code order, searched for in the word: what CompressKey does,
// written as plainly as it can be, for comparison with the faster code.
std::string PlainCompressKey(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t blank = text.find(' ', pos);
    const std::size_t end = blank == std::string_view::npos ? text.size() : blank + 1;
    std::string word(text.substr(pos, end - pos));
    for (int c = kFirstSuffixCode; c <= kLastSuffixCode; ++c)
      ReplaceFirst(SuffixTable[c], static_cast<std::uint8_t>(c), word);
    for (int c = kFirstBigramCode; c <= kLastBigramCode; ++c)
      ReplaceFirst(BigramTable[c - kFirstBigramCode], static_cast<std::uint8_t>(c), word);
    out += word;
    pos = end;
  }
  return out;
}

TEST(CompressKeyTest, SkipsOnlyPiecesThatCannotOccur) {
  // Texts of up to 24 bytes drawn from the bytes the pieces are made of and a few others
  // (capitals, digits, code bytes), by a fixed linear congruential generator.
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyz   __,,AZ09.-\x97\xff";
  fixture::FixedRandom random(12345);
  for (int n = 0; n < 20000; ++n) {
    const std::string text = random.Text(alphabet, 25);
    ASSERT_EQ(CompressKey(text), PlainCompressKey(text)) << "'" << text << "'";
  }
  // Every piece on its own, inside a word, and after every other piece.
  std::vector<std::string> texts = {"supercalifragilistic", "mismanagement", "the_thing, that is"};
  std::vector<std::string_view> pieces(SuffixTable.begin() + 1, SuffixTable.end());
  pieces.insert(pieces.end(), BigramTable.begin(), BigramTable.end());
  for (std::string_view a : pieces) {
    texts.emplace_back(a);
    texts.push_back(std::string("x").append(a).append("q"));
    for (std::string_view b : pieces) texts.push_back(std::string(a) + std::string(b));
  }
  for (const std::string& text : texts)
    ASSERT_EQ(CompressKey(text), PlainCompressKey(text)) << "'" << text << "'";
}

}  // namespace
}  // namespace tavimor
