// The window as created: its properties, controls, menus and the settings it applies.
#include <string>
#include <vector>

#include "library/state.h"
#include "tests/window/window_env.h"

namespace tavimor::window_test {
namespace {

using ui::headless::AsHeadless;
using ui::headless::StateOf;

// Builds the window on the headless platform and compares what it holds before any search with
// literal values. Casts to the headless types, and StateOf, reach properties that the tests read
// beyond the plain ui controls. Long lists of expectations are tables walked in a loop, with
// SCOPED_TRACE naming the row that failed. The last two tests write to Library() first, because
// the window takes its settings and its owner from there when it is created.
TEST_F(WindowTest, FormProperties) {
  TDictBox& box = NewWindow();
  const ui::FormSpec& spec = AsHeadless(box.Form()).Spec();
  EXPECT_EQ(box.Form().Caption(), "Tavimor");
  EXPECT_EQ(spec.ClientWidth, 439);
  EXPECT_EQ(spec.ClientHeight, 308);
  EXPECT_EQ(spec.Border, ui::BorderStyle::Single);
  EXPECT_TRUE(spec.MinimizeBox);
  EXPECT_EQ(spec.Position, ui::Placement::Default);
  EXPECT_EQ(spec.FormFont.Name, "System");
  EXPECT_EQ(spec.FormFont.Height, 13);
  EXPECT_FALSE(spec.Ctl3D);
  EXPECT_EQ(spec.HelpContext, 11);
  EXPECT_TRUE(spec.KeyPreview);
  EXPECT_EQ(box.Form().ActiveControl(), box.KeyWord);
}

// The bounds are left, top, width and height, counted from the parent and not from the form.
// Synonyms at {4, 24, 321, 144} lies inside ViewTabs: 4 + 321 = 325 of its 329 across, and 24 +
// 144 = 168 of its 175 down.
struct ControlCase {
  const char* name;
  ui::Rect bounds;
  const char* hint;
  int tab_order;  // among the focusable controls of its parent; -1: never focused
  bool enabled;
};

TEST_F(WindowTest, ControlsStandAtTheirPlacesWithTheirSettings) {
  TDictBox& box = NewWindow();
  // KeyWord and Synonyms can both have tab order 0 because they have different parents; the order
  // starts again inside ViewTabs.
  const ControlCase cases[] = {
      {"Word", {8, 16, 55, 16}, "", -1, true},
      {"KeyWord", {72, 8, 265, 24}, "", 0, true},
      {"DefBox", {8, 40, 329, 89}, "", 2, true},
      {"ViewTabs", {8, 130, 329, 175}, "", 1, true},
      {"Synonyms", {4, 24, 321, 144}, "", 0, true},
      {"NounButton", {344, 136, 21, 21}, "Show nouns", -1, false},
      {"VerbButton", {344, 160, 21, 21}, "Show verbs", -1, false},
      {"AdjButton", {344, 184, 21, 21}, "Show adjectives", -1, false},
      {"AdvButton", {344, 208, 21, 21}, "Show adverbs", -1, false},
      {"SearchButton", {344, 8, 89, 25}, "Search for word", 5, false},
      {"CopyButton", {344, 248, 89, 25}, "Copy selected text to clipboard", 3, false},
      {"CloseButton", {344, 280, 89, 25}, "", 4, true},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The search by name must also reach nested controls, since Synonyms is a child of ViewTabs.
    // The assertion after it ends the test before a null pointer is used.
    ui::Control* control = ui::headless::FindControl(box.Form(), c.name);
    ASSERT_NE(control, nullptr);
    const ui::Rect r = control->Bounds();
    EXPECT_EQ(r.Left, c.bounds.Left);
    EXPECT_EQ(r.Top, c.bounds.Top);
    EXPECT_EQ(r.Width, c.bounds.Width);
    EXPECT_EQ(r.Height, c.bounds.Height);
    EXPECT_EQ(control->Hint(), c.hint);
    EXPECT_EQ(control->Enabled(), c.enabled);
    // Rows with -1 make no statement about the order, so it is not read for them.
    if (c.tab_order >= 0) {
      EXPECT_EQ(StateOf(*control)->TabOrder(), c.tab_order);
    }
  }

  EXPECT_EQ(StateOf(*box.Synonyms)->ParentControl(), box.ViewTabs);
  // ViewTabs has a place in the order, 1 in the table, but the Tab key passes over it.
  EXPECT_FALSE(StateOf(*box.ViewTabs)->TabStop());
  EXPECT_EQ(StateOf(*box.ViewTabs)->EffectiveFont().Name, "MS Sans Serif");
  EXPECT_EQ(StateOf(*box.ViewTabs)->EffectiveFont().Height, 11);
  // The list sits inside the tabs yet must not take over their MS Sans Serif font.
  EXPECT_EQ(StateOf(*box.Synonyms)->EffectiveFont().Name, "System");
  EXPECT_FALSE(StateOf(*box.Synonyms)->Spec().Border);

  auto& word = ui::headless::Find<ui::headless::HeadlessLabel>(box.Form(), "Word");
  EXPECT_EQ(word.Caption(), "Loo&k up:");
  EXPECT_EQ(word.FocusControl(), box.KeyWord);
  auto& key_word = ui::headless::Find<ui::headless::HeadlessComboBox>(box.Form(), "KeyWord");
  // The limit is for typing. SetText goes past it: the host-word tests put in 100000 characters
  // that way and find the first 255 in SearchWord.
  EXPECT_EQ(key_word.MaxLength(), 40);
  EXPECT_EQ(key_word.ItemHeight(), 16);
  EXPECT_TRUE(key_word.Items().empty());
  auto& memo = ui::headless::Find<ui::headless::HeadlessMemo>(box.Form(), "DefBox");
  EXPECT_TRUE(memo.Options().ReadOnly);
  EXPECT_TRUE(memo.Options().VerticalScroll);
  EXPECT_TRUE(memo.Options().WordWrap);
  EXPECT_TRUE(memo.Options().KeepSelectionVisible);
  EXPECT_TRUE(memo.Options().ArrowCursor);
  auto& tabs = ui::headless::Find<ui::headless::HeadlessTabControl>(box.Form(), "ViewTabs");
  EXPECT_TRUE(tabs.MultiLine());
  // One tab without a caption is not the same as no tabs: an empty vector would fail here.
  EXPECT_EQ(tabs.Tabs(), std::vector<std::string>{""});
  EXPECT_EQ(tabs.TabIndex(), 0);

  struct ButtonCase {
    ui::Button* button;
    const char* caption;
    ui::Glyph glyph;
  };
  for (const ButtonCase& b : {ButtonCase{box.SearchButton, "Search", ui::Glyph::Books},
                              ButtonCase{box.CopyButton, "&Copy", ui::Glyph::Clipboard},
                              ButtonCase{box.CloseButton, "Close", ui::Glyph::Door}}) {
    // The cast gives null for a button of another kind, and the assertion stops the test before it
    // is used.
    auto* h = dynamic_cast<ui::headless::HeadlessButton*>(b.button);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->Caption(), b.caption);
    EXPECT_EQ(h->GetGlyph(), b.glyph);
  }
  // Enter presses the default button, so a word typed into the field can be searched without
  // leaving it.
  EXPECT_EQ(AsHeadless(box.Form()).DefaultButton(), box.SearchButton);

  // Index p pairs a letter with its button, so both arrays must keep the same order. Adverbs have
  // R because A belongs to adjectives, as in the shortcuts Alt+R and Alt+A.
  const ui::Glyph letters[] = {ui::Glyph::LetterN, ui::Glyph::LetterV, ui::Glyph::LetterA,
                               ui::Glyph::LetterR};
  ui::SpeedButton* buttons[] = {box.NounButton, box.VerbButton, box.AdjButton, box.AdvButton};
  for (int p = 0; p < 4; ++p) {
    auto* h = dynamic_cast<ui::headless::HeadlessSpeedButton*>(buttons[p]);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetGlyph(), letters[p]);
    // Comparing with button 0 shows that the four buttons share one group. Its number is left
    // open, except that it must not be 0.
    EXPECT_EQ(h->Group(), dynamic_cast<ui::headless::HeadlessSpeedButton*>(buttons[0])->Group());
    EXPECT_NE(h->Group(), 0);
    EXPECT_FALSE(h->Down());
  }
}

// The two flags are the item's own and say nothing about its parent: Antonyms1 is enabled but
// hidden, while the ViewMenu that holds it is visible but disabled.
struct MenuCase {
  const char* name;
  const char* caption;
  ui::Shortcut shortcut;
  int help_context;
  bool enabled;
  bool visible;
};

TEST_F(WindowTest, MenusWithCaptionsShortcutsAndHelpContexts) {
  TDictBox& box = NewWindow();
  // The second member asks for the Alt key. The Contents1 row leaves it out, so F1 works alone.
  auto alt = [](char key) { return ui::Shortcut{key, true}; };
  // In each row with an Alt shortcut, its letter is the one marked by & in the caption: "Ca&uses"
  // goes with Alt+U and "H&yponyms" with Alt+Y. A changed caption may therefore need a changed
  // shortcut.
  const MenuCase cases[] = {
      {"PartMenu", "Vie&w", {}, 8, false, true},
      {"Nouns1", "&Nouns", alt('N'), 8, false, true},
      {"Verbs1", "&Verbs", alt('V'), 8, false, true},
      {"Adjectives1", "&Adjectives", alt('A'), 8, false, true},
      {"Adverbs1", "Adve&rbs", alt('R'), 8, false, true},
      {"ViewMenu", "Wor&ds", {}, 1, false, true},
      {"Antonyms1", "An&tonyms", alt('T'), 1, true, false},
      {"Attribs1", "Attri&bs", alt('B'), 1, true, false},
      {"Causes1", "Ca&uses", alt('U'), 1, true, false},
      {"Derived1", "&Derived", alt('D'), 1, true, false},
      {"Entails1", "&Entails", alt('E'), 1, true, false},
      {"Holonyms1", "&Meronyms", alt('M'), 1, true, false},
      {"Hypernyms1", "&Hypernyms", alt('H'), 1, true, false},
      {"Hyponyms1", "H&yponyms", alt('Y'), 1, true, false},
      {"Meronyms1", "H&olonyms", alt('O'), 1, true, false},
      {"Participle1", "&Participle", alt('P'), 1, true, false},
      {"SeeAlso1", "See A&lso", alt('L'), 1, true, false},
      {"Similar1", "S&imilar", alt('I'), 1, true, false},
      {"Synonyms1", "&Synonyms", alt('S'), 1, true, false},
      {"Anagrams1", "Ana&gs", alt('G'), 13, true, false},
      {"Options1", "&Options", {}, 10, true, true},
      {"RootsOnlyMenu", "Show &roots only", {}, 10, true, true},
      {"N1", "-", {}, 0, true, true},
      {"ShowHintsMenu", "Show &hints", {}, 10, true, true},
      {"StayOnTopItem", "Stay on &top", {}, 10, true, true},
      {"Help1", "Help", {}, 11, true, true},
      {"Contents1", "&Contents", ui::Shortcut{ui::keys::F1}, 11, true, true},
      {"BBreak", "-", {}, 11, true, true},
      {"About1", "&About", {}, 11, true, true},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui::MenuItem* item = ui::headless::FindMenuItem(box.Form(), c.name);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Caption(), c.caption);
    // Shortcuts are compared by their text, so a row with {} expects the same text as a default
    // Shortcut gives.
    EXPECT_EQ(item->GetShortcut().Text(), c.shortcut.Text());
    EXPECT_EQ(item->HelpContext(), c.help_context);
    EXPECT_EQ(item->Enabled(), c.enabled);
    EXPECT_EQ(item->Visible(), c.visible);
  }
  // Positions: part of speech in the View menu, view number in the Words menu.
  ui::MenuItem& root = box.Form().MainMenu();
  ASSERT_EQ(root.Count(), 4);
  EXPECT_EQ(&root.Item(0), box.PartMenu);
  EXPECT_EQ(&root.Item(1), box.ViewMenu);
  EXPECT_EQ(&root.Item(2), box.Options1);
  EXPECT_EQ(&root.Item(3), box.Help1);
  // Positions count from 0 and follow the order of the table above: Nouns1 is 0 and Adverbs1 is 3,
  // while Antonyms1 is 0, Holonyms1 is 5 and Synonyms1 is 12. An item inserted in between would
  // shift the numbers after it.
  EXPECT_EQ(box.PartMenu->IndexOf(*box.Adverbs1), 3);
  EXPECT_EQ(box.ViewMenu->IndexOf(*box.Holonyms1), 5);
  EXPECT_EQ(box.ViewMenu->IndexOf(*box.Synonyms1), 12);
  EXPECT_EQ(box.ViewMenu->IndexOf(*box.Anagrams1), 13);
  // SetView(12) at creation moved the check mark to Synonyms.
  EXPECT_TRUE(box.Synonyms1->Checked());
  // A second item is read to show that the mark is not simply on both.
  EXPECT_FALSE(box.Antonyms1->Checked());
}

// Relies on a stored position of 0,0 and on options that are off; with those the window stands at
// the default place and no option is checked.
TEST_F(WindowTest, CreationStateBeforeTheFirstSearch) {
  TDictBox& box = NewWindow();
  EXPECT_TRUE(box.ModalMode);
  EXPECT_TRUE(box.CopyToClipboard);
  EXPECT_EQ(box.PosFilter, kAllParts);
  EXPECT_EQ(box.CurrentView, kSynonymsViewNumber);
  EXPECT_EQ(box.StartMinimised, 0);
  EXPECT_TRUE(box.ChosenWord.empty());
  EXPECT_FALSE(box.Form().StayOnTop());
  EXPECT_FALSE(box.StayOnTopItem->Checked());
  EXPECT_FALSE(box.Form().ShowHints());
  EXPECT_FALSE(box.ShowHintsMenu->Checked());
  EXPECT_FALSE(box.RootsOnlyMenu->Checked());
  EXPECT_EQ(box.Form().Left(), ui::headless::kDefaultFormLeft);
}

// The expected place is kept apart from x and y because 0,0 stands for the default place and not
// for the corner of the screen.
struct SettingsCase {
  std::int32_t x, y;
  std::uint8_t on_top, hints, roots;
  int left, top;  // where the window stands
};

TEST_F(WindowTest, CreationAppliesTheSettings) {
  // The first three rows switch on one option each, so a setting applied to the wrong option would
  // show. In the second row x = 0 is used as a real coordinate because y is 40, and the last row
  // shows that a negative x is kept.
  const SettingsCase cases[] = {
      {0, 0, 1, 0, 0, ui::headless::kDefaultFormLeft, ui::headless::kDefaultFormTop},
      {0, 40, 0, 1, 0, 0, 40},  // one non-zero coordinate applies both
      {120, 0, 0, 0, 1, 120, 0},
      {-30, 60, 1, 1, 1, -30, 60},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    LibraryState& lib = Library();
    lib.StartPosX = c.x;
    lib.StartPosY = c.y;
    lib.OnTop = c.on_top;
    lib.ShowHintsSetting = c.hints;
    lib.RootsOnly = c.roots;
    // A local object, and not NewWindow, so that this window is gone before the next row writes
    // its settings. A window stores its position in Library() as it ends, and that must not come
    // after the new values.
    TDictBox box;
    EXPECT_EQ(box.Form().Left(), c.left);
    EXPECT_EQ(box.Form().Top(), c.top);
    EXPECT_EQ(box.Form().StayOnTop(), c.on_top != 0);
    EXPECT_EQ(box.StayOnTopItem->Checked(), c.on_top != 0);
    EXPECT_EQ(box.Form().ShowHints(), c.hints != 0);
    EXPECT_EQ(box.ShowHintsMenu->Checked(), c.hints != 0);
    EXPECT_EQ(box.RootsOnlyMenu->Checked(), c.roots != 0);
  }
}

TEST_F(WindowTest, OwnerWindowAndPopupStyleComeFromTheHost) {
  // Set before the window exists, so that it is there when the window is created.
  Library().HostWindow = 0x1234;
  TDictBox& box = NewWindow();
  // Called for its effect: asking for the handle creates the underlying window, and the parameters
  // read below are those of that creation.
  box.Form().Handle();
  EXPECT_TRUE(AsHeadless(box.Form()).LastCreateParams().Popup);
  EXPECT_EQ(AsHeadless(box.Form()).LastCreateParams().OwnerWindow, 0x1234u);
}

}  // namespace
}  // namespace tavimor::window_test
