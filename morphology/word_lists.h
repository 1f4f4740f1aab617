// The irregular-form lists and the -er/-est stem list, loaded from the tail of TAVIMOR.IDX,
// and the operations through which the morphology reads them.
//
// Text layout of a list as held in memory: ";" then entries "KEY\tVALUE;" then (implicitly)
// the end of the string. Positions are byte offsets into that text; an entry position is the
// offset of the first character of its key, just after the ";" before it.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tavimor {

enum class IrregularList { Noun = 0, Verb = 1, Adjective = 2 };

// Library-wide word lists. Filled by the index loader, never changed afterwards. The texts
// live in Storage: the index file mapped into memory, or strings of their own (FromTexts).
struct WordLists {
  // Each list and the stems may run on past their text: the operations read them up to their
  // first NUL (ReadableText).
  std::string_view Lists[3];    // noun, verb, adjective lists, each with its leading ";"
  std::string_view ErEstStems;  // "STEM;STEM;..." without a leading ";"
  std::shared_ptr<const void> Storage;
  // The entries of each irregular-form list are in key order (byte by byte, a prefix first),
  // as tools/mkdb writes them: keys are then found by a binary search of the text itself.
  bool SortedByKey = false;
  // No text holds a NUL: the loader cut each at its first one already, so the first question
  // asked of a list need not read it through to find one.
  bool CutAtNul = false;

  std::string_view List(IrregularList which) const { return Lists[static_cast<int>(which)]; }

  // Lists that hold their texts themselves.
  static std::shared_ptr<WordLists> FromTexts(std::array<std::string, 3> lists, std::string stems);
};

// The lists that the morphology operations read. Until some are installed they are empty
// (every list ";" only), which makes every lookup miss and every rule fall back to suffixes.
const WordLists& ActiveWordLists();
// Installs the library-wide lists (the index loader does this); nullptr restores empty lists.
void InstallWordLists(std::shared_ptr<const WordLists> lists);

// Every operation reads a list only up to its first NUL (the texts are NUL-terminated in the
// file's sense), never outside the string, and copes with damaged entries (no TAB, no ";"
// within kMaxEntryLength, no leading ";"); positions outside the text give no entry.
//
// The installed lists are indexed (each index is built once its list has been asked more than
// a few questions, at most kScansBeforeIndex, and dropped by the next InstallWordLists); before
// that, a list in key order (WordLists::SortedByKey) is searched by key in its text. Any other
// string is searched by a plain scan of its text. All give the same answers.
inline constexpr int kScansBeforeIndex = 64;

// Only this many characters of an entry, counted from the first character of its key, are read.
inline constexpr std::size_t kMaxEntryLength = 70;
inline constexpr std::size_t kNoEntry = std::string::npos;

// Position of the first entry at or after start whose key equals key, or kNoEntry.
std::size_t FindEntry(std::string_view list, std::string_view key, std::size_t start = 0);
// The entries of one key in one of the active lists, found by one question: the positions that
// FindEntry(list, key) and each FindEntry(list, key, entry + 1) after it give, in turn, with the
// EntryValue of each. The morphology asks its questions this way: once the list's index is built,
// they are answered from it, without the list's text being searched or read up to a value.
struct KeyEntry;  // an entry of a list's key index
class KeyEntries {
 public:
  KeyEntries() = default;  // no entries, until AskWithWord asks for some
  KeyEntries(IrregularList which, std::string_view key);

  // Asks for the entries of WordKey(word) with the word itself, when that needs no key to be
  // made: once the list's index is built, for a word whose key only upper-cases it (it holds no
  // blank, apostrophe, hyphen or underscore, nor a TAB, ";" or other byte below ";"). Returns
  // false, having asked nothing, for any other word: the caller then asks with its key. Most
  // words that a search inflects are asked this way, by one question.
  bool AskWithWord(IrregularList which, std::string_view word);

  // Moves to the next entry of the key (at the first call, to the first); false when there is
  // none left. (Most keys have no entry in the index: that answer is given here.)
  bool Next() { return from_index_ && indexed_ == nullptr ? false : Advance(); }
  std::size_t Position() const { return position_; }
  std::string_view Value() const { return value_; }

 private:
  bool Advance();
  bool AskWithLongWord(IrregularList which, std::string_view word);  // AskWithWord past 8 bytes
  // The first question of a list without its index yet (which it may build), and any question
  // the index cannot answer.
  void StartWithoutIndex();

  std::string_view text_;                // the list up to its first NUL
  std::string_view key_;                 // for the lists answered without an index
  const KeyEntry* indexed_ = nullptr;    // the next entry from the index, if it has one
  bool from_index_ = false;
  bool started_ = false;
  int list_ = 0;
  std::size_t position_ = kNoEntry;
  std::string_view value_;
};

// Position of the first entry whose value equals word (a single word in key form), or kNoEntry.
std::size_t FindEntryByValue(std::string_view list, std::string_view word);
// The value of the entry at pos, upper case as stored: a view into list (at most
// kMaxEntryLength characters), empty for a damaged entry or a position outside the text.
std::string_view EntryValue(std::string_view list, std::size_t pos);
// The key of the entry that holds pos, and its start.
std::string EntryKey(std::string_view list, std::size_t pos);
std::size_t EntryStart(std::string_view list, std::size_t pos);
// Key of the entry just before the one at pos; nullopt for the first entry of the list.
std::optional<std::string> PreviousEntryKey(std::string_view list, std::size_t pos);
// Position of the entry that follows the one holding pos (just after the ";" that closes
// it), or kNoEntry when that entry is the last one of the list.
std::size_t NextEntry(std::string_view list, std::size_t pos);
// The text of a list as the operations read it: up to its first NUL (found once for each
// installed list, when the list is first read).
std::string_view ReadableText(std::string_view list);
// True when ErEstStems holds stem + ";" anywhere (a substring test, not anchored). An empty
// stem is never listed.
bool HasErEstStem(std::string_view stem);
// The same test on the text stems, by a plain scan.
bool HasErEstStemIn(std::string_view stems, std::string_view stem);

}  // namespace tavimor
