// The installed lists are answered from indexes once they have been asked a few questions, any
// other string by a scan of its text: both must give the same answers, also on damaged and
// unsorted lists. A copy of an installed list is another string, so asking the copy asks the
// scan.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "morphology/word_key.h"
#include "morphology/word_lists.h"
#include "test_lists.h"

namespace tavimor {
namespace {

using testing::MorphologyTest;

using WordListsIndexTest = MorphologyTest;

// Asks the installed lists enough questions that every index is built: the first few
// questions of each kind are answered by a scan.
void BuildIndexes() {
  for (int n = 0; n <= kScansBeforeIndex; ++n) {
    for (const std::string_view list : ActiveWordLists().Lists) {
      FindEntry(list, "NOT A KEY");
      FindEntryByValue(list, "NOT A VALUE");
    }
    HasErEstStem("NOT A STEM");
  }
}

// The entries of key that KeyEntries gives, as "position:value" items.
std::vector<std::string> EntriesOf(IrregularList which, const std::string& key) {
  std::vector<std::string> found;
  for (KeyEntries entry(which, key); entry.Next();)
    found.push_back(std::to_string(entry.Position()) + ":" + std::string(entry.Value()));
  return found;
}

// The same found by FindEntry and EntryValue, one entry after the other, in list.
std::vector<std::string> EntriesByScan(std::string_view list, const std::string& key) {
  std::vector<std::string> found;
  for (std::size_t at = FindEntry(list, key); at != kNoEntry; at = FindEntry(list, key, at + 1))
    found.push_back(std::to_string(at) + ":" + std::string(EntryValue(list, at)));
  return found;
}

// Every question the callers can ask, of the installed list and of its copy.
void ExpectSameAnswers(IrregularList which, const std::vector<std::string>& words) {
  const std::string_view installed = ActiveWordLists().List(which);
  const std::string copy(installed);
  for (const std::string& w : words) {
    SCOPED_TRACE("word '" + w + "'");
    for (std::size_t start = 0; start <= installed.size() + 1; ++start)
      ASSERT_EQ(FindEntry(installed, w, start), FindEntry(copy, w, start)) << "start " << start;
    EXPECT_EQ(FindEntryByValue(installed, w), FindEntryByValue(copy, w));
    EXPECT_EQ(EntriesOf(which, w), EntriesByScan(copy, w));
  }
  for (std::size_t pos = 0; pos <= installed.size() + 1; ++pos) {
    SCOPED_TRACE("position " + std::to_string(pos));
    EXPECT_EQ(EntryValue(installed, pos), EntryValue(copy, pos));
    EXPECT_EQ(EntryKey(installed, pos), EntryKey(copy, pos));
    EXPECT_EQ(EntryStart(installed, pos), EntryStart(copy, pos));
    EXPECT_EQ(NextEntry(installed, pos), NextEntry(copy, pos));
    EXPECT_EQ(PreviousEntryKey(installed, pos), PreviousEntryKey(copy, pos));
  }
}

TEST_F(WordListsIndexTest, DamagedAndUnsortedListsAnswerAsTheirScan) {
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"well formed", ";GO\tWENT;GO\tGONE;GO\tGOES;GOD\tGODS;RUN\tRAN;"},
      {"unsorted, a key twice apart", ";RUN\tRAN;GO\tWENT;ABIDE\tABODE;GO\tGONE;"},
      {"entry without TAB", ";GO\tWENT;GOES;GO\tGONE;"},
      {"two TABs in an entry", ";GO\tWENT\tGONE;RUN\tRAN;"},
      {"empty key and empty value", ";\tX;GO\t;\t;"},
      {"no leading ';'", "GO\tWENT;GO\tGONE;"},
      {"NUL inside", std::string(";GO\tWENT;\0RUN\tRAN;", 18)},
      {"no closing ';'", ";GO\tWENT;RUN\tRAN"},
      {"only ';'", ";"},
      {"empty", ""},
  };
  const std::vector<std::string> words = {"GO",   "GOD", "RUN",  "RAN",  "WENT", "GONE",
                                          "GOES", "",    "X",    "ABIDE", "ABODE", "G",
                                          "GO;",  "GO\tWENT", "WENT;GO", "NONE"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallWordLists(WordLists::FromTexts({c.text, c.text, ";"}, c.text));
    BuildIndexes();
    ExpectSameAnswers(IrregularList::Noun, words);
    ExpectSameAnswers(IrregularList::Verb, words);
    for (const std::string& w : words)
      EXPECT_EQ(HasErEstStem(w), HasErEstStemIn(c.text, w)) << "stem '" << w << "'";
  }
}

// Lists in key order (as tools/mkdb writes them) are searched by key in their text: the
// answers are those of the scan, for keys before, between and after the listed ones, keys that
// are prefixes of others, keys longer than the part of an entry that is read, and every start
// position.
TEST_F(WordListsIndexTest, SortedListsAnswerAsTheirScan) {
  const std::string long_key(kMaxEntryLength + 5, 'L');
  const std::vector<std::string> texts = {
      ";A\tB;" + long_key + "\tX;" + long_key + "\tY;" + long_key + "M\tZ;",
      ";GO\tWENT;GO\tGONE;GO\tGOES;GOD\tGODS;RUN\tRAN;",
      ";A\tX;AB\tY;ABC\tZ;ABC\tZZ;ABCD\tW;B\tQ;BA\tR;",
      ";ZZ\tZZZ;",
      ";",
      ";A\tB;C\tD",  // the last entry without its ";"
  };
  // The long keys first: the first questions are answered before the index is built.
  const std::vector<std::string> words = {long_key, long_key + "M", long_key.substr(1),
                                          "GO", "GOD", "GOA", "G", "RUN", "RUNS", "A",  "AB",
                                          "ABC", "ABCD", "ABCE", "B", "BA", "BB", "C", "Z",
                                          "ZZ", "ZZZ", "", "AA", "0", "WENT"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    auto lists = WordLists::FromTexts({text, text, ";"}, "");
    lists->SortedByKey = true;
    InstallWordLists(lists);
    ExpectSameAnswers(IrregularList::Noun, words);
    BuildIndexes();
    ExpectSameAnswers(IrregularList::Noun, words);
  }
}

// A word asked as it is gets the entries of its key, whatever its case and length (one piece
// of 8 bytes or several); a word whose key is not itself upper-cased, or a list without its
// index yet, is left to be asked with the key.
TEST_F(WordListsIndexTest, WordsAskedAsTheyAreGetTheEntriesOfTheirKeys) {
  const std::string long_key = "ABCDEFGHIJKLMNOPQ";  // three pieces
  auto lists = WordLists::FromTexts(
      {";A\tAS;" + long_key +
           "\tX;ALUMNUS\tALUMNI;CACTUS\tCACTI;FOOT\tFEET;GO\tWENT;GO\tGONE;GOOSE\tGEESE;"
           "ZZZZZZZZ\tZ;\xC9T\xC9\tE;\xE9T\xE9\tF;",
       ";", ";"},
      "");
  lists->SortedByKey = true;
  InstallWordLists(lists);
  EXPECT_FALSE(KeyEntries().AskWithWord(IrregularList::Noun, "go"));  // no index yet
  BuildIndexes();
  const std::vector<std::string> words = {
      "a",        "A",         "go",        "Go",        "gO",          "goose",
      "GOOSE",    "geese",     "g",         "goo",       "gooses",      "zzzzzzzz",
      "zzzzzzz",  "zzzzzzzzz", "\xc9t\xc9", "\xc9T\xc9", "\xe9t\xe9",   "\xe9T\xe9",
      "go on",    "g-o",       "g'o",       "g_o",       "go\t",        "go;",
      "",         "4go",       "a\x80",     "[go",       "`go",         "{go",
      "@go",      "abcdefghijklmnopq",      "abcdefghijklmnopQ",      "abcdefghijklmnop",
      "abcdefghijklmnopr",      "foot",      "fooT",      "fout",        "cactus",
      "Cactus",   "cactas",    "alumnus",   "alUmnus",   "alumnuz"};
  int asked_as_they_are = 0;
  for (const std::string& w : words) {
    SCOPED_TRACE("word '" + w + "'");
    KeyEntries entries;
    const bool asked = entries.AskWithWord(IrregularList::Noun, w);
    const std::string key = WordKey(w);
    if (!asked) {
      // Only a word that its key does not merely upper-case is left to its key.
      EXPECT_TRUE(key.size() != w.size() || w.empty() ||
                  w.find_first_of("0123456789:;\t") != std::string::npos);
      continue;
    }
    ++asked_as_they_are;
    EXPECT_EQ(key.size(), w.size());
    std::vector<std::string> found;
    while (entries.Next())
      found.push_back(std::to_string(entries.Position()) + ":" + std::string(entries.Value()));
    EXPECT_EQ(found, EntriesOf(IrregularList::Noun, key));
  }
  EXPECT_GE(asked_as_they_are, 20);
}

TEST_F(WordListsIndexTest, StemsAreFoundAsTailsOfItems) {
  testing::Install({.stems = {"TALL", "LARG", "HAPPI"}});
  BuildIndexes();
  const std::vector<std::pair<std::string, bool>> cases = {
      {"TALL", true}, {"ALL", true},  {"L", true},      {"HAPPI", true}, {"APPI", true},
      {"TAL", false}, {"HAPP", false}, {"LARGE", false}, {"", false},     {"TALL;LARG", true},
      {";", false},   {"XTALL", false},
  };
  for (const auto& [stem, listed] : cases) {
    EXPECT_EQ(HasErEstStem(stem), listed) << stem;
    EXPECT_EQ(HasErEstStemIn(ActiveWordLists().ErEstStems, stem), listed) << stem;
  }
}

TEST_F(WordListsIndexTest, NewListsReplaceTheIndexes) {
  testing::Install({.verbs = {{"GO", "WENT"}}, .stems = {"TALL"}});
  BuildIndexes();
  const std::string_view first = ActiveWordLists().List(IrregularList::Verb);
  EXPECT_EQ(FindEntry(first, "GO"), 1u);
  EXPECT_TRUE(HasErEstStem("TALL"));
  testing::Install({.verbs = {{"BE", "WAS"}, {"GO", "WENT"}}, .stems = {"LARG"}});
  BuildIndexes();
  const std::string_view second = ActiveWordLists().List(IrregularList::Verb);
  EXPECT_EQ(FindEntry(second, "GO"), second.find(";GO\t") + 1);
  EXPECT_EQ(FindEntryByValue(second, "WAS"), 1u);
  EXPECT_FALSE(HasErEstStem("TALL"));
  EXPECT_TRUE(HasErEstStem("LARG"));
}

}  // namespace
}  // namespace tavimor
