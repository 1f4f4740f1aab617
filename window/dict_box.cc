#include "window/dict_box.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <iterator>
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
#include "ui/scope_exit.h"
#include "ui/text.h"
#include "window/related_words.h"

namespace tavimor {

namespace {

using ui::Cut;

constexpr std::size_t kMaxShortString = 255;  // length-prefixed strings
constexpr std::size_t kMaxErrorText = 256;    // message box text of a window failure
constexpr std::size_t kRelations = kRelationCount;
// Bits 0 to 11 of a mask of views: the relations.
constexpr std::uint32_t kAllRelations = (std::uint32_t{1} << kRelationCount) - 1;

// Relations whose related words are shown in the inflection of the searched word.
bool InflectsRelation(int relation) {
  return relation == kAntonym || relation == kMeronym || relation == kHypernym ||
         relation == kHyponym || relation == kSimilar;
}

// Sets the flag for the life of the returned guard, then puts back the value it had: while it is
// set, a tab change that the program itself makes is not taken for the user's pick.
auto UpdatingScope(bool& flag) {
  const bool was = flag;
  flag = true;
  return ui::ScopeExit([&flag, was] { flag = was; });
}

const std::string& NoText() {
  static const std::string empty;
  return empty;
}

bool BeginsWithBlank(const std::string& line) { return !line.empty() && line[0] == ' '; }

// The header line of a block. A header whose word is also a form of another word names that
// word after the headword, where neither the part-of-speech name nor the senses that the header
// begins are touched: "Verb: bore (also a form of bear)".
void AppendHeaderLine(DefinitionText& text, std::string_view pos_name, std::string_view word,
                      std::string_view form_of) {
  if (form_of.empty()) {
    text.AppendHeaderLine(pos_name, word, {});
  } else {
    text.AppendHeaderLine(pos_name, word, FormOfNote(form_of));
  }
}

int PosOfLetter(char letter) {
  // A comparison with each of the four letters: a relation list asks this of every link.
  for (std::size_t p = 0; p < kPosLetters.size(); ++p)
    if (kPosLetters[p] == letter) return static_cast<int>(p);
  return -1;
}

// The word number `number` (1-based) of a sense's words; a number past the end is a fault of
// the data file, reported like any other failure of the operation.
std::string_view WordNumber(const TDatItem& item, int number, std::uint64_t position) {
  if (number < 1 || static_cast<std::size_t>(number) > item.Words.size())
    throw DamagedLinkError(number, item.Words.size(), position);
  return item.Words[static_cast<std::size_t>(number - 1)];
}

TIndex& TheIndex() {
  if (!Library().TheIndex) throw std::runtime_error("The index of the database is not loaded");
  return *Library().TheIndex;
}

// Absolute position of a record: the start of its part of speech's section (each database
// records its own) plus its SenseOffset.
std::uint64_t RecordPosition(const DatabaseLayout& layout, int pos, std::uint32_t offset) {
  return std::uint64_t{layout.PosSectionStart[static_cast<std::size_t>(pos)]} + offset;
}

std::uint64_t RecordPosition(int pos, std::uint32_t offset) {
  return RecordPosition(TheIndex().Layout(), pos, offset);
}

}  // namespace

std::string FormOfNote(std::string_view other_word) {
  return std::string(" (also a form of ").append(other_word).append(")");
}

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
  search_tabs_mask_ = 0;
  ShownSynonyms.Clear();
  ShowsAllSynonyms = false;
  RecycleSenses();
  AllSynonyms.Clear();
  SetView(kSynonymsViewNumber);
  CopyToClipboard = true;
}

void TDictBox::SetView(std::uint8_t view) {
  view_items_[CurrentView]->SetChecked(false);
  CurrentView = view;
  view_items_[CurrentView]->SetChecked(true);
}

void TDictBox::UpdatePosButtons() {
  std::uint32_t parts = 0;
  for (std::size_t p = 0; p < kPosCount; ++p) {
    if (!Lookup.Slots[p].Empty()) parts |= std::uint32_t{1} << p;
    ui::SpeedButton& button = *pos_buttons_[p];
    if (button.Down()) button.SetDown(false);
  }
  // Only the buttons and items whose state changes are set.
  for (std::uint32_t changed = parts ^ enabled_parts_mask_; changed != 0; changed &= changed - 1) {
    const auto p = static_cast<std::size_t>(std::countr_zero(changed));
    const bool has = ((parts >> p) & 1) != 0;
    pos_buttons_[p]->SetEnabled(has);
    part_items_[p]->SetEnabled(has);
  }
  if ((parts != 0) != (enabled_parts_mask_ != 0)) PartMenu->SetEnabled(parts != 0);
  enabled_parts_mask_ = parts;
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
    EmptyWindowForSearch();
    TakeSearchWord();
    const std::string key = WordKey(SearchWord);
    // The index holds only searchable keys; "ING" alone is no word.
    if (key == "ING" || !IsSearchableKey(key)) {
      ClearResults();
      return;
    }
    KeyWord->AddItem(SearchWord);

    TIndex& index = TheIndex();
    std::optional<TDictData> reader;  // opened by the first block of senses, on the stack
    // The files are open only while the search runs, whichever way it ends.
    const ui::ScopeExit cleanup([&] {
      try {
        index.CloseIndex();
      } catch (...) {
      }
      reader.reset();
    });
    const auto updating = UpdatingScope(Updating);
    ResetViewForSearch();

    // Grows as needed: a long definition text is never cut. It takes the room that the
    // search before left (a search within this one finds none and makes its own).
    DefinitionText text;
    std::swap(text, text_room_);
    text.Clear();
    const ui::ScopeExit keep_room([&] { std::swap(text_room_, text); });
    // The lookup expects the word followed by one character that it drops.
    std::string& lookup_word = lookup_word_room_;
    lookup_word.assign(SearchWord).push_back(' ');
    index.OpenIndex();
    Lookup.Clear();
    std::optional<std::string> direct_text;
    const bool found = index.LookupWord(lookup_word, Lookup, direct_text, true, EntryInflection);
    if (found && direct_text) {
      WriteDirectEntry(*direct_text, text);
    } else if (found) {
      WriteSenseBlocks(index.Layout(), reader, text);
    }
    OfferSearchResults();
    ShowDefinitionText(text);
  } catch (const std::exception& failure) {
    ShowWindowError(failure);
  } catch (...) {
    ShowWindowError(std::runtime_error("Unknown failure"));
  }
}

void TDictBox::EmptyWindowForSearch() {
  Synonyms->Clear();
  AllSynonyms.Clear();
  // Shown: none until the search offers its results (a failed one offers none).
  ShownSynonyms.Clear();
  ShowsAllSynonyms = false;
  search_tabs_mask_ = 0;
  RecycleSenses();
  for (auto& lines : SenseLineRecords) lines.clear();
  BlockPos.clear();
  for (auto& word : HeaderFormOf) word.clear();
  DefBox->SetText(NoText());  // copied: the box keeps its room, which ShowDefinitionText takes
}

void TDictBox::TakeSearchWord() {
  SearchWord = KeyWord->Text();
  if (SearchWord.size() > kMaxShortString) SearchWord.resize(kMaxShortString);
  KeyWord->SetFocus();
  SearchButton->SetEnabled(false);
  KeyWord->SelectAll();
  CopyButton->SetEnabled(false);
  // Written into the room of the caption before, which the form copies.
  std::string& caption = caption_room_;
  caption.clear();
  caption.append("Tavimor");
  if (!SearchWord.empty()) caption.append(" - '").append(SearchWord).append("'");
  form_->SetCaption(caption);
  HeadWord.clear();
}

void TDictBox::ResetViewForSearch() {
  if (SenseSelected) DefBox->SetCaretVisible(true);
  SenseSelected = false;
  DirectEntry = false;
  SetView(kSynonymsViewNumber);
  PosFilter = kAllParts;
  for (ui::MenuItem* item : part_items_) item->SetChecked(false);
  RelationsByPos.fill(0);
}

void TDictBox::WriteDirectEntry(const std::string& direct_text, DefinitionText& text) {
  DirectEntry = true;
  const char c = direct_text.empty() ? '\0' : direct_text[0];
  std::string rest = direct_text.empty() ? std::string() : direct_text.substr(1);
  if (!(c >= 'a' && c <= 'z')) {
    const std::size_t semi = rest.find(';');
    HeadWord = Cut(rest.substr(0, semi), kMaxShortString);
    rest = semi == std::string::npos ? std::string() : rest.substr(semi + 1);
  } else {
    HeadWord = Cut(AsciiLower(Lookup.Slots[0].BaseKey), kMaxShortString);
  }
  text.AppendHeaderLine(DirectClassName(c), HeadWord, {});
  int n = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t semi = rest.find(';', start);
    const std::string item =
        rest.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    if (!item.empty() && item.find(' ') == std::string::npos) AllSynonyms.Add(item);
    text.AppendSenseLine(++n, item);
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  if (AllSynonyms.Count() > 0 && EntryInflection != 0 && !Library().RootsOnly) {
    std::vector<std::string> words = AllSynonyms.Items();
    InflectWordList(words, static_cast<InflectionKind>(EntryInflection));
    AllSynonyms.Assign(words);
  }
}

void TDictBox::WriteSenseBlocks(const DatabaseLayout& layout, std::optional<TDictData>& reader,
                                DefinitionText& text) {
  sense_words_used_ = 0;
  const LibraryState& lib = Library();
  try {
    for (int p = 0; p < kPosCount; ++p) {
      const PosSenses& slot = Lookup.Slots[static_cast<std::size_t>(p)];
      if (slot.Empty()) continue;
      if (!reader) reader.emplace(lib.DataFilePath);
      WriteSenseBlock(p, layout.PosSectionStart[static_cast<std::size_t>(p)],
                      !lib.RootsOnly && slot.Inflection != Base, *reader, text);
    }
  } catch (...) {
    // The synonyms are those of the senses read, also when a damaged record ends the search.
    AssignSenseWords();
    throw;
  }
  AssignSenseWords();
}

void TDictBox::AssignSenseWords() {
  const std::string_view* const words = sense_word_room_.data();
  sense_words_.assign(words, words + sense_words_used_);
  AllSynonyms.AssignViews(sense_words_);
}

namespace {
// The views a round of AppendSenseWords copies: most senses have no more words than this
// beside the searched one, so that one round copies them.
constexpr std::size_t kSenseWordBlock = 4;  // as the rounds below are written
}  // namespace

void TDictBox::AppendSenseWords(const std::vector<std::string_view>& words) {
  const std::size_t n = words.size();
  std::size_t used = sense_words_used_;
  if (sense_word_room_.size() < used + n + kSenseWordBlock)
    sense_word_room_.resize(std::max<std::size_t>(2 * (used + n + kSenseWordBlock), 64));
  // Whole rounds of views, the last one's places past the words written with the last word
  // again (the next sense's words overwrite them), so that neither a loop over the words nor a
  // copy of their length decides a branch by how many there are; a sense without words copies
  // an empty view.
  // (Chosen by a load indexed by whether there are words, not by a branch.)
  static constexpr std::string_view kNoWord;
  const std::string_view* const sources[2] = {&kNoWord, words.data()};
  const std::string_view* const from = sources[n != 0];
  const std::size_t last = n - (n != 0);
  std::string_view* const to = sense_word_room_.data() + used;
  std::size_t i = 0;
  do {
    to[i] = from[std::min(i, last)];
    to[i + 1] = from[std::min(i + 1, last)];
    to[i + 2] = from[std::min(i + 2, last)];
    to[i + 3] = from[std::min(i + 3, last)];
    i += kSenseWordBlock;
  } while (i < n);
  sense_words_used_ = used + n;
}

// Inline in the loop of a block's senses: most senses only lose the searched word.
inline void TDictBox::TakeSearchedWord(TDatItem& sense, int p, bool first_sense,
                                       std::string_view form_of, std::string_view& found,
                                       DefinitionText& text) {
  const std::string_view key = Lookup.Slots[static_cast<std::size_t>(p)].BaseKey;
  std::vector<std::string_view>& words = sense.Words;
  // A word spelled as the searched word was found before has its key, which comparing the
  // spellings tells at less cost than making the word's key: the senses of a block mostly
  // spell it alike.
  std::size_t k = 0;
  const std::size_t count = words.size();
  while (k < count && !(!found.empty() && ui::SameText(words[k], found)) && !HasKey(words[k], key))
    ++k;
  if (first_sense || HeadWord.empty()) WriteHeaderOfBlock(sense, k, p, first_sense, form_of, text);
  if (k == count) return;
  found = words[k];
  // Word numbers of links are one byte; a word beyond them has no links of its own.
  sense.KeyWordNumber = k + 1 <= 255 ? static_cast<std::uint8_t>(k + 1) : 0;
  // The words after it move up one place each, in rounds of four whose places are held to the
  // words (a place past the last moves the last word onto itself), so that the number of words
  // after it, which differs from sense to sense, decides no branch unless there are more.
  std::string_view* const at = words.data();
  const std::size_t last = count - 1;
  std::size_t i = k;
  do {
    at[std::min(i, last)] = at[std::min(i + 1, last)];
    at[std::min(i + 1, last)] = at[std::min(i + 2, last)];
    at[std::min(i + 2, last)] = at[std::min(i + 3, last)];
    at[std::min(i + 3, last)] = at[std::min(i + 4, last)];
    i += 4;
  } while (i < last);
  words.pop_back();
}

void TDictBox::WriteSenseBlock(int p, std::uint64_t section_start, bool inflect,
                               TDictData& reader, DefinitionText& text) {
  const PosSenses& slot = Lookup.Slots[static_cast<std::size_t>(p)];
  if (!text.Empty()) text.EndLine();
  BlockPos.push_back(p);
  const std::string form_of = slot.IsAlsoAForm() ? FormOfWord(slot, p, reader) : std::string();
  int n = 0;
  std::string_view found;  // the searched word as the senses read so far spell it
  std::string own_text;  // the text of a sense line that is not its gloss, made anew for each
  // The items the senses are read into, and what the loop notes, taken once for the block: the
  // reads between would have them looked up again for every sense.
  const std::size_t count = slot.SenseCount;
  const std::size_t first = Senses.size();
  MakeSpareSenses(count);
  std::vector<int>& lines = SenseLineRecords[static_cast<std::size_t>(p)];
  for (std::size_t j = 0; j < count; ++j) {
    TDatItem* const s = sense_items_[first + j].get();
    reader.ReadItemInto(section_start + slot.SenseOffsets[j], *s);
    s->PosIndex = static_cast<std::uint8_t>(p);
    TakeSearchedWord(*s, p, j == 0, form_of, found, text);
    // Most senses show their gloss as it is; only the others need a text of their own.
    std::string_view sense_text;
    if (ChooseSenseText(*s, reader, p, own_text, sense_text)) {
      text.AppendSenseLine(++n, sense_text);
      lines.push_back(static_cast<int>(first + j));  // where it goes in Senses
    }
    s->Inflection = slot.Inflection;
    if (inflect) {
      s->ChangeWords([&](std::vector<std::string_view>& words, std::string& room) {
        InflectWordList(words, slot.Inflection, room);
      });
    }
    s->FilterPos = static_cast<std::uint8_t>(p);
    Senses.push_back(s);
    // The item stays where it is and its words as they are now, for the rest of the search.
    AppendSenseWords(s->Words);
  }
}

void TDictBox::WriteHeaderOfBlock(const TDatItem& sense, std::size_t k, int p, bool first_sense,
                                  std::string_view form_of, DefinitionText& text) {
  // The strings are emptied and appended to rather than assigned: their texts are never
  // their own, and appending has no overlap to allow for.
  auto write_header = [&] {
    AppendHeaderLine(text, PosNames[static_cast<std::size_t>(p)], HeadWord, form_of);
    std::string& noted = HeaderFormOf[static_cast<std::size_t>(p)];
    noted.clear();
    if (!form_of.empty()) noted.append(form_of);
  };
  if (first_sense && k < sense.Words.size()) {
    const std::string_view word = sense.Words[k];
    HeadWord.clear();
    HeadWord.append(word, 0, kMaxShortString);
    write_header();
  }
  if (HeadWord.empty()) {
    HeadWord = Cut(AsciiLower(Lookup.Slots[static_cast<std::size_t>(p)].BaseKey), kMaxShortString);
    write_header();
  }
}

std::string TDictBox::FormOfWord(const PosSenses& slot, int p, TDictData& reader) {
  // Spelled as that word's own first sense spells it (go on, cheval-de-frise, capitals);
  // the key alone has lost its blanks and hyphens.
  const std::unique_ptr<TDatItem> other =
      reader.ReadWords(RecordPosition(p, slot.FormOfFirstSense));
  for (const std::string_view word : other->Words) {
    if (HasKey(word, slot.FormOfKey)) return Cut(word, kMaxShortString);
  }
  return Cut(AsciiLower(slot.FormOfKey), kMaxShortString);
}

bool TDictBox::ChooseOwnSenseText(const TDatItem& sense, TDictData& reader, int p,
                                  std::string& own_text, std::string_view& sense_text) {
  if (!sense.Gloss.empty()) {
    // A numbered gloss: a word of the hypernym before it, when there is one.
    sense_text = sense.Gloss;
    const std::string h = HypernymWord(sense, reader, p);
    if (!h.empty()) {
      own_text = h + ", ";
      own_text += sense.Gloss;
      sense_text = own_text;
    }
    return true;
  }
  if (!sense.Words.empty()) {
    own_text = ChooseSenseLabel(sense.Words, HeadWord);
    sense_text = own_text;
    return true;
  }
  own_text = HypernymWord(sense, reader, p);
  sense_text = own_text;
  return !sense_text.empty();
}

void TDictBox::OfferSearchResults() {
  PutAllSynonyms();
  // The shown list is the whole list, without a copy of it.
  ShowsAllSynonyms = true;
  ViewOffer offer;
  if (!DirectEntry) {
    // The rows were emptied for this search, so the offer is what they hold together.
    for (const auto& s : Senses) {
      s->SetLinksFrom();
      RelationsByPos[s->FilterPos] |= s->RelationMask();
    }
    for (const std::uint32_t row : RelationsByPos) offer.Relations |= row;
  }
  offer.Synonyms = Synonyms->Count() > 0;
  OfferViews(offer, SynonymsItem::FollowsList);
  search_tabs_mask_ = shown_tabs_mask_;  // the tabs just given to ViewTabs
  // A search that found nothing leaves the Words menu disabled, also after one that did.
  ViewMenu->SetEnabled(search_tabs_mask_ != 0);
  ShowCurrentViewOrSynonyms(offer);
}

void TDictBox::ShowDefinitionText(const DefinitionText& text) {
  // Copied into the room of the text before, which the box takes over; the room receives the
  // box's own, for the next search.
  std::string& shown = shown_text_room_;
  text.CopyWithoutLastLineEnd(shown);
  DefBox->SetText(std::move(shown));
  UpdatePosButtons();
}

void TDictBox::AllowSearch() {
  const std::string key = WordKey(KeyWord->Text());
  // Commas pass here; the search itself refuses them.
  SearchButton->SetEnabled(key.size() >= 2 && std::all_of(key.begin(), key.end(), [](char c) {
                             return IsKeyLetter(c) || c == ',';
                           }));
}

void TDictBox::ClearResults() {
  Synonyms->Clear();
  ViewTabs->ClearTabs();
  shown_tabs_mask_ = 0;
  DefBox->SetText(NoText());
  for (auto& lines : SenseLineRecords) lines.clear();
  BlockPos.clear();
  for (auto& word : HeaderFormOf) word.clear();
  // The sense lines are gone, and with them the senses and the selected sense: kept, Escape or
  // the roots-only option would bring back the lists of the search before into the emptied
  // window.
  if (SenseSelected) DefBox->SetCaretVisible(true);
  SenseSelected = false;
  RecycleSenses();
  CopyButton->SetEnabled(false);
  SearchButton->SetEnabled(false);
  for (std::size_t r = 0; r < kRelations; ++r) view_items_[r]->SetVisible(false);
  shown_items_mask_ = 0;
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
    TDatItem& target = related_words_;
    reader.ReadWordsInto(position, target);
    if (link.TargetWord != 0)
      return Cut(WordNumber(target, link.TargetWord, position), kMaxShortString);
    if (target.Words.empty()) return {};
    return Cut(ChooseSenseLabel(target.Words, HeadWord), kMaxShortString);
  }
  return {};
}

// =============================================================================================
// Related-word lists, tabs and filters
// =============================================================================================

void TDictBox::ShowRelation(int relation) {
  // The flag goes back however the list building ends, so that later tab picks still work.
  const auto updating = UpdatingScope(Updating);
  try {
    if (relation < 0 || relation >= kRelationCount) return;
    SetView(static_cast<std::uint8_t>(relation));
    Synonyms->Clear();

    // The related senses, by the part of speech of the target, in link order.
    RelatedWords related;
    std::array<InflectionKind, kPosCount> kinds{Base, Base, Base, Base};
    NoteRelatedSenses(relation, related, kinds);
    if (!related.Empty()) {
      TDictData reader(Library().DataFilePath);
      related.Read(reader);
    }

    // One list per part of speech; the nouns' is a sorted one (its words inflected as it holds
    // them), the others keep link order. All of them end in one sorted list, nouns first: of
    // words equal but for case it keeps the first.
    // A list that is not inflected goes into the whole one as it is, with no room of its own.
    std::vector<std::string_view> all;
    all.reserve(related.WordCount());
    std::array<std::vector<std::string>, kPosCount> inflected;
    std::vector<std::string_view> words;
    for (int k = 0; k < kPosCount; ++k) {
      const auto ku = static_cast<std::size_t>(k);
      if (Library().RootsOnly || kinds[ku] == Base || !InflectsRelation(relation)) {
        related.Words(k, all);
        continue;
      }
      words.clear();
      related.Words(k, words);
      if (words.empty()) continue;
      if (k == 0) ui::StringList::SortOnce(words);
      inflected[ku].assign(words.begin(), words.end());
      InflectWordList(inflected[ku], kinds[ku]);
      all.insert(all.end(), inflected[ku].begin(), inflected[ku].end());
    }
    // The notes are done with (the words stay): their room serves the sort.
    related.ReleaseNotes();
    ui::StringList::SortOnce(all);
    PutList(all);
  } catch (const std::exception& failure) {
    ShowWindowError(failure);
  } catch (...) {
    ShowWindowError(std::runtime_error("Unknown failure"));
  }
}

void TDictBox::NoteRelatedSenses(int relation, RelatedWords& related,
                                 std::array<InflectionKind, kPosCount>& kinds) const {
  const DatabaseLayout& layout = TheIndex().Layout();
  for (std::size_t i = 0; i < Senses.size(); ++i) {
    const TDatItem& s = *Senses[i];
    if (PosFilter != kAllParts && PosFilter != s.FilterPos) continue;
    if (SenseSelected &&
        (s.FilterPos != SelectedSensePos || static_cast<std::int32_t>(i) != SelectedSenseIndex)) {
      continue;
    }
    if (!s.HasRelation[static_cast<std::size_t>(relation)]) continue;
    if (s.PosIndex < kPosCount) kinds[s.PosIndex] = s.Inflection;
    related.Reserve(s.Links.size());
    for (const SenseLink& link : s.Links) {
      if (link.Relation != relation) continue;
      if (link.SourceWord != 0 && link.SourceWord != s.KeyWordNumber) continue;
      const int target_pos = PosOfLetter(link.TargetPos);
      if (target_pos < 0) continue;
      related.Note(target_pos, RecordPosition(layout, target_pos, link.TargetOffset),
                   link.TargetWord);
    }
  }
}

void TDictBox::TbChanged() {
  if (Updating) return;
  const int index = ViewTabs->TabIndex();
  const std::vector<std::string> tabs = ViewTabs->Tabs();
  if (index >= 0 && static_cast<std::size_t>(index) < tabs.size()) {
    const std::string& caption = tabs[static_cast<std::size_t>(index)];
    if (caption == RelationCaptions[kSynonymsViewNumber]) {
      PutList(ShownSynonymViews());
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
    PutList(ShownSynonymViews());
    SetView(kSynonymsViewNumber);
  } else {
    ShowRelation(ViewMenu->IndexOf(*sender));
  }
  CopyButton->SetEnabled(!SenseSelected && DefBox->SelLength() > 0);
  const auto updating = UpdatingScope(Updating);
  SelectTabCaption(sender->Caption());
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
  if (PosFilter != kAllParts) part_items_[PosFilter]->SetChecked(false);
  PosFilter = static_cast<std::uint8_t>(found - pos_buttons_.begin());
  part_items_[PosFilter]->SetChecked(true);

  // Scroll the block's header line to the top of the definition box.
  const std::string header = std::string(PosNames[PosFilter]) + ":";
  for (int i = 0; i < DefBox->LineCount() - 1; ++i) {
    if (DefBox->Line(i).compare(0, header.size(), header) != 0) continue;
    const int first = DefBox->FirstVisibleLine();
    if (i != first) DefBox->ScrollLines(i - first);
    break;
  }

  ViewTabs->BeginUpdate();
  const ui::ScopeExit resume([this] { ViewTabs->EndUpdate(); });
  const auto updating = UpdatingScope(Updating);

  ShowsAllSynonyms = false;
  ShownSynonyms.Clear();
  for (const auto& s : Senses) {
    if (s->FilterPos == PosFilter) ShownSynonyms.AddStrings(WordStrings(*s));
  }
  const int own = ShownSynonyms.IndexOf(SearchWord);
  if (own >= 0) ShownSynonyms.Delete(own);
  PutList(ShownSynonyms.Items());

  const ViewOffer offer{RelationsByPos[PosFilter], Synonyms->Count() > 0};
  OfferViews(offer, SynonymsItem::StaysShown);
  ShowCurrentViewOrSynonyms(offer);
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
  for (ui::MenuItem* item : part_items_) item->SetChecked(false);
  const auto updating = UpdatingScope(Updating);
  PosFilter = kAllParts;
  ShowsAllSynonyms = true;
  if (CurrentView == kSynonymsViewNumber) {
    PutAllSynonyms();
  } else {
    ShowRelation(CurrentView);
  }
  // The views of the search, as it offered them.
  ViewOffer offer;
  offer.Relations = search_tabs_mask_ & kAllRelations;
  offer.Synonyms = (search_tabs_mask_ >> kSynonymsViewNumber) & 1;
  OfferViews(offer, SynonymsItem::Untouched);
  SelectTabCaption(RelationCaptions[CurrentView]);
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
  // The box only ever holds this window's text (or none), and expanded texts hold no line
  // breaks, so every separator lies between two blocks of BlockPos; -1 would select nothing.
  return block < BlockPos.size() ? BlockPos[block] : -1;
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
  const ui::ScopeExit resume([this] { ViewTabs->EndUpdate(); });
  SenseSelected = true;
  SelectedSensePos = static_cast<std::uint8_t>(pos);
  SelectedSenseIndex = i;
  const auto updating = UpdatingScope(Updating);
  PosFilter = kAllParts;
  for (ui::MenuItem* item : part_items_) item->SetChecked(false);
  const TDatItem& s = *Senses[static_cast<std::size_t>(i)];

  ShowsAllSynonyms = false;
  ShownSynonyms.Assign(WordStrings(s));
  PutList(ShownSynonyms.Items());
  // A relation counts whatever word of the sense its link starts from.
  ViewOffer offer;
  for (const SenseLink& link : s.Links) {
    if (link.Relation < kRelationCount) offer.Relations |= std::uint32_t{1} << link.Relation;
  }
  offer.Synonyms = Synonyms->Count() > 0;
  OfferViews(offer, SynonymsItem::FollowsList);
  ShowCurrentViewOrSynonyms(offer);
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
    // Consumed, so that the box does not move its caret after the selection was made.
    SelectSenseAtCaret();
    handled = true;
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
  search_tabs_mask_ = 0;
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

void TDictBox::OfferViews(const ViewOffer& offer, SynonymsItem synonyms_item) {
  std::uint32_t mask = offer.Relations;
  // Only the Words items whose visibility changes are set.
  for (std::uint32_t changed = mask ^ shown_items_mask_; changed != 0; changed &= changed - 1) {
    const auto r = static_cast<std::size_t>(std::countr_zero(changed));
    view_items_[r]->SetVisible(((mask >> r) & 1) != 0);
  }
  shown_items_mask_ = mask;
  if (offer.Synonyms) mask |= std::uint32_t{1} << kSynonymsViewNumber;
  if (mask != shown_tabs_mask_) {
    // Views of RelationCaptions, which stay as they are, written into room of the window's
    // own rather than into an array made (and emptied) anew.
    ViewTabs->SetStableTabViews(TabCaptions(mask, tab_captions_));
    shown_tabs_mask_ = mask;
  } else {
    // ViewTabs holds these tabs already (most searches offer the views of the one before):
    // they are not given again, and the selection goes where giving them puts it.
    ViewTabs->SetTabIndex(mask == 0 ? -1 : 0);
  }
  switch (synonyms_item) {
    case SynonymsItem::FollowsList:
      Synonyms1->SetVisible(offer.Synonyms);
      break;
    case SynonymsItem::StaysShown:
      if (offer.Synonyms) Synonyms1->SetVisible(true);
      break;
    case SynonymsItem::Untouched:
      break;
  }
}

std::span<const std::string_view> TDictBox::TabCaptions(
    std::uint32_t mask, std::array<std::string_view, kViewCount>& captions) {
  // The views in the order of their numbers; the synonyms' is the last.
  std::size_t count = 0;
  constexpr std::uint32_t kAllViews = (std::uint32_t{1} << kViewCount) - 1;
  for (std::uint32_t views = mask & kAllViews; views != 0; views &= views - 1)
    captions[count++] = RelationCaptions[static_cast<std::size_t>(std::countr_zero(views))];
  return {captions.data(), count};
}

std::vector<std::string> TDictBox::SearchTabs() const {
  std::array<std::string_view, kViewCount> captions;
  const std::span<const std::string_view> tabs = TabCaptions(search_tabs_mask_, captions);
  return std::vector<std::string>(tabs.begin(), tabs.end());
}

void TDictBox::ShowCurrentViewOrSynonyms(const ViewOffer& offer) {
  if (CurrentView < kSynonymsViewNumber && ((offer.Relations >> CurrentView) & 1) != 0) {
    ShowRelation(CurrentView);
    SelectTabCaption(RelationCaptions[CurrentView]);
  } else {
    // "&Synonyms", when offered, is the last of the tabs that OfferViews gave for this offer.
    const int count = std::popcount(offer.Relations) + offer.Synonyms;
    ViewTabs->SetTabIndex(offer.Synonyms ? count - 1 : -1);
    SetView(kSynonymsViewNumber);
  }
}

void TDictBox::PutList(const std::vector<std::string>& items) { Synonyms->SetItems(items); }
void TDictBox::PutList(const std::vector<std::string_view>& items) {
  Synonyms->SetItemViews(items);
}
void TDictBox::PutAllSynonyms() {
  // The synonyms of senses are views of the senses' words, which stay as they are until the
  // next search, and it empties the list box first (EmptyWindowForSearch, ClearResults): the
  // box may show them where they lie. Those of a direct entry are the list's own strings.
  if (DirectEntry) {
    PutList(AllSynonyms.Views());
  } else {
    Synonyms->SetStableItemViews(AllSynonyms.Views());
  }
}

void TDictBox::SelectTabCaption(std::string_view caption) {
  const std::vector<std::string> tabs = ViewTabs->Tabs();
  const auto at = std::find(tabs.begin(), tabs.end(), caption);
  ViewTabs->SetTabIndex(at == tabs.end() ? -1 : static_cast<int>(at - tabs.begin()));
}

}  // namespace tavimor
