// The small text helpers of the window layer.
#include <gtest/gtest.h>

#include <string>

#include "ui/text.h"

namespace ui {
namespace {

struct CaptionCase {
  const char* caption;
  const char* shown;  // without the access mark
  char key;           // the access key, 0 for none
};

TEST(TextTest, AccessMarksOfCaptions) {
  const CaptionCase cases[] = {
      {"&Synonyms", "Synonyms", 'S'},  {"H&yponyms", "Hyponyms", 'Y'},
      {"See A&lso", "See Also", 'L'},  {"Close", "Close", 0},
      {"Salt && &pepper", "Salt & pepper", 'P'},  // "&&" is one "&", no mark
      {"&&", "&", 0},                  {"trailing&", "trailing", 0},
      {"", "", 0},
  };
  for (const CaptionCase& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(WithoutAccessMark(c.caption), c.shown);
    EXPECT_EQ(AccessKeyOf(c.caption), c.key);
  }
}

TEST(TextTest, CutAndJoin) {
  EXPECT_EQ(Cut("walked", 4), "walk");
  EXPECT_EQ(Cut("walk", 255), "walk");
  EXPECT_EQ(Cut("walk", 0), "");
  EXPECT_EQ(Join({"amble", "stroll", "walk"}, "\r\n"), "amble\r\nstroll\r\nwalk");
  EXPECT_EQ(Join({"walk"}, ", "), "walk");
  EXPECT_EQ(Join({}, ", "), "");
}

// Texts of every length that the short copy and comparison treat apart (none, 1 to 3, 4 to 7,
// 8 to 16 bytes, longer): copied exactly, nothing written past them; equal only to themselves,
// unequal wherever one byte differs or one is shorter.
TEST(TextTest, ShortTextsCopiedAndComparedWhole) {
  for (std::size_t n = 0; n <= 40; ++n) {
    SCOPED_TRACE(n);
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
    std::string room(n + 2, '#');
    CopyText(room.data() + 1, text.data(), n);
    EXPECT_EQ(room, "#" + text + "#");
    const std::string same = text;
    EXPECT_TRUE(SameText(text, same));
    for (std::size_t at = 0; at < n; ++at) {
      std::string other = text;
      other[at] = 'A';
      EXPECT_FALSE(SameText(text, other)) << at;
    }
    if (n > 0) {
      EXPECT_FALSE(SameText(text, std::string_view(text).substr(1)));
    }
    EXPECT_FALSE(SameText(text, text + "a"));
  }
}

}  // namespace
}  // namespace ui
