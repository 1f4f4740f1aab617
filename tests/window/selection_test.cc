// Sense selection by mouse and keys, choosing a listed word, and the Copy action.
#include <string>
#include <vector>

#include "library/state.h"
#include "tests/window/window_env.h"

namespace tavimor::window_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ui::headless::ClickButton;
using ui::headless::ClickListItem;
using ui::headless::ClickMemoAt;
using ui::headless::ClickSpeedButton;
using ui::headless::PickTab;
using ui::headless::PressKey;

// Text position of the start of sense line n of the block of part of speech pos.
int SenseLineStart(const std::string& text, int pos, int n) {
  // Indexed by pos, so pos must be 0 to 3 and the order must match the part of speech numbers of
  // the window. Headers of direct entries, such as "Preposition:", cannot be found this way.
  static const char* const kHeaders[] = {"Noun:", "Verb:", "Adjective:", "Adverb:"};
  // Looking for the header first keeps a number from being found in an earlier block: verb sense 1
  // of cat is the first " 1. " after "Verb:", not the one under "Noun:".
  std::size_t at = text.find(kHeaders[pos]);
  if (at == std::string::npos) return -1;
  // The CR LF and the blank before the number tie the match to the start of a line. The search
  // runs on past the end of the block, so n must be a number the block has.
  at = text.find("\r\n " + std::to_string(n) + ". ", at);
  // The added 2 skips the CR LF, so the position returned is that of the blank before the number,
  // which is where a selected sense begins.
  return at == std::string::npos ? -1 : static_cast<int>(at + 2);
}

// The whole logical line that starts at start.
std::string LogicalLine(const std::string& text, int start) {
  // Lines wrapped for display have no CR in the text, so a sense shown on several lines comes back
  // whole. The last line of the text has no CR LF after it and is taken to the end.
  const std::size_t end = text.find('\r', static_cast<std::size_t>(start));
  return text.substr(static_cast<std::size_t>(start),
                     end == std::string::npos ? std::string::npos : end - start);
}

class SelectionTest : public WindowTest {
 protected:
  // Each call opens a window of its own and searches "cat", so it starts with no sense selected,
  // no filter and the synonyms view.
  TDictBox& CatWindow() {
    TDictBox& box = NewWindow();
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(Search(box, "cat"));
    return box;
  }
  // The column counts from the blank that begins the line. In " 2. " column 0 is the blank, 1 the
  // digit, 2 the full stop and 3 the blank after it; the default hits the first digit.
  bool ClickSense(TDictBox& box, int pos, int n, int column = 1) {
    const int start = SenseLineStart(box.DefBox->Text(), pos, n);
    // A line that was not found (-1) gives false without a click, so the caller's ASSERT_TRUE
    // reports it instead of a click at a wrong place.
    return start >= 0 && ClickMemoAt(*box.DefBox, start + column);
  }
  // The selected sense as (part of speech, number in its block), or (-1, -1) for none.
  std::pair<int, int> Selected(TDictBox& box) {
    if (!box.SenseSelected) return {-1, -1};
    // The entries of this list are positions in Senses, one for each written line of the block.
    // For the nouns of cat they are 0, 1, 2, 3, 5, so the selected index 5 is found at k = 4 and
    // gives (0, 5).
    const auto& lines = box.SenseLineRecords[box.SelectedSensePos];
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (lines[k] == box.SelectedSenseIndex) {
        return {box.SelectedSensePos, static_cast<int>(k) + 1};
      }
    }
    // Number 0 stands for a selected record that has no line in its block. No line is numbered 0,
    // so a comparison with an expected sense fails.
    return {box.SelectedSensePos, 0};
  }
  // Checks that nothing is left of a selection. Tabs and list are compared with what the window
  // keeps from its search, so no word's contents are written here; the list matches AllSynonyms
  // because the callers stay in the synonyms view.
  void ExpectUnfiltered(TDictBox& box) {
    EXPECT_FALSE(box.SenseSelected);
    EXPECT_TRUE(box.DefBox->CaretVisible());
    EXPECT_EQ(box.DefBox->SelLength(), 0);
    EXPECT_EQ(box.PosFilter, kAllParts);
    EXPECT_EQ(Tabs(*box.ViewTabs), box.SearchTabs());
    EXPECT_EQ(Items(*box.Synonyms), box.AllSynonyms.Items());
  }
};

struct SenseCase {
  // The number n is the one written in the text and starts again at 1 in each block, while column
  // is the place of the click within " n. ", from 0 to 3.
  int pos, n, column;
  // Not always n - 1: the fifth noun line of cat belongs to record 5 because record 4 wrote no
  // line, and the verbs follow the six nouns from record 6.
  int record;  // position in Senses
  std::vector<std::string> words;
  std::vector<std::string> tabs;
};

class SenseClickTest : public SelectionTest, public ::testing::WithParamInterface<SenseCase> {};

TEST_P(SenseClickTest, ClickOnTheNumberSelectsTheWholeSense) {
  const SenseCase& c = GetParam();
  TDictBox& box = CatWindow();
  // The filter is set first so that the checks of NounButton, PosFilter and Nouns1 below show a
  // change made by the click, not the state after a search.
  ASSERT_TRUE(ClickSpeedButton(*box.NounButton));  // released by the selection
  const std::string text = box.DefBox->Text();
  const int start = SenseLineStart(text, c.pos, c.n);
  ASSERT_GE(start, 0);
  ASSERT_TRUE(ClickMemoAt(*box.DefBox, start + c.column));
  EXPECT_TRUE(box.SenseSelected);
  EXPECT_EQ(box.SelectedSensePos, c.pos);
  EXPECT_EQ(box.SelectedSenseIndex, c.record);
  // The selection begins at the line start whichever column was clicked.
  EXPECT_EQ(box.DefBox->SelStart(), start);
  EXPECT_EQ(box.DefBox->SelText(), LogicalLine(text, start));
  EXPECT_FALSE(box.DefBox->CaretVisible());
  EXPECT_FALSE(box.NounButton->Down());
  EXPECT_EQ(box.PosFilter, kAllParts);
  EXPECT_FALSE(box.Nouns1->Checked());
  EXPECT_THAT(Items(*box.Synonyms), ElementsAreArray(c.words));
  EXPECT_THAT(Tabs(*box.ViewTabs), ElementsAreArray(c.tabs));
  // A sense without synonyms has no tab for the synonyms view, which stays current, so no tab is
  // selected even where others are offered: noun sense 4 offers only "&Hypernyms" and still gives
  // "".
  EXPECT_EQ(SelectedTab(*box.ViewTabs), c.words.empty() ? "" : "&Synonyms");
  EXPECT_EQ(box.Synonyms1->Visible(), !c.words.empty());
  EXPECT_FALSE(box.CopyButton->Enabled());  // the selected sense line is never copied
  EXPECT_FALSE(box.Updating);
}

INSTANTIATE_TEST_SUITE_P(
    Senses, SenseClickTest,
    ::testing::Values(SenseCase{0, 1, 0, 0, {"true cat"}, {"&Hypernyms", "H&yponyms", "&Synonyms"}},
                      SenseCase{0, 2, 3, 1, {"bozo", "guy", "hombre"}, {"&Hypernyms", "&Synonyms"}},
                      SenseCase{0, 4, 2, 3, {}, {"&Hypernyms"}},
                      // After the record that wrote no line, number 5 still reaches its own record.
                      SenseCase{0, 5, 1, 5, {"cat-o'-nine-tails"}, {"&Derived", "&Synonyms"}},
                      SenseCase{
                          1, 1, 1, 6, {"puke", "vomit"}, {"&Entails", "&Hypernyms", "&Synonyms"}},
                      SenseCase{1, 2, 2, 7, {}, {}}),
    [](const ::testing::TestParamInfo<SenseCase>& info) {
      // The name is built from part and number alone. Test names must be unique, so a second case
      // for the same sense with another column would need the column in its name.
      return std::string(PosNames[info.param.pos]) + std::to_string(info.param.n);
    });

TEST_F(SelectionTest, SelectSenseKeepsItsNumbersWhenAPreviousSenseWroteNoLine) {
  TDictBox& box = CatWindow();
  box.SelectSense(0, 5);
  EXPECT_EQ(box.SelectedSenseIndex, 5);
  EXPECT_THAT(Items(*box.Synonyms), ElementsAre("cat-o'-nine-tails"));
  // Ended first, so that the checks below tell whether the refused numbers selected anything.
  box.EndSenseSelection();
  // Six noun records but five lines: the number is looked up among the written lines, so 6 selects
  // nothing although there is a sixth record.
  box.SelectSense(0, 6);  // there is no sixth line
  EXPECT_FALSE(box.SenseSelected);
  box.SelectSense(2, 1);  // nor an adjective block
  EXPECT_FALSE(box.SenseSelected);
}

TEST_F(SelectionTest, LinkOfAnotherWordGivesATabWithAnEmptyList) {
  TDictBox& box = CatWindow();
  ASSERT_TRUE(ClickSense(box, 0, 5));
  // The search for cat as a whole offers no "&Derived" tab; it appears only with this sense
  // selected, and its list is empty all the same.
  ASSERT_TRUE(PickTab(*box.ViewTabs, "&Derived"));
  EXPECT_THAT(Items(*box.Synonyms), IsEmpty());
  EXPECT_EQ(box.CurrentView, kDerived);
}

TEST_F(SelectionTest, SelectedSenseShowsOnlyItsOwnRelations) {
  TDictBox& box = CatWindow();
  // The view is chosen before the sense, to show that a selection keeps the current view when the
  // sense has that relation and falls back to the synonyms when it has not.
  ASSERT_TRUE(PickTab(*box.ViewTabs, "&Hypernyms"));
  ASSERT_TRUE(ClickSense(box, 0, 1));
  EXPECT_EQ(SelectedTab(*box.ViewTabs), "&Hypernyms");
  EXPECT_THAT(Items(*box.Synonyms), ElementsAre("felid", "feline"));
  // Clicked while sense 1 is still selected: a selection passes straight to another sense without
  // being ended between.
  ASSERT_TRUE(ClickSense(box, 0, 5));  // no hypernyms: the synonyms view
  EXPECT_EQ(box.CurrentView, kSynonymsViewNumber);
  EXPECT_EQ(SelectedTab(*box.ViewTabs), "&Synonyms");
  EXPECT_THAT(Items(*box.Synonyms), ElementsAre("cat-o'-nine-tails"));
}

TEST_F(SelectionTest, ClickOnTheTextOrAHeaderEndsTheSelection) {
  struct Case {
    const char* where;
    int position;  // relative to the start of noun sense 2; -1: the header line
  };
  for (const Case& c :
       {Case{"definition text", 4}, Case{"far in the text", 20}, Case{"header", -1}}) {
    SCOPED_TRACE(c.where);
    TDictBox& box = CatWindow();
    ASSERT_TRUE(ClickSense(box, 0, 2));
    ASSERT_TRUE(box.SenseSelected);
    const int start = SenseLineStart(box.DefBox->Text(), 0, 2);
    // Offset 4 is the first character after " 2. ", the nearest place that no longer counts as the
    // number; offset 3 still selects, as the click cases show. Position 2 lies inside the header
    // on the first line.
    ASSERT_TRUE(ClickMemoAt(*box.DefBox, c.position < 0 ? 2 : start + c.position));
    ExpectUnfiltered(box);
  }
}

TEST_F(SelectionTest, PartOfSpeechButtonEndsTheSelectionAndShowsTheCaret) {
  TDictBox& box = CatWindow();
  ASSERT_TRUE(ClickSense(box, 0, 2));
  ASSERT_FALSE(box.DefBox->CaretVisible());
  ASSERT_TRUE(ClickSpeedButton(*box.VerbButton));
  EXPECT_FALSE(box.SenseSelected);
  EXPECT_TRUE(box.DefBox->CaretVisible());
  EXPECT_EQ(box.DefBox->SelLength(), 0);
  // The words of all verb senses, none of noun sense 2: the button's filter replaces the selected
  // sense and is not combined with it.
  EXPECT_THAT(Items(*box.Synonyms), ElementsAre("puke", "vomit"));
}

// The block of a clicked line is known from the text's layout, not from header names that a
// gloss may contain too.
TEST_F(SelectionTest, HeaderNameInsideAGlossDoesNotMisleadTheClick) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "grammar"));
  ASSERT_TRUE(ClickSense(box, 0, 2));
  EXPECT_TRUE(box.SenseSelected);
  EXPECT_EQ(box.SelectedSensePos, 0);
  // Every sense before it wrote a line here, so number 2 is record 1.
  EXPECT_EQ(box.SelectedSenseIndex, 1);
  EXPECT_THAT(Items(*box.Synonyms), ElementsAre("grammar book"));
}

TEST_F(SelectionTest, TwoDigitNumbersAreReadWhole) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "line"));
  // Column 2 of " 12. " is the second digit. Reading only from the click onwards would give 2 and
  // record 1; the whole number gives 12 and record 11.
  ASSERT_TRUE(ClickSense(box, 0, 12, 2));
  EXPECT_EQ(box.SelectedSenseIndex, 11);
  EXPECT_THAT(Items(*box.Synonyms), ElementsAre("strandl"));
}

TEST_F(SelectionTest, NoSenseOfADirectEntryCanBeSelected) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "of"));
  // SenseLineStart knows no "Preposition:" header, so the line is looked up here; the added 2
  // skips the CR LF in the same way.
  const int start = static_cast<int>(box.DefBox->Text().find("\r\n 2. ")) + 2;
  ASSERT_TRUE(ClickMemoAt(*box.DefBox, start + 1));
  EXPECT_FALSE(box.SenseSelected);
  EXPECT_EQ(box.DefBox->SelLength(), 0);
  EXPECT_TRUE(box.DefBox->CaretVisible());
  // The click left the caret on the line of sense 2, where Enter would select a sense of an
  // ordinary entry.
  PressKey(box.Form(), ui::keys::Enter);  // nor by the keyboard
  EXPECT_FALSE(box.SenseSelected);
  EXPECT_EQ(box.DefBox->SelLength(), 0);
  EXPECT_TRUE(box.DefBox->CaretVisible());
  EXPECT_THAT(Items(*box.Synonyms), ElementsAre("about", "from"));
  // The click only updates Copy: a text selection of two characters enables it.
  ASSERT_TRUE(ui::headless::DragSelectMemo(*box.DefBox, 0, 2));
  EXPECT_TRUE(box.CopyButton->Enabled());
}

TEST_F(SelectionTest, RightButtonDoesNothing) {
  TDictBox& box = CatWindow();
  const int start = SenseLineStart(box.DefBox->Text(), 0, 1);
  // The same place as the default column of ClickSense, so only the button differs from a click
  // that selects.
  ASSERT_TRUE(ClickMemoAt(*box.DefBox, start + 1, ui::MouseButton::Right));
  EXPECT_FALSE(box.SenseSelected);
}

// ---- Keys ----------------------------------------------------------------------------------

struct KeyCase {
  const char* name;
  int start_pos, start_n;  // the selected sense before the key (n 0: none, caret at start)
  int key;
  int pos, n;  // the selected sense after it; n -1: none
};

class SenseKeyTest : public SelectionTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SenseKeyTest, MovesOrEndsTheSelection) {
  const KeyCase& c = GetParam();
  TDictBox& box = CatWindow();
  ASSERT_TRUE(ClickSense(box, c.start_pos, c.start_n));
  // Makes sure the start is the intended one; otherwise a key that ends the selection could seem
  // to work where nothing was selected.
  ASSERT_EQ(Selected(box), std::make_pair(c.start_pos, c.start_n));
  PressKey(box.Form(), c.key);
  // A negative n means that the key must end the selection and bring back the contents of the
  // whole search.
  if (c.n < 0) {
    ExpectUnfiltered(box);
  } else {
    EXPECT_EQ(Selected(box), std::make_pair(c.pos, c.n));
    const int start = SenseLineStart(box.DefBox->Text(), c.pos, c.n);
    EXPECT_EQ(box.DefBox->SelStart(), start);
    EXPECT_EQ(box.DefBox->SelText(), LogicalLine(box.DefBox->Text(), start));
    EXPECT_FALSE(box.DefBox->CaretVisible());
  }
}

// Up and Down stay within a block: leaving noun 5 downwards or verb 1 upwards ends the selection.
// The last line of the text has nothing below it, so Down there selects the same sense again.
// Wrapped display lines are passed over, so one key press always moves by a sense.
INSTANTIATE_TEST_SUITE_P(
    Keys, SenseKeyTest,
    ::testing::Values(KeyCase{"DownFromTheWrappedFirstSense", 0, 1, ui::keys::Down, 0, 2},
                      KeyCase{"UpToTheWrappedFirstSense", 0, 2, ui::keys::Up, 0, 1},
                      KeyCase{"DownOverTheRecordWithoutLine", 0, 4, ui::keys::Down, 0, 5},
                      KeyCase{"UpOnTheFirstSenseEnds", 0, 1, ui::keys::Up, -1, -1},
                      KeyCase{"DownOnTheLastSenseOfABlockEnds", 0, 5, ui::keys::Down, -1, -1},
                      KeyCase{"UpOnTheFirstVerbSenseEnds", 1, 1, ui::keys::Up, -1, -1},
                      KeyCase{"DownOnTheLastSenseSelectsItAgain", 1, 2, ui::keys::Down, 1, 2},
                      KeyCase{"UpInTheVerbBlock", 1, 2, ui::keys::Up, 1, 1},
                      KeyCase{"EnterSelectsTheSameSense", 0, 4, ui::keys::Enter, 0, 4},
                      KeyCase{"EscapeEnds", 1, 1, ui::keys::Escape, -1, -1}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(SelectionTest, EnterOnAContinuationLineSelectsItsSense) {
  TDictBox& box = CatWindow();
  const int first = SenseLineStart(box.DefBox->Text(), 0, 1);
  // LineFromChar and LineIndex count lines as displayed, wrapped ones included, unlike the logical
  // lines that the senses are written in.
  const int line = box.DefBox->LineFromChar(first);
  // The first noun sense wraps: the line below begins without a blank.
  ASSERT_NE(box.DefBox->Line(line + 1).substr(0, 1), " ");
  // Ten characters into the continuation line, so the click is on neither a number nor the line's
  // start. It only places the caret and selects nothing, which leaves the choice to Enter.
  ASSERT_TRUE(ClickMemoAt(*box.DefBox, box.DefBox->LineIndex(line + 1) + 10));
  ASSERT_FALSE(box.SenseSelected);
  PressKey(box.Form(), ui::keys::Enter);
  EXPECT_EQ(Selected(box), std::make_pair(0, 1));
  EXPECT_EQ(box.DefBox->SelStart(), first);
  EXPECT_THAT(Items(*box.Synonyms), ElementsAre("true cat"));
}

TEST_F(SelectionTest, EnterOnAHeaderOrTheEmptyLineEndsTheSelection) {
  for (const char* line : {"Noun:", "Verb:", ""}) {
    SCOPED_TRACE(line);
    TDictBox& box = CatWindow();
    ASSERT_TRUE(ClickSense(box, 0, 3));
    // The empty line between two blocks starts after the first of the two CR LF pairs, hence the
    // added 2.
    const int at = std::string(line).empty() ? box.DefBox->Text().find("\r\n\r\n") + 2
                                             : box.DefBox->Text().find(line);
    box.DefBox->SetSelection(at, 0);  // the caret moved there by the keyboard
    PressKey(box.Form(), ui::keys::Enter);
    ExpectUnfiltered(box);
  }
}

TEST_F(SelectionTest, UpAtTheStartOfTheTextEndsTheSelection) {
  TDictBox& box = CatWindow();
  ASSERT_TRUE(ClickSense(box, 0, 1));
  box.DefBox->SetSelection(1, 0);  // Ctrl+Home and a step right, say; the sense stays selected
  // Moving the caret does not end the selection by itself, so the end checked below comes from the
  // key. The caret is on the first line, with no line above to go to.
  ASSERT_TRUE(box.SenseSelected);
  PressKey(box.Form(), ui::keys::Up);
  ExpectUnfiltered(box);
}

TEST_F(SelectionTest, ShiftArrowUpdatesCopy) {
  TDictBox& box = CatWindow();
  ASSERT_TRUE(ClickMemoAt(*box.DefBox, 0));
  // The selection is set directly, and the key press then makes the window look at it again: three
  // characters enable Copy, the single one below does not.
  box.DefBox->SetSelection(0, 3);
  PressKey(box.Form(), ui::keys::Right, {true, false, false});
  EXPECT_TRUE(box.CopyButton->Enabled());
  box.DefBox->SetSelection(0, 1);
  PressKey(box.Form(), ui::keys::Left, {true, false, false});
  EXPECT_FALSE(box.CopyButton->Enabled());
}

// ---- Choosing a listed word ------------------------------------------------------------

TEST_F(SelectionTest, DoubleClickOrEnterOnAListedWordSearchesIt) {
  TDictBox& box = CatWindow();
  ASSERT_TRUE(ClickSense(box, 1, 1));
  ASSERT_THAT(Items(*box.Synonyms), ElementsAre("puke", "vomit"));
  // Item 1 of the selected sense's list is "vomit". The choice is a full search, so it also ends
  // the selection and extends the history.
  ASSERT_TRUE(ui::headless::DoubleClickListItem(*box.Synonyms, 1));
  EXPECT_EQ(box.KeyWord->Text(), "vomit");
  EXPECT_EQ(box.Form().Caption(), "Tavimor - 'vomit'");
  EXPECT_FALSE(box.SenseSelected);
  EXPECT_TRUE(box.DefBox->CaretVisible());

  ASSERT_TRUE(Search(box, "of"));
  ASSERT_TRUE(ClickListItem(*box.Synonyms, 0));  // "about"
  // With the Search button disabled, Enter goes to the list and searches its selected word; the
  // next test shows the other case.
  ASSERT_FALSE(box.SearchButton->Enabled());
  PressKey(box.Form(), ui::keys::Enter);
  EXPECT_EQ(box.KeyWord->Text(), "about");
  EXPECT_THAT(box.KeyWord->Items(), ElementsAre("cat", "vomit", "of", "about"));
}

TEST_F(SelectionTest, EnterWithSearchEnabledSearchesTheLookupFieldEvenFromTheList) {
  TDictBox& box = CatWindow();
  ui::headless::ReplaceText(*box.KeyWord, "happy");
  ASSERT_TRUE(box.SearchButton->Enabled());
  // The click selects a listed word, so Enter has two candidates: that word and the new text
  // "happy". The enabled Search button decides for the lookup field.
  ASSERT_TRUE(ClickListItem(*box.Synonyms, 0));
  EXPECT_TRUE(PressKey(box.Form(), ui::keys::Enter));
  EXPECT_EQ(box.Form().Caption(), "Tavimor - 'happy'");
  EXPECT_EQ(box.KeyWord->Text(), "happy");
}

TEST_F(SelectionTest, EmptyListIgnoresDoubleClickAndEnter) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "hmm"));
  ASSERT_EQ(box.Synonyms->Count(), 0);
  // The handlers are called directly, as an empty list has no item to click. The history still
  // holding only "hmm" shows that neither call started a search.
  box.ListSelected();
  bool handled = false;
  box.KeyListSelected(ui::keys::Enter, {}, handled);
  EXPECT_THAT(box.KeyWord->Items(), ElementsAre("hmm"));
}

// ---- Copy ----------------------------------------------------------------------------------

TEST_F(SelectionTest, CopyModePutsTheListWordOrTheTextOnTheClipboard) {
  TDictBox& box = CatWindow();
  box.ModalMode = false;  // as a modeless window runs
  box.Form().Show();
  // The unfiltered list shows AllSynonyms in the same order, so a position found there can be used
  // as the item to click.
  const int guy = box.AllSynonyms.IndexOf("guy");
  ASSERT_TRUE(ClickListItem(*box.Synonyms, guy));
  EXPECT_TRUE(box.CopyButton->Enabled());
  ASSERT_TRUE(ClickButton(*box.CopyButton));
  EXPECT_EQ(platform_->ClipboardText(), "guy");
  EXPECT_EQ(box.ChosenWord, "guy");
  EXPECT_TRUE(box.Form().Visible());

  ASSERT_TRUE(ui::headless::DragSelectMemo(*box.DefBox, 0, 4));
  ASSERT_TRUE(ClickButton(*box.CopyButton));
  EXPECT_EQ(platform_->ClipboardText(), "Noun");
  // Copying text clears the word chosen before, so "guy" does not remain as the result of a later
  // copy.
  EXPECT_EQ(box.ChosenWord, "");

  // With a sense selected only the list is copied.
  ASSERT_TRUE(ClickSense(box, 0, 2));
  ASSERT_TRUE(ClickListItem(*box.Synonyms, 0));
  ASSERT_TRUE(ClickButton(*box.CopyButton));
  // The line of noun sense 2 is selected in the definition text at this moment, yet the clipboard
  // receives the list word.
  EXPECT_EQ(platform_->ClipboardText(), "bozo");
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(SelectionTest, ClipboardFailureIsReported) {
  TDictBox& box = CatWindow();
  ASSERT_TRUE(ClickListItem(*box.Synonyms, 0));
  platform_->SetClipboardFails(true);
  // The failure must end in a message box of the window; an exception leaving the click would end
  // the test here.
  ASSERT_TRUE(ClickButton(*box.CopyButton));
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(MessageBoxes()[0].Title, "Tavimor Error");
  EXPECT_EQ(MessageBoxes()[0].Text.rfind("Error: ", 0), 0u);
}

struct ReturnCase {
  const char* name;
  // Chooses between the two modes: false closes the dialogue and hands the word back in
  // ChosenWord, true writes it to the clipboard and leaves the dialogue open.
  bool copy_to_clipboard;
  int select_item;              // -1: none
  int text_start, text_length;  // a selection in the definition text, length 0: none
  int result;
  std::string chosen;
  std::string clipboard;
};

class ModalCopyTest : public SelectionTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ModalCopyTest, CopyInTheModalDialogue) {
  const ReturnCase& c = GetParam();
  TDictBox& box = CatWindow();
  box.CopyToClipboard = c.copy_to_clipboard;
  // A known content to start from: where "before" is still there at the end, returning the word
  // did not touch the clipboard.
  platform_->SetClipboardText("before");
  int rounds = 0;
  // ShowModal blocks until the dialogue ends, so the clicks are made from this driver, which is
  // called again as long as the dialogue stays open.
  platform_->SetModalDriver([&](ui::Form&) {
    // In return mode Copy ends the dialogue in round 0 with mrOk. In copy mode a second round
    // follows, and the Close button gives mrCancel while ChosenWord keeps "guy".
    if (rounds++ > 0) {  // copy mode left the dialogue open: close it
      ClickButton(*box.CloseButton);
      return;
    }
    if (c.select_item >= 0) ClickListItem(*box.Synonyms, c.select_item);
    if (c.text_length > 0) ui::headless::DragSelectMemo(*box.DefBox, c.text_start, c.text_length);
    box.CopyButton->SetEnabled(true);  // enabled by an earlier click, say
    ClickButton(*box.CopyButton);
  });
  EXPECT_EQ(box.Form().ShowModal(), c.result);
  EXPECT_EQ(box.ChosenWord, c.chosen);
  EXPECT_EQ(platform_->ClipboardText(), c.clipboard);
}

// Item 3 of the list for cat is "guy". Position 22 lies in the first sense: "Noun: cat" takes 9
// characters, CR LF 2 and " 1. " 4, so the text starts at 15 and the selection 7 characters later.
// Its 8 characters come back as selected, blank and cut word included.
INSTANTIATE_TEST_SUITE_P(
    Modes, ModalCopyTest,
    ::testing::Values(ReturnCase{"ReturnsTheListWord", false, 3, 0, 0, ui::mrOk, "guy", "before"},
                      ReturnCase{"ReturnsEightCharactersOfText", false, -1, 22, 8, ui::mrOk,
                                 "mammal u", "before"},
                      ReturnCase{"ReturnsNothingSelected", false, -1, 0, 0, ui::mrOk, "", "before"},
                      ReturnCase{"CopyModeStaysOpen", true, 3, 0, 0, ui::mrCancel, "guy", "guy"}),
    [](const ::testing::TestParamInfo<ReturnCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavimor::window_test
