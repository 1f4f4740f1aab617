#include "window/dict_box.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "database/errors.h"
#include "database/format.h"
#include "library/about_box.h"
#include "library/state.h"
#include "morphology/inflection.h"
#include "morphology/sense_label.h"
#include "morphology/word_key.h"
#include "ui/errors.h"
#include "ui/platform.h"

namespace tavimor {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr std::size_t kMaxShortString = 255;  // length-prefixed strings
constexpr std::size_t kMaxErrorText = 256;    // message box text of a window failure
constexpr const char* kSynonymsCaption = "&Synonyms";

// Relations whose related words are shown in the inflection of the searched word.
bool InflectsRelation(int relation) {
  return relation == kAntonym || relation == kMeronym || relation == kHypernym ||
         relation == kHyponym || relation == kSimilar;
}

std::string Cut(std::string_view text, std::size_t limit) {
  return std::string(text.substr(0, std::min(limit, text.size())));
}

bool IsKeyLetters(const std::string& key, bool allow_comma) {
  return std::all_of(key.begin(), key.end(), [allow_comma](char c) {
    return (c >= 'A' && c <= 'Z') || (allow_comma && c == ',');
  });
}

bool BeginsWithBlank(const std::string& line) { return !line.empty() && line[0] == ' '; }

// The lines of the definition text, appended in place: a search writes one per sense.
void AppendHeaderLine(std::string& text, std::string_view pos_name, std::string_view word) {
  text.append(pos_name).append(": ").append(word).append(kCrLf);
}
void AppendSenseLine(std::string& text, int n, std::string_view sense_text) {
  text.append(" ").append(std::to_string(n)).append(". ").append(sense_text).append(kCrLf);
}

int PosOfLetter(char letter) {
  const std::size_t p = kPosLetters.find(letter);
  return p == std::string_view::npos ? -1 : static_cast<int>(p);
}

// The word number `number` (1-based) of a sense's words; a number past the end is a fault of
// the data file, reported like any other failure of the operation.
const std::string& WordNumber(const TDatItem& item, int number, std::uint64_t position) {
  if (number < 1 || static_cast<std::size_t>(number) > item.Words.size()) {
    throw FormatError("Damaged link: word " + std::to_string(number) + " of a sense with " +
                      std::to_string(item.Words.size()) + " words (record at " +
                      std::to_string(position) + ")");
  }
  return item.Words[static_cast<std::size_t>(number - 1)];
}

TIndex& TheIndex() {
  if (!Library().TheIndex) throw std::runtime_error("The index of the database is not loaded");
  return *Library().TheIndex;
}

// Absolute position of a record: the start of its part of speech's section (each database
// records its own) plus its SenseOffset.
std::uint64_t RecordPosition(int pos, std::uint32_t offset) {
  return std::uint64_t{TheIndex().Layout().PosSectionStart[static_cast<std::size_t>(pos)]} + offset;
}

// Builds a control spec in one line.
ui::ControlSpec Spec(std::string name, ui::Rect bounds, int tab_order = -1, bool tab_stop = true) {
  ui::ControlSpec spec;
  spec.Name = std::move(name);
  spec.Bounds = bounds;
  spec.TabOrder = tab_order;
  spec.TabStop = tab_stop;
  return spec;
}

}  // namespace

std::string_view DirectClassName(char class_letter) {
  switch (std::toupper(static_cast<unsigned char>(class_letter))) {
    case 'N':
      return "Noun";
    case 'V':
      return "Verb";
    case 'A':
      return "Adjective";
    case 'R':
      return "Adverb";
    case 'P':
      return "Preposition";
    case 'C':
      return "Conjunction";
    case 'O':
      return "Pronoun";
    case 'I':
      return "Interjection";
    default:
      return {};
  }
}

// =============================================================================================
// Construction and destruction
// =============================================================================================

TDictBox::TDictBox() {
  ui::FormSpec fs;
  fs.Name = "DictBox";
  fs.Caption = "Tavimor";
  fs.Border = ui::BorderStyle::Single;
  fs.MinimizeBox = true;
  fs.Position = ui::Placement::Default;
  fs.ClientWidth = 439;
  fs.ClientHeight = 308;
  fs.FormFont = ui::Font{"System", 13};
  fs.Ctl3D = false;
  fs.HelpContext = 11;
  fs.KeyPreview = true;
  form_ = ui::CurrentPlatform().CreateForm(fs);
  ui::Form& f = *form_;

  // ---- Controls ----
  Word = &f.AddLabel(Spec("Word", {8, 16, 55, 16}, -1, false), "Loo&k up:");

  {
    ui::ControlSpec s = Spec("KeyWord", {72, 8, 265, 24}, 0);
    KeyWord = &f.AddComboBox(s, 16);
    KeyWord->SetMaxLength(40);
  }
  Word->SetFocusControl(KeyWord);

  {
    ui::ControlSpec s = Spec("DefBox", {8, 40, 329, 89}, 2);
    s.Ctl3D = true;
    s.Border = true;
    DefBox = &f.AddMemo(s, /*read_only=*/true, /*vertical_scroll=*/true, /*word_wrap=*/true,
                        /*keep_selection_visible=*/true, /*arrow_cursor=*/true);
  }
  {
    ui::ControlSpec s = Spec("ViewTabs", {8, 130, 329, 175}, 1, /*tab_stop=*/false);
    s.HasFont = true;
    s.ControlFont = ui::Font{"MS Sans Serif", 11};
    ViewTabs = &f.AddTabControl(s, /*multi_line=*/true);
    ViewTabs->SetTabs({""});  // one empty tab, selected, until the first search
    ViewTabs->SetTabIndex(0);
  }
  {
    ui::ControlSpec s = Spec("Synonyms", {4, 24, 321, 144}, 0);
    s.Parent = ViewTabs;
    s.HasFont = true;
    s.ControlFont = ui::Font{"System", 13};
    s.Ctl3D = true;
    s.Border = false;
    Synonyms = &f.AddListBox(s, 16);
  }

  struct PosButtonSpec {
    ui::SpeedButton** field;
    const char* name;
    int top;
    ui::Glyph glyph;
    const char* hint;
  };
  const PosButtonSpec pos_buttons[] = {
      {&NounButton, "NounButton", 136, ui::Glyph::LetterN, "Show nouns"},
      {&VerbButton, "VerbButton", 160, ui::Glyph::LetterV, "Show verbs"},
      {&AdjButton, "AdjButton", 184, ui::Glyph::LetterA, "Show adjectives"},
      {&AdvButton, "AdvButton", 208, ui::Glyph::LetterR, "Show adverbs"},
  };
  for (std::size_t p = 0; p < std::size(pos_buttons); ++p) {
    const PosButtonSpec& b = pos_buttons[p];
    ui::ControlSpec s = Spec(b.name, {344, b.top, 21, 21}, -1, false);
    s.Hint = b.hint;
    s.Enabled = false;
    *b.field = &f.AddSpeedButton(s, b.glyph, /*group=*/1);
    pos_buttons_[p] = *b.field;
  }

  {
    ui::ControlSpec s = Spec("SearchButton", {344, 8, 89, 25}, 5);
    s.Hint = "Search for word";
    s.Enabled = false;
    SearchButton = &f.AddButton(s, "Search", ui::Glyph::Books);
    SearchButton->SetDefault(true);
  }
  {
    ui::ControlSpec s = Spec("CopyButton", {344, 248, 89, 25}, 3);
    s.Hint = "Copy selected text to clipboard";
    s.Enabled = false;
    CopyButton = &f.AddButton(s, "&Copy", ui::Glyph::Clipboard);
  }
  CloseButton = &f.AddButton(Spec("CloseButton", {344, 280, 89, 25}, 4), "Close", ui::Glyph::Door);

  // ---- Main menu ----
  MainMenu = &f.MainMenu();
  PartMenu = &MainMenu->Add("PartMenu", "Vie&w", {}, 8);
  Nouns1 = &PartMenu->Add("Nouns1", "&Nouns", ui::Shortcut{'N', true}, 8);
  Verbs1 = &PartMenu->Add("Verbs1", "&Verbs", ui::Shortcut{'V', true}, 8);
  Adjectives1 = &PartMenu->Add("Adjectives1", "&Adjectives", ui::Shortcut{'A', true}, 8);
  Adverbs1 = &PartMenu->Add("Adverbs1", "Adve&rbs", ui::Shortcut{'R', true}, 8);
  PartMenu->SetEnabled(false);
  for (ui::MenuItem* item : {Nouns1, Verbs1, Adjectives1, Adverbs1}) item->SetEnabled(false);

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
  for (std::size_t v = 0; v < std::size(view_items); ++v) {
    const ViewItemSpec& it = view_items[v];
    *it.field =
        &ViewMenu->Add(it.name, std::string(RelationCaptions[v]), ui::Shortcut{it.key, true}, 1);
    (*it.field)->SetVisible(false);
  }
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

  // ---- Events ----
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
  for (int v = 0; v <= kSynonymsViewNumber; ++v) {
    ui::MenuItem* item = &ViewMenu->Item(v);
    item->OnClick = [this, item] { ViewChanged(item); };
  }
  RootsOnlyMenu->OnClick = [this] { ShowOnlyRoots(); };
  ShowHintsMenu->OnClick = [this] { ShowHints(); };
  StayOnTopItem->OnClick = [this] { StayOnTopItemClick(); };
  Contents1->OnClick = [this] { ShowHelp(); };
  About1->OnClick = [this] { About1Click(); };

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
    if (!ModalMode) delete this;
  });

  KeyWord->SetFocus();
  DoCreate();
}

TDictBox::~TDictBox() {
  try {
    DoDestroy();
  } catch (...) {
    // Storing the position is not worth more than the window's own end.
  }
  // Nothing of this object may run while the form goes (hiding it on the way out must not
  // search, for one).
  form_->OnKeyDown = nullptr;
  form_->OnShow = nullptr;
  form_->OnHide = nullptr;
  form_->OnActivate = nullptr;
  form_->OnClose = nullptr;
  form_->OnDestroy = nullptr;
  form_->OnCreateParams = nullptr;
  form_->SetOnFree(nullptr);
  form_.reset();
}

// =============================================================================================
// Creation and the menus' state
// =============================================================================================

void TDictBox::DoCreate() {
  LibraryState& lib = Library();
  if (lib.StartPosX != 0 || lib.StartPosY != 0) form_->SetPosition(lib.StartPosX, lib.StartPosY);
  if (lib.OnTop) {
    form_->SetStayOnTop(true);
    StayOnTopItem->SetChecked(true);
  }
  // The help file is Library().HelpFilePath, which ShowHelp opens.
  RootsOnlyMenu->SetChecked(lib.RootsOnly != 0);
  form_->SetShowHints(lib.ShowHintsSetting != 0);
  ShowHintsMenu->SetChecked(lib.ShowHintsSetting != 0);
  ModalMode = true;
  PosFilter = kAllParts;
  AllTabs.Clear();
  ShownSynonyms.Clear();
  Senses.clear();
  AllSynonyms.Clear();
  SetView(kSynonymsViewNumber);
  CopyToClipboard = true;
}

void TDictBox::SetView(std::uint8_t view) {
  ViewMenu->Item(CurrentView).SetChecked(false);
  CurrentView = view;
  ViewMenu->Item(CurrentView).SetChecked(true);
}

void TDictBox::UpdatePosButtons() {
  bool any = false;
  for (int p = 0; p < kPosCount; ++p) {
    const bool has = !Lookup.Slots[static_cast<std::size_t>(p)].Empty();
    pos_buttons_[static_cast<std::size_t>(p)]->SetDown(false);
    pos_buttons_[static_cast<std::size_t>(p)]->SetEnabled(has);
    PartMenu->Item(p).SetEnabled(has);
    any = any || has;
  }
  PartMenu->SetEnabled(any);
}

void TDictBox::ShowWindowError(const std::exception& failure) {
  if (dynamic_cast<const ui::EAbort*>(&failure) != nullptr) return;
  const std::string text = Cut(std::string("Error: ") + failure.what(), kMaxErrorText);
  ui::CurrentPlatform().MessageBox(text, "Tavimor Error", ui::kMbOk | ui::kMbIconWarning);
}

// =============================================================================================
// Search and definition display
// =============================================================================================

void TDictBox::DoStuff() {
  try {
    Synonyms->Clear();
    AllSynonyms.Clear();
    ShownSynonyms.Clear();
    AllTabs.Clear();
    Senses.clear();
    for (auto& lines : SenseLineRecords) lines.clear();
    BlockPos.clear();
    DefBox->SetText("");

    SearchWord = Cut(KeyWord->Text(), kMaxShortString);
    KeyWord->SetFocus();
    SearchButton->SetEnabled(false);
    KeyWord->SelectAll();
    CopyButton->SetEnabled(false);
    form_->SetCaption(SearchWord.empty() ? std::string("Tavimor")
                                         : "Tavimor - '" + SearchWord + "'");
    HeadWord.clear();

    const std::string key = WordKey(SearchWord);
    // The index holds keys of 2 to kMaxKeyLength letters; "ING" alone is no word.
    if (key == "ING" || !IsKeyLetters(key, false) || key.size() < 2 || key.size() > kMaxKeyLength) {
      ClearResults();
      return;
    }
    KeyWord->AddItem(SearchWord);

    TIndex& index = TheIndex();
    std::unique_ptr<TDictData> reader;
    // Runs on every way out of the search: the files are open only while it runs.
    struct CleanUp {
      TDictBox& box;
      TIndex& index;
      std::unique_ptr<TDictData>& reader;
      ~CleanUp() {
        box.Updating = false;
        try {
          index.CloseIndex();
        } catch (...) {
        }
        reader.reset();
      }
    } cleanup{*this, index, reader};

    if (SenseSelected) DefBox->SetCaretVisible(true);
    SenseSelected = false;
    DirectEntry = false;
    SetView(kSynonymsViewNumber);
    PosFilter = kAllParts;
    for (int p = 0; p < kPosCount; ++p) PartMenu->Item(p).SetChecked(false);
    std::string text;  // grows as needed: a long definition text is never cut
    text.reserve(4096);
    for (auto& row : RelationsByPos) row.fill(false);
    Updating = true;

    // The lookup expects the word followed by one character that it drops.
    const std::string lookup_word = SearchWord + " ";
    index.OpenIndex();
    Lookup.Clear();

    std::optional<std::string> direct_text;
    const bool found = index.LookupWord(lookup_word, Lookup, direct_text, true, EntryInflection);
    if (found && direct_text) {
      // A direct entry of the index: its own word class and short definitions.
      DirectEntry = true;
      const std::string& dt = *direct_text;
      const char c = dt.empty() ? '\0' : dt[0];
      std::string rest = dt.empty() ? std::string() : dt.substr(1);
      if (!(c >= 'a' && c <= 'z')) {
        const std::size_t semi = rest.find(';');
        HeadWord = Cut(rest.substr(0, semi), kMaxShortString);
        rest = semi == std::string::npos ? std::string() : rest.substr(semi + 1);
      } else {
        HeadWord = Cut(AsciiLower(Lookup.Slots[0].BaseKey), kMaxShortString);
      }
      const std::string_view class_name = DirectClassName(c);
      text = class_name.empty() ? HeadWord : std::string(class_name) + ": " + HeadWord;
      text += kCrLf;
      int n = 0;
      std::size_t start = 0;
      while (true) {
        const std::size_t semi = rest.find(';', start);
        const std::string item =
            rest.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        if (!item.empty() && item.find(' ') == std::string::npos) AllSynonyms.Add(item);
        AppendSenseLine(text, ++n, item);
        if (semi == std::string::npos) break;
        start = semi + 1;
      }
      if (AllSynonyms.Count() > 0 && EntryInflection != 0 && !Library().RootsOnly) {
        std::vector<std::string> words = AllSynonyms.Items();
        InflectWordList(words, static_cast<InflectionKind>(EntryInflection));
        AllSynonyms.Assign(words);
      }
    } else if (found) {
      for (int p = 0; p < kPosCount; ++p) {
        const PosSenses& slot = Lookup.Slots[static_cast<std::size_t>(p)];
        if (slot.Empty()) continue;
        if (!reader) reader = std::make_unique<TDictData>(Library().DataFilePath);
        if (!text.empty()) text += kCrLf;
        BlockPos.push_back(p);
        int n = 0;
        for (int j = 0; j < slot.SenseCount; ++j) {
          std::unique_ptr<TDatItem> s =
              reader->ReadItem(RecordPosition(p, slot.SenseOffsets[static_cast<std::size_t>(j)]));
          s->PosIndex = static_cast<std::uint8_t>(p);
          for (std::size_t k = 0; k < s->Words.size(); ++k) {
            if (!HasKey(s->Words[k], slot.BaseKey)) continue;
            if (j == 0) {
              HeadWord = Cut(s->Words[k], kMaxShortString);
              AppendHeaderLine(text, PosNames[static_cast<std::size_t>(p)], HeadWord);
            }
            // Word numbers of links are one byte; a word beyond them has no links of its own.
            s->KeyWordNumber = k + 1 <= 255 ? static_cast<std::uint8_t>(k + 1) : 0;
            s->Words.erase(s->Words.begin() + static_cast<std::ptrdiff_t>(k));
            break;
          }
          if (HeadWord.empty()) {
            HeadWord = Cut(AsciiLower(slot.BaseKey), kMaxShortString);
            AppendHeaderLine(text, PosNames[static_cast<std::size_t>(p)], HeadWord);
          }
          // Most senses show their gloss as it is; only the others need a text of their own.
          std::string own_text;
          std::string_view sense_text;
          bool has_line = true;
          if (!s->Gloss.empty()) {
            sense_text = s->Gloss;
            if (s->Gloss[0] >= '1' && s->Gloss[0] <= '9') {
              const std::string h = HypernymWord(*s, *reader, p);
              if (!h.empty()) {
                own_text = h + ", " + s->Gloss;
                sense_text = own_text;
              }
            }
          } else if (!s->Words.empty()) {
            own_text = ChooseSenseLabel(s->Words, HeadWord);
            sense_text = own_text;
          } else {
            own_text = HypernymWord(*s, *reader, p);
            sense_text = own_text;
            has_line = !sense_text.empty();
          }
          if (has_line) {
            AppendSenseLine(text, ++n, sense_text);
            SenseLineRecords[static_cast<std::size_t>(p)].push_back(
                static_cast<int>(Senses.size()));
          }
          s->Inflection = slot.Inflection;
          if (!Library().RootsOnly && slot.Inflection != Base) {
            InflectWordList(s->Words, slot.Inflection);
          }
          AllSynonyms.AddStrings(s->Words);
          s->FilterPos = static_cast<std::uint8_t>(p);
          Senses.push_back(std::move(s));
        }
      }
    }

    PutList(AllSynonyms.Items());
    ShownSynonyms.AddStrings(AllSynonyms.Items());

    if (!DirectEntry) {
      for (auto& s : Senses) s->SetLinksFrom();
    }
    for (int r = 0; r < kRelationCount; ++r) {
      ui::MenuItem& item = ViewMenu->Item(r);
      item.SetVisible(false);
      if (DirectEntry) continue;
      for (const auto& s : Senses) {
        if (!s->HasRelation[static_cast<std::size_t>(r)]) continue;
        RelationsByPos[s->FilterPos][static_cast<std::size_t>(r)] = true;
        item.SetVisible(true);
      }
    }
    if (!DirectEntry) {
      for (int r = 0; r < kRelationCount; ++r) {
        if (ViewMenu->Item(r).Visible())
          AllTabs.Add(std::string(RelationCaptions[static_cast<std::size_t>(r)]));
      }
    }
    const bool has_synonyms = Synonyms->Count() > 0;
    if (has_synonyms) AllTabs.Add(kSynonymsCaption);
    Synonyms1->SetVisible(has_synonyms);
    // A search that found nothing leaves the Words menu disabled, also after one that did.
    ViewMenu->SetEnabled(AllTabs.Count() > 0);
    ViewTabs->SetTabs(AllTabs.Items());
    ViewTabs->SetTabIndex(has_synonyms ? AllTabs.Count() - 1 : -1);

    if (text.size() >= 2 && text.compare(text.size() - 2, 2, kCrLf) == 0) {
      text.resize(text.size() - 2);
    }
    DefBox->SetText(text);
    UpdatePosButtons();
  } catch (const std::exception& failure) {
    ShowWindowError(failure);
  } catch (...) {
    ShowWindowError(std::runtime_error("Unknown failure"));
  }
}

void TDictBox::AllowSearch() {
  const std::string key = WordKey(KeyWord->Text());
  SearchButton->SetEnabled(key.size() >= 2 && IsKeyLetters(key, true));
}

void TDictBox::ClearResults() {
  Synonyms->Clear();
  ViewTabs->ClearTabs();
  DefBox->SetText("");
  for (auto& lines : SenseLineRecords) lines.clear();
  BlockPos.clear();
  // The sense lines are gone, and with them the senses and the selected sense: kept, Escape or
  // the roots-only option would bring back the lists of the search before into the emptied
  // window.
  if (SenseSelected) DefBox->SetCaretVisible(true);
  SenseSelected = false;
  Senses.clear();
  CopyButton->SetEnabled(false);
  SearchButton->SetEnabled(false);
  for (int r = 0; r < kRelationCount; ++r) ViewMenu->Item(r).SetVisible(false);
  ViewMenu->SetEnabled(false);
  for (auto& slot : Lookup.Slots) slot.SenseCount = PosSenses::kEmpty;
  UpdatePosButtons();
}

std::string TDictBox::HypernymWord(const TDatItem& sense, TDictData& reader, int pos) {
  for (const SenseLink& link : sense.Links) {
    if (link.Relation != kHypernym) continue;
    if (link.SourceWord != 0 && link.SourceWord != sense.KeyWordNumber) continue;
    // The target lies in the section of its own part of speech, which the link names.
    const int target_pos = PosOfLetter(link.TargetPos);
    const std::uint64_t position =
        RecordPosition(target_pos >= 0 ? target_pos : pos, link.TargetOffset);
    const std::unique_ptr<TDatItem> target = reader.ReadItem(position);
    if (link.TargetWord != 0)
      return Cut(WordNumber(*target, link.TargetWord, position), kMaxShortString);
    if (target->Words.empty()) return {};
    return Cut(ChooseSenseLabel(target->Words, HeadWord), kMaxShortString);
  }
  return {};
}

// =============================================================================================
// Related-word lists, tabs and filters
// =============================================================================================

void TDictBox::ShowRelation(int relation) {
  const bool was_updating = Updating;
  // The flag goes back however the list building ends, so that later tab picks still work.
  struct RestoreUpdating {
    bool& flag;
    bool value;
    ~RestoreUpdating() { flag = value; }
  } restore{Updating, was_updating};
  try {
    if (relation < 0 || relation >= kRelationCount) return;
    SetView(static_cast<std::uint8_t>(relation));
    Updating = true;
    Synonyms->Clear();

    // Related senses to read, by the part of speech of the target, in link order.
    std::array<std::vector<TRelSynDat>, kPosCount> targets;
    std::array<ui::StringList, kPosCount> words = {ui::StringList(true), ui::StringList(false),
                                                   ui::StringList(false), ui::StringList(false)};
    std::array<InflectionKind, kPosCount> kinds{Base, Base, Base, Base};

    for (std::size_t i = 0; i < Senses.size(); ++i) {
      const TDatItem& s = *Senses[i];
      if (PosFilter != kAllParts && PosFilter != s.FilterPos) continue;
      if (SenseSelected &&
          (s.FilterPos != SelectedSensePos || static_cast<std::int32_t>(i) != SelectedSenseIndex)) {
        continue;
      }
      if (!s.HasRelation[static_cast<std::size_t>(relation)]) continue;
      if (s.PosIndex < kPosCount) kinds[s.PosIndex] = s.Inflection;
      for (const SenseLink& link : s.Links) {
        if (link.Relation != relation) continue;
        if (link.SourceWord != 0 && link.SourceWord != s.KeyWordNumber) continue;
        const int target_pos = PosOfLetter(link.TargetPos);
        if (target_pos < 0) continue;
        TRelSynDat note;
        note.TargetWord = link.TargetWord;
        note.TargetOffset = link.TargetOffset;
        targets[static_cast<std::size_t>(target_pos)].push_back(note);
      }
    }

    std::unique_ptr<TDictData> reader;
    // Senses that share a related sense (two meanings of a word with one hypernym) note it
    // each; its record is read once for the list, and its words are taken for every note.
    std::unordered_map<std::uint64_t, std::unique_ptr<TDatItem>> records;
    for (int k = 0; k < kPosCount; ++k) {
      const auto ku = static_cast<std::size_t>(k);
      for (const TRelSynDat& note : targets[ku]) {
        if (!reader) reader = std::make_unique<TDictData>(Library().DataFilePath);
        const std::uint64_t position = RecordPosition(k, note.TargetOffset);
        std::unique_ptr<TDatItem>& t = records[position];
        if (!t) t = reader->ReadItem(position);
        if (note.TargetWord == 0) {
          words[ku].AddStrings(t->Words);
        } else {
          words[ku].Add(WordNumber(*t, note.TargetWord, position));
        }
      }
      if (!Library().RootsOnly && words[ku].Count() > 0 && kinds[ku] != Base &&
          InflectsRelation(relation)) {
        std::vector<std::string> inflected = words[ku].Items();
        InflectWordList(inflected, kinds[ku]);
        words[ku].Assign(inflected);
      }
      if (k != 0) words[0].AddStrings(words[ku].Items());
    }
    PutList(words[0].Items());
  } catch (const std::exception& failure) {
    ShowWindowError(failure);
  } catch (...) {
    ShowWindowError(std::runtime_error("Unknown failure"));
  }
}

void TDictBox::TbChanged() {
  if (Updating) return;
  const int index = ViewTabs->TabIndex();
  const std::vector<std::string> tabs = ViewTabs->Tabs();
  if (index >= 0 && static_cast<std::size_t>(index) < tabs.size()) {
    const std::string& caption = tabs[static_cast<std::size_t>(index)];
    if (caption == kSynonymsCaption) {
      PutList(ShownSynonyms.Items());
      SetView(kSynonymsViewNumber);
    } else {
      const int relation = RelationFromCaption(caption);
      if (relation >= 0) ShowRelation(relation);
    }
  }
  CopyButton->SetEnabled(!SenseSelected && DefBox->SelLength() > 0);
}

void TDictBox::ViewChanged(ui::MenuItem* sender) {
  if (sender == Synonyms1) {
    PutList(ShownSynonyms.Items());
    SetView(kSynonymsViewNumber);
  } else {
    ShowRelation(ViewMenu->IndexOf(*sender));
  }
  CopyButton->SetEnabled(!SenseSelected && DefBox->SelLength() > 0);
  Updating = true;
  SelectTabCaption(sender->Caption());
  Updating = false;
}

void TDictBox::ChangeFilter(ui::SpeedButton* sender) {
  const auto found = std::find(pos_buttons_.begin(), pos_buttons_.end(), sender);
  if (found == pos_buttons_.end()) return;
  if (SenseSelected) DefBox->SetCaretVisible(true);  // the sense selection ends here
  SenseSelected = false;
  DefBox->SetSelection(DefBox->SelStart(), 0);
  if (!sender->Down()) {
    ShowAllParts();
    return;
  }
  if (PosFilter != kAllParts) PartMenu->Item(PosFilter).SetChecked(false);
  PosFilter = static_cast<std::uint8_t>(found - pos_buttons_.begin());
  PartMenu->Item(PosFilter).SetChecked(true);

  // Scroll the block's header line to the top of the definition box.
  const std::string header = std::string(PosNames[PosFilter]) + ":";
  for (int i = 0; i < DefBox->LineCount() - 1; ++i) {
    if (DefBox->Line(i).compare(0, header.size(), header) != 0) continue;
    const int first = DefBox->FirstVisibleLine();
    if (i != first) DefBox->ScrollLines(i - first);
    break;
  }

  ViewTabs->BeginUpdate();
  struct Resume {
    TDictBox& box;
    ~Resume() {
      box.ViewTabs->EndUpdate();
      box.Updating = false;
    }
  } resume{*this};

  ShownSynonyms.Clear();
  for (const auto& s : Senses) {
    if (s->FilterPos == PosFilter) ShownSynonyms.AddStrings(s->Words);
  }
  const int own = ShownSynonyms.IndexOf(SearchWord);
  if (own >= 0) ShownSynonyms.Delete(own);
  PutList(ShownSynonyms.Items());

  ViewTabs->ClearTabs();
  for (int r = 0; r < kRelationCount; ++r) {
    const bool has = RelationsByPos[PosFilter][static_cast<std::size_t>(r)];
    ViewMenu->Item(r).SetVisible(has);
    if (has) ViewTabs->AddTab(std::string(RelationCaptions[static_cast<std::size_t>(r)]));
  }
  Updating = true;
  if (Synonyms->Count() > 0) {
    ViewTabs->AddTab(kSynonymsCaption);
    Synonyms1->SetVisible(true);
  }
  if (CurrentView < kSynonymsViewNumber && RelationsByPos[PosFilter][CurrentView]) {
    ShowRelation(CurrentView);
    SelectTabCaption(RelationCaptions[CurrentView]);
  } else {
    const int count = static_cast<int>(ViewTabs->Tabs().size());
    ViewTabs->SetTabIndex(Synonyms->Count() > 0 ? count - 1 : -1);
    SetView(kSynonymsViewNumber);
  }
}

void TDictBox::MenuPartOfSpeech(ui::MenuItem* sender) {
  const int p = PartMenu->IndexOf(*sender);
  if (p < 0 || p >= kPosCount) return;
  ui::SpeedButton* button = pos_buttons_[static_cast<std::size_t>(p)];
  const bool down = !button->Down();
  if (down) {
    for (ui::SpeedButton* other : pos_buttons_) {
      if (other != button) other->SetDown(false);
    }
  }
  button->SetDown(down);
  ChangeFilter(button);
}

void TDictBox::ShowAllParts() {
  for (int p = 0; p < kPosCount; ++p) PartMenu->Item(p).SetChecked(false);
  Updating = true;
  PosFilter = kAllParts;
  ShownSynonyms.Assign(AllSynonyms.Items());
  if (CurrentView == kSynonymsViewNumber) {
    PutList(AllSynonyms.Items());
  } else {
    ShowRelation(CurrentView);
  }
  ViewTabs->SetTabs(AllTabs.Items());
  SelectTabCaption(RelationCaptions[CurrentView]);
  for (int r = 0; r < kRelationCount; ++r) {
    ViewMenu->Item(r).SetVisible(AllTabs.IndexOf(RelationCaptions[static_cast<std::size_t>(r)]) >=
                                 0);
  }
  Updating = false;
}

void TDictBox::ShowOnlyRoots() {
  LibraryState& lib = Library();
  lib.RootsOnly = lib.RootsOnly ? 0 : 1;
  RootsOnlyMenu->SetChecked(lib.RootsOnly != 0);
  if (KeyWord->Text().size() < 2) {
    ClearResults();
  } else if (CurrentView == kSynonymsViewNumber) {
    DoStuff();
  } else {
    ShowRelation(CurrentView);
  }
  WriteSetting(kKeyRootsOnly, lib.RootsOnly ? "1" : "0");
}

// =============================================================================================
// Selection, navigation and copying
// =============================================================================================

int TDictBox::BlockPosAt(const std::string& text, int pos) const {
  const std::string_view before(
      text.data(), std::min<std::size_t>(static_cast<std::size_t>(std::max(pos, 0)), text.size()));
  // Blocks are separated by the one empty line of the text; glosses hold no line breaks.
  std::size_t block = 0;
  for (std::size_t at = before.find("\r\n\r\n"); at != std::string_view::npos;
       at = before.find("\r\n\r\n", at + 4)) {
    ++block;
  }
  if (block < BlockPos.size()) return BlockPos[block];
  // Not a text of this window's search: judge by the header names before the position.
  if (before.find("Adverb:") != std::string_view::npos) return 3;
  if (before.find("Adjective:") != std::string_view::npos) return 2;
  if (before.find("Verb:") != std::string_view::npos) return 1;
  return 0;
}

void TDictBox::HandleSenseClick() {
  const std::string text = DefBox->Text();
  const int pos = DefBox->SelStart();
  const int line = DefBox->LineFromChar(pos);
  const int line_start = DefBox->LineIndex(line);
  const std::string t = DefBox->Line(line);
  if (!BeginsWithBlank(t)) {
    EndSenseSelection();
    return;
  }
  if (pos - line_start >= 4) {
    EndSenseSelection();
    return;
  }
  DefBox->SetCaretVisible(false);
  std::size_t end = text.find('\r', static_cast<std::size_t>(std::max(line_start, 0)));
  if (end == std::string::npos) end = text.size();
  DefBox->SetSelection(line_start, static_cast<int>(end) - line_start);
  int n = 0;
  for (std::size_t i = 1; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
    if (n < 1000000) n = n * 10 + (t[i] - '0');
  }
  SelectSense(BlockPosAt(text, pos), n);
}

void TDictBox::MouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y) {
  if (button != ui::MouseButton::Left) return;
  if (!DirectEntry) HandleSenseClick();
  CopyButton->SetEnabled(Synonyms->ItemIndex() >= 0 || (!SenseSelected && DefBox->SelLength() > 1));
}

void TDictBox::SelectSense(int pos, int n) {
  if (pos < 0 || pos >= kPosCount || n < 1) return;
  const std::vector<int>& lines = SenseLineRecords[static_cast<std::size_t>(pos)];
  if (static_cast<std::size_t>(n) > lines.size()) return;
  const int i = lines[static_cast<std::size_t>(n - 1)];
  if (i < 0 || static_cast<std::size_t>(i) >= Senses.size() ||
      Senses[static_cast<std::size_t>(i)]->PosIndex != pos) {
    return;
  }

  ViewTabs->BeginUpdate();
  struct Resume {
    TDictBox& box;
    ~Resume() {
      box.ViewTabs->EndUpdate();
      box.Updating = false;
    }
  } resume{*this};

  SenseSelected = true;
  SelectedSensePos = static_cast<std::uint8_t>(pos);
  SelectedSenseIndex = i;
  Updating = true;
  PosFilter = kAllParts;
  for (int p = 0; p < kPosCount; ++p) PartMenu->Item(p).SetChecked(false);
  const TDatItem& s = *Senses[static_cast<std::size_t>(i)];

  ViewTabs->ClearTabs();
  for (int r = 0; r < kRelationCount; ++r) {
    ui::MenuItem& item = ViewMenu->Item(r);
    item.SetVisible(false);
    const bool has = std::any_of(s.Links.begin(), s.Links.end(),
                                 [r](const SenseLink& link) { return link.Relation == r; });
    if (has) {
      item.SetVisible(true);
      ViewTabs->AddTab(std::string(RelationCaptions[static_cast<std::size_t>(r)]));
    }
  }
  ShownSynonyms.Assign(s.Words);
  PutList(ShownSynonyms.Items());
  const bool has_synonyms = Synonyms->Count() > 0;
  if (has_synonyms) ViewTabs->AddTab(kSynonymsCaption);
  Synonyms1->SetVisible(has_synonyms);

  const std::vector<std::string> tabs = ViewTabs->Tabs();
  const auto at = std::find(tabs.begin(), tabs.end(), RelationCaptions[CurrentView]);
  const int c = at == tabs.end() ? -1 : static_cast<int>(at - tabs.begin());
  if (CurrentView == kSynonymsViewNumber || c == -1) {
    ViewTabs->SetTabIndex(has_synonyms ? static_cast<int>(tabs.size()) - 1 : -1);
    SetView(kSynonymsViewNumber);
  } else {
    ShowRelation(CurrentView);
    ViewTabs->SetTabIndex(c);
  }
  UpdatePosButtons();
}

void TDictBox::EndSenseSelection() {
  DefBox->SetCaretVisible(true);
  if (!SenseSelected) return;
  DefBox->SetSelection(DefBox->SelStart(), 0);
  SenseSelected = false;
  ShowAllParts();
}

void TDictBox::SelectSenseAtCaret() {
  int line = DefBox->LineFromChar(DefBox->SelStart());
  if (DefBox->Line(line).empty()) {
    EndSenseSelection();
    return;
  }
  while (!BeginsWithBlank(DefBox->Line(line)) && line > 0) {
    --line;
    if (DefBox->Line(line).empty()) {
      EndSenseSelection();
      return;
    }
  }
  if (line == 0) {
    EndSenseSelection();
    return;
  }
  DefBox->SetSelection(DefBox->LineIndex(line), 0);
  MouseUp(ui::MouseButton::Left, {}, 0, 0);
}

void TDictBox::UpdateCopyAfterSelectionKey() {
  CopyButton->SetEnabled(Synonyms->ItemIndex() >= 0 || DefBox->SelLength() > 1);
}

void TDictBox::KeySelectSense(int key, ui::ShiftState shift, bool& handled) {
  if (key == ui::keys::Escape) {
    if (SenseSelected) EndSenseSelection();
    return;
  }
  if (key == ui::keys::Enter) {
    SelectSenseAtCaret();
    return;
  }
  const bool arrow = key == ui::keys::Left || key == ui::keys::Right || key == ui::keys::Up ||
                     key == ui::keys::Down;
  if (arrow && shift.Shift) {
    UpdateCopyAfterSelectionKey();
    return;
  }
  if ((key == ui::keys::Up || key == ui::keys::Down) && SenseSelected) {
    const int length = static_cast<int>(DefBox->Text().size());
    int caret =
        key == ui::keys::Up ? DefBox->SelStart() - 3 : DefBox->SelStart() + DefBox->SelLength() + 2;
    caret = std::clamp(caret, 0, length);
    DefBox->SetSelection(caret, 0);
    SelectSenseAtCaret();
    handled = true;
  }
}

void TDictBox::ListSelected() {
  const int index = Synonyms->ItemIndex();
  if (index < 0 || index >= Synonyms->Count()) return;
  KeyWord->SetText(Synonyms->Item(index));
  DoStuff();
}

void TDictBox::KeyListSelected(int key, ui::ShiftState shift, bool& handled) {
  if (key == ui::keys::Enter) ListSelected();
}

void TDictBox::CheckCopyOK() { CopyButton->SetEnabled(true); }

void TDictBox::CopySelection() {
  try {
    ChosenWord.clear();
    if (!SenseSelected && DefBox->SelLength() > 0) {
      if (ReturnMode()) {
        ChosenWord = Cut(DefBox->SelText(), kMaxShortString);
      } else {
        ui::CurrentPlatform().SetClipboardText(DefBox->SelText());
      }
    } else if (const int index = Synonyms->ItemIndex(); index >= 0) {
      ChosenWord = Cut(Synonyms->Item(index), kMaxShortString);
      if (!ReturnMode()) ui::CurrentPlatform().SetClipboardText(ChosenWord);
    }
    if (ReturnMode()) form_->SetModalResult(ui::mrOk);
  } catch (const std::exception& failure) {
    ShowWindowError(failure);
  } catch (...) {
    ShowWindowError(std::runtime_error("Unknown failure"));
  }
}

// =============================================================================================
// Options and lifecycle
// =============================================================================================

void TDictBox::ExitNow() {
  if (ModalMode) {
    form_->Close();
  } else {
    form_->Hide();
  }
}

void TDictBox::StayOnTopItemClick() {
  form_->SetStayOnTop(!form_->StayOnTop());
  StayOnTopItem->SetChecked(!StayOnTopItem->Checked());
  WriteSetting(kKeyOnTop, form_->StayOnTop() ? "1" : "0");
}

void TDictBox::DoDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  Senses.clear();
  AllTabs.Clear();
  AllSynonyms.Clear();
  ShownSynonyms.Clear();
  LibraryState& lib = Library();
  lib.StartPosX = form_->Left();
  lib.StartPosY = form_->Top();
  WriteSetting(kKeyStartPosX, std::to_string(lib.StartPosX));
  WriteSetting(kKeyStartPosY, std::to_string(lib.StartPosY));
}

void TDictBox::About1Click() {
  TAboutBox about;
  about.Form().SetStayOnTop(form_->StayOnTop());
  about.ShowModal();  // its result does not matter
}

void TDictBox::ShowHints() {
  form_->SetShowHints(!form_->ShowHints());
  ShowHintsMenu->SetChecked(form_->ShowHints());
  WriteSetting(kKeyShowHints, form_->ShowHints() ? "1" : "0");
}

void TDictBox::ShowWN() {
  if (Synonyms->Count() > 0) {
    Synonyms->SetFocus();
  } else {
    KeyWord->SetFocus();
  }
}

void TDictBox::KeyDown(int key, ui::ShiftState shift, bool& handled) {
  if (key == ui::keys::Enter && SearchButton->Enabled()) {
    DoStuff();
    handled = true;
  }
}

void TDictBox::DoCLose(ui::CloseAction& action) {
  action = ui::CloseAction::Free;
  form_->OnHide = nullptr;
}

void TDictBox::ShowHelp() {
  ui::CurrentPlatform().Help(Library().HelpFilePath, ui::kHelpContext, 11);
}

void TDictBox::DoActivate() {
  if (StartMinimised != 0) {
    form_->SetMinimised(true);
    StartMinimised = 0;
  }
}

void TDictBox::CreateParams(ui::CreateParams& params) {
  params.Popup = true;
  params.OwnerWindow = Library().HostWindow;
}

void TDictBox::DoHide() {
  if (Synonyms->Count() > kMaxKeptListEntries) {
    KeyWord->SetText("");
    DoStuff();
  }
}

// ---- helpers --------------------------------------------------------------------------------

void TDictBox::PutList(const std::vector<std::string>& items) { Synonyms->SetItems(items); }

void TDictBox::SelectTabCaption(std::string_view caption) {
  const std::vector<std::string> tabs = ViewTabs->Tabs();
  const auto at = std::find(tabs.begin(), tabs.end(), caption);
  ViewTabs->SetTabIndex(at == tabs.end() ? -1 : static_cast<int>(at - tabs.begin()));
}

}  // namespace tavimor
