/*
 * These tests pin down the operations on word-list text, where entries are stored as key, TAB,
 * value, each closed by ";" and the first preceded by one. An entry is named by the offset of its
 * key's first character: the finding functions return it, and the reading and stepping functions
 * take it or a position inside the entry. The WordListsTest cases go through the currently
 * installed lists, which Install and InstallWordLists replace. The WordListOps cases pass their
 * own strings and touch no installed state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morphology/word_lists.h"
#include "test_lists.h"

namespace tavimor {
namespace {

using testing::Entries;
using testing::Install;
using testing::MakeList;
using testing::MorphologyTest;

using WordListsTest = MorphologyTest;

TEST_F(WordListsTest, EmptyUntilInstalled) {
  const WordLists& lists = ActiveWordLists();
  // An empty irregular list is a lone ";", which also serves as the leading separator of a first
  // entry, while the empty stem text has no separator at all.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lists.Lists[i], ";");
  EXPECT_EQ(lists.ErEstStems, "");
  EXPECT_EQ(FindEntry(lists.List(IrregularList::Verb), "GO"), kNoEntry);
  EXPECT_FALSE(HasErEstStem("TALL"));
}

TEST_F(WordListsTest, InstallAndRestore) {
  Install({.verbs = {{"GO", "WENT"}}, .stems = {"TALL"}});
  EXPECT_EQ(ActiveWordLists().List(IrregularList::Verb), ";GO\tWENT;");
  EXPECT_EQ(ActiveWordLists().List(IrregularList::Noun), ";");
  EXPECT_TRUE(HasErEstStem("TALL"));
  // Installing null brings back the empty lists. The lists are fetched anew after it, so no check
  // depends on an earlier reference.
  InstallWordLists(nullptr);
  EXPECT_EQ(ActiveWordLists().List(IrregularList::Verb), ";");
  EXPECT_FALSE(HasErEstStem("TALL"));
}

TEST(WordListOps, FindEntryIsAnchoredOnBothSides) {
  const std::string list = MakeList({{"GOD", "GODS"}, {"ERGO", "ERGOS"}, {"GO", "WENT"}});
  // The pattern needs both separators: ";GO" alone would stop at GOD, and "GO\t" alone inside
  // ERGO. The ";" is at 20, so go is 21.
  const std::size_t go = list.find(";GO\t") + 1;
  EXPECT_EQ(FindEntry(list, "GO"), go);
  EXPECT_EQ(EntryValue(list, go), "WENT");
  EXPECT_EQ(FindEntry(list, "GOD"), 1u);
  EXPECT_EQ(EntryValue(list, 1), "GODS");
  // ERG has its ";" but no TAB after it; RGO has the TAB but no ";" before it.
  EXPECT_EQ(FindEntry(list, "ERG"), kNoEntry);
  EXPECT_EQ(FindEntry(list, "RGO"), kNoEntry);
  EXPECT_EQ(FindEntry(list, "G"), kNoEntry);
  EXPECT_EQ(FindEntry(list, ""), kNoEntry);
  // From a start position on.
  EXPECT_EQ(FindEntry(list, "GOD", 2), kNoEntry);
  // A search needs the entry's leading ";" at or after the start position, so starting on the key
  // itself already skips that entry.
  EXPECT_EQ(FindEntry(list, "GO", go), kNoEntry);
  EXPECT_EQ(FindEntry(list, "GO", go - 1), go);  // the ";" before the entry is at go - 1
  EXPECT_EQ(FindEntry(list, "GO", 100000), kNoEntry);
}

TEST(WordListOps, WalkReturnsEveryEntryOfOneKeyInOrder) {
  const std::string list = MakeList({{"GNAW", "GNAWED"},
                                     {"GO", "WENT"},
                                     {"GO", "GONE"},
                                     {"GO", "GOES"},
                                     {"GO", "GOING"},
                                     {"GOAD", "GOADED"},
                                     {"ERGO", "X"}});
  std::vector<std::string> values;
  // Resuming at e + 1 leaves the ";" of the entry just found behind, so the walk moves on and
  // cannot return the same entry twice.
  for (std::size_t e = FindEntry(list, "GO"); e != kNoEntry; e = FindEntry(list, "GO", e + 1))
    values.emplace_back(EntryValue(list, e));
  EXPECT_EQ(values, (std::vector<std::string>{"WENT", "GONE", "GOES", "GOING"}));
}

TEST(WordListOps, FindEntryByValue) {
  const std::string list =
      MakeList({{"GIVE UP", "GAVE UP"}, {"GIVE", "GAVE"}, {"GIVE", "GIVEN"}, {"FORGIVE", "FORGAVE"}});
  const std::size_t give = list.find(";GIVE\t") + 1;
  // The result is where the entry starts, not its value: 17 here, though GAVE itself begins at 22.
  // The earlier GAVE UP does not match because a blank, not ";", follows GAVE.
  EXPECT_EQ(FindEntryByValue(list, "GAVE"), give);
  EXPECT_EQ(FindEntryByValue(list, "GIVEN"), list.find(";GIVE\tGIVEN") + 1);
  EXPECT_EQ(FindEntryByValue(list, "FORGAVE"), list.find(";FORGIVE") + 1);
  EXPECT_EQ(FindEntryByValue(list, "UP"), kNoEntry);     // tail of "GAVE UP" is no value
  EXPECT_EQ(FindEntryByValue(list, "AVE"), kNoEntry);
  EXPECT_EQ(FindEntryByValue(list, "GIVE"), kNoEntry);   // keys are not values
  EXPECT_EQ(FindEntryByValue(list, ""), kNoEntry);
}

TEST(WordListOps, EntryValueKeepsItsSpace) {
  const std::string list = MakeList({{"GIVEUP", "GAVE UP"}, {"GO", "WENT"}});
  EXPECT_EQ(EntryValue(list, 1), "GAVE UP");
  EXPECT_EQ(EntryKey(list, 1), "GIVEUP");
}

TEST(WordListOps, EntryKeyAndStartFromAnyPositionInside) {
  const std::string list = MakeList({{"GO", "WENT"}, {"SEE", "SAW"}});
  const std::size_t see = list.find("SEE");
  // SEE starts at 9 and the text has 17 characters. Positions 9 to 15 lead back to 9, but the last
  // ";" at 16 gives 17, the size of the text and not kNoEntry.
  for (std::size_t pos = see; pos < list.size(); ++pos) {  // S E E TAB S A W ;
    EXPECT_EQ(EntryStart(list, pos), pos + 1 == list.size() ? list.size() : see) << pos;
  }
  for (std::size_t pos = see; pos + 1 < list.size(); ++pos) EXPECT_EQ(EntryKey(list, pos), "SEE");
  EXPECT_EQ(EntryStart(list, 1), 1u);
  EXPECT_EQ(EntryStart(list, 4), 1u);  // inside WENT
  EXPECT_EQ(EntryKey(list, 5), "GO");
  // The closing ";" of an entry starts the scan at itself: it belongs to the next entry.
  EXPECT_EQ(EntryStart(list, see - 1), see);
}

TEST(WordListOps, PreviousEntryKey) {
  const std::string list = MakeList({{"GO", "WENT"}, {"GO", "GONE"}, {"SEE", "SAW"}});
  const std::size_t gone = list.find(";GO\tGONE") + 1;
  const std::size_t see = list.find(";SEE") + 1;
  EXPECT_EQ(PreviousEntryKey(list, 1), std::nullopt);
  EXPECT_EQ(PreviousEntryKey(list, gone), std::optional<std::string>("GO"));
  EXPECT_EQ(PreviousEntryKey(list, see), std::optional<std::string>("GO"));  // even if it differs
  EXPECT_EQ(PreviousEntryKey(list, 0), std::nullopt);
  EXPECT_EQ(PreviousEntryKey(list, 100000), std::nullopt);
  EXPECT_EQ(PreviousEntryKey(list, kNoEntry), std::nullopt);
}

TEST(WordListOps, NextEntry) {
  const std::string list = MakeList({{"GOOD", "BETTER"}, {"GOOD", "BEST"}});
  const std::size_t best = list.find("GOOD\tBEST");
  EXPECT_EQ(NextEntry(list, 1), best);
  EXPECT_EQ(NextEntry(list, 3), best);
  // Nothing follows the last closing ";", so the step ends in kNoEntry, and passing that in again
  // yields kNoEntry too.
  EXPECT_EQ(NextEntry(list, best), kNoEntry);
  EXPECT_EQ(NextEntry(list, kNoEntry), kNoEntry);
}

TEST(WordListOps, SeventyCharacterCut) {
  const std::string long_value(100, 'V');
  const std::string list = MakeList({{"K", long_value}, {"GO", "WENT"}});
  // The limit counts from the start of the entry, so K and the TAB use 2 of the 70 and 68 are left
  // for the value.
  EXPECT_EQ(EntryValue(list, 1), std::string(68, 'V'));  // 70 characters from the K
  EXPECT_EQ(FindEntry(list, "GO"), list.find(";GO") + 1);
  const std::string long_key(80, 'K');
  const std::string list2 = MakeList({{long_key, "X"}});
  // The search compares all 80 characters of the key; the limit applies to reading an entry, not
  // to finding it.
  EXPECT_EQ(FindEntry(list2, long_key), 1u);
  EXPECT_EQ(EntryKey(list2, 1), std::string(70, 'K'));
  EXPECT_EQ(EntryValue(list2, 1), "");  // the TAB lies beyond the 70 characters
}

TEST(WordListOps, DamagedListsStayInside) {
  // An entry without TAB.
  const std::string no_tab = ";GO;GOD\tGODS;";
  EXPECT_EQ(FindEntry(no_tab, "GO"), kNoEntry);
  EXPECT_EQ(EntryValue(no_tab, 1), "");
  EXPECT_EQ(EntryKey(no_tab, 1), "GO");
  EXPECT_EQ(PreviousEntryKey(no_tab, 4), std::optional<std::string>("GO"));
  // An entry longer than 70 characters without ";" at the very end.
  const std::string runaway = std::string(";").append(200, 'A');
  EXPECT_EQ(EntryValue(runaway, 1), "");
  // Only 51 characters remain from position 150, so 70 of them show that the key is read from the
  // entry's start.
  EXPECT_EQ(EntryKey(runaway, 150), std::string(70, 'A'));
  EXPECT_EQ(EntryStart(runaway, 199), 1u);
  EXPECT_EQ(NextEntry(runaway, 1), kNoEntry);
  // A last entry without its ";", and a list without its leading ";".
  EXPECT_EQ(EntryValue(";GO\tWENT", 1), "WENT");
  // Reading accepts the end of the text as the end of a value, but searching by value requires the
  // closing ";".
  EXPECT_EQ(FindEntryByValue(";GO\tWENT", "WENT"), kNoEntry);
  EXPECT_EQ(EntryStart("GO\tWENT;", 3), 0u);
  EXPECT_EQ(EntryKey("GO\tWENT;", 3), "GO");
  EXPECT_EQ(FindEntry("GO\tWENT;", "GO"), kNoEntry);
  // Empty texts.
  EXPECT_EQ(FindEntry("", "GO"), kNoEntry);
  EXPECT_EQ(EntryValue("", 0), "");
  EXPECT_EQ(EntryKey("", 0), "");
  EXPECT_EQ(EntryStart("", 0), kNoEntry);
  EXPECT_EQ(PreviousEntryKey("", 1), std::nullopt);
  EXPECT_EQ(PreviousEntryKey(";", 1), std::nullopt);
  // Two separators enclose an entry with an empty key, which is a result of its own and differs
  // from having no previous entry.
  EXPECT_EQ(PreviousEntryKey(";;", 2), std::optional<std::string>(""));
  // Positions outside the text.
  EXPECT_EQ(EntryValue(";GO\tWENT;", 9), "");
  EXPECT_EQ(EntryValue(";GO\tWENT;", kNoEntry), "");
  EXPECT_EQ(EntryKey(";GO\tWENT;", kNoEntry), "");
  EXPECT_EQ(EntryStart(";GO\tWENT;", kNoEntry), kNoEntry);
}

TEST(WordListOps, TextEndsAtTheFirstNul) {
  // The explicit length keeps the part behind the NUL: 9 characters, the NUL, then 8 more. A plain
  // literal would end at the NUL and leave nothing to test.
  const std::string list = std::string(";GO\tWENT;\0;DO\tDID;", 18);
  EXPECT_EQ(FindEntry(list, "GO"), 1u);
  EXPECT_EQ(FindEntry(list, "DO"), kNoEntry);
  EXPECT_EQ(FindEntryByValue(list, "DID"), kNoEntry);
  EXPECT_EQ(EntryValue(list, 12), "");
  EXPECT_EQ(NextEntry(list, 1), kNoEntry);
}

TEST_F(WordListsTest, HasErEstStemIsASubstringTest) {
  // A stem counts as listed when it occurs directly before a ";". So ALL matches the end of TALL,
  // while TAL does not, because an L follows it. Case matters, and an empty stem is refused.
  Install({.stems = {"TALL", "LARG", "HAPPI"}});
  struct {
    const char* stem;
    bool listed;
  } cases[] = {
      {"TALL", true}, {"ALL", true},   {"LL", true},   {"LARG", true}, {"HAPPI", true},
      {"TAL", false}, {"HAPP", false}, {"tall", false}, {"", false},    {"SMALL", false},
      {"TALL;LARG", true},  // the search runs across items
  };
  for (const auto& c : cases) EXPECT_EQ(HasErEstStem(c.stem), c.listed) << c.stem;
}

}  // namespace
}  // namespace tavimor
