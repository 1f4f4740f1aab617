/*
 * Checks the coder that packs plain text into one-byte codes, always against ExpandText, which
 * turns the codes back. Text outside the plain set goes through MakePlain first, because
 * CompressText throws on it. Some tests pin exact code bytes, so a change to the code table in the
 * database breaks them even if round trips still work.
 */
#include "tools/mkdb/text_compressor.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "database/format.h"
#include "database/text_expansion.h"

namespace tavimor::mkdb {
namespace {

TEST(CompressText, RoundTripsTrickyTexts) {
  // Many of these are near misses of a code: "having " with its blank is one code, while "having"
  // and "havin" must be spelled some other way.
  const char* texts[] = {
      "",
      " ",
      "a",
      "having ",
      "having being ",
      "having",
      "havin",
      "the act of making something from someone",
      "(usually followed by `to') not having the necessary means or skill or know-how",
      "ice_cream sundae",
      "er er er erer",
      "ai ai aiai",
      "manner",
      "in a manner of speaking",
      "someone something someon somethin",
      ", , ,, e_a_e_",
      "isation isation ingly ing ",
      "supermisoutoverunderdissubcon",
      "x",
      "zzzz 0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`",
      "   leading and trailing blanks   ",
  };
  for (const char* t : texts) {
    const std::string c = CompressText(t);
    EXPECT_EQ(ExpandText(c), t) << t;
    // The bytes 0 and 255 are kept out of compressed text; codes run from 1 to 254.
    EXPECT_EQ(c.find('\0'), std::string::npos) << t;
    EXPECT_EQ(c.find('\xFF'), std::string::npos) << t;
    EXPECT_LE(c.size(), std::string(t).size()) << t;
  }
}

TEST(CompressText, HavingIsOneCodeAndBeingAnother) {
  EXPECT_EQ(CompressText("having "), std::string(1, '\x8E'));
  EXPECT_EQ(CompressText("having being "), std::string("\x8E\x8F"));
  // 142 is 0x8E, the byte expected above, which ties the coder to the expander's table.
  EXPECT_EQ(CodeText(142), "having ");
}

TEST(CompressText, FindsTheShortestEncoding) {
  // "the " is one code; a greedy pair-first coder would spend more bytes.
  EXPECT_EQ(CompressText("the "), std::string(1, '\x7B'));
  // Eleven characters become three bytes.
  EXPECT_EQ(CompressText("the act of "), std::string("\x7B\x8D\x7C"));
  EXPECT_EQ(CompressText("someone "), std::string(1, '\x95'));
  // Expanding a text of codes and compressing it again never gets longer.
  std::mt19937 rng(42);
  // The random codes are themselves one encoding of the plain text, so the shortest encoding can't
  // be longer than they are. The fixed seed repeats the same 2000 rounds on each run.
  for (int round = 0; round < 2000; ++round) {
    std::string codes;
    const int n = static_cast<int>(rng() % 30);
    for (int k = 0; k < n; ++k) {
      // rng() % 254 gives 0 to 253, so b is 1 to 254 and never one of the two excluded bytes.
      int b = 1 + static_cast<int>(rng() % 254);
      codes += static_cast<char>(b);
    }
    const std::string plain = ExpandText(codes);
    const std::string c = CompressText(plain);
    ASSERT_EQ(ExpandText(c), plain);
    ASSERT_LE(c.size(), codes.size());
  }
}

TEST(CompressText, RefusesTextsThatAreNotPlain) {
  // The brace is byte 0x7B, the code for "the ", so if let through it would expand to that word.
  EXPECT_THROW(CompressText("a{b"), std::invalid_argument);
  EXPECT_THROW(CompressText("caf\xC3\xA9"), std::invalid_argument);
}

// The count is of characters replaced, not bytes: the three-byte euro sign counts 1. A lone 0xE9
// is not valid UTF-8 and is read as Latin-1.
TEST(MakePlain, ReplacesWhatTheCodeSpaceCannotHold) {
  struct Case {
    const char* in;
    const char* out;
    std::size_t replaced;
  } cases[] = {
      {"plain text", "plain text", 0},
      {"either of two marks ({ or })", "either of two marks (( or ))", 2},
      {"a tilde (~) and a bar |", "a tilde (-) and a bar /", 2},
      {"caf\xC3\xA9 na\xC3\xAFve", "cafe naive", 2},      // UTF-8
      {"caf\xE9", "cafe", 1},                             // Latin-1
      {"\xE2\x80\x9Cquoted\xE2\x80\x9D", "\"quoted\"", 2},
      {"tab\there", "tab here", 1},
      {"\xE2\x82\xAC", "?", 1},                           // no near letter: a question mark
  };
  for (const auto& c : cases) {
    std::size_t replaced = 0;
    const std::string p = MakePlain(c.in, &replaced);
    EXPECT_EQ(p, c.out) << c.in;
    EXPECT_EQ(replaced, c.replaced) << c.in;
    // What MakePlain returns must be accepted by CompressText and survive the round trip.
    EXPECT_TRUE(IsPlainText(p));
    EXPECT_EQ(ExpandText(CompressText(p)), p);
  }
}

}  // namespace
}  // namespace tavimor::mkdb
