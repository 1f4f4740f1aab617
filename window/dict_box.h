// TDictBox: the lookup window. A search field with its history, the definition box, a tabbed
// list of synonyms and related words, four part-of-speech filter buttons, Search, Copy and
// Close, and a main menu. Written only against the window layer (ui/), so the same window runs
// on the Win32 backend and on the headless one that the tests and the command-line host use.
//
// Life: construct with `new TDictBox()` for a modeless window (it frees itself when it is closed
// through the window system: DoCLose asks for CloseAction::Free and the form's free hook deletes
// the TDictBox); a modal window is owned by whoever shows it and deleted after ShowModal.
// DoDestroy runs exactly once, however the window ends.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/dict_data.h"
#include "database/index.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/string_list.h"
#include "ui/types.h"
#include "window/definition_text.h"

namespace tavimor {

class RelatedWords;

// Names of the parts of speech in the header lines of the definition text.
inline constexpr std::array<std::string_view, kPosCount> PosNames = {"Noun", "Verb", "Adjective",
                                                                     "Adverb"};

// What a header line adds after its headword when that word is also a form of another word
// whose senses it does not list: " (also a form of bear)" after "Verb: bore".
std::string FormOfNote(std::string_view other_word);

// Word classes of a direct entry, by the upper-case form of its class letter; empty when the
// letter names no class.
std::string_view DirectClassName(char class_letter);

// The view number of the synonyms view (ViewMenu item 12, after the twelve relations).
inline constexpr std::uint8_t kSynonymsViewNumber = 12;
// PosFilter value meaning "all parts of speech".
inline constexpr std::uint8_t kAllParts = 4;
// Hiding a window whose list holds more entries than this empties it.
inline constexpr int kMaxKeptListEntries = 500;

class TDictBox {
 public:
  TDictBox();
  ~TDictBox();
  TDictBox(const TDictBox&) = delete;
  TDictBox& operator=(const TDictBox&) = delete;

  ui::Form& Form() { return *form_; }

  // ---- Controls -------------------------------------------------------------------------
  ui::Label* Word = nullptr;
  ui::ComboBox* KeyWord = nullptr;
  ui::Memo* DefBox = nullptr;
  ui::TabControl* ViewTabs = nullptr;
  ui::ListBox* Synonyms = nullptr;
  ui::SpeedButton* NounButton = nullptr;
  ui::SpeedButton* VerbButton = nullptr;
  ui::SpeedButton* AdjButton = nullptr;
  ui::SpeedButton* AdvButton = nullptr;
  ui::Button* SearchButton = nullptr;
  ui::Button* CopyButton = nullptr;
  ui::Button* CloseButton = nullptr;

  // ---- Main menu --------------------------------------------------------------------------
  ui::MenuItem* MainMenu = nullptr;
  ui::MenuItem* PartMenu = nullptr;
  ui::MenuItem* Nouns1 = nullptr;
  ui::MenuItem* Verbs1 = nullptr;
  ui::MenuItem* Adjectives1 = nullptr;
  ui::MenuItem* Adverbs1 = nullptr;
  ui::MenuItem* ViewMenu = nullptr;
  ui::MenuItem* Antonyms1 = nullptr;
  ui::MenuItem* Attribs1 = nullptr;
  ui::MenuItem* Causes1 = nullptr;
  ui::MenuItem* Derived1 = nullptr;
  ui::MenuItem* Entails1 = nullptr;
  ui::MenuItem* Holonyms1 = nullptr;  // captioned "&Meronyms": the window uses positions
  ui::MenuItem* Hypernyms1 = nullptr;
  ui::MenuItem* Hyponyms1 = nullptr;
  ui::MenuItem* Meronyms1 = nullptr;  // captioned "H&olonyms"
  ui::MenuItem* Participle1 = nullptr;
  ui::MenuItem* SeeAlso1 = nullptr;
  ui::MenuItem* Similar1 = nullptr;
  ui::MenuItem* Synonyms1 = nullptr;
  ui::MenuItem* Anagrams1 = nullptr;
  ui::MenuItem* Options1 = nullptr;
  ui::MenuItem* RootsOnlyMenu = nullptr;
  ui::MenuItem* N1 = nullptr;
  ui::MenuItem* ShowHintsMenu = nullptr;
  ui::MenuItem* StayOnTopItem = nullptr;
  ui::MenuItem* Help1 = nullptr;
  ui::MenuItem* Contents1 = nullptr;
  ui::MenuItem* BBreak = nullptr;
  ui::MenuItem* About1 = nullptr;

  // ---- Creation and the menus' state ------------------------------------------------------
  void DoCreate();
  void SetView(std::uint8_t view);
  void UpdatePosButtons();
  // Reports a failure of an operation: silent for ui::EAbort, otherwise a warning message box.
  void ShowWindowError(const std::exception& failure);

  // ---- Search and definition display ------------------------------------------------------
  void DoStuff();
  void AllowSearch();
  void ClearResults();
  // A word for a sense whose definition needs one: a word of the sense's first applying
  // hypernym, or empty. reader is the data file open for the running search.
  std::string HypernymWord(const TDatItem& sense, TDictData& reader, int pos);

  // The tabs that the last search offered, as OfferViews gave them to ViewTabs.
  std::vector<std::string> SearchTabs() const;

  // ---- Related-word lists, tabs and filters -----------------------------------------------
  void ShowRelation(int relation);
  void TbChanged();
  void ViewChanged(ui::MenuItem* sender);
  void ChangeFilter(ui::SpeedButton* sender);
  void MenuPartOfSpeech(ui::MenuItem* sender);
  void ShowAllParts();
  void ShowOnlyRoots();

  // ---- Selection, navigation and copying --------------------------------------------------
  void MouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y);
  void KeySelectSense(int key, ui::ShiftState shift, bool& handled);
  // Selects sense number n (1-based, as numbered in the text) of part of speech pos.
  void SelectSense(int pos, int n);
  void EndSenseSelection();
  void ListSelected();
  void KeyListSelected(int key, ui::ShiftState shift, bool& handled);
  void CheckCopyOK();
  void CopySelection();

  // ---- Options and lifecycle --------------------------------------------------------------
  void ExitNow();
  void StayOnTopItemClick();
  void DoDestroy();
  void About1Click();
  void ShowHints();
  void ShowWN();
  void KeyDown(int key, ui::ShiftState shift, bool& handled);
  void DoCLose(ui::CloseAction& action);
  void ShowHelp();
  void DoActivate();
  void CreateParams(ui::CreateParams& params);
  void DoHide();

  // ---- State ------------------------------------------------------------------------------
  bool SenseSelected = false;
  std::uint8_t SelectedSensePos = 0;
  std::int32_t SelectedSenseIndex = 0;
  std::string SearchWord;  // at most 255 characters
  std::uint8_t PosFilter = 0;
  LookupResult Lookup;
  // The synonyms of the search, sorted. After a search of senses they are views of the words
  // of Senses, whose items keep their words until the next search empties this list before it
  // reads its records into them (the items are recycled, never freed while the window lives).
  ui::StringList AllSynonyms{true};
  // The synonyms shown while a part of speech is filtered or a sense selected; while all are
  // shown (ShowsAllSynonyms) they are AllSynonyms itself, and this list is not filled.
  ui::StringList ShownSynonyms{true};
  bool ShowsAllSynonyms = false;
  // The synonyms the list shows in the Synonyms view: all of them or the shown ones.
  const std::vector<std::string_view>& ShownSynonymViews() const {
    return ShowsAllSynonyms ? AllSynonyms.Views() : ShownSynonyms.Views();
  }
  bool Updating = false;
  // By part of speech: the relations that the search's senses of it have, bit r for relation r.
  std::array<std::uint32_t, kPosCount> RelationsByPos{};
  std::uint8_t CurrentView = 0;
  std::int32_t StartMinimised = 0;
  std::uint8_t EntryInflection = 0;
  bool DirectEntry = false;
  // The senses of the search in reading order: the first items of the window's own, which keeps
  // every item it has read a record into while it lives (sense_items_).
  std::vector<TDatItem*> Senses;
  bool ModalMode = false;
  bool CopyToClipboard = false;
  std::string HeadWord;    // at most 255 characters
  std::string ChosenWord;  // at most 255 characters

  // Which record of Senses each numbered sense line stands for: SenseLineRecords[p][n - 1] is
  // the position in Senses of sense n of part of speech p as the text numbers it. A sense that
  // writes no line takes no number, so numbers and positions differ after it; clicks and keys
  // reach the record through this table.
  std::array<std::vector<int>, kPosCount> SenseLineRecords;
  // The part of speech of each block of the definition text, in text order.
  std::vector<int> BlockPos;
  // By part of speech: the other word that the block's header line names, when the headword
  // is also a form of it ("Verb: bore (also a form of bear)"); empty for a header that names
  // none and for a block without a header line.
  std::array<std::string, kPosCount> HeaderFormOf;

 private:
  // What a filter offers in the Words menu and as tabs of ViewTabs.
  struct ViewOffer {
    std::uint32_t Relations = 0;  // bit r for relation r
    bool Synonyms = false;        // the synonym list is not empty
  };
  // What offering the views does to the Synonyms item (Synonyms1), the one point where the
  // handlers that offer views differ.
  enum class SynonymsItem {
    FollowsList,  // shown when the list has synonyms, else hidden (a search, a selected sense)
    StaysShown,   // shown when the list has synonyms, else left as it is (a part-of-speech filter)
    Untouched,    // left as it is (back to all parts of speech)
  };

  // ---- The window's layout (dict_box_layout.cc) ----
  void CreateForm();
  void CreateControls();
  void CreateMainMenu();
  void ConnectEvents();

  // ---- The steps of a search ----
  // Empties the lists, the senses and the definition box.
  void EmptyWindowForSearch();
  // SearchWord from the look-up field; the caption names it.
  void TakeSearchWord();
  // Unfiltered, no sense selected, the synonyms view, no relation yet.
  void ResetViewForSearch();
  void WriteDirectEntry(const std::string& direct_text, DefinitionText& text);
  // One block per part of speech that the lookup found; the data file is opened for the first.
  void WriteSenseBlocks(const DatabaseLayout& layout, std::optional<TDictData>& reader,
                        DefinitionText& text);
  // Reads the senses of part of speech p and writes their block of the definition text.
  // section_start: where the part of speech's records begin; inflect: whether its words are
  // shown inflected as the searched word is.
  void WriteSenseBlock(int p, std::uint64_t section_start, bool inflect, TDictData& reader,
                       DefinitionText& text);
  // Finds the searched word among the sense's words, takes it out of them and notes its number;
  // the block's header line is written with the first sense.
  // form_of, when not empty, is the word that the header line names as the one the headword
  // is also a form of. found is the searched word as a sense of the block before spelled it
  // (empty before the first), and then as this one does.
  void TakeSearchedWord(TDatItem& sense, int p, bool first_sense, std::string_view form_of,
                        std::string_view& found, DefinitionText& text);
  // The block's header line with its first sense, where k is the searched word's place among
  // the sense's words (their count when it is none of them), or when no sense gave one yet.
  // A sense's words after those of the senses before, in blocks of kSenseWordBlock views.
  void AppendSenseWords(const std::vector<std::string_view>& words);
  // The words of the senses read, sorted into AllSynonyms.
  void AssignSenseWords();
  void WriteHeaderOfBlock(const TDatItem& sense, std::size_t k, int p, bool first_sense,
                          std::string_view form_of, DefinitionText& text);
  // The word whose senses the slot's own senses replaced, as its first sense spells it.
  std::string FormOfWord(const PosSenses& slot, int p, TDictData& reader);
  // The text of the sense's line, in sense_text (which may point into own_text); false when the
  // sense writes no line.
  bool ChooseSenseText(const TDatItem& sense, TDictData& reader, int p, std::string& own_text,
                       std::string_view& sense_text) {
    // Most senses show their gloss as it is, which is decided here, in the loop of a block's
    // senses; a gloss that begins with a digit and the senses without one need a text of
    // their own.
    const std::string_view gloss = sense.Gloss;
    if (!gloss.empty() && !(gloss[0] >= '1' && gloss[0] <= '9')) {
      sense_text = gloss;
      return true;
    }
    return ChooseOwnSenseText(sense, reader, p, own_text, sense_text);
  }
  // The same for a sense whose gloss begins with a digit or that has none.
  bool ChooseOwnSenseText(const TDatItem& sense, TDictData& reader, int p, std::string& own_text,
                          std::string_view& sense_text);
  // The synonym list, the relations that occur, the Words menu and the tabs.
  void OfferSearchResults();
  void ShowDefinitionText(const DefinitionText& text);

  // ---- Relation lists ----
  // Notes the senses related by relation to the senses that the filter and the selected sense
  // leave, in link order, and the inflection of the searched word in each part of speech.
  void NoteRelatedSenses(int relation, RelatedWords& related,
                         std::array<InflectionKind, kPosCount>& kinds) const;

  // ---- Views ----
  // Shows the Words items 0..11 of the offered relations and hides the others, and gives
  // ViewTabs one tab per offered relation, in code order, then "&Synonyms" if offered.
  void OfferViews(const ViewOffer& offer, SynonymsItem synonyms_item);
  // The captions of the tabs of the views in mask (bits as shown_tabs_mask_ has them), in the
  // order ViewTabs shows them: the relations in code order, then "&Synonyms"; views of
  // RelationCaptions, in the room of captions.
  static constexpr std::size_t kViewCount = kSynonymsViewNumber + 1;
  static std::span<const std::string_view> TabCaptions(
      std::uint32_t mask, std::array<std::string_view, kViewCount>& captions);
  // Keeps the current relation where the offer has it; otherwise the synonyms view, with the
  // "&Synonyms" tab selected when there is one.
  void ShowCurrentViewOrSynonyms(const ViewOffer& offer);

  // The part of speech of the block that holds position pos of the definition text.
  int BlockPosAt(const std::string& text, int pos) const;
  // Enter on the line that holds the caret, also used by Up and Down.
  void SelectSenseAtCaret();
  // The sense line at the caret as a left-button release there handles it.
  void HandleSenseClick();
  void UpdateCopyAfterSelectionKey();
  void PutList(const std::vector<std::string>& items);
  void PutList(const std::vector<std::string_view>& items);
  // AllSynonyms into the list box.
  void PutAllSynonyms();
  void SelectTabCaption(std::string_view caption);
  bool ReturnMode() const { return ModalMode && !CopyToClipboard; }

  // Empties Senses; their items are spare, and the next search reads its records into them:
  // their words, links and definitions keep their storage, so that a search allocates little.
  void RecycleSenses() { Senses.clear(); }
  // Makes sure that count items are spare after those in Senses, for the senses of a block to be
  // read into (new ones where fewer are left): the item of the next sense read is
  // sense_items_[Senses.size()].
  void MakeSpareSenses(std::size_t count) {
    while (sense_items_.size() < Senses.size() + count)
      sense_items_.push_back(std::make_unique<TDatItem>());
  }

  std::unique_ptr<ui::Form> form_;
  std::array<ui::SpeedButton*, kPosCount> pos_buttons_{};
  // Every item that the window has read a sense into, Senses in its first places and the spare
  // ones after them; none moves or goes while the window lives.
  std::vector<std::unique_ptr<TDatItem>> sense_items_;
  // The words of the senses read so far, in reading order, as AllSynonyms takes them: views of
  // the words that Senses holds, so that each is copied once, into the sorted list.
  // Gathered in sense_word_room_, of which the first sense_words_used_ places are the words and
  // the places after them room that the copy of a sense's words writes into whole blocks at a
  // time (AppendSenseWords); the room only grows. Copied at the end into sense_words_, which
  // the list takes.
  std::vector<std::string_view> sense_words_;
  std::vector<std::string_view> sense_word_room_;
  std::size_t sense_words_used_ = 0;
  // The Words items by view number (0 to 12) and the View items by part of speech, looked up
  // once: a search sets most of them.
  std::array<ui::MenuItem*, kSynonymsViewNumber + 1> view_items_{};
  // The room of the captions that OfferViews gives ViewTabs.
  std::array<std::string_view, kViewCount> tab_captions_;
  std::array<ui::MenuItem*, kPosCount> part_items_{};
  // Which views the tabs that OfferViews last gave ViewTabs are: bit r for relation r, bit 12
  // for the synonyms. While
  // ViewTabs holds other tabs (the one empty tab before the first search) the mask is
  // kTabsOfNoOffer, which no offer has.
  static constexpr std::uint32_t kTabsOfNoOffer = ~std::uint32_t{0};
  std::uint32_t shown_tabs_mask_ = kTabsOfNoOffer;
  // The views that the last search offered as tabs, bits as above (SearchTabs). A search that
  // finds nothing, or an emptied window, offers none; ClearResults leaves it as it is.
  std::uint32_t search_tabs_mask_ = 0;
  // The Words items 0 to 11 that are visible, one bit per relation as in the mask above: all
  // are hidden when the window is made.
  std::uint32_t shown_items_mask_ = 0;
  // The parts of speech whose filter buttons and Part items are enabled, bit p for part p: all
  // are disabled when the window is made.
  std::uint32_t enabled_parts_mask_ = 0;
  // The room of the definition text of the last search, for the next; the room of the string
  // that the definition box takes; the same for the word looked up and for the caption.
  DefinitionText text_room_;
  std::string shown_text_room_;
  std::string lookup_word_room_;  // the word as the lookup takes it
  std::string caption_room_;
  TDatItem related_words_;  // the words of a related sense that HypernymWord reads
  bool destroyed_ = false;
};

}  // namespace tavimor
