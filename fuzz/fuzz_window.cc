// fuzz_window: arbitrary typed text and arbitrary sequences of user actions (window_input.h) on
// a headless lookup window over the real database, with the window's state checked after every
// action. The database directory is $TAVIMOR_FUZZ_DB, or the one scripts/test-fuzz.sh builds
// (build-fuzz/fuzzdb).
//
// After each action:
//  - no message box was shown (over the real database no search, list or copy may fail) and
//    nothing escaped to the window library;
//  - the window is not left updating, and neither database file is left open;
//  - a selected sense is a record of Senses, of the part of speech the selection names; every
//    numbered sense line stands for a record of its part of speech;
//  - the selected tab is one of the tabs, and is the tab of the current view; the relation
//    items of the Words menu are visible exactly for the relation tabs;
//  - the list shows what the view says: in the synonyms view the shown synonyms, in a relation
//    view the words that the shown senses' links of that relation reach (as a set; where they
//    are shown inflected, a part of those words and their inflected forms);
//  - the part-of-speech buttons are enabled exactly for the parts of speech found;
//  - the caption names the searched word; every block of the definition text numbers as many
//    senses as its part of speech has sense lines;
//  - the texts that hold at most 255 characters do.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "database/coding.h"
#include "database/dict_data.h"
#include "database/errors.h"
#include "database/file_stream.h"
#include "database/index.h"
#include "fuzz/chunks.h"
#include "fuzz/window_input.h"
#include "library/state.h"
#include "morphology/inflection.h"
#include "morphology/word_key.h"
#include "ui/headless/headless_platform.h"
#include "ui/headless/user_actions.h"
#include "ui/platform.h"
#include "window/dict_box.h"

namespace tavimor::fuzz {
namespace {

namespace hl = ui::headless;

struct Setup {
  std::string Directory;
  std::string SettingsDirectory;
  std::unique_ptr<hl::HeadlessPlatform> Platform;
};

Setup& Environment() {
  static Setup* setup = [] {
    auto* s = new Setup();
    const char* db = std::getenv("TAVIMOR_FUZZ_DB");
    s->Directory = db != nullptr && *db != '\0' ? db : TAVIMOR_FUZZ_DB_DEFAULT;
    s->SettingsDirectory = TemporaryDirectory();
    ::setenv("TAVIMOR_WINDIR", s->SettingsDirectory.c_str(), 1);
    s->Platform = std::make_unique<hl::HeadlessPlatform>();
    // Settings writes would only cost time here (each one replaces the file and syncs it).
    s->Platform->SetProfileWritesEnabled(false);
    ui::SetPlatform(s->Platform.get());
    LibraryState& lib = Library();
    try {
      lib.TheIndex = std::make_unique<TIndex>(
          s->Directory, FileStream::OpenRead(s->Directory + kPathSeparator + kIndexFileName));
    } catch (const std::exception& e) {
      std::fprintf(stderr,
                   "fuzz_window: no database in %s (%s); build it with tavimor-mkdb --out DIR "
                   "and set TAVIMOR_FUZZ_DB=DIR\n",
                   s->Directory.c_str(), e.what());
      std::exit(1);
    }
    lib.DataFilePath = s->Directory + kPathSeparator + kDataFileName;
    lib.HelpFilePath = s->Directory + kPathSeparator + kHelpFileName;
    return s;
  }();
  return *setup;
}

// Reads the program's operands.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return at_ >= size_; }
  unsigned Byte() { return Next(); }
  unsigned Word16() {
    const std::uint8_t bytes[2] = {Next(), Next()};
    return DecodeFixed16(bytes);
  }
  unsigned Word24() {
    const std::uint8_t bytes[3] = {Next(), Next(), Next()};
    return DecodeFixed24(bytes);
  }
  std::string Text(std::size_t n) {
    n = std::min(n, size_ - std::min(at_, size_));
    std::string out(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return out;
  }

 private:
  std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

std::string ViewCaption(int view) {
  return std::string(RelationCaptions[static_cast<std::size_t>(view)]);
}

bool InflectsRelation(int r) {
  return r == kAntonym || r == kMeronym || r == kHypernym || r == kHyponym || r == kSimilar;
}

std::set<std::string> LowerSet(const std::vector<std::string>& words) {
  std::set<std::string> out;
  for (const std::string& w : words) out.insert(AsciiLower(w));
  return out;
}

// The words that relation r reaches from the senses the window shows. Where they are shown
// inflected (kinds names how), the result holds each word and its inflected forms, of which
// the list shows some (a word without such a form is left out).
std::set<std::string> RelationWords(TDictBox& box, int r, std::set<InflectionKind>& kinds) {
  std::set<std::string> out;
  TDictData reader(Library().DataFilePath);
  const DatabaseLayout& layout = Library().TheIndex->Layout();
  for (std::size_t i = 0; i < box.Senses.size(); ++i) {
    const TDatItem& s = *box.Senses[i];
    if (box.PosFilter != kAllParts && box.PosFilter != s.FilterPos) continue;
    if (box.SenseSelected &&
        (s.FilterPos != box.SelectedSensePos || static_cast<std::int32_t>(i) != box.SelectedSenseIndex))
      continue;
    bool taken = false;
    for (const SenseLink& link : s.Links) {
      if (link.Relation != r || (link.SourceWord != 0 && link.SourceWord != s.KeyWordNumber))
        continue;
      taken = true;
      const std::size_t pos = kPosLetters.find(link.TargetPos);
      if (pos == std::string_view::npos) continue;
      const auto target = reader.ReadItem(std::uint64_t{layout.PosSectionStart[pos]} + link.TargetOffset);
      if (link.TargetWord == 0) {
        for (const std::string_view w : target->Words) out.insert(AsciiLower(w));
      } else if (link.TargetWord <= target->Words.size()) {
        out.insert(AsciiLower(target->Words[link.TargetWord - 1]));
      }
    }
    if (taken && s.Inflection != Base && !Library().RootsOnly && InflectsRelation(r))
      kinds.insert(s.Inflection);
  }
  const std::vector<std::string> stored(out.begin(), out.end());
  for (InflectionKind kind : kinds) {
    for (const std::string& w : stored) {
      std::vector<std::string> forms = {w};
      InflectWordList(forms, kind);
      for (const std::string& f : forms) out.insert(AsciiLower(f));
    }
  }
  return out;
}

void CheckFilesClosed(const Setup& env) {
  for (const char* name : {kIndexFileName, kDataFileName}) {
    try {
      FileStream::OpenRead(env.Directory + kPathSeparator + name);
    } catch (const FileOpenError& e) {
      Fail("a database file is still open after the action", e.what());
    }
  }
}

void CheckWindow(TDictBox& box, const Setup& env, std::size_t boxes_before,
                 const std::string& action) {
  const auto& shown = env.Platform->MessageBoxes();
  if (shown.size() != boxes_before)
    Fail(("a message box after " + action + ": " + shown.back().Title).c_str(), shown.back().Text);
  if (box.Updating) Fail("the window is left updating", action);
  CheckFilesClosed(env);

  if (box.CurrentView > kSynonymsViewNumber) Fail("the current view is no view", action);
  if (box.PosFilter > kAllParts) Fail("the part-of-speech filter is no part of speech", action);
  if (box.SenseSelected) {
    const auto i = box.SelectedSenseIndex;
    if (i < 0 || static_cast<std::size_t>(i) >= box.Senses.size())
      Fail("the selected sense is no record of Senses", action);
    if (box.Senses[static_cast<std::size_t>(i)]->PosIndex != box.SelectedSensePos)
      Fail("the selected sense is of another part of speech", action);
    // It was selected through its numbered line, which must still be shown.
    const auto& lines = box.SenseLineRecords[box.SelectedSensePos % kPosCount];
    if (std::find(lines.begin(), lines.end(), i) == lines.end())
      Fail("the selected sense is none of the numbered lines shown", action);
  }
  for (int p = 0; p < kPosCount; ++p)
    for (int i : box.SenseLineRecords[static_cast<std::size_t>(p)])
      if (i < 0 || static_cast<std::size_t>(i) >= box.Senses.size() ||
          box.Senses[static_cast<std::size_t>(i)]->PosIndex != p)
        Fail("a sense line stands for no record of its part of speech", action);

  const std::vector<std::string> tabs = box.ViewTabs->Tabs();
  const int tab = box.ViewTabs->TabIndex();
  if (tab < -1 || tab >= static_cast<int>(tabs.size())) Fail("the selected tab is none of the tabs", action);
  // Until the first search the window shows one empty tab, selected.
  const bool placeholder = tabs.size() == 1 && tabs[0].empty();
  if (tab >= 0 && !placeholder && tabs[static_cast<std::size_t>(tab)] != ViewCaption(box.CurrentView))
    Fail(("the selected tab " + tabs[static_cast<std::size_t>(tab)] + " is not the view " +
          ViewCaption(box.CurrentView)).c_str(), action);
  for (int r = 0; r < kRelationCount; ++r) {
    const bool has_tab = std::find(tabs.begin(), tabs.end(), ViewCaption(r)) != tabs.end();
    if (box.ViewMenu->Item(r).Visible() != has_tab)
      Fail(("the Words item and the tabs disagree on " + ViewCaption(r)).c_str(), action);
  }

  const std::vector<std::string> items = box.Synonyms->Items();
  // An unusable word empties the window (list, tabs, text) and leaves the synonym lists.
  const bool cleared = tabs.empty() && box.DefBox->Text().empty();
  if (cleared && !items.empty()) Fail("an emptied window still lists words", action);
  if (cleared) {
  } else if (box.CurrentView == kSynonymsViewNumber) {
    const std::vector<std::string_view>& shown = box.ShownSynonymViews();
    if (!std::equal(items.begin(), items.end(), shown.begin(), shown.end()))
      Fail("the list is not the shown synonyms", action);
    // The shown synonyms are the words of the shown senses: the selected one, those of the
    // filtered part of speech (without the searched word), or all.
    if (!box.DirectEntry) {
      std::set<std::string> expected;
      for (std::size_t i = 0; i < box.Senses.size(); ++i) {
        const TDatItem& s = *box.Senses[i];
        const bool shown = box.SenseSelected ? static_cast<std::int32_t>(i) == box.SelectedSenseIndex
                           : box.PosFilter != kAllParts ? s.FilterPos == box.PosFilter
                                                        : true;
        if (shown)
          for (const std::string_view w : s.Words) expected.insert(AsciiLower(w));
      }
      if (!box.SenseSelected && box.PosFilter != kAllParts) expected.erase(AsciiLower(box.SearchWord));
      if (LowerSet(items) != expected) Fail("the synonyms are not the words of the shown senses", action);
    }
  } else {
    std::set<InflectionKind> kinds;
    const std::set<std::string> expected = RelationWords(box, box.CurrentView, kinds);
    const std::set<std::string> listed = LowerSet(items);
    if (kinds.empty() ? listed != expected
                      : !std::includes(expected.begin(), expected.end(), listed.begin(), listed.end()))
      Fail(("the list is not what " + ViewCaption(box.CurrentView) + " reaches").c_str(), action);
  }

  for (int p = 0; p < kPosCount; ++p) {
    ui::SpeedButton* b = std::array<ui::SpeedButton*, 4>{box.NounButton, box.VerbButton,
                                                         box.AdjButton, box.AdvButton}[p];
    if (b->Enabled() != !box.Lookup.Slots[static_cast<std::size_t>(p)].Empty())
      Fail("a part-of-speech button disagrees with the parts found", action);
  }
  if (box.SearchWord.size() > 255 || box.HeadWord.size() > 255 || box.ChosenWord.size() > 255)
    Fail("a text passes 255 characters", action);
  const std::string caption =
      box.SearchWord.empty() ? std::string("Tavimor") : "Tavimor - '" + box.SearchWord + "'";
  if (box.Form().Caption() != caption) Fail("the caption is not the searched word's", action);

  // Each block of the definition text numbers the senses that its part of speech's sense lines
  // stand for, one logical line each.
  if (!box.DirectEntry) {
    const std::string text = box.DefBox->Text();
    std::vector<int> numbered;
    numbered.push_back(0);
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      const std::string_view line(text.data() + start, end - start);
      if (line.empty())
        numbered.push_back(0);
      else if (line.size() > 2 && line[0] == ' ' && line[1] >= '1' && line[1] <= '9')
        ++numbered.back();
      start = end + 2;
    }
    if (text.empty()) numbered.clear();
    if (numbered.size() != box.BlockPos.size())
      Fail("the definition text has another number of blocks than parts of speech", action);
    for (std::size_t b = 0; b < numbered.size(); ++b)
      if (static_cast<std::size_t>(numbered[b]) !=
          box.SenseLineRecords[static_cast<std::size_t>(box.BlockPos[b]) % kPosCount].size())
        Fail("a block numbers another count of senses than it has lines for", action);
  }
}

const char* const kActionNames[] = {
    "Type", "Replace", "Search", "HostWord", "HostRepeat", "PickTab", "WordsItem", "PartItem",
    "PosButton", "ClickText", "ClickLine", "DragText", "Key", "Focus", "Copy", "RootsOnly",
    "ListClick", "ListDoubleClick", "History", "ListEnter"};
static_assert(std::size(kActionNames) == kActionCount);

void Run(TDictBox& box, Reader& in, std::string& trace) {
  const auto action = static_cast<WindowAction>(in.Byte() % kActionCount);
  trace += kActionNames[action];
  switch (action) {
    case kType:
      hl::TypeText(*box.KeyWord, in.Text(in.Byte()));
      break;
    case kReplace:
      hl::ReplaceText(*box.KeyWord, in.Text(in.Byte()));
      break;
    case kSearch:
      hl::ClickButton(*box.SearchButton);
      break;
    case kHostWord:
      // As the exported calls hand the host's word to the window: no typing limit.
      box.KeyWord->SetText(in.Text(in.Word16()));
      box.DoStuff();
      break;
    case kHostRepeat: {
      const char c = static_cast<char>(in.Byte());
      box.KeyWord->SetText(std::string(in.Word24() % 100001, c));
      box.DoStuff();
      break;
    }
    case kPickTab:
      hl::PickTab(*box.ViewTabs, static_cast<int>(in.Byte() % (box.ViewTabs->Tabs().size() + 1)));
      break;
    case kWordsItem:
      hl::ChooseMenuItem(box.ViewMenu->Item(static_cast<int>(in.Byte() % 14)));
      break;
    case kPartItem:
      hl::ChooseMenuItem(box.PartMenu->Item(static_cast<int>(in.Byte() % 4)));
      break;
    case kPosButton: {
      ui::SpeedButton* buttons[] = {box.NounButton, box.VerbButton, box.AdjButton, box.AdvButton};
      hl::ClickSpeedButton(*buttons[in.Byte() % 4]);
      break;
    }
    case kClickText: {
      const int position = static_cast<int>(in.Word16() % (box.DefBox->Text().size() + 2));
      const ui::MouseButton button[] = {ui::MouseButton::Left, ui::MouseButton::Right,
                                        ui::MouseButton::Middle};
      hl::ClickMemoAt(*box.DefBox, position, button[in.Byte() % 3]);
      break;
    }
    case kClickLine: {
      const int line = static_cast<int>(in.Byte() % (box.DefBox->LineCount() + 1));
      hl::ClickMemoAtLine(*box.DefBox, line, static_cast<int>(in.Byte() % 8));
      break;
    }
    case kDragText: {
      const int start = static_cast<int>(in.Word16() % (box.DefBox->Text().size() + 1));
      hl::DragSelectMemo(*box.DefBox, start, static_cast<std::int8_t>(in.Byte()));
      break;
    }
    case kKey: {
      struct Key {
        int code;
        ui::ShiftState shift;
      };
      const Key keys[kWindowKeyCount] = {
          {ui::keys::Enter, {}},          {ui::keys::Up, {}},    {ui::keys::Down, {}},
          {ui::keys::Escape, {}},         {ui::keys::Left, {}},  {ui::keys::Right, {}},
          {ui::keys::Up, {true}},         {ui::keys::Down, {true}}, {ui::keys::Tab, {}},
          {'C', {false, true, false}}};
      const Key& k = keys[in.Byte() % kWindowKeyCount];
      hl::PressKey(box.Form(), k.code, k.shift);
      break;
    }
    case kFocus: {
      ui::Control* controls[] = {box.KeyWord, box.DefBox, box.Synonyms};
      ui::Control* c = controls[in.Byte() % 3];
      if (c->Visible() && c->Enabled()) c->SetFocus();
      break;
    }
    case kCopy:
      hl::ClickButton(*box.CopyButton);
      break;
    case kRootsOnly:
      hl::ChooseMenuItem(*box.RootsOnlyMenu);
      break;
    case kListClick:
      hl::ClickListItem(*box.Synonyms, static_cast<int>(in.Byte() % (box.Synonyms->Count() + 1)));
      break;
    case kListDoubleClick:
      hl::DoubleClickListItem(*box.Synonyms,
                              static_cast<int>(in.Byte() % (box.Synonyms->Count() + 1)));
      break;
    case kHistory:
      hl::PickHistoryItem(*box.KeyWord,
                          static_cast<int>(in.Byte() % (box.KeyWord->Items().size() + 1)));
      break;
    case kListEnter:
      if (box.Synonyms->Visible() && box.Synonyms->Enabled()) box.Synonyms->SetFocus();
      hl::PressKey(box.Form(), ui::keys::Enter);
      break;
    case kActionCount:
      break;
  }
}

}  // namespace
}  // namespace tavimor::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavimor;
  using namespace tavimor::fuzz;
  Setup& env = Environment();
  Library().RootsOnly = 0;
  std::string trace;
  {
    TDictBox box;
    Reader in(data, size);
    for (int step = 0; step < 64 && !in.AtEnd(); ++step) {
      const std::size_t boxes_before = env.Platform->MessageBoxes().size();
      Run(box, in, trace);
      CheckWindow(box, env, boxes_before, trace);
      trace += ' ';
    }
  }
  env.Platform->ProcessMessages();
  return 0;
}
