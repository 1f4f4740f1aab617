// The search: definition text, synonyms, tabs and Words items after a search, refused and
// unknown words, and failures reported by the window.
#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/dict_data.h"
#include "database/file_stream.h"
#include "library/state.h"
#include "tests/support/fixture_db.h"
#include "tests/window/window_env.h"
#include "ui/errors.h"

namespace tavimor::window_test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;

struct SearchCase {
  const char* word;
  std::string text;
  std::vector<std::string> synonyms;
  std::vector<std::string> tabs;
};

class SearchTest : public WindowTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchTest, ShowsDefinitionSynonymsAndTabs) {
  const SearchCase& c = GetParam();
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, c.word));
  EXPECT_EQ(box.DefBox->Text(), c.text);
  EXPECT_THAT(Items(*box.Synonyms), ElementsAreArray(c.synonyms));
  EXPECT_THAT(Tabs(*box.ViewTabs), ElementsAreArray(c.tabs));
  EXPECT_EQ(SelectedTab(*box.ViewTabs), c.tabs.empty() || c.synonyms.empty() ? "" : "&Synonyms");
  EXPECT_EQ(box.Form().Caption(), std::string("Tavimor - '") + c.word + "'");
  EXPECT_TRUE(box.KeyWord->Focused());
  EXPECT_FALSE(box.SearchButton->Enabled());
  EXPECT_FALSE(box.CopyButton->Enabled());
  EXPECT_EQ(box.CurrentView, kSynonymsViewNumber);
  EXPECT_EQ(box.PosFilter, kAllParts);
  EXPECT_TRUE(box.Synonyms1->Checked());
  EXPECT_EQ(box.ViewMenu->Enabled(), !c.tabs.empty());
  // The Words items shown are those of the tabs.
  std::vector<std::string> captions;
  for (int v = 0; v <= kSynonymsViewNumber; ++v) {
    if (box.ViewMenu->Item(v).Visible()) captions.push_back(box.ViewMenu->Item(v).Caption());
  }
  EXPECT_THAT(captions, ElementsAreArray(c.tabs));
}

INSTANTIATE_TEST_SUITE_P(
    Words, SearchTest,
    ::testing::Values(
        // Header per part of speech, one empty line between blocks, no CR LF at the end;
        // senses labelled by their words (3) and by their hypernym's word 2 (4); the gloss
        // beginning with a digit takes its hypernym's label (2); the sense with nothing to show
        // takes no number.
        SearchCase{"cat",
                   CatText(),
                   {"bozo", "cat-o'-nine-tails", "computerized tomography", "guy", "hombre", "puke",
                    "scan", "true cat", "vomit"},
                   {"&Entails", "&Hypernyms", "H&yponyms", "&Synonyms"}},
        // Found through its base form: the headers show the base form as stored, the
        // synonyms are inflected like the searched word (a plural with a blank has no form).
        // The definitions are cat's own, word for word.
        SearchCase{"cats",
                   CatText(),
                   {"bozos", "cat-o'-nine-tailses", "computerized tomographies", "guys", "hombres",
                    "pukes", "scans", "true cats", "vomits"},
                   {"&Entails", "&Hypernyms", "H&yponyms", "&Synonyms"}},
        SearchCase{
            "happier",
            Join({"Adjective: happy", " 1. enjoying or showing or marked by joy or pleasure"}),
            {"more glad"},
            {"An&tonyms", "See A&lso", "S&imilar", "&Synonyms"}},
        // Direct entries: the class names the header; one-word definitions double as
        // synonyms; no relation is offered.
        SearchCase{"of",
                   Join({"Preposition: of", " 1. belonging to", " 2. from", " 3. about"}),
                   {"about", "from"},
                   {"&Synonyms"}},
        SearchCase{"amid",
                   Join({"Preposition: Amid", " 1. in the middle of", " 2. among"}),
                   {"among"},
                   {"&Synonyms"}},
        // Reached through a base form: the definitions are inflected like the searched word.
        SearchCase{"shushed",
                   Join({"Verb: shush", " 1. quiet", " 2. hush"}),
                   {"hushed", "quieted"},
                   {"&Synonyms"}},
        // A class letter that names no class: the header is the headword alone.
        SearchCase{"hmm", Join({"hmm", " 1. a sound of thinking"}), {}, {}},
        // The hypernym is read in the section of its own part of speech.
        SearchCase{"glance", Join({"Verb: glance", " 1. adult male"}), {}, {"&Hypernyms"}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.word); });

TEST_F(WindowTest, RootsOnlyShowsTheSynonymsAsStored) {
  Library().RootsOnly = 1;
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "cats"));
  EXPECT_THAT(Items(*box.Synonyms),
              ElementsAre("bozo", "cat-o'-nine-tails", "computerized tomography", "guy", "hombre",
                          "puke", "scan", "true cat", "vomit"));
  ASSERT_TRUE(Search(box, "shushed"));
  EXPECT_THAT(Items(*box.Synonyms), ElementsAre("hush", "quiet"));
}

TEST_F(WindowTest, EverySenseJoinsSensesAndNumbersFollowTheWrittenLines) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "cat"));
  ASSERT_EQ(box.Senses.size(), 8u);  // six noun senses, two verb senses
  EXPECT_THAT(box.SenseLineRecords[0], ElementsAre(0, 1, 2, 3, 5));  // sense 5 wrote no line
  EXPECT_THAT(box.SenseLineRecords[1], ElementsAre(6, 7));
  EXPECT_EQ(box.Senses[1]->KeyWordNumber, 2);  // "cat" is the second word of that sense
  EXPECT_THAT(box.Senses[1]->Words, ElementsAre("guy", "hombre", "bozo"));
  EXPECT_EQ(box.Senses[6]->FilterPos, 1);
  EXPECT_EQ(box.HeadWord, "cat");
}

// The searched word of each sense is the first of its words with the searched key, however the
// senses before spelled it: a later word spelled as a sense before spelled it is not taken for
// an earlier one with the key.
TEST_F(WindowTest, EachSenseLosesTheFirstOfItsWordsWithTheSearchedKey) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "rook"));
  ASSERT_EQ(box.Senses.size(), 3u);
  EXPECT_EQ(box.Senses[0]->KeyWordNumber, 1);
  EXPECT_THAT(box.Senses[0]->Words, ElementsAre("castle"));
  EXPECT_EQ(box.Senses[1]->KeyWordNumber, 2);
  EXPECT_THAT(box.Senses[1]->Words, ElementsAre("chess piece"));
  EXPECT_EQ(box.Senses[2]->KeyWordNumber, 1);
  EXPECT_THAT(box.Senses[2]->Words, ElementsAre("Rook"));
  EXPECT_EQ(box.HeadWord, "rook");
}

// However many words a sense has and wherever the searched one stands, the words after it move
// up in their order and all of them, of every sense, reach the synonyms.
TEST_F(WindowTest, ASenseOfManyWordsLosesOnlyTheSearchedOne) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "falcon"));
  ASSERT_EQ(box.Senses.size(), 3u);
  EXPECT_EQ(box.Senses[0]->KeyWordNumber, 3);
  EXPECT_THAT(box.Senses[0]->Words, ElementsAre("hawk", "tercel", "peregrine", "merlin", "hobby",
                                                "saker", "lanner", "kestrel"));
  EXPECT_EQ(box.Senses[1]->KeyWordNumber, 7);
  EXPECT_THAT(box.Senses[1]->Words,
              ElementsAre("hunter", "raptor", "gyrfalcon", "sparrowhawk", "kite", "falconet"));
  EXPECT_EQ(box.Senses[2]->KeyWordNumber, 1);
  EXPECT_THAT(box.Senses[2]->Words, IsEmpty());
  EXPECT_THAT(box.AllSynonyms.Items(),
              ElementsAre("falconet", "gyrfalcon", "hawk", "hobby", "hunter", "kestrel", "kite",
                          "lanner", "merlin", "peregrine", "raptor", "saker", "sparrowhawk",
                          "tercel"));
}

TEST_F(WindowTest, ASearchReadsItsBucketOnceAndNeighbouringRecordsTogether) {
  // cat reads ten records: its six noun senses in a row, the two hypernyms that label two of
  // them (each lying before the records read so far: a read each), and its two verb senses in
  // a row. The reader takes every run in one read from its first record: four reads of the
  // data file, not ten. cats reaches the same records through candidates in the same bucket.
  TDictBox& box = NewWindow();
  for (const char* word : {"cat", "cats"}) {
    const std::uint64_t bucket_reads = Library().TheIndex->BucketReads();
    const std::uint64_t before = FileStream::FileReadsMade();
    ASSERT_TRUE(Search(box, word));
    EXPECT_EQ(Library().TheIndex->BucketReads() - bucket_reads, 1u) << word;
    EXPECT_EQ(FileStream::FileReadsMade() - before, 1u + 4u) << word;
  }
}

TEST_F(WindowTest, TwoDigitSenseNumbers) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "line"));
  EXPECT_EQ(box.DefBox->Line(12), " 12. sense number 12 of line");
  EXPECT_EQ(box.SenseLineRecords[0].size(), 12u);
}

TEST_F(WindowTest, DefinitionTextIsNotCutAtTenThousandCharacters) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "long"));
  const std::string text = box.DefBox->Text();
  EXPECT_GT(text.size(), 10000u);
  // Header, then 101 lines of " n. " and 120 characters.
  std::size_t expected = std::string("Noun: long").size();
  for (int n = 1; n <= 101; ++n) expected += 2 + 1 + std::to_string(n).size() + 2 + 120;
  EXPECT_EQ(text.size(), expected);
  const std::string last = text.substr(text.rfind("\r\n") + 2);
  EXPECT_EQ(last.substr(0, 17), " 101. meaning 101");
  EXPECT_EQ(last.size(), 6u + 120u);
}

struct RefusedCase {
  const char* typed;
  bool search_button;  // what the Search button offers while it is typed
};

class RefusedWordTest : public WindowTest, public ::testing::WithParamInterface<RefusedCase> {};

// A word the search refuses empties the window without a message and without a history entry.
TEST_P(RefusedWordTest, EmptiesTheWindow) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "cat"));
  ui::headless::ReplaceText(*box.KeyWord, GetParam().typed);
  EXPECT_EQ(box.SearchButton->Enabled(), GetParam().search_button);
  box.DoStuff();  // as the exports run it, whatever the button says
  EXPECT_EQ(box.DefBox->Text(), "");
  EXPECT_THAT(Items(*box.Synonyms), IsEmpty());
  EXPECT_THAT(Tabs(*box.ViewTabs), IsEmpty());
  EXPECT_FALSE(box.ViewMenu->Enabled());
  EXPECT_FALSE(box.PartMenu->Enabled());
  EXPECT_FALSE(box.NounButton->Enabled());
  EXPECT_FALSE(box.SearchButton->Enabled());
  EXPECT_THAT(box.KeyWord->Items(), ElementsAre("cat"));
  EXPECT_EQ(box.Form().Caption(), std::string("Tavimor - '") + GetParam().typed + "'");
  EXPECT_THAT(MessageBoxes(), IsEmpty());
  // No click on a number reaches a record of the last search.
  box.SelectSense(0, 1);
  EXPECT_FALSE(box.SenseSelected);
}

INSTANTIATE_TEST_SUITE_P(Words, RefusedWordTest,
                         ::testing::Values(RefusedCase{"ing", true}, RefusedCase{"i-n-g", true},
                                           RefusedCase{"a", false}, RefusedCase{"c4t", false},
                                           RefusedCase{"ca,t", true}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) {
                           std::string name;
                           for (const char* c = info.param.typed; *c; ++c) {
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           }
                           return name;
                         });

TEST_F(WindowTest, UnknownWordLeavesTheWindowEmptyAndTheMenusDisabled) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "cat"));
  // The filter buttons and Part items of the parts that cat has, as a search enables them.
  const auto parts_enabled = [&box] {
    return std::vector<bool>{box.NounButton->Enabled(), box.VerbButton->Enabled(),
                             box.AdjButton->Enabled(),  box.AdvButton->Enabled(),
                             box.Nouns1->Enabled(),     box.Verbs1->Enabled(),
                             box.Adjectives1->Enabled(), box.Adverbs1->Enabled(),
                             box.PartMenu->Enabled()};
  };
  const std::vector<bool> of_cat = parts_enabled();
  EXPECT_TRUE(of_cat[0] && of_cat[4] && of_cat[8]);
  ASSERT_TRUE(Search(box, "dog"));
  EXPECT_EQ(box.Form().Caption(), "Tavimor - 'dog'");
  EXPECT_EQ(box.DefBox->Text(), "");
  EXPECT_THAT(Items(*box.Synonyms), IsEmpty());
  EXPECT_THAT(Tabs(*box.ViewTabs), IsEmpty());
  EXPECT_EQ(box.ViewTabs->TabIndex(), -1);
  EXPECT_THAT(VisibleWordsItems(box), IsEmpty());
  EXPECT_FALSE(box.ViewMenu->Enabled());
  EXPECT_FALSE(box.PartMenu->Enabled());
  EXPECT_THAT(box.KeyWord->Items(), ElementsAre("cat", "dog"));
  EXPECT_THAT(MessageBoxes(), IsEmpty());
  EXPECT_EQ(parts_enabled(), std::vector<bool>(of_cat.size(), false));
  // A search that finds them enables them again.
  ASSERT_TRUE(Search(box, "cat"));
  EXPECT_EQ(parts_enabled(), of_cat);
}

// The tabs are given anew only when a search offers other views than the tabs hold; a refused
// word empties them, and the next search must offer its views again.
TEST_F(WindowTest, ASearchOffersItsTabsAlsoWhenTheSearchBeforeHadTheSame) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "cat"));
  const std::vector<std::string> tabs = Tabs(*box.ViewTabs);
  const std::vector<std::string> synonyms = box.AllSynonyms.Items();
  ASSERT_THAT(tabs, Contains("&Synonyms"));
  ASSERT_THAT(synonyms, Not(IsEmpty()));
  for (const char* word : {"cat", "ing", "cat", "dog", "cat"}) {
    SCOPED_TRACE(word);
    ASSERT_TRUE(Search(box, word));
    if (std::string(word) == "cat") {
      EXPECT_EQ(Tabs(*box.ViewTabs), tabs);
      EXPECT_EQ(SelectedTab(*box.ViewTabs), "&Synonyms");
      EXPECT_EQ(box.SearchTabs(), tabs);
      EXPECT_EQ(box.AllSynonyms.Items(), synonyms);
    } else {
      EXPECT_THAT(Tabs(*box.ViewTabs), IsEmpty());
      EXPECT_EQ(box.ViewTabs->TabIndex(), -1);
    }
    if (std::string(word) == "ing") {
      // A refused word keeps nothing that the search before offered.
      EXPECT_THAT(box.SearchTabs(), IsEmpty());
      EXPECT_THAT(box.AllSynonyms.Items(), IsEmpty());
    }
  }
}

// Roots only with too short a word empties the window but leaves the search's synonyms, which
// are views of the senses' words: they still read as the search left them.
TEST_F(WindowTest, RootsOnlyWithAShortWordLeavesTheSynonymsOfTheSearch) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "cat"));
  const std::vector<std::string> synonyms = box.AllSynonyms.Items();
  ASSERT_THAT(synonyms, Not(IsEmpty()));
  box.KeyWord->SetText("c");
  ASSERT_TRUE(ui::headless::ChooseMenuItem(*box.RootsOnlyMenu));
  EXPECT_THAT(Items(*box.Synonyms), IsEmpty());
  EXPECT_TRUE(box.Senses.empty());
  EXPECT_EQ(box.AllSynonyms.Items(), synonyms);
  ASSERT_TRUE(ui::headless::ChooseMenuItem(*box.RootsOnlyMenu));
}

// A block's header line stands at its top when its first sense holds the searched word, which
// it names as that sense spells it, and for the first block in any case, naming the key then;
// a sense that lacks the word keeps all its words.
TEST_F(WindowTest, HeaderLinesFollowTheFirstSenseOfEachBlock) {
  fixture::FixtureDb db;
  const auto noun = db.AddRecord(0, {{"puss", "pussy"}, {}, "a cat"});
  const auto verb = db.AddRecord(1, {{"Moggy", "purr"}, {}, "to purr"});
  const auto verb2 = db.AddRecord(1, {{"mew"}, {}, "to mew"});
  const auto adjective = db.AddRecord(2, {{"feline"}, {}, "catlike"});
  db.AddEntry("MOGGY", fixture::Senses('n', {noun}) + fixture::Senses('v', {verb, verb2}) +
                           fixture::Senses('a', {adjective}));
  fixture::TempDir dir;
  db.WriteTo(dir.Path());
  UseDatabase(dir.Path());
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "moggy"));
  EXPECT_EQ(box.DefBox->Text(), Join({"Noun: moggy", " 1. a cat", "", "Verb: Moggy", " 1. to purr",
                                      " 2. to mew", "", " 1. catlike"}));
  EXPECT_EQ(box.HeadWord, "Moggy");
  EXPECT_EQ(Items(*box.Synonyms),
            (std::vector<std::string>{"feline", "mew", "purr", "puss", "pussy"}));
}

TEST_F(WindowTest, EverySearchExtendsTheHistoryAndSpellingsShareAKey) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "cat"));
  const std::string text = box.DefBox->Text();
  ASSERT_TRUE(Search(box, "cat"));
  ASSERT_TRUE(Search(box, "C-a't"));
  EXPECT_EQ(box.DefBox->Text(), text);
  EXPECT_EQ(box.Form().Caption(), "Tavimor - 'C-a't'");
  EXPECT_THAT(box.KeyWord->Items(), ElementsAre("cat", "cat", "C-a't"));
}

// The index holds keys of at most 50 letters; a longer one (the exports can put any text into
// the field) is refused before the lookup.
TEST_F(WindowTest, KeysLongerThanFiftyLettersAreRefused) {
  TDictBox& box = NewWindow();
  box.KeyWord->SetText(std::string(50, 'q'));
  box.DoStuff();
  EXPECT_THAT(box.KeyWord->Items(), ElementsAre(std::string(50, 'q')));
  box.KeyWord->SetText(std::string(51, 'q') + "s");
  box.DoStuff();
  EXPECT_EQ(box.KeyWord->Items().size(), 1u);
  EXPECT_EQ(box.DefBox->Text(), "");
  EXPECT_FALSE(Library().TheIndex->IsOpen());
  EXPECT_THAT(MessageBoxes(), IsEmpty());
}

TEST_F(WindowTest, EmptyLookupFieldGivesThePlainCaption) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "cat"));
  box.KeyWord->SetText("");
  box.DoStuff();
  EXPECT_EQ(box.Form().Caption(), "Tavimor");
  EXPECT_EQ(box.DefBox->Text(), "");
}

// ---- Failures ----------------------------------------------------------------------------

TEST_F(WindowTest, MissingDataFileIsReportedAndTheIndexClosed) {
  Library().DataFilePath = Fixture().Directory + "/NOWHERE.DAT";
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "cat"));
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(MessageBoxes()[0].Title, "Tavimor Error");
  EXPECT_EQ(MessageBoxes()[0].Style, 0x30u);
  EXPECT_EQ(MessageBoxes()[0].Text.rfind("Error: ", 0), 0u);
  EXPECT_GT(MessageBoxes()[0].Text.size(), 7u);
  EXPECT_FALSE(Library().TheIndex->IsOpen());
  EXPECT_FALSE(box.Updating);
  EXPECT_EQ(box.DefBox->Text(), "");
  EXPECT_EQ(box.Form().Caption(), "Tavimor - 'cat'");
}

TEST_F(WindowTest, DamagedHypernymLinkIsReportedAndTheFilesReleased) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "shattered"));
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(MessageBoxes()[0].Title, "Tavimor Error");
  EXPECT_NE(MessageBoxes()[0].Text.find("word 9"), std::string::npos) << MessageBoxes()[0].Text;
  EXPECT_FALSE(Library().TheIndex->IsOpen());
  // The data file is held exclusively while open: opening it again proves it was released.
  EXPECT_NO_THROW(TDictData{Library().DataFilePath});
  // The window still works.
  ASSERT_TRUE(Search(box, "cat"));
  EXPECT_EQ(box.DefBox->Text(), CatText());
}

TEST_F(WindowTest, ShowWindowErrorIsSilentForAbortAndCutsLongMessages) {
  TDictBox& box = NewWindow();
  box.ShowWindowError(ui::EAbort());
  EXPECT_THAT(MessageBoxes(), IsEmpty());
  box.ShowWindowError(std::runtime_error(std::string(300, 'x')));
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(MessageBoxes()[0].Text, "Error: " + std::string(249, 'x'));
  EXPECT_EQ(MessageBoxes()[0].Title, "Tavimor Error");
  EXPECT_EQ(MessageBoxes()[0].Style, 0x30u);
}

}  // namespace
}  // namespace tavimor::window_test
