#include "morphology/word_lists.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "morphology/word_key.h"

namespace tavimor {

// An entry of a list's key index: where its key begins and how long it is (the text up to its
// first TAB, which comes before its ";"), how long its value is as EntryValue reads it (the
// value begins after that TAB), and how many entries of the index further on the next entry
// of the same key is (0: this is the last).
struct KeyEntry {
  std::uint32_t Start;
  std::uint32_t Next;
  std::uint16_t KeyLength;
  std::uint8_t ValueLength;
};

namespace {

// The text of a list as the operations see it: the string up to its first NUL. The lists
// are NUL-terminated texts; a NUL inside the loaded bytes (for instance padding of
// a short list region) ends the text there, as it would for the original C strings.
std::string_view Text(std::string_view v) {
  std::size_t nul = v.find('\0');
  return nul == std::string_view::npos ? v : v.substr(0, nul);
}

std::shared_ptr<const WordLists> MakeEmptyLists() {
  auto lists = std::make_shared<WordLists>();
  for (std::string_view& list : lists->Lists) list = ";";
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
// therefore indexed, each index built once its list has been asked more than a few questions
// (a program that makes one search asks too few for an index to pay) and dropped when other
// lists are installed. Every index answers exactly what the scan of the text answers; questions
// it cannot answer that way (a key or word holding ";" or TAB) and texts other than the
// installed ones are answered by the scan.

// Questions answered by a scan before the index of the list is built: about what the building
// costs in scans of that list.
constexpr int kKeyScans = 4;
// A list in key order is searched in its text, each question costing a few hundred bytes
// looked at instead of the whole list: a search of one window asks fewer, a program that
// searches on and on builds the index soon.
constexpr int kSortedSearches = kScansBeforeIndex;
constexpr int kValueScans = 8;
constexpr int kStemScans = kScansBeforeIndex;  // a scan of the short stem list is cheap
static_assert(kKeyScans <= kScansBeforeIndex && kValueScans <= kScansBeforeIndex);

// The indexes keep positions into the list texts rather than copies, and few bytes for each:
// the memory of an index is new to the program, and touching it the first time costs more than
// building it.

// The entries of one list by key: every entry whose ";" comes after its first TAB and whose key
// is at most kMaxIndexedKey long (longer keys are asked of the text), in the order of the list,
// each entry of a key linked to the next one.
constexpr std::size_t kMaxIndexedKey = 0xFFFF;
static_assert(kMaxEntryLength <= 0xFF);  // a value as EntryValue reads it fits ValueLength
struct KeyIndex {
  std::vector<KeyEntry> Entries;
  // Open addressing by a hash of the key: for each distinct key a slot holding, in the bits of
  // IndexMask, 1 + the position in Entries of its first entry, and in the others those bits of
  // the key's hash, so that most questions of a key the list does not hold end at the table
  // without reading an entry or the text. 0 marks a free slot. Its size is a power of two, at
  // least twice the number of keys.
  std::vector<std::uint32_t> Table;
  std::size_t Mask = 0;
  std::uint32_t IndexMask = 0;
};

// The values of one list: for every TAB that is followed by a ";" with no TAB in between, the
// text between them, with the start of the entry that holds the TAB; sorted by a hash of the
// text, then by position, so that the first entry with a value comes first among its equals.
struct ValueEntry {
  std::uint32_t Hash;
  std::uint32_t Start;   // of the value's text
  std::uint32_t Length;
  std::uint32_t Entry;   // start of the entry
};
struct ValueIndex {
  std::vector<ValueEntry> Entries;
};

// The endings of the items of ErEstStems (each text before a ";"): a stem is listed when some
// item ends with it, that is when it is one of those endings. Each distinct ending of up to
// kMaxEntryLength bytes is kept once, as its position in the stem text (the low 24 bits) and
// its length (the high 8), by open addressing on the hash of keys (AskFor); 0 marks a free
// slot. The size of the
// table is a power of two, at least twice the number of endings.
struct StemIndex {
  std::vector<std::uint32_t> Table;
  std::size_t Mask = 0;
};
constexpr std::size_t kMaxStemTextForIndex = std::size_t{1} << 24;
static_assert(kMaxEntryLength < 256);

std::uint32_t HashOf(std::string_view text) {  // FNV-1a
  std::uint32_t h = 2166136261u;
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

bool HoldsSeparator(std::string_view s) {
  for (char c : s)
    if (c == '\t' || c == ';') return true;
  return false;
}

// ---- Keys 8 bytes at a time ----------------------------------------------------------------
//
// Every question of the morphology hashes a key, and building a key index finds and hashes
// every key of a list. Keys are a few letters long, so they are read 8 bytes at a time (one or
// two steps for most words) rather than byte by byte, which cost more than the rest of a
// question. Only bytes of the text are read: the last 1 to 8 bytes of a key as two 4-byte
// pieces that may overlap, or, below 4, one by one.

constexpr std::uint64_t kEveryByte = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;
constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15u;

std::uint64_t Load64(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
std::uint64_t Load32(const char* p) {
  std::uint32_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The high bit of each byte of w below limit (at most 128), and possibly of bytes above the
// lowest of those: no bit at all when w has no such byte. (A byte below limit borrows in the
// subtraction and sets its high bit; a byte of 128 or more keeps its high bit out of ~w.)
std::uint64_t BytesBelow(std::uint64_t w, std::uint64_t limit) {
  return (w - kEveryByte * limit) & ~w & kHighBits;
}

// The last 1 to 8 bytes of a key (n of them at p) as one word; below 4, the bytes that are not
// the key's are all ones, so that BytesBelow finds none of them.
inline std::uint64_t TailOf(const char* p, std::size_t n) {
  if (n >= 4) return Load32(p) | Load32(p + n - 4) << 32;
  return 0xFFFFFFFFFF000000u | std::uint64_t{static_cast<unsigned char>(p[0])} |
         std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 |
         std::uint64_t{static_cast<unsigned char>(p[n - 1])} << 16;
}

// A key as the key index looks it up: its hash, and whether it holds a ";" or TAB (no key of
// an index does), from one pass over it that notes only whether it holds a byte as low as
// those (keys are letters: they seldom hold one).
struct KeyQuestion {
  std::uint32_t Hash;
  bool HoldsSeparator;
};

// The end of a key's hash, from what the pieces before its last one made of it (its length
// alone for a key of one piece). The high half of the product depends on every bit of the key:
// both of its parts are used (the table's slot and the tag kept in it).
inline std::uint32_t HashOfLastPiece(std::uint64_t h, std::uint64_t last) {
  return static_cast<std::uint32_t>(((h ^ last) * kGolden) >> 32);
}

// The hash of a key of n bytes at p (n > 0) whose pieces of up to 8 bytes piece_of(bytes,
// piece) makes from those at p: the key itself, or the key of a word made on the way. False,
// at the first piece that piece_of gives up on, when there is no key to hash.
template <typename PieceOf>
inline bool HashOfPieces(const char* p, std::size_t n, PieceOf piece_of, std::uint32_t& hash) {
  std::uint64_t h = n;
  std::uint64_t piece;
  for (; n > 8; p += 8, n -= 8) {
    if (!piece_of(Load64(p), piece)) return false;
    h = (h ^ piece) * kGolden;
  }
  if (!piece_of(TailOf(p, n), piece)) return false;
  hash = HashOfLastPiece(h, piece);
  return true;
}

inline KeyQuestion AskFor(std::string_view key) {
  if (key.empty()) return {0, false};  // the hash of no piece: the product of length 0
  std::uint64_t low = 0;
  std::uint32_t hash = 0;
  HashOfPieces(key.data(), key.size(), [&low](std::uint64_t w, std::uint64_t& piece) {
    low |= BytesBelow(w, ';' + 1);
    piece = w;
    return true;
  }, hash);
  return {hash, low != 0 && HoldsSeparator(key)};
}

// The key of the 8 bytes of w (KeyCharOf of each: the lower-case ASCII letters upper-cased) in
// piece, when none of them may be a byte that WordKey drops or a TAB or ";": false when one may
// be (every byte below ";" and the underscore). Each byte is taken on its own: a sum of its low
// seven bits that cannot carry tells whether they lie from a to z.
inline bool KeyOfPiece(std::uint64_t w, std::uint64_t& piece) {
  if ((BytesBelow(w, ';' + 1) | BytesBelow(w ^ kEveryByte * '_', 1)) != 0) return false;
  const std::uint64_t low7 = w & ~kHighBits;
  const std::uint64_t from_a = low7 + kEveryByte * (0x80 - 'a');
  const std::uint64_t past_z = low7 + kEveryByte * (0x7F - 'z');
  piece = w ^ (((from_a ^ past_z) & ~w & kHighBits) >> 2);
  return true;
}

// The first TAB or ";" at or after k in text, or text.size().
std::size_t KeyEnd(std::string_view text, std::size_t k) {
  if constexpr (std::endian::native == std::endian::little) {
    // The lowest flagged byte of a word is the first in the text (the bytes above it may be
    // flagged falsely).
    for (; k + 8 <= text.size(); k += 8) {
      const std::uint64_t w = Load64(text.data() + k);
      const std::uint64_t found =
          BytesBelow(w ^ (kEveryByte * '\t'), 1) | BytesBelow(w ^ (kEveryByte * ';'), 1);
      if (found != 0) return k + static_cast<std::size_t>(std::countr_zero(found)) / 8;
    }
  }
  while (k < text.size() && text[k] != '\t' && text[k] != ';') ++k;
  return k;
}

struct Indexes {
  const WordLists* Lists = nullptr;       // the installed lists these indexes describe
  std::array<std::string_view, 3> Installed;  // Lists->Lists, at hand for every question
  // Each list up to its first NUL once Cut says so: the cut is made when the list is first
  // read, so that a program that never reads a list (a look-up of a base form) never reads
  // it through to find its NUL.
  std::array<std::string_view, 3> Texts;
  std::array<bool, 3> Cut{};
  std::string_view StemText;
  bool StemCut = false;
  std::array<std::unique_ptr<KeyIndex>, 3> Keys;
  std::array<std::unique_ptr<ValueIndex>, 3> Values;
  std::unique_ptr<StemIndex> Stems;
  std::array<int, 3> KeyQuestions{}, ValueQuestions{};
  int StemQuestions = 0;
};

// Never destroyed, like the slot of the lists it describes (the union does not destroy its
// member), and made before the program runs (constinit): every question reads it without a
// test of whether it has been made yet.
union IndexesSlot {
  Indexes Value;
  constexpr IndexesSlot() : Value() {}
  ~IndexesSlot() {}
};
constinit IndexesSlot active_indexes;

inline Indexes& ActiveIndexes() { return active_indexes.Value; }

void ResetIndexes(const WordLists& lists) {
  Indexes& x = ActiveIndexes();
  x = Indexes{};
  x.Lists = &lists;
  for (std::size_t i = 0; i < 3; ++i) {
    x.Installed[i] = lists.Lists[i];
    x.Texts[i] = lists.Lists[i];
    x.Cut[i] = lists.CutAtNul;
  }
  x.StemText = lists.ErEstStems;
  x.StemCut = lists.CutAtNul;
}

// The text of installed list i up to its first NUL.
std::string_view InstalledText(Indexes& x, int i) {
  const auto k = static_cast<std::size_t>(i);
  if (!x.Cut[k]) {
    x.Texts[k] = Text(x.Texts[k]);
    x.Cut[k] = true;
  }
  return x.Texts[k];
}

// The installed ErEstStems up to its first NUL.
std::string_view InstalledStems() {
  Indexes& x = ActiveIndexes();
  if (!x.StemCut) {
    x.StemText = Text(x.StemText);
    x.StemCut = true;
  }
  return x.StemText;
}

// A list as the operations read it: which installed list it is (0..2, or -1 for any other
// text), and its text up to its first NUL, found without a scan for an installed list.
struct ListText {
  int Installed;
  std::string_view Text;
};

ListText Resolve(Indexes& x, std::string_view list) {
  if (x.Lists != nullptr) {
    for (std::size_t i = 0; i < 3; ++i) {
      if (list.data() == x.Installed[i].data() && list.size() == x.Installed[i].size())
        return {static_cast<int>(i), InstalledText(x, static_cast<int>(i))};
    }
  }
  return {-1, Text(list)};
}

std::string_view TextOf(std::string_view list) { return Resolve(ActiveIndexes(), list).Text; }

// Equality of two short texts, compared here rather than by a library call.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The order of the key index: byte by byte as unsigned values, a prefix first (the order of
// std::string_view, compared here without a library call: keys are a few letters long).
bool KeyLess(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
  return a.size() < b.size();
}

// Counts a question of list i that has no key index yet, and builds the index once the list
// has been asked enough; returns it, or nullptr while the questions are still answered by scans.
const KeyIndex* CountKeyQuestion(Indexes& x, int i) {
  std::unique_ptr<KeyIndex>& slot = x.Keys[static_cast<std::size_t>(i)];
  const int before_index = x.Lists->SortedByKey ? kSortedSearches : kKeyScans;
  if (++x.KeyQuestions[static_cast<std::size_t>(i)] <= before_index) return nullptr;
  const std::string_view text = InstalledText(x, i);
  auto index = std::make_unique<KeyIndex>();
  std::vector<KeyEntry>& entries = index->Entries;
  std::vector<std::uint32_t> hashes;  // of each entry's key, for the table
  entries.reserve(text.size() / 16);
  hashes.reserve(text.size() / 16);
  // An entry begins after each ";", and its key ends at its first TAB unless a ";" comes
  // first. Keys are short: after each ";" a few bytes are looked at, then the next ";" is found.
  for (std::size_t semi = text.find(';'); semi != std::string_view::npos;) {
    const std::size_t start = semi + 1;
    const std::size_t k = KeyEnd(text, start);
    if (k < text.size() && text[k] == '\t') {
      semi = text.find(';', k);
      if (k - start <= kMaxIndexedKey) {
        // EntryValue reads the entry's first kMaxEntryLength bytes up to its ";": the value is
        // what of them follows the TAB.
        const std::size_t end =
            std::min(semi == std::string_view::npos ? text.size() : semi, start + kMaxEntryLength);
        entries.push_back({static_cast<std::uint32_t>(start), 0,
                           static_cast<std::uint16_t>(k - start),
                           static_cast<std::uint8_t>(end > k ? end - k - 1 : 0)});
        hashes.push_back(AskFor(text.substr(start, k - start)).Hash);
      }
    } else {
      semi = k < text.size() ? k : std::string_view::npos;
    }
  }
  std::size_t size = 16;
  while (size < 2 * entries.size()) size *= 2;
  index->Table.assign(size, 0);
  index->Mask = size - 1;
  index->IndexMask = static_cast<std::uint32_t>(
      (std::uint64_t{1} << std::bit_width(static_cast<std::uint64_t>(entries.size()))) - 1);
  // From the last entry to the first: the slot of a key ends up with its first entry, and each
  // entry is linked to the next one of its key, whatever the order of the list.
  auto key_of = [text](const KeyEntry& e) { return text.substr(e.Start, e.KeyLength); };
  for (std::size_t e = entries.size(); e-- > 0;) {
    const std::uint32_t hash = hashes[e];
    const std::uint32_t tagged = (hash & ~index->IndexMask) | static_cast<std::uint32_t>(e + 1);
    for (std::size_t h = hash & index->Mask;; h = (h + 1) & index->Mask) {
      std::uint32_t& slot = index->Table[h];
      if (slot == 0) {
        slot = tagged;
        break;
      }
      const std::size_t later = (slot & index->IndexMask) - 1;
      if ((slot & ~index->IndexMask) == (hash & ~index->IndexMask) &&
          SameText(key_of(entries[later]), key_of(entries[e]))) {
        entries[e].Next = static_cast<std::uint32_t>(later - e);
        slot = tagged;
        break;
      }
    }
  }
  slot = std::move(index);
  return slot.get();
}

// The key index of list i, or nullptr while its questions are still answered by scans.
inline const KeyIndex* KeysOf(Indexes& x, int i) {
  const KeyIndex* index = x.Keys[static_cast<std::size_t>(i)].get();
  return index != nullptr ? index : CountKeyQuestion(x, i);
}

// The value index of list i, or nullptr while its questions are still answered by scans.
const ValueIndex* ValuesOf(Indexes& x, int i) {
  std::unique_ptr<ValueIndex>& slot = x.Values[static_cast<std::size_t>(i)];
  if (slot) return slot.get();
  if (++x.ValueQuestions[static_cast<std::size_t>(i)] <= kValueScans) return nullptr;
  const std::string_view text = InstalledText(x, i);
  auto index = std::make_unique<ValueIndex>();
  index->Entries.reserve(text.size() / 12);
  // Entry by entry (each runs to its ";", the first one from the start of the text): a value
  // runs from the entry's last TAB to the ";".
  for (std::size_t entry = 0; entry < text.size();) {
    const std::size_t semi = text.find(';', entry);
    if (semi == std::string_view::npos) break;
    const std::string_view piece = text.substr(entry, semi - entry);
    const std::size_t tab = piece.rfind('\t');
    if (tab != std::string_view::npos) {
      const std::string_view value = piece.substr(tab + 1);
      index->Entries.push_back({HashOf(value), static_cast<std::uint32_t>(entry + tab + 1),
                                static_cast<std::uint32_t>(value.size()),
                                static_cast<std::uint32_t>(entry)});
    }
    entry = semi + 1;
  }
  std::sort(index->Entries.begin(), index->Entries.end(),
            [](const ValueEntry& a, const ValueEntry& b) {
              return a.Hash != b.Hash ? a.Hash < b.Hash : a.Start < b.Start;
            });
  slot = std::move(index);
  return slot.get();
}

// The stem index, or nullptr while its questions are still answered by scans (and for a stem
// text too long for the positions the index keeps).
const StemIndex* StemsOf() {
  Indexes& x = ActiveIndexes();
  if (x.Stems) return x.Stems.get();
  const std::string_view text = InstalledStems();
  if (text.size() >= kMaxStemTextForIndex || ++x.StemQuestions <= kStemScans) return nullptr;
  auto ending_of = [text](std::uint32_t e) { return text.substr(e & 0xFFFFFF, e >> 24); };
  std::vector<std::uint32_t> endings;
  std::size_t begin = 0;
  for (std::size_t semi = text.find(';'); semi != std::string_view::npos;
       begin = semi + 1, semi = text.find(';', begin)) {
    for (std::size_t n = 1; n <= std::min(semi - begin, kMaxEntryLength); ++n)
      endings.push_back(static_cast<std::uint32_t>(semi - n) | static_cast<std::uint32_t>(n) << 24);
  }
  std::sort(endings.begin(), endings.end(), [&](std::uint32_t a, std::uint32_t b) {
    return KeyLess(ending_of(a), ending_of(b));
  });
  endings.erase(std::unique(endings.begin(), endings.end(),
                            [&](std::uint32_t a, std::uint32_t b) {
                              return ending_of(a) == ending_of(b);
                            }),
                endings.end());
  auto index = std::make_unique<StemIndex>();
  std::size_t size = 16;
  while (size < 2 * endings.size()) size *= 2;
  index->Table.assign(size, 0);
  index->Mask = size - 1;
  for (const std::uint32_t e : endings) {
    std::size_t h = AskFor(ending_of(e)).Hash & index->Mask;
    while (index->Table[h] != 0) h = (h + 1) & index->Mask;
    index->Table[h] = e;
  }
  x.Stems = std::move(index);
  return x.Stems.get();
}

// FindEntry in a text whose entries are in key order: a binary search over the text's
// entries (each found from any of its bytes by the ";" before it), then a walk over the
// entries of the key to the first one after start. No index is built, so a program that asks
// a few questions of a large list pays only for those.
std::size_t FindSorted(std::string_view text, std::string_view key, std::size_t start) {
  // The key of the entry starting at s, whatever its length (the scan finds a key of any
  // length), and the start of the next entry.
  auto key_at = [text](std::size_t s) {
    std::size_t end = s;
    while (end < text.size() && text[end] != '\t' && text[end] != ';') ++end;
    return text.substr(s, end - s);
  };
  auto next = [text](std::size_t s) {
    const std::size_t semi = text.find(';', s);
    return semi == std::string_view::npos ? text.size() : semi + 1;
  };
  if (text.empty() || text[0] != ';') return kNoEntry;
  // lo and hi are entry starts (or the end of the text); the first entry whose key is not
  // less than key lies in [lo, hi].
  std::size_t lo = 1, hi = text.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const std::size_t s = text.rfind(';', mid - 1) + 1;  // lo <= s <= mid
    if (KeyLess(key_at(s), key))
      lo = next(s);
    else
      hi = s;
  }
  for (std::size_t s = lo; s < text.size() && key_at(s) == key; s = next(s)) {
    // A matching key ends at its TAB; one cut by the entry's ";" or its length is no match.
    if (s + key.size() >= text.size() || text[s + key.size()] != '\t') continue;
    if (s > start) return s;
  }
  return kNoEntry;
}

// The first entry of a key of length bytes (whose hash is hash) in a key index, told by
// is_key(first byte of an entry's key, which has that length), or nullptr; the others follow it
// by their links, in ascending position.
template <typename IsKey>
inline const KeyEntry* FirstOfKeyWhere(const KeyIndex& index, const char* text,
                                       std::size_t length, std::uint32_t hash, IsKey is_key) {
  const std::uint32_t tag = hash & ~index.IndexMask;
  for (std::size_t h = hash & index.Mask;; h = (h + 1) & index.Mask) {
    const std::uint32_t slot = index.Table[h];
    if (slot == 0) return nullptr;
    if ((slot & ~index.IndexMask) != tag) continue;
    const KeyEntry& e = index.Entries[(slot & index.IndexMask) - 1];
    if (e.KeyLength == length && is_key(text + e.Start)) return &e;
  }
}

// The first entry of a key of 1 to 8 bytes, given as its TailOf piece (which holds every one of
// its bytes), in the key index of text: an entry's key of that length is the key when its own
// piece, read from the same places, is the same.
inline const KeyEntry* FirstOfPiece(const KeyIndex& index, const char* text, std::size_t length,
                                    std::uint32_t hash, std::uint64_t piece) {
  return FirstOfKeyWhere(index, text, length, hash, [piece, length](const char* entry_key) {
    return TailOf(entry_key, length) == piece;
  });
}

// The first entry of key (whose hash is hash) in the key index of text, or nullptr.
inline const KeyEntry* FirstOfKey(const KeyIndex& index, std::string_view text, std::string_view key,
                           std::uint32_t hash) {
  return FirstOfKeyWhere(index, text.data(), key.size(), hash, [key](const char* entry_key) {
    return SameText(std::string_view(entry_key, key.size()), key);
  });
}

// FindEntry through the key index of text: the pattern ";" + key + TAB found at or after
// start is an entry at or after start + 1 whose text up to its first TAB is the key.
std::size_t FindIndexed(const KeyIndex& index, std::string_view text, std::string_view key,
                        std::uint32_t hash, std::size_t start) {
  for (const KeyEntry* e = FirstOfKey(index, text, key, hash); e != nullptr;
       e = e->Next != 0 ? e + e->Next : nullptr)
    if (e->Start > start) return e->Start;
  return kNoEntry;
}

// FindEntry without the key index: a list in key order by a search of its text, any other
// text (and a key holding a ";" or TAB, which no entry's key holds) by a scan for the pattern.
std::size_t FindUnindexed(const Indexes& x, int installed, std::string_view text,
                          std::string_view key, std::size_t start) {
  if (start >= text.size()) return kNoEntry;
  if (installed >= 0 && x.Lists != nullptr && x.Lists->SortedByKey && !HoldsSeparator(key))
    return FindSorted(text, key, start);
  std::string pattern;
  pattern.reserve(key.size() + 2);
  pattern += ';';
  pattern += key;
  pattern += '\t';
  std::size_t at = text.find(pattern, start);
  return at == std::string_view::npos ? kNoEntry : at + 1;
}

// EntryValue in the text of a list.
std::string_view ValueAt(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return {};
  std::string_view piece = text.substr(pos, kMaxEntryLength);
  piece = piece.substr(0, piece.find(';'));
  std::size_t tab = piece.find('\t');
  if (tab == std::string_view::npos) return {};  // damaged entry: no value
  return piece.substr(tab + 1);
}

}  // namespace

std::shared_ptr<WordLists> WordLists::FromTexts(std::array<std::string, 3> lists,
                                                std::string stems) {
  struct Texts {
    std::array<std::string, 3> Lists;
    std::string Stems;
  };
  auto texts = std::make_shared<Texts>(Texts{std::move(lists), std::move(stems)});
  auto result = std::make_shared<WordLists>();
  for (std::size_t i = 0; i < 3; ++i) result->Lists[i] = texts->Lists[i];
  result->ErEstStems = texts->Stems;
  result->Storage = std::move(texts);
  return result;
}

const WordLists& ActiveWordLists() { return *ActiveSlot(); }

std::string_view ReadableText(std::string_view list) { return TextOf(list); }

void InstallWordLists(std::shared_ptr<const WordLists> lists) {
  ActiveSlot() = lists ? std::move(lists) : EmptyLists();
  ResetIndexes(*ActiveSlot());
}

std::size_t FindEntry(std::string_view list, std::string_view key, std::size_t start) {
  Indexes& x = ActiveIndexes();
  const auto [installed, text] = Resolve(x, list);
  if (start >= text.size()) return kNoEntry;
  if (installed >= 0 && key.size() <= kMaxIndexedKey) {
    const KeyQuestion question = AskFor(key);
    if (!question.HoldsSeparator) {
      if (const KeyIndex* index = KeysOf(x, installed))
        return FindIndexed(*index, text, key, question.Hash, start);
    }
  }
  return FindUnindexed(x, installed, text, key, start);
}

KeyEntries::KeyEntries(IrregularList which, std::string_view key)
    : key_(key), list_(static_cast<int>(which)) {
  const Indexes& x = ActiveIndexes();
  // Once the index is built (and the text cut at its NUL), most questions end here.
  if (const KeyIndex* index = x.Keys[static_cast<std::size_t>(list_)].get();
      index != nullptr && key.size() <= kMaxIndexedKey) {
    const KeyQuestion question = AskFor(key);
    if (!question.HoldsSeparator) {
      text_ = x.Texts[static_cast<std::size_t>(list_)];
      from_index_ = true;
      indexed_ = FirstOfKey(*index, text_, key, question.Hash);
      return;
    }
  }
  StartWithoutIndex();
}

// Kept out of the constructor, whose questions it would slow down by the registers its paths
// need.
[[gnu::noinline]] void KeyEntries::StartWithoutIndex() {
  Indexes& x = ActiveIndexes();
  text_ = InstalledText(x, list_);
  if (text_.empty() || key_.size() > kMaxIndexedKey) return;
  const KeyQuestion question = AskFor(key_);
  if (question.HoldsSeparator) return;
  if (const KeyIndex* index = KeysOf(x, list_)) {
    from_index_ = true;
    indexed_ = FirstOfKey(*index, text_, key_, question.Hash);
  }
}

bool KeyEntries::AskWithWord(IrregularList which, std::string_view word) {
  const Indexes& x = ActiveIndexes();
  const auto i = static_cast<std::size_t>(which);
  const KeyIndex* index = x.Keys[i].get();
  const std::size_t n = word.size();
  if (index == nullptr || n - 1 >= kMaxIndexedKey) return false;  // also for n == 0
  // Given up when the key may not be the word upper-cased. Most words are one piece.
  if (n <= 8) {
    std::uint64_t piece;
    if (!KeyOfPiece(TailOf(word.data(), n), piece)) return false;
    list_ = static_cast<int>(i);
    text_ = x.Texts[i];
    from_index_ = true;
    indexed_ = FirstOfPiece(*index, text_.data(), n, HashOfLastPiece(n, piece), piece);
    return true;
  }
  return AskWithLongWord(which, word);
}

// AskWithWord for a word of more than one piece, kept out of it: the questions of words of one
// piece, most of them, then carry none of the registers and calls of the longer ones.
[[gnu::noinline]] bool KeyEntries::AskWithLongWord(IrregularList which, std::string_view word) {
  std::uint32_t hash;
  if (!HashOfPieces(word.data(), word.size(), KeyOfPiece, hash)) return false;
  const auto i = static_cast<std::size_t>(which);
  list_ = static_cast<int>(i);
  text_ = ActiveIndexes().Texts[i];
  from_index_ = true;
  indexed_ = FirstOfKeyWhere(*ActiveIndexes().Keys[i], text_.data(), word.size(), hash,
                             [word](const char* entry_key) {
                               for (std::size_t k = 0; k < word.size(); ++k)
                                 if (entry_key[k] != KeyCharOf(word[k])) return false;
                               return true;
                             });
  return true;
}

bool KeyEntries::Advance() {
  if (from_index_) {
    if (indexed_ == nullptr) return false;
    const KeyEntry& e = *indexed_;
    position_ = e.Start;
    // The index holds entries of text_ only, and each one's value within it.
    value_ = std::string_view(text_.data() + e.Start + e.KeyLength + 1, e.ValueLength);
    indexed_ = e.Next != 0 ? &e + e.Next : nullptr;
    return true;
  }
  if (started_ && position_ == kNoEntry) return false;
  position_ = FindUnindexed(ActiveIndexes(), list_, text_, key_, started_ ? position_ + 1 : 0);
  started_ = true;
  if (position_ == kNoEntry) return false;
  value_ = ValueAt(text_, position_);
  return true;
}

std::size_t FindEntryByValue(std::string_view list, std::string_view word) {
  Indexes& x = ActiveIndexes();
  const auto [installed, text] = Resolve(x, list);
  if (installed >= 0 && !HoldsSeparator(word)) {
    if (const ValueIndex* index = ValuesOf(x, installed)) {
      const std::uint32_t hash = HashOf(word);
      const auto& entries = index->Entries;
      auto at = std::lower_bound(entries.begin(), entries.end(), hash,
                                 [](const ValueEntry& e, std::uint32_t h) { return e.Hash < h; });
      for (; at != entries.end() && at->Hash == hash; ++at)
        if (text.substr(at->Start, at->Length) == word) return at->Entry;
      return kNoEntry;
    }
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

std::string_view EntryValue(std::string_view list, std::size_t pos) {
  return ValueAt(TextOf(list), pos);
}

std::string EntryKey(std::string_view list, std::size_t pos) {
  std::string_view text = TextOf(list);
  if (pos >= text.size()) return {};
  return KeyAt(text, StartIn(text, pos));
}

std::size_t EntryStart(std::string_view list, std::size_t pos) {
  std::string_view text = TextOf(list);
  if (pos >= text.size()) return kNoEntry;
  return StartIn(text, pos);
}

std::optional<std::string> PreviousEntryKey(std::string_view list, std::size_t pos) {
  std::string_view text = TextOf(list);
  // The first entry begins right after the leading ";" (position 1); nothing lies before it.
  if (pos <= 1 || pos > text.size()) return std::nullopt;
  // The previous entry ends with the ";" at pos - 1; its key is that of the character before.
  return KeyAt(text, StartIn(text, pos - 2));
}

std::size_t NextEntry(std::string_view list, std::size_t pos) {
  std::string_view text = TextOf(list);
  if (pos >= text.size()) return kNoEntry;
  std::size_t semi = text.find(';', pos);
  if (semi == std::string_view::npos || semi + 1 >= text.size()) return kNoEntry;
  return semi + 1;
}

bool HasErEstStem(std::string_view stem) {
  // An empty stem is no stem: the bare ";" would otherwise match any non-empty table.
  if (stem.empty()) return false;
  // A stem holding a ";" (or a TAB, which the index would answer as well) is left to the scan.
  if (const KeyQuestion question = AskFor(stem);
      !question.HoldsSeparator && stem.size() <= kMaxEntryLength) {
    if (const StemIndex* index = StemsOf()) {
      const std::string_view text = InstalledStems();
      for (std::size_t h = question.Hash & index->Mask; index->Table[h] != 0;
           h = (h + 1) & index->Mask) {
        const std::uint32_t e = index->Table[h];
        if (SameText(text.substr(e & 0xFFFFFF, e >> 24), stem)) return true;
      }
      return false;
    }
  }
  return HasErEstStemIn(InstalledStems(), stem);
}

bool HasErEstStemIn(std::string_view stems, std::string_view stem) {
  if (stem.empty()) return false;
  std::string_view text = Text(stems);
  std::string pattern;
  pattern.reserve(stem.size() + 1);
  pattern += stem;
  pattern += ';';
  return text.find(pattern) != std::string_view::npos;
}

}  // namespace tavimor
