// The window on the database that tavimor-mkdb builds from WordNet 3.0. The expected texts are
// the WordNet entries (index.* for the order of the senses, data.* for words and glosses) and,
// for the function word, the project's data/direct_entries.txt. Skipped when the database has
// not been built.
#include <filesystem>
#include <string>
#include <vector>

#include "library/state.h"
#include "tests/window/window_env.h"

namespace tavimor::window_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ui::headless::ClickMemoAt;
using ui::headless::ClickSpeedButton;
using ui::headless::PickTab;
using ui::headless::PressKey;

// The database files are held exclusively while a search reads them, so each test program
// works on a copy of its own: test programs run in parallel.
const std::string* WordNetCopy() {
  static const std::string* copy = []() -> const std::string* {
    const std::string dir = TAVIMOR_TESTDB_DIR;
    if (!std::filesystem::exists(dir + "/TAVIMOR.IDX") ||
        !std::filesystem::exists(dir + "/TAVIMOR.DAT")) {
      return nullptr;
    }
    static fixture::TempDir temp;  // removed when the test program ends
    for (const char* name : {kIndexFileName, kDataFileName}) {
      std::filesystem::copy_file(dir + "/" + name, temp.File(name));
    }
    return &temp.Path();
  }();
  return copy;
}

class WordNetTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (WordNetCopy() == nullptr) GTEST_SKIP() << "no WordNet database in " << TAVIMOR_TESTDB_DIR;
    UseDatabase(*WordNetCopy());
  }
  // Clicks on the number of sense n of the block whose header starts with header.
  bool ClickSense(TDictBox& box, const std::string& header, int n) {
    const std::string text = box.DefBox->Text();
    std::size_t at = text.find(header);
    if (at == std::string::npos) return false;
    at = text.find("\r\n " + std::to_string(n) + ". ", at);
    return at != std::string::npos && ClickMemoAt(*box.DefBox, static_cast<int>(at) + 3);
  }
};

struct TextCase {
  const char* word;
  std::vector<std::string> lines;
  std::vector<std::string> synonyms;
};

class WordNetTextTest : public WordNetTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(WordNetTextTest, DefinitionTextAndSynonyms) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, GetParam().word));
  EXPECT_EQ(box.DefBox->Text(), Join(GetParam().lines));
  EXPECT_THAT(Items(*box.Synonyms), ElementsAreArray(GetParam().synonyms));
  EXPECT_TRUE(MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Words, WordNetTextTest,
    ::testing::Values(
        TextCase{"aardvark",
                 {"Noun: aardvark",
                  " 1. nocturnal burrowing mammal of the grasslands of Africa that feeds on "
                  "termites; sole extant representative of the order Tubulidentata"},
                 {"ant bear", "anteater", "Orycteropus afer"}},
        TextCase{"lexicon",
                 {"Noun: lexicon", " 1. a language user's knowledge of words",
                  " 2. a reference book containing an alphabetical list of words with "
                  "information about them"},
                 {"dictionary", "mental lexicon", "vocabulary"}},
        TextCase{
            "tidy",
            {"Noun: tidy", " 1. receptacle that holds odds and ends (as sewing materials)", "",
             "Verb: tidy", " 1. put (things or places) in order; \"Tidy up your room!\"", "",
             "Adjective: tidy",
             " 1. marked by order and cleanliness in appearance or habits; \"a tidy "
             "person\"; \"a tidy house\"; \"a tidy mind\"",
             " 2. (of hair) neat and tidy; \"a nicely kempt beard\"",
             " 3. large in amount or extent or degree; \"it cost a considerable amount\"; "
             "\"a goodly amount\"; \"received a hefty bonus\"; \"a respectable sum\"; \"a "
             "tidy sum of money\"; \"a sizable fortune\""},
            {"clean up", "goodish", "goodly", "healthy", "hefty", "kempt", "neaten", "respectable",
             "sizable", "sizeable", "square away", "straighten", "straighten out", "tidy up"}},
        // A function word: a direct entry of the project's own data.
        TextCase{
            "of",
            {"Preposition: of", " 1. belonging to", " 2. made from", " 3. containing", " 4. about"},
            {"about", "containing"}}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.word); });

TEST_F(WordNetTest, InflectedWordsShowTheirBaseFormAndInflectedSynonyms) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "geese"));
  EXPECT_EQ(box.DefBox->Line(0), "Noun: goose");
  EXPECT_EQ(box.Senses.size(), 3u);  // goose has three noun senses
  ASSERT_TRUE(Search(box, "walked"));
  EXPECT_EQ(box.DefBox->Line(0), "Verb: walk");
  EXPECT_EQ(box.SenseLineRecords[1].size(), 10u);  // walk has ten verb senses
  // "take the air" (walk, sense 10) in the past, from the irregular verbs.
  EXPECT_THAT(Items(*box.Synonyms), ElementsAre("took the air"));
  ASSERT_TRUE(ui::headless::ChooseMenuItem(*box.RootsOnlyMenu));
  EXPECT_THAT(Items(*box.Synonyms), ElementsAre("take the air"));
}

// The inflected synonyms of the built database: forms the word lists know (fashion plates,
// helmsmen, totting up), and the own senses of a form that is a word itself listed as stored
// (bore: drill, tire; better: best, not "more best").
TEST_F(WordNetTest, InflectedListsGiveEveryFormRight) {
  struct Case {
    const char* word;
    const char* pos;  // the part of speech clicked, or "" for what the search shows
    const char* first_line;
    std::vector<std::string> synonyms;
  };
  const Case cases[] = {
      {"dandies", "", "Noun: dandy",
       {"beaux", "clotheshorses", "dudes", "fashion plates", "fops", "gallants", "sheiks",
        "swells", "yawls"}},
      {"bore", "verb", "Noun: bore", {"drill", "tire"}},
      {"better", "adjective", "Noun: better", {"best"}},
      {"steersmen", "", "Noun: steersman", {"helmsmen", "steerers"}},
      {"subleased", "", "Verb: sublease", {"sublet"}},
      {"tallying", "", "Verb: tally",
       {"adding", "adding together", "adding up", "agreeing", "chalking up", "checking",
        "corresponding", "fitting", "gibing", "hitting", "jibing", "matching", "racking up",
        "scoring", "summating", "summing", "summing up", "totalling", "toting up", "totting",
        "totting up"}},
  };
  for (const Case& c : cases) {
    TDictBox& box = NewWindow();
    ASSERT_TRUE(Search(box, c.word)) << c.word;
    EXPECT_EQ(box.DefBox->Line(0), c.first_line) << c.word;
    if (std::string(c.pos) == "verb") {
      ASSERT_TRUE(ClickSpeedButton(*box.VerbButton));
    }
    if (std::string(c.pos) == "adjective") {
      ASSERT_TRUE(ClickSpeedButton(*box.AdjButton));
    }
    EXPECT_THAT(Items(*box.Synonyms), ElementsAreArray(c.synonyms)) << c.word;
  }
}

TEST_F(WordNetTest, ASearchAfterOthersShowsWhatItShowsInANewWindow) {
  // One window searches word after word, reading each search's records into the senses of the
  // searches before: many senses, then few; many words, then few; inflected forms, a phrase, a
  // direct entry and a word not found between them. Each search shows and holds what a new
  // window's does.
  TDictBox& shared = NewWindow();
  for (const char* word : {"set", "bore", "cat", "geese", "ice cream", "walked", "of", "happier",
                           "plempmoustglain", "break", "dog", "set"}) {
    SCOPED_TRACE(word);
    TDictBox& fresh = NewWindow();
    ASSERT_TRUE(Search(shared, word));
    ASSERT_TRUE(Search(fresh, word));
    EXPECT_EQ(shared.DefBox->Text(), fresh.DefBox->Text());
    EXPECT_EQ(Items(*shared.Synonyms), Items(*fresh.Synonyms));
    EXPECT_EQ(Tabs(*shared.ViewTabs), Tabs(*fresh.ViewTabs));
    ASSERT_EQ(shared.Senses.size(), fresh.Senses.size());
    for (std::size_t i = 0; i < shared.Senses.size(); ++i) {
      const TDatItem& a = *shared.Senses[i];
      const TDatItem& b = *fresh.Senses[i];
      EXPECT_EQ(a.Words, b.Words) << "sense " << i;
      EXPECT_EQ(a.Gloss, b.Gloss) << "sense " << i;
      EXPECT_EQ(a.Links.size(), b.Links.size()) << "sense " << i;
      EXPECT_EQ(a.KeyWordNumber, b.KeyWordNumber) << "sense " << i;
      EXPECT_EQ(a.Inflection, b.Inflection) << "sense " << i;
      EXPECT_EQ(a.FilterPos, b.FilterPos) << "sense " << i;
      EXPECT_EQ(a.HasRelation, b.HasRelation) << "sense " << i;
    }
  }
}

// A form that is also a word of its own shows its own senses; the header line of that block
// names the other word, as that word's senses spell it, after the header word, so that the
// header still begins with the part of speech and the word, and its senses are still selected
// by their numbers.
TEST_F(WordNetTest, FormsThatAreWordsOfTheirOwnNameTheOtherWord) {
  struct Case {
    const char* word;
    int pos;
    const char* header;
    const char* form_of;
  };
  const Case cases[] = {
      {"bore", 1, "Verb: bore (also a form of bear)", "bear"},
      {"saw", 1, "Verb: saw (also a form of see)", "see"},
      {"found", 1, "Verb: found (also a form of find)", "find"},
      {"better", 2, "Adjective: better (also a form of good)", "good"},
      {"teeth", 0, "Noun: teeth (also a form of tooth)", "tooth"},
      // Spelled as the other word's sense has it, not as its key (CHEVALDEFRISE).
      {"chevaux-de-frise", 0, "Noun: chevaux-de-frise (also a form of cheval-de-frise)",
       "cheval-de-frise"},
  };
  for (const Case& c : cases) {
    TDictBox& box = NewWindow();
    ASSERT_TRUE(Search(box, c.word)) << c.word;
    const std::string text = box.DefBox->Text();
    EXPECT_NE(text.find(std::string(c.header) + "\r\n 1. "), std::string::npos) << c.word;
    for (int p = 0; p < kPosCount; ++p)
      EXPECT_EQ(box.HeaderFormOf[static_cast<std::size_t>(p)], p == c.pos ? c.form_of : "")
          << c.word << " " << p;
    EXPECT_EQ(box.HeadWord.find(" ("), std::string::npos) << c.word;
    // The block's first sense is selected through its number below that header.
    ASSERT_TRUE(ClickSense(box, c.header, 1)) << c.word;
    EXPECT_TRUE(box.SenseSelected) << c.word;
    EXPECT_EQ(box.SelectedSensePos, c.pos) << c.word;
    EXPECT_EQ(box.Senses[static_cast<std::size_t>(box.SelectedSenseIndex)]->PosIndex, c.pos)
        << c.word;
  }
  // Forms reached from such a word, and words with no other word, name none.
  for (const char* word : {"bored", "bores", "boring", "bear", "walked", "cat"}) {
    TDictBox& box = NewWindow();
    ASSERT_TRUE(Search(box, word)) << word;
    EXPECT_EQ(box.DefBox->Text().find("also a form of"), std::string::npos) << word;
  }
}

TEST_F(WordNetTest, RelationsFiltersAndSenseSelection) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "aardvark"));
  ASSERT_TRUE(PickTab(*box.ViewTabs, "&Hypernyms"));
  EXPECT_THAT(Items(*box.Synonyms),
              ElementsAre("eutherian", "eutherian mammal", "placental", "placental mammal"));

  ASSERT_TRUE(Search(box, "tidy"));
  ASSERT_TRUE(ClickSpeedButton(*box.VerbButton));
  EXPECT_THAT(Items(*box.Synonyms), ElementsAre("clean up", "neaten", "square away", "straighten",
                                                "straighten out", "tidy up"));
  EXPECT_THAT(Tabs(*box.ViewTabs), ElementsAre("&Hypernyms", "H&yponyms", "&Synonyms"));
  ASSERT_TRUE(PickTab(*box.ViewTabs, "&Hypernyms"));
  EXPECT_THAT(Items(*box.Synonyms), ElementsAre("order"));
  ASSERT_TRUE(ClickSpeedButton(*box.AdjButton));  // adjectives have no hypernyms
  EXPECT_EQ(box.CurrentView, kSynonymsViewNumber);
  EXPECT_THAT(Items(*box.Synonyms), ElementsAre("goodish", "goodly", "healthy", "hefty", "kempt",
                                                "respectable", "sizable", "sizeable"));

  ASSERT_TRUE(Search(box, "lexicon"));
  ASSERT_TRUE(ClickSense(box, "Noun:", 2));
  EXPECT_THAT(Items(*box.Synonyms), ElementsAre("dictionary"));
  PressKey(box.Form(), ui::keys::Up);
  EXPECT_TRUE(box.SenseSelected);
  EXPECT_THAT(Items(*box.Synonyms), ElementsAre("mental lexicon", "vocabulary"));
  PressKey(box.Form(), ui::keys::Escape);
  EXPECT_FALSE(box.SenseSelected);
  EXPECT_THAT(Items(*box.Synonyms), ElementsAre("dictionary", "mental lexicon", "vocabulary"));
}

TEST_F(WordNetTest, KeysWalkTheWrappedSensesOfALongBlock) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "walk"));
  ASSERT_TRUE(ClickSense(box, "Verb:", 9));
  PressKey(box.Form(), ui::keys::Down);  // to the two-digit sense 10
  ASSERT_TRUE(box.SenseSelected);
  EXPECT_EQ(box.DefBox->SelText().substr(0, 5), " 10. ");
  EXPECT_THAT(Items(*box.Synonyms), ElementsAre("take the air"));
  for (int n = 10; n > 1; --n) PressKey(box.Form(), ui::keys::Up);
  ASSERT_TRUE(box.SenseSelected);
  EXPECT_EQ(box.DefBox->SelText().substr(0, 40), " 1. use one's feet to advance; advance b");
  PressKey(box.Form(), ui::keys::Up);  // the verb header ends it
  EXPECT_FALSE(box.SenseSelected);
}

}  // namespace
}  // namespace tavimor::window_test
