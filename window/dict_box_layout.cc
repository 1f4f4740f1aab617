// The lookup window's form, its controls with their places and settings, the main menu and the
// wiring of every event to its handler. The handlers themselves are in dict_box.cc.
#include <iterator>
#include <string>
#include <utility>

#include "database/format.h"
#include "ui/platform.h"
#include "window/dict_box.h"

namespace tavimor {

// Builds the whole lookup window in a fixed order: the form, then the controls placed on it, then
// the main menu, then the event wiring. Each step uses the pointers that earlier ones stored, and
// ConnectEvents dereferences the controls and menus without a null test, so it has to follow both.
// Because handlers are attached last, nothing set while building can reach one. Focus and DoCreate
// come at the end, when the window is complete and wired.
TDictBox::TDictBox() {
  CreateForm();
  CreateControls();
  CreateMainMenu();
  ConnectEvents();
  KeyWord->SetFocus();
  DoCreate();
}

// form_ owns the form, while the controls and menu items made from it are kept as plain pointers
// that nothing here deletes. The client size bounds the places in CreateControls: the right-hand
// buttons end at 344 + 89 = 433 of 439, and the lowest controls at 305 of 308.
void TDictBox::CreateForm() {
  form_ = ui::CurrentPlatform().CreateForm({.Name = "DictBox",
                                            .Caption = "Tavimor",
                                            .Border = ui::BorderStyle::Single,
                                            .MinimizeBox = true,
                                            .Position = ui::Placement::Default,
                                            .ClientWidth = 439,
                                            .ClientHeight = 308,
                                            .FormFont = ui::Font{"System", 13},
                                            .Ctl3D = false,
                                            .HelpContext = 11,
                                            .KeyPreview = true});
}

// Places are left, top, width and height. The left column shares its edges: the field ends at 72 +
// 265 = 337, as do the definition box and the tabs at 8 + 329. Vertically the box ends at 40 + 89
// = 129, one short of the tabs at 130, so a change to one height moves the rest.
void TDictBox::CreateControls() {
  ui::Form& f = *form_;
  Word = &f.AddLabel(ui::Place("Word", {8, 16, 55, 16}).SkippedByTab(), "Loo&k up:");

  {
    ui::ControlSpec s = ui::Place("KeyWord", {72, 8, 265, 24}, 0);
    KeyWord = &f.AddComboBox(s, {.ItemHeight = 16});
    KeyWord->SetMaxLength(40);
  }
  // Done only now because the label is made before the field it points to.
  Word->SetFocusControl(KeyWord);

  {
    ui::ControlSpec s = ui::Place("DefBox", {8, 40, 329, 89}, 2);
    s.Ctl3D = true;
    s.Border = true;
    DefBox = &f.AddMemo(s, {.ReadOnly = true,
                            .VerticalScroll = true,
                            .WordWrap = true,
                            .KeepSelectionVisible = true,
                            .ArrowCursor = true});
  }
  {
    ui::ControlSpec s = ui::Place("ViewTabs", {8, 130, 329, 175}, 1)
                            .SkippedByTab()
                            .WithFont(ui::Font{"MS Sans Serif", 11});
    ViewTabs = &f.AddTabControl(s, {.MultiLine = true});
    // Set directly and not through OfferViews, so shown_tabs_mask_ keeps its initial
    // kTabsOfNoOffer, which matches this state.
    ViewTabs->SetTabs({""});  // one empty tab, selected, until the first search
    ViewTabs->SetTabIndex(0);
  }
  {
    // The place is relative to ViewTabs, which must therefore exist already: 4 + 321 leaves 4 of
    // its 329 width on the right, and the top of 24 leaves room for the tabs. The font is named
    // again because ViewTabs has a smaller one.
    ui::ControlSpec s =
        ui::Place("Synonyms", {4, 24, 321, 144}, 0).In(ViewTabs).WithFont(ui::Font{"System", 13});
    s.Ctl3D = true;
    s.Border = false;
    Synonyms = &f.AddListBox(s, {.ItemHeight = 16});
  }

  // Holds the address of the member pointer, so that one loop can both create a button and store
  // it in its named field.
  struct PosButtonSpec {
    ui::SpeedButton** field;
    const char* name;
    int top;
    ui::Glyph glyph;
    const char* hint;
  };
  // Rows follow the part-of-speech order of PosNames, since the row number becomes the index in
  // pos_buttons_. The tops are 24 apart for buttons 21 high, which leaves gaps of 3.
  const PosButtonSpec pos_buttons[] = {
      {&NounButton, "NounButton", 136, ui::Glyph::LetterN, "Show nouns"},
      {&VerbButton, "VerbButton", 160, ui::Glyph::LetterV, "Show verbs"},
      {&AdjButton, "AdjButton", 184, ui::Glyph::LetterA, "Show adjectives"},
      {&AdvButton, "AdvButton", 208, ui::Glyph::LetterR, "Show adverbs"},
  };
  for (std::size_t p = 0; p < std::size(pos_buttons); ++p) {
    const PosButtonSpec& b = pos_buttons[p];
    ui::ControlSpec s = ui::Place(b.name, {344, b.top, 21, 21}).SkippedByTab();
    s.Hint = b.hint;
    s.Enabled = false;
    *b.field = &f.AddSpeedButton(s, {.Picture = b.glyph, .Group = 1});
    pos_buttons_[p] = *b.field;
  }

  {
    ui::ControlSpec s = ui::Place("SearchButton", {344, 8, 89, 25}, 5);
    s.Hint = "Search for word";
    // Starts disabled; AllowSearch, run on each change of the look-up field, deals with it from
    // then on.
    s.Enabled = false;
    SearchButton = &f.AddButton(s, "Search", ui::Glyph::Books);
    SearchButton->SetDefault(true);
  }
  {
    ui::ControlSpec s = ui::Place("CopyButton", {344, 248, 89, 25}, 3);
    s.Hint = "Copy selected text to clipboard";
    s.Enabled = false;
    CopyButton = &f.AddButton(s, "&Copy", ui::Glyph::Clipboard);
  }
  CloseButton =
      &f.AddButton(ui::Place("CloseButton", {344, 280, 89, 25}, 4), "Close", ui::Glyph::Door);
}

// The order of the Add calls matters: ConnectEvents finds the items of PartMenu and ViewMenu by
// position, so an item inserted among them would shift the handlers.
void TDictBox::CreateMainMenu() {
  MainMenu = &form_->MainMenu();
  PartMenu = &MainMenu->Add("PartMenu", "Vie&w", {}, 8);
  Nouns1 = &PartMenu->Add("Nouns1", "&Nouns", ui::Shortcut{'N', true}, 8);
  Verbs1 = &PartMenu->Add("Verbs1", "&Verbs", ui::Shortcut{'V', true}, 8);
  Adjectives1 = &PartMenu->Add("Adjectives1", "&Adjectives", ui::Shortcut{'A', true}, 8);
  Adverbs1 = &PartMenu->Add("Adverbs1", "Adve&rbs", ui::Shortcut{'R', true}, 8);
  PartMenu->SetEnabled(false);
  // Same order as the items were added, so that index p means the same part of speech here, in
  // PartMenu and in pos_buttons_.
  part_items_ = {Nouns1, Verbs1, Adjectives1, Adverbs1};
  for (ui::MenuItem* item : part_items_) item->SetEnabled(false);

  ViewMenu = &MainMenu->Add("ViewMenu", "Wor&ds", {}, 1);
  struct ViewItemSpec {
    ui::MenuItem** field;
    const char* name;
    char key;
  };
  // In relation-code order; the captions are the relation captions.
  const ViewItemSpec view_items[] = {
      {&Antonyms1, "Antonyms1", 'T'},   {&Attribs1, "Attribs1", 'B'},
      {&Causes1, "Causes1", 'U'},       {&Derived1, "Derived1", 'D'},
      {&Entails1, "Entails1", 'E'},     {&Holonyms1, "Holonyms1", 'M'},
      {&Hypernyms1, "Hypernyms1", 'H'}, {&Hyponyms1, "Hyponyms1", 'Y'},
      {&Meronyms1, "Meronyms1", 'O'},   {&Participle1, "Participle1", 'P'},
      {&SeeAlso1, "SeeAlso1", 'L'},     {&Similar1, "Similar1", 'I'},
      {&Synonyms1, "Synonyms1", 'S'},
  };
  // The row number is at once the view number, the menu position and the caption index. Row 5, for
  // example, fills Holonyms1 but takes the caption "&Meronyms" and the key M. Every item starts
  // hidden, as the initial shown_items_mask_ of 0 requires. view_items_ has exactly 13 places, so
  // a further row needs a larger array.
  for (std::size_t v = 0; v < std::size(view_items); ++v) {
    const ViewItemSpec& it = view_items[v];
    *it.field =
        &ViewMenu->Add(it.name, std::string(RelationCaptions[v]), ui::Shortcut{it.key, true}, 1);
    (*it.field)->SetVisible(false);
    view_items_[v] = *it.field;
  }
  // Added after the thirteen views, at position 13, so that positions 0 to 12 stay equal to the
  // view numbers.
  Anagrams1 = &ViewMenu->Add("Anagrams1", "Ana&gs", ui::Shortcut{'G', true}, 13);
  Anagrams1->SetVisible(false);
  ViewMenu->SetEnabled(false);

  Options1 = &MainMenu->Add("Options1", "&Options", {}, 10);
  RootsOnlyMenu = &Options1->Add("RootsOnlyMenu", "Show &roots only", {}, 10);
  N1 = &Options1->Add("N1", "-");
  ShowHintsMenu = &Options1->Add("ShowHintsMenu", "Show &hints", {}, 10);
  StayOnTopItem = &Options1->Add("StayOnTopItem", "Stay on &top", {}, 10);

  Help1 = &MainMenu->Add("Help1", "Help", {}, 11);
  Contents1 = &Help1->Add("Contents1", "&Contents", ui::Shortcut{ui::keys::F1}, 11);
  BBreak = &Help1->Add("BBreak", "-", {}, 11);
  About1 = &Help1->Add("About1", "&About", {}, 11);
}

// The handlers capture this as a plain pointer, which holds because a TDictBox cannot be copied
// and owns the form that they are attached to.
void TDictBox::ConnectEvents() {
  KeyWord->OnChange = [this] { AllowSearch(); };
  DefBox->OnKeyDown = [this](int key, ui::ShiftState shift, bool& handled) {
    KeySelectSense(key, shift, handled);
  };
  DefBox->OnMouseUp = [this](ui::MouseButton button, ui::ShiftState shift, int x, int y) {
    MouseUp(button, shift, x, y);
  };
  ViewTabs->OnChange = [this] { TbChanged(); };
  Synonyms->OnClick = [this] { CheckCopyOK(); };
  Synonyms->OnDoubleClick = [this] { ListSelected(); };
  Synonyms->OnKeyDown = [this](int key, ui::ShiftState shift, bool& handled) {
    KeyListSelected(key, shift, handled);
  };
  // The button pointer is captured by value: the loop variable is gone by the time of a click,
  // when ChangeFilter needs to know which button was pressed.
  for (ui::SpeedButton* button : pos_buttons_) {
    button->OnClick = [this, button] { ChangeFilter(button); };
  }
  SearchButton->OnClick = [this] { DoStuff(); };
  CopyButton->OnClick = [this] { CopySelection(); };
  CloseButton->OnClick = [this] { ExitNow(); };

  for (int p = 0; p < kPosCount; ++p) {
    ui::MenuItem* item = &PartMenu->Item(p);
    item->OnClick = [this, item] { MenuPartOfSpeech(item); };
  }
  // The bound is inclusive, as the synonyms view is number 12 and follows relations 0 to 11.
  for (int v = 0; v <= kSynonymsViewNumber; ++v) {
    ui::MenuItem* item = &ViewMenu->Item(v);
    item->OnClick = [this, item] { ViewChanged(item); };
  }
  RootsOnlyMenu->OnClick = [this] { ShowOnlyRoots(); };
  ShowHintsMenu->OnClick = [this] { ShowHints(); };
  StayOnTopItem->OnClick = [this] { StayOnTopItemClick(); };
  Contents1->OnClick = [this] { ShowHelp(); };
  About1->OnClick = [this] { About1Click(); };

  ui::Form& f = *form_;
  f.OnActivate = [this] { DoActivate(); };
  f.OnClose = [this](ui::CloseAction& action) { DoCLose(action); };
  f.OnDestroy = [this] { DoDestroy(); };
  f.OnHide = [this] { DoHide(); };
  f.OnKeyDown = [this](int key, ui::ShiftState shift, bool& handled) {
    KeyDown(key, shift, handled);
  };
  f.OnShow = [this] { ShowWN(); };
  f.OnCreateParams = [this](ui::CreateParams& params) { CreateParams(params); };
  // A modeless window frees itself after a close through the window system; a modal one is
  // freed by whoever showed it, once the modal loop has ended.
  f.SetOnFree([this] {
    // ModalMode is read when the form is freed, not here, so it can still be set after
    // construction. The delete also destroys form_ and this handler with it, so nothing may use
    // the object afterwards, and a modeless window must have been made with new.
    if (!ModalMode) delete this;
  });
}

}  // namespace tavimor
