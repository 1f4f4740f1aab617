#include "morphology/word_lists.h"

#include <algorithm>

namespace tavimor {

namespace {

// The text of a list as the operations see it: the string up to its first NUL. The lists
// are NUL-terminated texts; a NUL inside the loaded bytes (for instance padding of
// a short list region) ends the text there, as it would for the original C strings.
std::string_view Text(const std::string& s) {
  std::string_view v(s);
  std::size_t nul = v.find('\0');
  return nul == std::string_view::npos ? v : v.substr(0, nul);
}

std::shared_ptr<const WordLists> MakeEmptyLists() {
  auto lists = std::make_shared<WordLists>();
  for (std::string& list : lists->Lists) list.assign(1, ';');
  return lists;
}

// Both never destroyed: an index that is freed while the program ends (a static object made
// before these) still finds the slot it uninstalls its lists from.
const std::shared_ptr<const WordLists>& EmptyLists() {
  static const auto* empty = new std::shared_ptr<const WordLists>(MakeEmptyLists());
  return *empty;
}

std::shared_ptr<const WordLists>& ActiveSlot() {
  static auto* active = new std::shared_ptr<const WordLists>(EmptyLists());
  return *active;
}

// Start of the entry holding pos in text (pos < text.size()): just after the nearest ";" at
// or before pos, or 0 when there is none (a list without its leading ";").
std::size_t StartIn(std::string_view text, std::size_t pos) {
  std::size_t semi = text.rfind(';', pos);
  return semi == std::string_view::npos ? 0 : semi + 1;
}

// The key of the entry starting at start: at most kMaxEntryLength characters, cut at the
// first TAB. A damaged entry without TAB is also cut at its ";" so that the key never runs
// into the next entry (well-formed entries always hold the TAB before the ";").
std::string KeyAt(std::string_view text, std::size_t start) {
  std::string_view piece = text.substr(start, kMaxEntryLength);
  return std::string(piece.substr(0, piece.find_first_of("\t;")));
}

}  // namespace

const WordLists& ActiveWordLists() { return *ActiveSlot(); }

void InstallWordLists(std::shared_ptr<const WordLists> lists) {
  ActiveSlot() = lists ? std::move(lists) : EmptyLists();
}

std::size_t FindEntry(const std::string& list, std::string_view key, std::size_t start) {
  std::string_view text = Text(list);
  if (start >= text.size()) return kNoEntry;
  std::string pattern;
  pattern.reserve(key.size() + 2);
  pattern += ';';
  pattern += key;
  pattern += '\t';
  std::size_t at = text.find(pattern, start);
  return at == std::string_view::npos ? kNoEntry : at + 1;
}

std::size_t FindEntryByValue(const std::string& list, std::string_view word) {
  std::string_view text = Text(list);
  std::string pattern;
  pattern.reserve(word.size() + 2);
  pattern += '\t';
  pattern += word;
  pattern += ';';
  std::size_t at = text.find(pattern);
  if (at == std::string_view::npos) return kNoEntry;
  // EntryStart of the position after the TAB. Scanning from the TAB itself gives the same
  // start for every non-empty word, and stays inside the matched entry for an empty one
  // (where the position after the TAB would be the entry's closing ";").
  return StartIn(text, at);
}

std::string EntryValue(const std::string& list, std::size_t pos) {
  std::string_view text = Text(list);
  if (pos >= text.size()) return {};
  std::string_view piece = text.substr(pos, kMaxEntryLength);
  piece = piece.substr(0, piece.find(';'));
  std::size_t tab = piece.find('\t');
  if (tab == std::string_view::npos) return {};  // damaged entry: no value
  return std::string(piece.substr(tab + 1));
}

std::string EntryKey(const std::string& list, std::size_t pos) {
  std::string_view text = Text(list);
  if (pos >= text.size()) return {};
  return KeyAt(text, StartIn(text, pos));
}

std::size_t EntryStart(const std::string& list, std::size_t pos) {
  std::string_view text = Text(list);
  if (pos >= text.size()) return kNoEntry;
  return StartIn(text, pos);
}

std::optional<std::string> PreviousEntryKey(const std::string& list, std::size_t pos) {
  std::string_view text = Text(list);
  // The first entry begins right after the leading ";" (position 1); nothing lies before it.
  if (pos <= 1 || pos > text.size()) return std::nullopt;
  // The previous entry ends with the ";" at pos - 1; its key is that of the character before.
  return KeyAt(text, StartIn(text, pos - 2));
}

std::size_t NextEntry(const std::string& list, std::size_t pos) {
  std::string_view text = Text(list);
  if (pos >= text.size()) return kNoEntry;
  std::size_t semi = text.find(';', pos);
  if (semi == std::string_view::npos || semi + 1 >= text.size()) return kNoEntry;
  return semi + 1;
}

bool HasErEstStem(std::string_view stem) {
  // An empty stem is no stem: the bare ";" would otherwise match any non-empty table.
  if (stem.empty()) return false;
  std::string_view text = Text(ActiveWordLists().ErEstStems);
  std::string pattern;
  pattern.reserve(stem.size() + 1);
  pattern += stem;
  pattern += ';';
  return text.find(pattern) != std::string_view::npos;
}

}  // namespace tavimor
