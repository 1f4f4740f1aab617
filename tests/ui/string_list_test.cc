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

// Entries taken in batches are sorted once and merged when the list is next looked at, rather
// than put in place one by one; the list must read as the one-by-one adding leaves it, case
// spellings included, whatever it held and however batches, single adds and reads interleave.
TEST(StringListTest, BatchesGiveWhatAddingOneByOneGives) {
  const Items spellings = {"walk", "Walk", "WALK", "amble", "Amble", "stroll", "ice cream",
                           "ice_cream", "icebox", "a", "A", "z", "", "take a walk", "Walker",
                           // equal in their first eight bytes, or one a beginning of the other
                           "abcdefgh", "ABCDEFGH", "abcdefghi", "abcdefgH", "computerized scan",
                           "Computerized Tomography", "computerized tomographies",
                           // next to the letters, and bytes from 0x80 up, which stay as they are
                           "@", "[", "`", "{", "Z", "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89",
                           "\xE0", "\xC0", "a\xFF",
                           // a NUL inside, where a shorter entry has none
                           std::string("abcdefg\0x", 9), std::string("abcdefg\0", 8),
                           // equal in their first sixteen bytes, or about sixteen long
                           "abcdefghijklmnop", "ABCDEFGHIJKLMNOP", "abcdefghijklmnopq",
                           "abcdefghijklmnoP", "abcdefghijklmnopQr", "abcdefghijklmnopqr",
                           "abcdefghijklmno", std::string("abcdefghijklmnop\0", 17),
                           // one to seven bytes, differing in case at either end or inside
                           "ab", "aB", "Ab", "abc", "aBc", "abd", "abcd", "abcD", "abcde",
                           "abcdE", "aBcde", "abcdef", "abcdefG"};
  unsigned seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  auto some = [&](unsigned most) {
    Items words;
    for (unsigned n = next() % most; n > 0; --n) words.push_back(spellings[next() % spellings.size()]);
    return words;
  };
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    StringList one_by_one(true), batches(true), assigned(true);
    Items all;
    for (int step = 0; step < 4; ++step) {
      const Items batch = some(30);
      for (const auto& s : batch) one_by_one.Add(s);
      batches.AddStrings(batch);
      all.insert(all.end(), batch.begin(), batch.end());
      switch (next() % 3) {
        case 0: {  // a single add between batches returns the index the list then reads
          const std::string& word = spellings[next() % spellings.size()];
          one_by_one.Add(word);
          const int at = batches.Add(word);
          all.push_back(word);
          EXPECT_EQ(StringList::Compare(batches[at], word), 0);
          break;
        }
        case 1:
          EXPECT_EQ(batches.Count(), one_by_one.Count());
          break;
        default:
          break;
      }
    }
    EXPECT_EQ(batches.Items(), one_by_one.Items());
    assigned.Assign(all);
    EXPECT_EQ(assigned.Items(), one_by_one.Items());
    std::vector<std::string_view> views(all.begin(), all.end());
    // Assigned from views into a list that held longer entries before.
    StringList from_views(true);
    from_views.AddStrings(some(30));
    from_views.Add("a spelling longer than any of the small-string room");
    std::vector<std::string_view> room = views;
    from_views.AssignViews(room);
    EXPECT_EQ(from_views.Items(), one_by_one.Items());
    StringList::SortOnce(views);
    EXPECT_EQ(Items(views.begin(), views.end()), one_by_one.Items());
    StringList::SortOnce(all);
    EXPECT_EQ(all, one_by_one.Items());
  }
  // Lists about as long as the sort's keys of one number allow (positions to 255), and longer:
  // the entries of the last positions repeat earlier ones, so that a position taken wrongly
  // keeps or drops the wrong one. Then lists of names that all begin alike ("genus ..."), past
  // the bytes that the keys hold, with tails that repeat in other cases: long runs of one key.
  const std::string tails = "abAB";
  for (const bool alike : {false, true}) {
    for (std::size_t size : {255u, 256u, 257u, 600u}) {
      SCOPED_TRACE("size " + std::to_string(size) + (alike ? ", alike" : ""));
      Items all;
      while (all.size() < size) {
        if (!alike) {
          all.push_back(spellings[next() % spellings.size()]);
          continue;
        }
        std::string name = "genus ";
        for (std::size_t k = 0, length = 1 + next() % 4; k < length; ++k)
          name += tails[next() % tails.size()];
        all.push_back(name);
      }
      StringList one_by_one(true);
      for (const auto& s : all) one_by_one.Add(s);
      std::vector<std::string_view> views(all.begin(), all.end());
      StringList from_views(true);
      from_views.AssignViews(views);
      EXPECT_EQ(from_views.Items(), one_by_one.Items());
      StringList::SortOnce(all);
      EXPECT_EQ(all, one_by_one.Items());
    }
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
  StringList plain;
  plain.Add("x");
  std::vector<std::string_view> views = {"b", "a", "b"};
  plain.AssignViews(views);
  EXPECT_EQ(plain.Items(), (Items{"b", "a", "b"}));
}

// A list assigned views reads as one assigned their strings, before and after it is changed,
// and its views follow every change of a list of strings.
TEST(StringListTest, ViewsReadAsTheirStringsThroughChanges) {
  using Views = std::vector<std::string_view>;
  const Items texts = {"stroll", "Amble", "walk", "amble",
                       "a spelling longer than the small-string room"};
  for (bool sorted : {false, true}) {
    SCOPED_TRACE(sorted ? "sorted" : "plain");
    StringList expected(sorted);
    expected.Assign(texts);
    StringList list(sorted);
    list.Add("held before");
    Views room(texts.begin(), texts.end());
    list.AssignViews(room);
    EXPECT_EQ(list.Count(), expected.Count());
    EXPECT_EQ(list.IndexOf("AMBLE"), expected.IndexOf("AMBLE"));
    EXPECT_EQ(list.IndexOf("held before"), -1);
    EXPECT_EQ(Items(list.Views().begin(), list.Views().end()), expected.Items());
    EXPECT_EQ(list[1], expected[1]);
    EXPECT_EQ(list.Items(), expected.Items());
    // Changed: the views given are no longer the list's.
    list.Add("saunter");
    expected.Add("saunter");
    EXPECT_EQ(list.Items(), expected.Items());
    EXPECT_EQ(Items(list.Views().begin(), list.Views().end()), expected.Items());
    list.Delete(0);
    expected.Delete(0);
    EXPECT_EQ(Items(list.Views().begin(), list.Views().end()), expected.Items());
    list.AddStrings({"wander", "Walk"});
    expected.AddStrings({"wander", "Walk"});
    EXPECT_EQ(Items(list.Views().begin(), list.Views().end()), expected.Items());
    list.Assign(list.Items());
    EXPECT_EQ(list.Items(), expected.Items());
    list.Clear();
    EXPECT_TRUE(list.Views().empty());
    EXPECT_EQ(list.Count(), 0);
  }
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
