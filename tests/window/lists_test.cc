// Related-word lists, tabs, Words items, part-of-speech filters and the roots-only option.
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "library/state.h"
#include "tests/window/window_env.h"

namespace tavimor::window_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ui::headless::ChooseMenuItem;
using ui::headless::ClickSpeedButton;
using ui::headless::PickTab;
using ui::headless::PressKey;

// Drives a dictionary window through its tabs, buttons, menus and keys, then compares what the
// controls show with the window's own state such as CurrentView, PosFilter and AllSynonyms. Two
// table-driven suites come first, one for relation lists and one for part-of-speech filters, and
// single tests of combined actions follow. Nearly all expectations depend on a search made earlier
// in the same test, since it fills the lists that later picks narrow or restore. The roots-only
// option is shared through Library(), so it reaches beyond the window that changed it. List
// comparisons are sensitive to order as well as content.
struct RelationCase {
  const char* word;
  const char* tab;
  // Serves both as the expected CurrentView and as the index into ViewMenu, so the relation
  // numbers and the order of the menu items must stay in step.
  std::uint8_t view;
  std::vector<std::string> inflected;  // roots only off
  std::vector<std::string> roots;      // roots only on
};

class RelationTest : public WindowTest, public ::testing::WithParamInterface<RelationCase> {};

// Reaches the same relation by two routes, first the tab and then the Words menu, and expects the
// same list from both. The roots-only switch comes last because it changes what the list shows.
TEST_P(RelationTest, TabListsTheRelatedWords) {
  const RelationCase& c = GetParam();
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, c.word));
  ASSERT_TRUE(PickTab(*box.ViewTabs, c.tab));
  EXPECT_THAT(Items(*box.Synonyms), ElementsAreArray(c.inflected));
  EXPECT_EQ(box.CurrentView, c.view);
  EXPECT_TRUE(box.ViewMenu->Item(c.view).Checked());
  EXPECT_FALSE(box.Synonyms1->Checked());

  // The same list through the Words menu, which also selects the tab.
  ASSERT_TRUE(PickTab(*box.ViewTabs, "&Synonyms"));
  // Leaving the relation first matters: if it were still the current view, the menu choice below
  // could do nothing and the checks after it would still pass.
  EXPECT_EQ(box.CurrentView, kSynonymsViewNumber);
  ASSERT_TRUE(ChooseMenuItem(box.ViewMenu->Item(c.view)));
  EXPECT_THAT(Items(*box.Synonyms), ElementsAreArray(c.inflected));
  EXPECT_EQ(SelectedTab(*box.ViewTabs), c.tab);

  // Roots only rebuilds the shown relation with the words as stored.
  const std::vector<std::string> synonyms = box.AllSynonyms.Items();
  // The relation is still the current view here, so this takes the rebuilding path. With the
  // synonyms in view the same menu item runs a new search instead, which
  // RootsOnlyInTheSynonymsViewSearchesAgainAndIsStored covers.
  ASSERT_TRUE(ChooseMenuItem(*box.RootsOnlyMenu));
  EXPECT_THAT(Items(*box.Synonyms), ElementsAreArray(c.roots));
  EXPECT_EQ(box.AllSynonyms.Items(), synonyms);  // the synonyms change only with a new search
  EXPECT_EQ(box.CurrentView, c.view);
}

// A searched base form such as "cat" gives equal lists with the option on or off. An inflected one
// differs only in relations that follow its form: for "happier" the similar word "cheerful"
// becomes "more cheerful", while See Also keeps "cheerful" in both lists.
INSTANTIATE_TEST_SUITE_P(
    Relations, RelationTest,
    ::testing::Values(
        RelationCase{"cat",
                     "&Hypernyms",
                     kHypernym,
                     {"adult male", "eject", "expel", "felid", "feline", "man"},
                     {"adult male", "eject", "expel", "felid", "feline", "man"}},
        // Hypernyms and hyponyms follow the plural and third person of the searched word;
        // a plural with a blank has no form and is left out.
        RelationCase{"cats",
                     "&Hypernyms",
                     kHypernym,
                     {"adult males", "ejects", "expels", "felids", "felines", "men"},
                     {"adult male", "eject", "expel", "felid", "feline", "man"}},
        RelationCase{"cats", "H&yponyms", kHyponym, {"kittens", "kitties"}, {"kitten", "kitty"}},
        RelationCase{"cats", "&Entails", kEntails, {"retch"}, {"retch"}},  // as stored
        RelationCase{"happier", "S&imilar", kSimilar, {"more cheerful"}, {"cheerful"}},
        RelationCase{"happier", "An&tonyms", kAntonym, {"less happy"}, {"unhappy"}},
        RelationCase{"happier", "See A&lso", kSeeAlso, {"cheerful"}, {"cheerful"}}),
    [](const ::testing::TestParamInfo<RelationCase>& info) {
      std::string name = info.param.word;
      // googletest accepts only letters, digits and underscores in a parameter name, and names
      // must be unique within the suite. Dropping the ampersand and the blank turns "happier" with
      // "See A&lso" into happierSeeAlso.
      for (const char* c = info.param.tab; *c; ++c) {
        // The cast is needed because std::isalpha is undefined for a negative char value.
        if (std::isalpha(static_cast<unsigned char>(*c))) name += *c;
      }
      return name;
    });

struct FilterCase {
  const char* word;
  // Indexes the button array, the items of PartMenu and PosNames, and is also the expected
  // PosFilter. It must lie between 0 and 3, in the order noun, verb, adjective, adverb.
  int pos;
  std::vector<std::string> tabs;
  std::vector<std::string> synonyms;
  std::vector<std::string> items;  // visible Words items
};

class FilterTest : public WindowTest, public ::testing::WithParamInterface<FilterCase> {};

// Presses one filter button twice. The first click must narrow tabs, synonyms and menu items to
// one part of speech, and the second must bring back exactly what the search had offered.
TEST_P(FilterTest, ButtonFiltersAndReleasingRestores) {
  const FilterCase& c = GetParam();
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, c.word));
  // Taken before the first click, so that the restored state is compared with the real result of
  // the search and not with a second hand-written list.
  const std::vector<std::string> all_tabs = Tabs(*box.ViewTabs);
  const std::vector<std::string> all_items = VisibleWordsItems(box);
  ui::SpeedButton* buttons[] = {box.NounButton, box.VerbButton, box.AdjButton, box.AdvButton};
  ui::SpeedButton& button = *buttons[c.pos];

  ASSERT_TRUE(ClickSpeedButton(button));
  EXPECT_TRUE(button.Down());
  EXPECT_EQ(box.PosFilter, c.pos);
  EXPECT_TRUE(box.PartMenu->Item(c.pos).Checked());
  EXPECT_THAT(Tabs(*box.ViewTabs), ElementsAreArray(c.tabs));
  // With no synonyms left there is no Synonyms tab to select, so the helper is expected to give an
  // empty caption.
  EXPECT_EQ(SelectedTab(*box.ViewTabs), c.synonyms.empty() ? "" : "&Synonyms");
  EXPECT_THAT(Items(*box.Synonyms), ElementsAreArray(c.synonyms));
  EXPECT_THAT(VisibleWordsItems(box), ElementsAreArray(c.items));
  EXPECT_FALSE(box.Updating);

  ASSERT_TRUE(ClickSpeedButton(button));  // released: back to all parts of speech
  EXPECT_FALSE(button.Down());
  EXPECT_EQ(box.PosFilter, kAllParts);
  EXPECT_FALSE(box.PartMenu->Item(c.pos).Checked());
  EXPECT_EQ(Tabs(*box.ViewTabs), all_tabs);
  EXPECT_EQ(Items(*box.Synonyms), box.AllSynonyms.Items());
  EXPECT_EQ(VisibleWordsItems(box), all_items);
}

// The two "cat" cases split the nine synonyms of the unfiltered search into seven for the noun and
// two for the verb. Hypernyms stay in both, hyponyms belong to the noun alone and entailments to
// the verb alone.
INSTANTIATE_TEST_SUITE_P(
    Filters, FilterTest,
    ::testing::Values(
        FilterCase{"cat",
                   0,
                   {"&Hypernyms", "H&yponyms", "&Synonyms"},
                   {"bozo", "cat-o'-nine-tails", "computerized tomography", "guy", "hombre", "scan",
                    "true cat"},
                   {"Hypernyms1", "Hyponyms1", "Synonyms1"}},
        FilterCase{"cat",
                   1,
                   {"&Entails", "&Hypernyms", "&Synonyms"},
                   {"puke", "vomit"},
                   {"Entails1", "Hypernyms1", "Synonyms1"}},
        // No synonyms but the searched word: no Synonyms tab, the Synonyms item keeps its state.
        FilterCase{"long", 0, {}, {}, {}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) {
      // The part of speech has to be in the name, because "cat" appears twice and the word alone
      // would give a duplicate.
      return std::string(info.param.word) + std::string(PosNames[info.param.pos]);
    });

// Changes the filter while a relation is in view. The relation stays if the new filter still has
// it, and otherwise the window falls back to the synonyms.
TEST_F(WindowTest, CurrentRelationSurvivesAFilterOnlyWhereItExists) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "cat"));
  ASSERT_TRUE(PickTab(*box.ViewTabs, "&Hypernyms"));
  ASSERT_TRUE(ClickSpeedButton(*box.NounButton));
  EXPECT_EQ(box.CurrentView, kHypernym);
  EXPECT_EQ(SelectedTab(*box.ViewTabs), "&Hypernyms");
  // The unfiltered list also holds "eject" and "expel". They come from the verb senses, so the
  // noun filter drops them and keeps the other four.
  EXPECT_THAT(Items(*box.Synonyms), ElementsAre("adult male", "felid", "feline", "man"));

  ASSERT_TRUE(PickTab(*box.ViewTabs, "H&yponyms"));
  ASSERT_TRUE(ClickSpeedButton(*box.VerbButton));  // verbs have no hyponyms
  // Nobody clicked the noun button again: pressing another filter button has to release it.
  EXPECT_FALSE(box.NounButton->Down());
  EXPECT_EQ(box.CurrentView, kSynonymsViewNumber);
  EXPECT_EQ(SelectedTab(*box.ViewTabs), "&Synonyms");
  EXPECT_THAT(Items(*box.Synonyms), ElementsAre("puke", "vomit"));
  EXPECT_FALSE(box.Nouns1->Checked());
  EXPECT_TRUE(box.Verbs1->Checked());

  ASSERT_TRUE(PickTab(*box.ViewTabs, "&Entails"));
  ASSERT_TRUE(ClickSpeedButton(*box.VerbButton));  // released
  // Releasing the filter widens the choice of tabs, so the relation picked under the verb filter
  // still exists and must stay selected.
  EXPECT_EQ(box.CurrentView, kEntails);
  EXPECT_EQ(SelectedTab(*box.ViewTabs), "&Entails");
  EXPECT_THAT(Items(*box.Synonyms), ElementsAre("retch"));
}

// Uses the shortcut and the menu items in place of the buttons, and checks that button, check mark
// and PosFilter agree whichever control made the change.
TEST_F(WindowTest, ViewMenuItemsToggleTheFilterLikeTheButtons) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "cat"));
  ASSERT_TRUE(PressKey(box.Form(), 'V', {false, false, true}));  // Alt+V: Verbs
  EXPECT_TRUE(box.VerbButton->Down());
  EXPECT_EQ(box.PosFilter, 1);
  ASSERT_TRUE(ChooseMenuItem(*box.Nouns1));  // another part of speech releases the first
  EXPECT_TRUE(box.NounButton->Down());
  EXPECT_FALSE(box.VerbButton->Down());
  EXPECT_TRUE(box.Nouns1->Checked());
  EXPECT_FALSE(box.Verbs1->Checked());
  EXPECT_EQ(box.PosFilter, 0);
  ASSERT_TRUE(ChooseMenuItem(*box.Nouns1));  // the current one again: unfiltered
  EXPECT_FALSE(box.NounButton->Down());
  EXPECT_EQ(box.PosFilter, kAllParts);
  EXPECT_EQ(Items(*box.Synonyms), box.AllSynonyms.Items());
  // Only parts of speech that the word has are offered.
  EXPECT_FALSE(box.Adjectives1->Enabled());
  EXPECT_FALSE(box.AdjButton->Enabled());
  EXPECT_FALSE(ChooseMenuItem(*box.Adjectives1));
}

TEST_F(WindowTest, FilterScrollsTheBlockHeaderIntoView) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "cat"));
  ASSERT_EQ(box.DefBox->FirstVisibleLine(), 0);
  const int verb_header = LineOf(box, "Verb:");
  // Makes sure that the header starts out of view. If it were already visible, a filter that never
  // scrolled could not be told from one that did.
  ASSERT_GT(verb_header, ui::headless::kMemoVisibleLines);
  ASSERT_TRUE(ClickSpeedButton(*box.VerbButton));
  const int first = box.DefBox->FirstVisibleLine();
  EXPECT_GT(first, 0);
  EXPECT_LE(first, verb_header);
  EXPECT_LT(verb_header, first + ui::headless::kMemoVisibleLines);
  ASSERT_TRUE(ClickSpeedButton(*box.NounButton));
  EXPECT_EQ(box.DefBox->FirstVisibleLine(), 0);
}

TEST_F(WindowTest, RootsOnlyInTheSynonymsViewSearchesAgainAndIsStored) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "cats"));
  ASSERT_TRUE(ChooseMenuItem(*box.RootsOnlyMenu));
  EXPECT_EQ(Library().RootsOnly, 1);
  EXPECT_TRUE(box.RootsOnlyMenu->Checked());
  EXPECT_EQ(Setting("Roots Only"), "1");
  EXPECT_THAT(Items(*box.Synonyms),
              ElementsAre("bozo", "cat-o'-nine-tails", "computerized tomography", "guy", "hombre",
                          "puke", "scan", "true cat", "vomit"));
  // The history is the evidence for the search: each run adds the looked-up word, so a list that
  // was merely rebuilt would leave a single "cats".
  EXPECT_THAT(box.KeyWord->Items(), ElementsAre("cats", "cats"));  // a new search ran

  // The option is library-wide: a second window starts with it.
  TDictBox& other = NewWindow();
  EXPECT_TRUE(other.RootsOnlyMenu->Checked());

  // The first window is used again after a second one was opened, so NewWindow must keep earlier
  // windows alive and their references valid.
  ASSERT_TRUE(ChooseMenuItem(*box.RootsOnlyMenu));
  EXPECT_EQ(Library().RootsOnly, 0);
  EXPECT_FALSE(box.RootsOnlyMenu->Checked());
  EXPECT_EQ(Setting("Roots Only"), "0");
  EXPECT_THAT(Items(*box.Synonyms),
              ElementsAre("bozos", "cat-o'-nine-tailses", "computerized tomographies", "guys",
                          "hombres", "pukes", "scans", "true cats", "vomits"));
}

// In the synonyms view the option searches for whatever the lookup field holds now, not for the
// last word found. A single letter is refused, which clears the definition and the tabs, yet the
// option itself is still stored.
TEST_F(WindowTest, RootsOnlyWithAShortLookupFieldEmptiesTheWindow) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "cat"));
  ui::headless::ReplaceText(*box.KeyWord, "c");
  ASSERT_TRUE(ChooseMenuItem(*box.RootsOnlyMenu));
  EXPECT_EQ(box.DefBox->Text(), "");
  EXPECT_THAT(Tabs(*box.ViewTabs), IsEmpty());
  EXPECT_EQ(Setting("Roots Only"), "1");
}

TEST_F(WindowTest, DamagedRelationLinkIsReportedAndTheTabsKeepWorking) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "broken"));
  ASSERT_TRUE(PickTab(*box.ViewTabs, "&Hypernyms"));
  // An ASSERT, because the checks below index the first message box and would read past the end of
  // an empty list.
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(MessageBoxes()[0].Title, "Tavimor Error");
  EXPECT_NE(MessageBoxes()[0].Text.find("word 7"), std::string::npos) << MessageBoxes()[0].Text;
  EXPECT_THAT(Items(*box.Synonyms), IsEmpty());
  // Updating must be reset on the failing path too, as it is after a successful change.
  EXPECT_FALSE(box.Updating);
  // The data file was released, and a tab pick is still heard.
  EXPECT_NO_THROW(TDictData{Library().DataFilePath});
  ASSERT_TRUE(PickTab(*box.ViewTabs, "&Synonyms"));
  EXPECT_EQ(box.CurrentView, kSynonymsViewNumber);
  // The failed relation must not damage the synonyms of the search, which are shown again without
  // a new one.
  EXPECT_THAT(Items(*box.Synonyms), ElementsAre("smashed"));
}

// A selection in the definition text survives a change of tab, but a selected list item does not,
// because the list is filled anew. Copy therefore stays enabled in the first half and is disabled
// at the end.
TEST_F(WindowTest, TabChangeEnablesCopyOnlyForATextSelection) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "cat"));
  ASSERT_TRUE(ui::headless::DragSelectMemo(*box.DefBox, 0, 4));  // "Noun" of the header
  ASSERT_TRUE(PickTab(*box.ViewTabs, "&Hypernyms"));
  EXPECT_TRUE(box.CopyButton->Enabled());
  ASSERT_TRUE(ui::headless::ClickListItem(*box.Synonyms, 0));
  ASSERT_TRUE(ui::headless::ClickMemoAt(*box.DefBox, 3));  // nothing selected in the text
  EXPECT_TRUE(box.CopyButton->Enabled());                  // the list item still is
  ASSERT_TRUE(PickTab(*box.ViewTabs, "&Synonyms"));
  EXPECT_FALSE(box.CopyButton->Enabled());
}

// The four handlers that offer Words items and tabs (the search, a part-of-speech filter, a
// selected sense, and the way back to all parts of speech), step by step on one word. They
// differ in the Synonyms item only: a search and a selected sense hide it on an empty list, a
// filter leaves it shown, the way back leaves it as it is.
struct ViewStep {
  // Names the step in failure messages, through SCOPED_TRACE.
  const char* what;
  // Performs the action and tells whether it worked. The steps share one window, so each one
  // starts from the state that the step before it left.
  std::function<bool(TDictBox&)> act;
  std::vector<std::string> tabs;
  // Empty when no tab is selected, which happens here whenever the list has no synonyms to show.
  std::string selected_tab;
  std::vector<std::string> items;  // visible Words items
  std::uint8_t view;
  std::vector<std::string> list;
};

TEST_F(WindowTest, EachHandlerOffersTheViewsOfItsFilter) {
  auto search = [this](TDictBox& box) { return Search(box, "grin"); };
  auto button = [](int pos) {
    return [pos](TDictBox& box) {
      // Only the noun and verb buttons are listed, so pos must be 0 or 1. The array is built at
      // the time of the click because the window is not known before then.
      ui::SpeedButton* buttons[] = {box.NounButton, box.VerbButton};
      return ClickSpeedButton(*buttons[pos]);
    };
  };
  auto sense = [this](const char* header) {
    return [this, header](TDictBox& box) {
      // The line under a part-of-speech header is that block's first sense. It is looked up at the
      // time of the click, in the text the window then shows.
      return ui::headless::ClickMemoAtLine(*box.DefBox, LineOf(box, header) + 1, 1);
    };
  };
  auto escape = [](TDictBox& box) {  // the definition box takes Escape and lets it pass
    PressKey(box.Form(), ui::keys::Escape, {});
    return box.DefBox->Focused();
  };
  auto tab = [](const char* caption) {
    return [caption](TDictBox& box) { return PickTab(*box.ViewTabs, caption); };
  };
  const std::vector<std::string> all = {"&Derived", "&Hypernyms", "&Synonyms"};
  // The order carries the test. After the verb sense has hidden Synonyms1, the way back brings the
  // Synonyms tab but leaves that item hidden; after the noun sense, which had it shown, the same
  // way back leaves it visible. Reordering or removing a step changes what the later ones must
  // expect.
  const ViewStep steps[] = {
      {"search", search, all, "&Synonyms", {"Derived1", "Hypernyms1", "Synonyms1"},
       kSynonymsViewNumber, {"smirk"}},
      {"verb filter, no synonyms", button(1), {"&Hypernyms"}, "", {"Hypernyms1", "Synonyms1"},
       kSynonymsViewNumber, {}},
      {"verb sense, no synonyms", sense("Verb:"), {"&Hypernyms"}, "", {"Hypernyms1"},
       kSynonymsViewNumber, {}},
      {"back to all parts", escape, all, "&Synonyms", {"Derived1", "Hypernyms1"},
       kSynonymsViewNumber, {"smirk"}},
      {"noun filter", button(0), {"&Derived", "&Synonyms"}, "&Synonyms",
       {"Derived1", "Synonyms1"}, kSynonymsViewNumber, {"smirk"}},
      {"derived tab", tab("&Derived"), {"&Derived", "&Synonyms"}, "&Derived",
       {"Derived1", "Synonyms1"}, kDerived, {"grin"}},
      {"noun sense keeps the relation", sense("Noun:"), {"&Derived", "&Synonyms"}, "&Derived",
       {"Derived1", "Synonyms1"}, kDerived, {"grin"}},
      {"back to all parts keeps it", escape, all, "&Derived",
       {"Derived1", "Hypernyms1", "Synonyms1"}, kDerived, {"grin"}},
      {"verb filter falls back to synonyms", button(1), {"&Hypernyms"}, "",
       {"Hypernyms1", "Synonyms1"}, kSynonymsViewNumber, {}},
      {"search again", search, all, "&Synonyms", {"Derived1", "Hypernyms1", "Synonyms1"},
       kSynonymsViewNumber, {"smirk"}},
  };
  TDictBox& box = NewWindow();
  for (const ViewStep& step : steps) {
    SCOPED_TRACE(step.what);
    // Stops at the first action that fails, since every later expectation would then start from
    // the wrong state.
    ASSERT_TRUE(step.act(box));
    EXPECT_THAT(Tabs(*box.ViewTabs), ElementsAreArray(step.tabs));
    EXPECT_EQ(SelectedTab(*box.ViewTabs), step.selected_tab);
    EXPECT_THAT(VisibleWordsItems(box), ElementsAreArray(step.items));
    EXPECT_EQ(box.CurrentView, step.view);
    // The current view stays checked even when its item is hidden, as in the verb sense step,
    // where the view is still the synonyms but only Hypernyms1 is visible.
    EXPECT_TRUE(box.ViewMenu->Item(step.view).Checked());
    EXPECT_THAT(Items(*box.Synonyms), ElementsAreArray(step.list));
    EXPECT_FALSE(box.Updating);
  }
}

}  // namespace
}  // namespace tavimor::window_test
