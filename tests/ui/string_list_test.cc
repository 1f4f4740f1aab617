#include "ui/string_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/errors.h"
#include "ui/types.h"

namespace ui {
namespace {

using Items = std::vector<std::string>;

TEST(StringListTest, AddKeepsOrderOrSortsAndDropsCaseDuplicates) {
  struct Case {
    bool sorted;
    Items added;
    Items expected;
  };
  const Case cases[] = {
      {false, {"pear", "Apple", "apple", "pear"}, {"pear", "Apple", "apple", "pear"}},
      {true, {"pear", "Apple", "apple", "pear"}, {"Apple", "pear"}},
      // Case is ignored for the order as well: "apple" before "Banana" before "cherry".
      {true, {"cherry", "Banana", "apple"}, {"apple", "Banana", "cherry"}},
      // The first spelling added stays.
      {true, {"WALK", "walk", "Walk"}, {"WALK"}},
      // A blank sorts before the letters, "_" after the (upper-cased) letters.
      {true, {"ice_cream", "ice cream", "icebox"}, {"ice cream", "icebox", "ice_cream"}},
      {true, {}, {}},
      // Added in order, each after the last: still no case duplicates.
      {true, {"apple", "Banana", "banana", "cherry", "CHERRY", "date"},
       {"apple", "Banana", "cherry", "date"}},
  };
  for (const Case& c : cases) {
    StringList list(c.sorted);
    for (const auto& s : c.added) list.Add(s);
    EXPECT_EQ(list.Items(), c.expected);
    StringList all(c.sorted);
    all.AddStrings(c.added);
    EXPECT_EQ(all.Items(), c.expected);
    // A sorted list added to itself, or to a copy of it, stays as it is.
    if (c.sorted) {
      StringList copy(true);
      copy.AddStrings(all.Items());
      copy.AddStrings(copy.Items());
      EXPECT_EQ(copy.Items(), c.expected);
    }
  }
}

// Many entries at once are sorted once and merged, rather than added one by one; the list must
// come out as the one-by-one adding leaves it, case spellings included, whatever it held.
TEST(StringListTest, ManyAtOnceGiveWhatAddingOneByOneGives) {
  const Items spellings = {"walk", "Walk", "WALK", "amble", "Amble", "stroll", "ice cream",
                           "ice_cream", "icebox", "a", "A", "z", "", "take a walk", "Walker"};
  unsigned seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 200; ++round) {
    Items held, added;
    for (unsigned n = next() % 12; n > 0; --n) held.push_back(spellings[next() % spellings.size()]);
    for (unsigned n = next() % 40; n > 0; --n)
      added.push_back(spellings[next() % spellings.size()]);
    StringList one_by_one(true), at_once(true), assigned(true);
    for (const auto& s : held) one_by_one.Add(s), at_once.Add(s);
    for (const auto& s : added) one_by_one.Add(s);
    at_once.AddStrings(added);
    EXPECT_EQ(at_once.Items(), one_by_one.Items()) << "round " << round;
    Items all = held;
    all.insert(all.end(), added.begin(), added.end());
    assigned.Assign(all);
    EXPECT_EQ(assigned.Items(), one_by_one.Items()) << "round " << round;
    StringList::SortOnce(all);
    EXPECT_EQ(all, one_by_one.Items()) << "round " << round;
  }
}

TEST(StringListTest, AddReturnsTheIndexOfTheEntry) {
  StringList sorted(true);
  EXPECT_EQ(sorted.Add("m"), 0);
  EXPECT_EQ(sorted.Add("a"), 0);
  EXPECT_EQ(sorted.Add("z"), 2);
  EXPECT_EQ(sorted.Add("M"), 1);  // the existing "m"
  StringList plain;
  plain.Add("x");
  EXPECT_EQ(plain.Add("x"), 1);
}

TEST(StringListTest, IndexOfIgnoresCaseInBothKinds) {
  for (bool sorted : {false, true}) {
    StringList list(sorted);
    list.AddStrings({"stroll", "Amble", "walk"});
    EXPECT_EQ(list.Items()[static_cast<std::size_t>(list.IndexOf("AMBLE"))], "Amble") << sorted;
    EXPECT_GE(list.IndexOf("Walk"), 0);
    EXPECT_EQ(list.IndexOf("wal"), -1);
    EXPECT_EQ(list.IndexOf(""), -1);
  }
}

TEST(StringListTest, IndexOutOfRangeRaisesListError) {
  StringList list(true);
  list.Add("a");
  EXPECT_EQ(list[0], "a");
  EXPECT_THROW(list[1], EListError);
  EXPECT_THROW(list[-1], EListError);
  EXPECT_THROW(list.Delete(1), EListError);
  list.Delete(0);
  EXPECT_EQ(list.Count(), 0);
  try {
    list[3];
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (3)");
  }
}

TEST(StringListTest, AssignReplacesAndMaySelfAssign) {
  StringList list(true);
  list.AddStrings({"b", "a"});
  list.Assign(list.Items());
  EXPECT_EQ(list.Items(), (Items{"a", "b"}));
  list.Assign({"C", "c", "d"});
  EXPECT_EQ(list.Items(), (Items{"C", "d"}));
}

TEST(StringListTest, CompareFoldsOnlyAsciiLetters) {
  EXPECT_EQ(StringList::Compare("Walk", "wALK"), 0);
  EXPECT_LT(StringList::Compare("walk", "walker"), 0);
  EXPECT_GT(StringList::Compare("b", "A"), 0);
  // Bytes above 127 are compared as they are, after every ASCII character.
  EXPECT_GT(StringList::Compare("\xe9", "z"), 0);
  EXPECT_NE(StringList::Compare("\xe9", "\xc9"), 0);
}

TEST(ShortcutTest, TextNamesModifiersAndKeys) {
  EXPECT_EQ((Shortcut{'N', true}).Text(), "Alt+N");
  EXPECT_EQ((Shortcut{keys::F1}).Text(), "F1");
  EXPECT_EQ((Shortcut{}).Text(), "");
  Shortcut s{'C'};
  s.Ctrl = true;
  s.Shift = true;
  EXPECT_EQ(s.Text(), "Shift+Ctrl+C");
}

}  // namespace
}  // namespace ui
