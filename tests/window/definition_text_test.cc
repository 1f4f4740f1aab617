#include "window/definition_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tavimor {
namespace {

TEST(DefinitionTextTest, SenseLinesAreNumberedWhateverTheNumber) {
  struct Case {
    int n;
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {1, "a gloss", " 1. a gloss\r\n"},     {9, "", " 9. \r\n"},
      {10, "ten", " 10. ten\r\n"},           {99, "x", " 99. x\r\n"},
      {100, "past two digits", " 100. past two digits\r\n"},
      {2147483647, "the largest", " 2147483647. the largest\r\n"},
      {-5, "below", " -5. below\r\n"},
  };
  for (const Case& c : cases) {
    DefinitionText text;
    text.AppendSenseLine(c.n, c.text);
    EXPECT_EQ(text.View(), c.line) << c.n;
  }
}

// A text longer than any room taken before keeps what it held as it grows, and is handed over
// whole, without the end of its last line only.
TEST(DefinitionTextTest, GrowsWithoutLosingTextAndDropsOnlyTheLastLineEnd) {
  DefinitionText text;
  std::string expected;
  text.Append("Noun: walk");
  text.EndLine();
  expected += "Noun: walk\r\n";
  const std::string long_gloss(1500, 'g');
  for (int n = 1; n <= 20; ++n) {
    text.AppendSenseLine(n, long_gloss);
    expected.append(" ").append(std::to_string(n)).append(". ").append(long_gloss).append("\r\n");
  }
  EXPECT_EQ(text.View(), expected);
  std::string shown = "the room of a text before";
  text.CopyWithoutLastLineEnd(shown);
  EXPECT_EQ(shown, expected.substr(0, expected.size() - 2));

  // Emptied, the text keeps no piece of what it held; a text without a line end keeps its end.
  text.Clear();
  EXPECT_TRUE(text.Empty());
  text.CopyWithoutLastLineEnd(shown);
  EXPECT_EQ(shown, "");
  text.Append("no line end\r");
  text.CopyWithoutLastLineEnd(shown);
  EXPECT_EQ(shown, "no line end\r");
}

}  // namespace
}  // namespace tavimor
