#include "database/text_expansion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "database/key_compression.h"
#include "tests/support/fixed_random.h"

namespace tavimor {
namespace {

TEST(ExpandTextTest, CodeBytes) {
  struct Case {
    std::string source;
    std::string text;
  };
  const Case cases[] = {
      {"\x7B\x8D\x7C", "the act of "},
      {"\x95", "someone "},
      {"\x96", "something "},
      {"\x9A" "ild", "child"},
      {"", ""},
      {"\xFF\xFF", ""},
      {"\x80", "manner"},
      {"\x8E" "x", "having x"},      // code 142 is the seven characters "having "
      {"\x01\x1F", "isation ise "},
      {std::string("ab\0cd", 5), "ab"},  // ends at the first NUL
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandText(c.source), c.text);
}

TEST(ExpandTextTest, UndoesKeyCompression) {
  // The test builder stores texts with the key compressor; expansion must give them back.
  for (const char* text : {"ice_cream dessert", "a cover, for something", "contract erer",
                           "Under the Sea_level mis-out"}) {
    EXPECT_EQ(ExpandText(CompressKey(text)), text);
  }
}

}  // namespace
}  // namespace tavimor

namespace tavimor {
namespace {

// The plain expansion, then the mapping of its second character on, done by hand.
std::string MappedByHand(std::string_view source, TextKind kind) {
  std::string text = ExpandText(source);
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '_') {
      text[i] = ' ';
    } else if (text[i] == ' ' && kind == TextKind::Words) {
      text[i] = '\0';
    }
  }
  return text;
}

TEST(ExpandTextTest, MappedKindsAsTheirMappingByHand) {
  std::vector<std::string> sources = {"", "_a_b", " a b", "\x9A" "ild_x y", "\xFF_a", "\xFF\xFF"};
  // Code bytes whose pieces hold blanks and underscores ("e_", "a_", "e ", suffixes), first
  // and later, and texts of random bytes.
  std::string every_byte(256, '\0');
  for (int b = 0; b < 256; ++b) every_byte[b] = static_cast<char>(b);
  fixture::FixedRandom random(7);
  for (int n = 0; n < 5000; ++n) sources.push_back(random.Text(every_byte, 12));
  for (const std::string& source : sources) {
    for (TextKind kind : {TextKind::Plain, TextKind::Definition, TextKind::Words}) {
      std::string out(source.size() * kMaxExpansion + kExpansionSlack, '?');
      const std::size_t n = ExpandTextTo(source, out.data(), kind);
      const std::string expected =
          kind == TextKind::Plain ? ExpandText(source) : MappedByHand(source, kind);
      ASSERT_EQ(out.substr(0, n), expected) << static_cast<int>(kind);
      // The text before the first NUL alone, as the reader of a record gives it.
      const std::size_t m =
          ExpandRunTo(std::string_view(source).substr(0, source.find('\0')), out.data(), kind);
      ASSERT_EQ(out.substr(0, m), expected) << static_cast<int>(kind);
    }
  }
}

}  // namespace
}  // namespace tavimor
