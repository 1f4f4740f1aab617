#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morphology/sense_label.h"

namespace tavimor {
namespace {

struct LabelCase {
  std::vector<std::string> words;
  const char* headword;
  const char* label;
};

TEST(ChooseSenseLabelTest, Cases) {
  const LabelCase cases[] = {
      // CAR and MOTORCAR are skipped (their keys contain CAR).
      {{"car", "auto", "automobile", "machine", "motorcar"}, "car", "auto"},
      // The last phrase of three or more words wins.
      {{"fly", "wing it", "take flight", "go on a trip"}, "travel", "go on a trip"},
      // A two-word phrase after a longer one is dropped.
      {{"go on a trip", "take flight"}, "travel", "go on a trip"},
      // A phrase that does not begin with a lower-case letter is returned at once.
      {{"take flight", "New York Harbor", "go on a trip"}, "harbour", "New York Harbor"},
      {{"fly", "4 wheel drive", "go on a trip"}, "travel", "4 wheel drive"},
      // Failing a longer phrase, the last two-word phrase.
      {{"fly", "wing it", "take flight", "soar"}, "travel", "take flight"},
      // Failing phrases, the first single word.
      {{"fly", "soar", "Wing"}, "travel", "fly"},
      // Every word related to the headword: the sense's first word.
      {{"car", "motorcar", "ca"}, "car", "car"},
      {{"Car", "c-a-r"}, "CAR", "Car"},
      // Keys contained in the headword's key count too.
      {{"walk", "walkway", "path"}, "walkways", "path"},
      // A headword with an empty key skips nothing.
      {{"car", "auto"}, "-", "car"},
      {{"car", "auto"}, "", "car"},
      // A word with an empty key is never skipped.
      {{"car", "-", "auto"}, "car", "-"},
      // Single words keep their order; only phrases go in front.
      {{"car", "auto", "wagon"}, "vehicle", "car"},
      // One word.
      {{"car"}, "car", "car"},
  };
  for (const LabelCase& c : cases) {
    EXPECT_EQ(ChooseSenseLabel(c.words, c.headword), c.label) << c.headword << " / " << c.words[0];
    // The same of views of the words, as a sense record holds them.
    const std::vector<std::string_view> views(c.words.begin(), c.words.end());
    EXPECT_EQ(ChooseSenseLabel(views, c.headword), c.label) << c.headword << " / " << c.words[0];
  }
}

TEST(ChooseSenseLabelTest, LongWordsAndEmptyList) {
  const std::string longword(100000, 'x');
  using Words = std::vector<std::string>;
  EXPECT_EQ(ChooseSenseLabel(Words{longword, "yy"}, longword), "yy");
  EXPECT_EQ(ChooseSenseLabel(Words{"a " + longword + " b"}, "z"), "a " + longword + " b");
  EXPECT_EQ(ChooseSenseLabel(Words{}, "car"), "");
  EXPECT_EQ(ChooseSenseLabel(std::vector<std::string_view>{}, "car"), "");
}

}  // namespace
}  // namespace tavimor
