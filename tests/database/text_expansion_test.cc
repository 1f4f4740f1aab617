#include "database/text_expansion.h"

#include <gtest/gtest.h>

#include "database/key_compression.h"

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
