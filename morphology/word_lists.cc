#include "morphology/word_lists.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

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

// ---- Indexes of the installed lists ---------------------------------------------------------
//
// A search may ask the lists a few hundred questions (every synonym of an inflected word is
// looked up), and a plain scan of a 35 KB list costs microseconds. The installed lists are
// therefore indexed, each index built the first time it is needed and dropped when other lists
// are installed. Every index answers exactly what the scan of the text answers; questions it
// cannot answer that way (a key or word holding ";" or TAB) and texts other than the installed
// ones are answered by the scan.

// The entries of one list by key: the text of each entry up to its first TAB, for entries
// whose ";" comes after that TAB, with the entry's position; sorted by key, then position.
struct KeyIndex {
  std::vector<std::pair<std::string_view, std::uint32_t>> Entries;
};

// The entries of one list by value: for every TAB that is followed by a ";" with no TAB in
// between, the text between them, mapped to the start of the entry that holds the first such
// TAB.
struct ValueIndex {
  std::unordered_map<std::string_view, std::size_t> First;
};

// Every non-empty text that is followed by ";" in ErEstStems: the tails of its items.
struct StemIndex {
  std::unordered_set<std::string_view> Tails;
};

struct Indexes {
  const WordLists* Lists = nullptr;       // the installed lists these indexes describe
  std::array<std::string_view, 3> Texts;  // each list up to its first NUL
  std::string_view StemText;
  std::array<std::unique_ptr<KeyIndex>, 3> Keys;
  std::array<std::unique_ptr<ValueIndex>, 3> Values;
  std::unique_ptr<StemIndex> Stems;
};

// Never destroyed, like the slot of the lists it describes.
Indexes& ActiveIndexes() {
  static auto* indexes = new Indexes();
  return *indexes;
}

void ResetIndexes(const WordLists& lists) {
  Indexes& x = ActiveIndexes();
  x = Indexes{};
  x.Lists = &lists;
  for (int i = 0; i < 3; ++i) x.Texts[static_cast<std::size_t>(i)] = Text(lists.Lists[i]);
  x.StemText = Text(lists.ErEstStems);
}

// Which installed list the string is (0..2), or -1 for any other string.
int InstalledList(const std::string& list) {
  const Indexes& x = ActiveIndexes();
  if (x.Lists == nullptr) return -1;
  for (int i = 0; i < 3; ++i)
    if (&list == &x.Lists->Lists[i]) return i;
  return -1;
}

// The text of a list up to its first NUL, without a scan for an installed list.
std::string_view TextOf(const std::string& list) {
  const int i = InstalledList(list);
  return i < 0 ? Text(list) : ActiveIndexes().Texts[static_cast<std::size_t>(i)];
}

bool HoldsSeparator(std::string_view s) {
  for (char c : s)
    if (c == '\t' || c == ';') return true;
  return false;
}

// The order of the key index: byte by byte as unsigned values, a prefix first (the order of
// std::string_view, compared here without a library call: keys are a few letters long).
bool KeyLess(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
  return a.size() < b.size();
}

const KeyIndex& KeysOf(int i) {
  std::unique_ptr<KeyIndex>& slot = ActiveIndexes().Keys[static_cast<std::size_t>(i)];
  if (slot) return *slot;
  const std::string_view text = ActiveIndexes().Texts[static_cast<std::size_t>(i)];
  auto index = std::make_unique<KeyIndex>();
  for (std::size_t semi = text.find(';'); semi != std::string_view::npos;
       semi = text.find(';', semi + 1)) {
    const std::size_t start = semi + 1;
    const std::size_t stop = text.find_first_of("\t;", start);
    if (stop == std::string_view::npos || text[stop] != '\t') continue;
    index->Entries.emplace_back(text.substr(start, stop - start),
                                static_cast<std::uint32_t>(start));
  }
  // The lists are written sorted by key; any other order is sorted here, positions kept in
  // ascending order within a key.
  auto by_key = [](const auto& a, const auto& b) { return KeyLess(a.first, b.first); };
  if (!std::is_sorted(index->Entries.begin(), index->Entries.end(), by_key))
    std::stable_sort(index->Entries.begin(), index->Entries.end(), by_key);
  slot = std::move(index);
  return *slot;
}

const ValueIndex& ValuesOf(int i) {
  std::unique_ptr<ValueIndex>& slot = ActiveIndexes().Values[static_cast<std::size_t>(i)];
  if (slot) return *slot;
  const std::string_view text = ActiveIndexes().Texts[static_cast<std::size_t>(i)];
  auto index = std::make_unique<ValueIndex>();
  index->First.reserve(text.size() / 12);
  for (std::size_t tab = text.find('\t'); tab != std::string_view::npos;
       tab = text.find('\t', tab + 1)) {
    const std::size_t stop = text.find_first_of("\t;", tab + 1);
    if (stop == std::string_view::npos || text[stop] != ';') continue;
    index->First.emplace(text.substr(tab + 1, stop - tab - 1), StartIn(text, tab));
  }
  slot = std::move(index);
  return *slot;
}

const StemIndex& StemsOf() {
  std::unique_ptr<StemIndex>& slot = ActiveIndexes().Stems;
  if (slot) return *slot;
  const std::string_view text = ActiveIndexes().StemText;
  auto index = std::make_unique<StemIndex>();
  index->Tails.reserve(text.size());
  std::size_t begin = 0;
  for (std::size_t semi = text.find(';'); semi != std::string_view::npos;
       begin = semi + 1, semi = text.find(';', begin)) {
    for (std::size_t i = begin; i < semi; ++i) index->Tails.insert(text.substr(i, semi - i));
  }
  slot = std::move(index);
  return *slot;
}

}  // namespace

const WordLists& ActiveWordLists() { return *ActiveSlot(); }

void InstallWordLists(std::shared_ptr<const WordLists> lists) {
  ActiveSlot() = lists ? std::move(lists) : EmptyLists();
  ResetIndexes(*ActiveSlot());
}

std::size_t FindEntry(const std::string& list, std::string_view key, std::size_t start) {
  std::string_view text = TextOf(list);
  if (start >= text.size()) return kNoEntry;
  if (const int i = InstalledList(list); i >= 0 && !HoldsSeparator(key)) {
    // The pattern ";" + key + TAB found at or after start is an entry at or after start + 1
    // whose text up to its first TAB is the key.
    const auto& entries = KeysOf(i).Entries;
    auto at = std::lower_bound(entries.begin(), entries.end(), key,
                               [](const auto& e, std::string_view k) { return KeyLess(e.first, k); });
    for (; at != entries.end() && at->first == key; ++at)
      if (at->second > start) return at->second;
    return kNoEntry;
  }
  std::string pattern;
  pattern.reserve(key.size() + 2);
  pattern += ';';
  pattern += key;
  pattern += '\t';
  std::size_t at = text.find(pattern, start);
  return at == std::string_view::npos ? kNoEntry : at + 1;
}

std::size_t FindEntryByValue(const std::string& list, std::string_view word) {
  std::string_view text = TextOf(list);
  if (const int i = InstalledList(list); i >= 0 && !HoldsSeparator(word)) {
    const auto& first = ValuesOf(i).First;
    const auto at = first.find(word);
    return at == first.end() ? kNoEntry : at->second;
  }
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
  std::string_view text = TextOf(list);
  if (pos >= text.size()) return {};
  std::string_view piece = text.substr(pos, kMaxEntryLength);
  piece = piece.substr(0, piece.find(';'));
  std::size_t tab = piece.find('\t');
  if (tab == std::string_view::npos) return {};  // damaged entry: no value
  return std::string(piece.substr(tab + 1));
}

std::string EntryKey(const std::string& list, std::size_t pos) {
  std::string_view text = TextOf(list);
  if (pos >= text.size()) return {};
  return KeyAt(text, StartIn(text, pos));
}

std::size_t EntryStart(const std::string& list, std::size_t pos) {
  std::string_view text = TextOf(list);
  if (pos >= text.size()) return kNoEntry;
  return StartIn(text, pos);
}

std::optional<std::string> PreviousEntryKey(const std::string& list, std::size_t pos) {
  std::string_view text = TextOf(list);
  // The first entry begins right after the leading ";" (position 1); nothing lies before it.
  if (pos <= 1 || pos > text.size()) return std::nullopt;
  // The previous entry ends with the ";" at pos - 1; its key is that of the character before.
  return KeyAt(text, StartIn(text, pos - 2));
}

std::size_t NextEntry(const std::string& list, std::size_t pos) {
  std::string_view text = TextOf(list);
  if (pos >= text.size()) return kNoEntry;
  std::size_t semi = text.find(';', pos);
  if (semi == std::string_view::npos || semi + 1 >= text.size()) return kNoEntry;
  return semi + 1;
}

bool HasErEstStem(std::string_view stem) {
  // An empty stem is no stem: the bare ";" would otherwise match any non-empty table.
  if (stem.empty()) return false;
  if (stem.find(';') == std::string_view::npos) return StemsOf().Tails.count(stem) > 0;
  return HasErEstStemIn(ActiveWordLists().ErEstStems, stem);
}

bool HasErEstStemIn(const std::string& stems, std::string_view stem) {
  if (stem.empty()) return false;
  std::string_view text = Text(stems);
  std::string pattern;
  pattern.reserve(stem.size() + 1);
  pattern += stem;
  pattern += ';';
  return text.find(pattern) != std::string_view::npos;
}

}  // namespace tavimor
