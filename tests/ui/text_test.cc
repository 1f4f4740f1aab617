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

}  // namespace
}  // namespace ui
