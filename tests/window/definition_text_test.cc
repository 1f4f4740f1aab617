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

// Header lines with and without a name and a note, with names and words of every length that
// the copy of short texts treats apart (none, 1 to 3, 4 to 7, 8 to 16 bytes, and longer).
TEST(DefinitionTextTest, HeaderLinesJoinNameWordAndNote) {
  struct Case {
    const char* name;
    const char* word;
    const char* note;
    const char* line;
  };
  const Case cases[] = {
      {"Noun", "walk", "", "Noun: walk\r\n"},
      {"Verb", "bore", " (also a form of bear)", "Verb: bore (also a form of bear)\r\n"},
      {"", "hello", "", "hello\r\n"},  // a direct entry of no word class
      {"Adjective", "a", "", "Adjective: a\r\n"},
      {"Interjection", "ah", "", "Interjection: ah\r\n"},
      {"Adverb", "abc", "", "Adverb: abc\r\n"},
      {"Noun", "abcdefg", "", "Noun: abcdefg\r\n"},
      {"Noun", "abcdefgh", "", "Noun: abcdefgh\r\n"},
      {"Noun", "abcdefghijklmnop", "", "Noun: abcdefghijklmnop\r\n"},
      {"Noun", "abcdefghijklmnopq", "", "Noun: abcdefghijklmnopq\r\n"},
      {"", "", "", "\r\n"},
  };
  for (const Case& c : cases) {
    DefinitionText text;
    text.AppendSenseLine(1, "before");
    text.AppendHeaderLine(c.name, c.word, c.note);
    EXPECT_EQ(text.View(), std::string(" 1. before\r\n") + c.line) << c.word;
  }
}

// A text longer than any room taken before keeps what it held as it grows, and is handed over
// whole, without the end of its last line only.
TEST(DefinitionTextTest, GrowsWithoutLosingTextAndDropsOnlyTheLastLineEnd) {
  DefinitionText text;
  std::string expected;
  text.AppendHeaderLine("Noun", "walk", {});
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

  // Emptied, the text keeps no piece of what it held; only the last line's end is dropped.
  text.Clear();
  EXPECT_TRUE(text.Empty());
  text.CopyWithoutLastLineEnd(shown);
  EXPECT_EQ(shown, "");
  text.AppendHeaderLine("Noun", "walk", {});
  text.EndLine();
  text.CopyWithoutLastLineEnd(shown);
  EXPECT_EQ(shown, "Noun: walk\r\n");
}

}  // namespace
}  // namespace tavimor
