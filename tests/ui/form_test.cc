#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/errors.h"
#include "ui/headless/headless_form.h"
#include "ui/headless/headless_platform.h"
#include "ui/headless/user_actions.h"

namespace ui::headless {
namespace {

// The definition box's settings.
constexpr MemoOptions kDefBoxOptions{.ReadOnly = true,
                                     .VerticalScroll = true,
                                     .WordWrap = true,
                                     .KeepSelectionVisible = true,
                                     .ArrowCursor = true};

// The defaults serve a control placed directly on the form: a null parent is the form itself, and
// -1 asks for no particular place. A control with -1 still gets a real position, as the first test
// shows for Synonyms, which becomes 0 within its parent.
ControlSpec Spec(const char* name, int tab_order = -1, Control* parent = nullptr) {
  ControlSpec spec;
  spec.Name = name;
  spec.TabOrder = tab_order;
  spec.Parent = parent;
  return spec;
}

std::vector<std::string> Names(const std::vector<ControlState*>& controls) {
  std::vector<std::string> names;
  for (ControlState* c : controls) names.push_back(c->Spec().Name);
  return names;
}

class FormTest : public ::testing::Test {
 protected:
  std::unique_ptr<Form> NewForm(bool key_preview = false) {
    FormSpec spec;
    spec.Name = "TestForm";
    spec.KeyPreview = key_preview;
    return platform_.CreateForm(spec);
  }
  HeadlessPlatform platform_;
  std::vector<std::string> log_;
};

// Controls are added in an order unlike their numbers, and the children must come out sorted by
// number. Places count within one parent, so Synonyms has place 0 inside ViewTabs, and the flat
// list names it right after its parent.
TEST_F(FormTest, TabOrderMayBeGivenInAnyOrderAndTabVisitsTheStops) {
  auto form = NewForm();
  form->AddLabel(Spec("Word"), "Loo&k up:");  // labels take no place in the tab order
  auto& edit = form->AddComboBox(Spec("KeyWord", 0), {.ItemHeight = 16});
  auto& memo = form->AddMemo(Spec("DefBox", 2), kDefBoxOptions);
  ControlSpec tabs_spec = Spec("ViewTabs", 1);
  tabs_spec.TabStop = false;
  auto& tabs = form->AddTabControl(tabs_spec, {.MultiLine = true});
  auto& list = form->AddListBox(Spec("Synonyms", -1, &tabs), {.ItemHeight = 16});
  auto& search = form->AddButton(Spec("SearchButton", 5), "Search", Glyph::Books);
  auto& copy = form->AddButton(Spec("CopyButton", 3), "&Copy", Glyph::Clipboard);
  form->AddButton(Spec("CloseButton", 4), "Close", Glyph::Door);
  HeadlessForm& f = AsHeadless(*form);
  EXPECT_EQ(Names(f.Children(nullptr)), (std::vector<std::string>{
                "KeyWord", "ViewTabs", "DefBox", "CopyButton", "CloseButton", "SearchButton"}));
  EXPECT_EQ(Names(f.TabOrderList()),
            (std::vector<std::string>{"KeyWord", "ViewTabs", "Synonyms", "DefBox", "CopyButton",
                                      "CloseButton", "SearchButton"}));
  EXPECT_EQ(StateOf(copy)->TabOrder(), 3);
  EXPECT_EQ(StateOf(list)->TabOrder(), 0);

  form->Show();  // the first tab stop takes the focus
  EXPECT_TRUE(edit.Focused());
  copy.SetEnabled(false);
  // From KeyWord, Tab passes over ViewTabs, whose TabStop is false, but still enters its child
  // Synonyms; CopyButton is skipped as disabled, and the last step wraps from SearchButton to
  // KeyWord. Shift+Tab then wraps back the other way.
  const char* expected[] = {"Synonyms", "DefBox", "CloseButton", "SearchButton", "KeyWord"};
  for (const char* name : expected) {
    PressKey(*form, keys::Tab);
    EXPECT_EQ(form->ActiveControl()->Name(), name);
  }
  PressKey(*form, keys::Tab, {.Shift = true});
  EXPECT_EQ(form->ActiveControl(), &search);
  // Focusing what a user cannot reach fails as on the platform.
  tabs.SetVisible(false);
  EXPECT_THROW(list.SetFocus(), std::runtime_error);
  EXPECT_THROW(copy.SetFocus(), std::runtime_error);
  memo.SetFocus();
  EXPECT_TRUE(memo.Focused());
}

// The key handlers log their name and the key code, so the log shows how far a key travelled:
// shortcut, form preview, focused control, and last the default button. 'X' is 88, 'N' 78, Enter
// 13 and Down 40. A handler that sets handled stops the key there.
TEST_F(FormTest, KeysGoToShortcutsThenKeyPreviewThenTheControlThenDefaults) {
  auto form = NewForm(/*key_preview=*/true);
  auto& memo = form->AddMemo(Spec("DefBox"), kDefBoxOptions);
  auto& list = form->AddListBox(Spec("Synonyms"), {.ItemHeight = 16});
  auto& search = form->AddButton(Spec("SearchButton"), "Search", Glyph::Books);
  search.SetDefault(true);
  search.OnClick = [&] { log_.push_back("search"); };
  MenuItem& view = form->MainMenu().Add("PartMenu", "Vie&w");
  MenuItem& nouns = view.Add("Nouns1", "&Nouns", Shortcut{'N', true});
  nouns.OnClick = [&] { log_.push_back("nouns"); };
  bool preview_takes_enter = false;
  form->OnKeyDown = [&](int key, ShiftState, bool& handled) {
    log_.push_back("preview " + std::to_string(key));
    handled = key == keys::Enter && preview_takes_enter;
  };
  memo.OnKeyDown = [&](int key, ShiftState, bool& handled) {
    log_.push_back("memo " + std::to_string(key));
    handled = key == 'X';
  };
  list.OnKeyDown = [&](int key, ShiftState, bool&) { log_.push_back("list " + std::to_string(key)); };
  list.SetItems({"a", "b"});
  list.OnClick = [&] { log_.push_back("list click " + std::to_string(list.ItemIndex())); };

  memo.SetFocus();
  PressKey(*form, 'N', {.Alt = true});  // the shortcut wins, nobody else sees the key
  PressKey(*form, 'X');                 // the memo consumes it
  PressKey(*form, keys::Enter);         // a memo wants Enter: no default button
  EXPECT_EQ(log_, (std::vector<std::string>{"nouns", "preview 88", "memo 88", "preview 13",
                                            "memo 13"}));
  log_.clear();
  list.SetFocus();
  PressKey(*form, keys::Down);   // the list moves its selection and reports it as a click
  PressKey(*form, keys::Enter);  // the list passes Enter on to the default button
  preview_takes_enter = true;
  PressKey(*form, keys::Enter);
  // Down moves the selection to item 0 after the list's own key handler has run. The second Enter
  // ends in the preview, which now sets handled, so neither the list nor the button hears of it.
  EXPECT_EQ(log_, (std::vector<std::string>{"preview 40", "list 40", "list click 0",
                                            "preview 13", "list 13", "search", "preview 13"}));
  log_.clear();
  // A disabled menu (or item) leaves its shortcut to the others.
  view.SetEnabled(false);
  PressKey(*form, 'N', {.Alt = true});
  EXPECT_EQ(log_, (std::vector<std::string>{"preview 78", "list 78"}));
  // The item itself is enabled, but its parent menu is not; the next check hides the item under an
  // enabled menu. Either one is enough to refuse the choice.
  EXPECT_FALSE(ChooseMenuItem(nouns));
  view.SetEnabled(true);
  nouns.SetVisible(false);
  EXPECT_FALSE(ChooseMenuItem(nouns));
  nouns.SetVisible(true);
  EXPECT_TRUE(ChooseMenuItem(nouns));
}

// A label cannot take the focus, so its access key K goes to the control set with SetFocusControl,
// while a button's access key presses the button.
TEST_F(FormTest, AccessKeysFocusThroughLabelsAndPressButtons) {
  auto form = NewForm();
  auto& label = form->AddLabel(Spec("Word"), "Loo&k up:");
  auto& combo = form->AddComboBox(Spec("KeyWord"), {.ItemHeight = 16});
  auto& copy = form->AddButton(Spec("CopyButton"), "&Copy", Glyph::Clipboard);
  label.SetFocusControl(&combo);
  copy.OnClick = [&] { log_.push_back("copy"); };
  copy.SetFocus();
  combo.SetText("walk");
  EXPECT_TRUE(PressKey(*form, 'K', {.Alt = true}));
  EXPECT_TRUE(combo.Focused());
  EXPECT_EQ(AsHeadless(*form).FindControl("KeyWord"), &combo);
  auto& c = Find<HeadlessComboBox>(*form, "KeyWord");
  EXPECT_EQ(c.SelLength(), 4);  // focused from the keyboard: all of its text selected
  EXPECT_TRUE(PressKey(*form, 'C', {.Alt = true}));
  EXPECT_EQ(log_, std::vector<std::string>{"copy"});
  EXPECT_TRUE(combo.Focused());  // pressing a button by its key leaves the focus alone
  copy.SetEnabled(false);
  EXPECT_FALSE(PressKey(*form, 'C', {.Alt = true}));
  EXPECT_THROW(Find<Memo>(*form, "KeyWord"), std::invalid_argument);
}

// Each accepted character is one change: 4 for "walk", 2 for "ed" and 40 for the long word, which
// gives 46. Emptying the field and picking a history item add one each, ending at 48.
TEST_F(FormTest, TypingRespectsTheLimitAndReportsEveryChange) {
  auto form = NewForm();
  auto& combo = form->AddComboBox(Spec("KeyWord"), {.ItemHeight = 16});
  combo.SetMaxLength(40);
  int changes = 0;
  combo.OnChange = [&] { ++changes; };
  combo.SetText("old");  // the program's change is not reported
  EXPECT_EQ(changes, 0);
  // Typing into a field that is not focused: it takes the focus with its text selected, so
  // the typed text replaces it.
  EXPECT_EQ(TypeText(combo, "walk"), 4);
  EXPECT_EQ(combo.Text(), "walk");
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(TypeText(combo, "ed"), 2);
  EXPECT_EQ(combo.Text(), "walked");
  const std::string long_word(45, 'x');
  // Of the 45 characters, 5 are turned away at the limit and are not reported. Replacing the old
  // text costs no extra change, or the count below would be 47 and not 46.
  EXPECT_EQ(ReplaceText(combo, long_word), 40);
  EXPECT_EQ(combo.Text(), std::string(40, 'x'));
  EXPECT_EQ(changes, 46);
  EXPECT_EQ(ReplaceText(combo, ""), 0);
  EXPECT_EQ(combo.Text(), "");
  EXPECT_EQ(changes, 47);
  combo.AddItem("stroll");
  EXPECT_TRUE(PickHistoryItem(combo, 0));
  EXPECT_EQ(combo.Text(), "stroll");
  EXPECT_FALSE(PickHistoryItem(combo, 1));
  EXPECT_EQ(changes, 48);
  combo.SetEnabled(false);
  EXPECT_EQ(TypeText(combo, "a"), 0);
  EXPECT_EQ(changes, 48);
}

// Clicking the button that is down releases it, so unlike radio buttons a group can end with none
// down: the states run Nv, nV, nv. The recorder reads both buttons inside OnClick, so it also
// checks that both have changed before the handler runs.
TEST_F(FormTest, SpeedButtonsOfAGroupMayAllBeUp) {
  auto form = NewForm();
  auto& noun = form->AddSpeedButton(Spec("NounButton"), {.Picture = Glyph::LetterN, .Group = 1});
  auto& verb = form->AddSpeedButton(Spec("VerbButton"), {.Picture = Glyph::LetterV, .Group = 1});
  auto& single = form->AddSpeedButton(Spec("Single"), {.Picture = Glyph::None});  // no group
  std::vector<std::string> states;
  auto record = [&] {
    states.push_back(std::string(noun.Down() ? "N" : "n") + (verb.Down() ? "V" : "v"));
  };
  noun.OnClick = record;
  verb.OnClick = record;
  ClickSpeedButton(noun);
  ClickSpeedButton(verb);
  ClickSpeedButton(verb);
  EXPECT_EQ(states, (std::vector<std::string>{"Nv", "nV", "nv"}));
  noun.SetDown(true);
  verb.SetDown(true);  // the program's change also keeps one down at most, and reports nothing
  EXPECT_FALSE(noun.Down());
  EXPECT_EQ(states.size(), 3u);
  noun.SetEnabled(false);
  EXPECT_FALSE(ClickSpeedButton(noun));
  single.SetDown(true);  // without a group a speed button never stays down
  EXPECT_FALSE(single.Down());
}

// The layer's own rules (ui/controls.cc), called on the controls as a backend calls them for a
// native click: nothing happens on a control that a user cannot reach.
TEST_F(FormTest, ClicksOnControlsThatCannotBeReachedDoNothing) {
  auto form = NewForm();
  auto& panel = form->AddPanel(Spec("Panel1"), {});
  auto& ok = form->AddButton(Spec("OKButton", -1, &panel), "OK", Glyph::Ok);
  auto& edit = form->AddEdit(Spec("Edit1"));
  auto& noun = form->AddSpeedButton(Spec("NounButton", -1, &panel), {.Group = 1});
  auto& tabs = form->AddTabControl(Spec("ViewTabs", -1, &panel), {});
  MenuItem& menu = form->MainMenu().Add("PartMenu", "Vie&w");
  MenuItem& nouns = menu.Add("Nouns1", "&Nouns");
  ok.SetModalResult(mrOk);
  tabs.SetTabs({"&Hypernyms", "&Synonyms"});
  int clicks = 0;
  ok.OnClick = noun.OnClick = tabs.OnChange = nouns.OnClick = [&] { ++clicks; };
  form->Show();
  edit.SetFocus();

  panel.SetEnabled(false);  // the parent, not the controls themselves
  menu.SetEnabled(false);
  ok.Click();
  EXPECT_FALSE(ok.Press());
  noun.Click();
  tabs.SelectTabByUser(1);
  nouns.Click();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(edit.Focused());
  EXPECT_FALSE(noun.Down());
  EXPECT_EQ(tabs.TabIndex(), 0);
  EXPECT_EQ(form->ModalResult(), mrNone);

  panel.SetEnabled(true);
  menu.SetEnabled(true);
  EXPECT_TRUE(ok.Press());  // Enter or an access key: no focus taken
  EXPECT_TRUE(edit.Focused());
  EXPECT_EQ(form->ModalResult(), mrOk);
  ok.Click();  // a click takes the focus
  EXPECT_TRUE(ok.Focused());
  noun.Click();
  EXPECT_TRUE(noun.Down());
  tabs.SelectTabByUser(1);
  tabs.SelectTabByUser(1);  // the selected tab again
  nouns.Click();
  // The five are Press, the OK click, the speed button, the first tab selection and the menu item.
  // Selecting the same tab again adds nothing.
  EXPECT_EQ(clicks, 5);
}

// Every length of text is copied whole and alone, between neighbours of other lengths.
TEST(PackedTextsTest, TextsOfEveryLengthReadAsGiven) {
  std::vector<std::string> texts;
  for (std::size_t n = 0; n <= 40; ++n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text.push_back(static_cast<char>('a' + (n + i) % 26));
    texts.push_back(text);
  }
  PackedTexts packed;
  packed.Assign(std::vector<std::string>(1, std::string(50, 'x')));  // room left by longer texts
  packed.Assign(texts);
  ASSERT_EQ(packed.Size(), texts.size());
  EXPECT_EQ(packed.Strings(), texts);
  packed.Add("after");
  EXPECT_EQ(packed[texts.size()], "after");
  EXPECT_EQ(packed[40], texts[40]);
}

TEST_F(FormTest, TabsAndListsBehaveAsThePlatformControls) {
  auto form = NewForm();
  auto& tabs = form->AddTabControl(Spec("ViewTabs"), {.MultiLine = true});
  auto& list = form->AddListBox(Spec("Synonyms", -1, &tabs), {.ItemHeight = 16});
  int changes = 0;
  tabs.OnChange = [&] { ++changes; };
  tabs.AddTab("&Hypernyms");
  EXPECT_EQ(tabs.TabIndex(), 0);  // the first tab of an empty control is selected
  tabs.AddTab("&Synonyms");
  tabs.SetTabIndex(-1);
  tabs.AddTab("Ca&uses");
  EXPECT_EQ(tabs.TabIndex(), -1);
  EXPECT_TRUE(PickTab(tabs, "synonyms"));
  EXPECT_EQ(tabs.TabIndex(), 1);
  EXPECT_TRUE(PickTab(tabs, 1));  // the selected tab again: no change reported
  EXPECT_FALSE(PickTab(tabs, "nothing"));
  EXPECT_EQ(changes, 1);
  tabs.SetTabs({});
  EXPECT_EQ(tabs.TabIndex(), -1);
  // From views, as from strings: the first tab selected, none of an empty set.
  const std::vector<std::string_view> captions = {"&Hypernyms", "&Synonyms"};
  tabs.SetTabViews(captions);
  EXPECT_EQ(tabs.Tabs(), (std::vector<std::string>{"&Hypernyms", "&Synonyms"}));
  EXPECT_EQ(tabs.TabIndex(), 0);
  tabs.AddTab("Ca&uses");  // after the tabs given, none of whose text it takes
  EXPECT_EQ(tabs.Tabs(), (std::vector<std::string>{"&Hypernyms", "&Synonyms", "Ca&uses"}));
  // Views the control keeps: a tab added after them takes none of their texts either, and
  // the kept ones read as they were given.
  static constexpr std::string_view kStable[] = {"&Antonyms", "&Hyponyms"};
  tabs.SetStableTabViews(kStable);
  EXPECT_EQ(tabs.TabIndex(), 0);
  tabs.AddTab("&Similar");
  EXPECT_EQ(tabs.Tabs(), (std::vector<std::string>{"&Antonyms", "&Hyponyms", "&Similar"}));
  tabs.SetTabViews({});
  EXPECT_TRUE(tabs.Tabs().empty());
  EXPECT_EQ(tabs.TabIndex(), -1);
  tabs.AddTab("An&tonyms");
  EXPECT_EQ(tabs.Tabs(), std::vector<std::string>{"An&tonyms"});
  tabs.SetTabs({});
  auto& t = Find<HeadlessTabControl>(*form, "ViewTabs");
  tabs.BeginUpdate();
  tabs.BeginUpdate();
  tabs.EndUpdate();
  EXPECT_EQ(t.DeferredRedraws(), 0);
  tabs.EndUpdate();
  EXPECT_EQ(t.DeferredRedraws(), 1);

  list.SetItems({"amble", "stroll"});
  EXPECT_EQ(list.ItemIndex(), -1);
  list.OnClick = [&] { log_.push_back("click " + list.Item(list.ItemIndex())); };
  list.OnDoubleClick = [&] { log_.push_back("double"); };
  EXPECT_TRUE(DoubleClickListItem(list, 1));
  EXPECT_FALSE(ClickListItem(list, 2));
  EXPECT_EQ(log_, (std::vector<std::string>{"click stroll", "double"}));
  EXPECT_TRUE(list.Focused());
  EXPECT_THROW(list.Item(2), EListError);
  list.SetItemIndex(7);
  EXPECT_EQ(list.ItemIndex(), -1);
  // Views of texts held elsewhere, copied by the box: other ones, an empty one among them,
  // replace the items, and none is selected.
  list.SetItemIndex(1);
  const std::vector<std::string_view> views = {"a word longer than the small-string room", "",
                                               "z"};
  list.SetItemViews(views);
  EXPECT_EQ(list.Items(), std::vector<std::string>(views.begin(), views.end()));
  EXPECT_EQ(list.Item(2), "z");
  EXPECT_EQ(list.ItemIndex(), -1);
  // Views the box keeps, read back where they lie; copied items replace them as any others.
  std::string held = "saunter";
  const std::vector<std::string_view> stable = {held, "wander"};
  list.SetItemIndex(0);
  list.SetStableItemViews(stable);
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"saunter", "wander"}));
  EXPECT_EQ(Find<HeadlessListBox>(*form, "Synonyms").ItemView(0).data(), held.data());
  list.SetItems({"amble"});
  EXPECT_EQ(list.Items(), std::vector<std::string>{"amble"});
}

// ShowModal runs the driver in place of a user; when the driver returns, the form's modal result
// decides the answer, and a missing result counts as cancel.
TEST_F(FormTest, ModalShowEndsWithTheResultTheDriverLeaves) {
  auto form = NewForm();
  auto& edit = form->AddEdit(Spec("Edit1", 0));
  auto& ok = form->AddButton(Spec("BitBtn1", 1), "OK", Glyph::Ok);
  auto& cancel = form->AddButton(Spec("BitBtn2", 2), "Cancel", Glyph::Cancel);
  ok.SetDefault(true);
  ok.SetModalResult(mrOk);
  cancel.SetCancel(true);
  cancel.SetModalResult(mrCancel);
  form->OnShow = [&] { log_.push_back("show"); };
  form->OnActivate = [&] { log_.push_back("activate"); };
  form->OnHide = [&] { log_.push_back("hide"); };
  form->OnClose = [&](CloseAction&) { log_.push_back("close"); };

  EXPECT_EQ(form->ShowModal(), mrCancel);  // no driver: as if closed from the system menu
  EXPECT_EQ(log_, (std::vector<std::string>{"show", "activate", "close", "hide"}));
  EXPECT_FALSE(form->Visible());

  // Enter reaches the default button and Escape the cancel button although the edit has the focus.
  // 'A' leaves no result, so it ends as cancel too. The same form is shown again for each case.
  const struct {
    int key;
    int expected;
  } keys_cases[] = {{keys::Enter, mrOk}, {keys::Escape, mrCancel}, {'A', mrCancel}};
  for (const auto& c : keys_cases) {
    platform_.SetModalDriver([&](Form& shown) {
      EXPECT_EQ(&shown, form.get());
      EXPECT_TRUE(edit.Focused());
      ReplaceText(edit, "/data");
      PressKey(shown, c.key);
    });
    EXPECT_EQ(form->ShowModal(), c.expected) << c.key;
  }
  EXPECT_EQ(edit.Text(), "/data");

  // A close handler that refuses hands the form back to the driver.
  int rounds = 0;
  // Rounds 1 and 2 are refused with CloseAction::None, and each refusal calls the driver once
  // more; round 3 is let through, so the driver runs three times.
  form->OnClose = [&](CloseAction& action) {
    if (rounds < 3) action = CloseAction::None;
  };
  platform_.SetModalDriver([&](Form&) {
    ++rounds;
    ClickButton(ok);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(rounds, 3);

  // A quit message ends the show with the cancel result and stays posted for the host.
  platform_.SetModalDriver([&](Form&) { platform_.PostQuitMessage(0); });
  form->OnClose = nullptr;
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_TRUE(platform_.QuitPosted());

  form->Show();
  EXPECT_THROW(form->ShowModal(), std::logic_error);
}

// The two activations are main's first Show and its return to the front when the dialog ends. The
// dialog is listed among the modal forms only while it is shown.
TEST_F(FormTest, ModalShowOverAnotherFormReactivatesItAfterwards) {
  auto main = NewForm();
  auto dialog = NewForm();
  int activations = 0;
  main->OnActivate = [&] { ++activations; };
  main->Show();
  platform_.SetModalDriver([&](Form& shown) {
    EXPECT_EQ(platform_.ActiveForm(), &AsHeadless(shown));
    EXPECT_EQ(platform_.ModalForms().size(), 1u);
  });
  dialog->ShowModal();
  EXPECT_EQ(platform_.ActiveForm(), &AsHeadless(*main));
  EXPECT_EQ(activations, 2);
  EXPECT_TRUE(platform_.ModalForms().empty());
}

// CloseAction::Free has the form's owner destroy it through the SetOnFree callback. During a click
// that has to wait, because the button whose handler is running belongs to the form.
TEST_F(FormTest, ClosingToFreeWaitsUntilTheUserActionIsOver) {
  std::unique_ptr<Form> form = NewForm();
  auto& button = form->AddButton(Spec("CloseButton"), "Close", Glyph::Door);
  bool freed = false, destroyed = false;
  form->OnClose = [](CloseAction& action) { action = CloseAction::Free; };
  form->OnDestroy = [&] {
    EXPECT_FALSE(destroyed);
    destroyed = true;
  };
  form->SetOnFree([&] {
    freed = true;
    form.reset();
  });
  // Starts as true so that the check below also fails if the click handler never ran.
  bool freed_during_click = true;
  button.OnClick = [&] {
    form->Close();
    freed_during_click = freed;
  };
  form->Show();
  // This call ends with the form gone, so button and the old form must not be used after it.
  ASSERT_TRUE(ClickButton(button));
  EXPECT_FALSE(freed_during_click);
  EXPECT_TRUE(freed);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(form, nullptr);

  // Outside any user action the free follows the close at once; Alt+F4 is such a close.
  form = NewForm();
  freed = false;
  form->OnClose = [](CloseAction& action) { action = CloseAction::Free; };
  form->SetOnFree([&] {
    freed = true;
    form.reset();
  });
  form->Show();
  ASSERT_TRUE(PressKey(*form, keys::F4, {.Alt = true}));
  EXPECT_TRUE(freed);
  EXPECT_EQ(form, nullptr);
}

// A click whose handler throws still counts as done, so ClickButton returns true; the exception's
// text ends up in a message box. EAbort is swallowed without one, which leaves the count at 1.
TEST_F(FormTest, HandlerFailuresAreShownExceptTheSilentAbort) {
  auto form = NewForm();
  auto& button = form->AddButton(Spec("SearchButton"), "Search", Glyph::Books);
  button.OnClick = [] { throw std::runtime_error("disk on fire"); };
  EXPECT_TRUE(ClickButton(button));
  ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
  EXPECT_EQ(platform_.MessageBoxes()[0].Text, "disk on fire");
  EXPECT_EQ(platform_.MessageBoxes()[0].Style, kMbIconStop);
  button.OnClick = [] { throw EAbort(); };
  EXPECT_TRUE(ClickButton(button));
  EXPECT_EQ(platform_.MessageBoxes().size(), 1u);
  button.SetVisible(false);
  button.OnClick = [&] { log_.push_back("clicked"); };
  EXPECT_FALSE(ClickButton(button));
  EXPECT_TRUE(log_.empty());
}

// The system window is made at the first call of Handle, and OnCreateParams runs just then. Show
// reuses it: the handle stays equal and the count stays 1.
TEST_F(FormTest, HandleMakesTheSystemWindowOnceWithTheOwnersParameters) {
  auto form = NewForm();
  int calls = 0;
  form->OnCreateParams = [&](CreateParams& params) {
    ++calls;
    params.Popup = true;
    params.OwnerWindow = 0x1234;
  };
  auto& f = AsHeadless(*form);
  EXPECT_FALSE(f.HandleAllocated());
  const std::uintptr_t handle = form->Handle();
  EXPECT_NE(handle, 0u);
  form->Show();
  EXPECT_EQ(form->Handle(), handle);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(f.LastCreateParams().Popup);
  EXPECT_EQ(f.LastCreateParams().OwnerWindow, 0x1234u);
  EXPECT_EQ(form->Left(), kDefaultFormLeft);
}

// The hook's return value becomes the answer of the box, 7 for the title "Ask" and kIdOk
// otherwise, and the boxes are recorded even so.
TEST_F(FormTest, RecordsMessageBoxesHelpAndTheClipboard) {
  int hook_calls = 0;
  platform_.SetMessageBoxHook([&](const std::string&, const std::string& title, unsigned) {
    ++hook_calls;
    return title == "Ask" ? 7 : kIdOk;
  });
  EXPECT_EQ(platform_.MessageBox("Error: x", "Tavimor Error", kMbIconWarning), kIdOk);
  EXPECT_EQ(platform_.MessageBox("?", "Ask", 0), 7);
  EXPECT_EQ(hook_calls, 2);
  ASSERT_EQ(platform_.MessageBoxes().size(), 2u);
  EXPECT_EQ(platform_.MessageBoxes()[0].Title, "Tavimor Error");
  platform_.Help("/db/TAVIMOR.HLP", kHelpContext, 11);
  ASSERT_EQ(platform_.HelpCalls().size(), 1u);
  EXPECT_EQ(platform_.HelpCalls()[0].Context, 11u);
  platform_.SetClipboardText("stroll");
  EXPECT_EQ(platform_.ClipboardText(), "stroll");
  platform_.SetClipboardFails(true);
  EXPECT_THROW(platform_.SetClipboardText("x"), std::runtime_error);

  // The path has 14 characters, and a limit of 14 already yields nothing: the limit must be larger
  // than the length.
  platform_.SetHostExecutablePath("/opt/host/prog");
  EXPECT_EQ(platform_.HostExecutablePath(250), "/opt/host/prog");
  EXPECT_EQ(platform_.HostExecutablePath(14), std::nullopt);  // cut, it would name another file
  // An explicit nullopt stands for a path that cannot be found out, while the reset returns to the
  // real one, which must exist as a file.
  platform_.SetHostExecutablePath(std::nullopt);
  EXPECT_EQ(platform_.HostExecutablePath(250), std::nullopt);
  platform_.ResetHostExecutablePath();
  ASSERT_TRUE(platform_.HostExecutablePath(4096).has_value());
  EXPECT_TRUE(platform_.FileExists(*platform_.HostExecutablePath(4096)));
  EXPECT_FALSE(platform_.FileExists("/"));
}

}  // namespace
}  // namespace ui::headless
