#include "ui/string_list.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "ui/errors.h"

namespace ui {

namespace {

// ASCII letters folded to upper case, every other byte as it is; by table, as sorted lists
// compare every word they take in a few times.
const std::array<unsigned char, 256>& FoldTable() {
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c)
      t[static_cast<std::size_t>(c)] =
          static_cast<unsigned char>((c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c);
    return t;
  }();
  return table;
}

// Up to eight bytes from p (n of them), the first lowest, missing bytes as zero. Without a
// copy of a variable length: a few fixed loads that overlap, since a sort takes this of every
// entry and most words are short. Four to eight bytes, nearly every word, take one way (two
// loads of four, the second shifted over the first), so that the length decides no branch.
std::uint64_t LoadUpTo8(const char* p, std::size_t n) {
  std::uint64_t bytes = 0;
  if (n >= 4) {
    std::uint32_t first = 0, last = 0;  // bytes 0 to 3 and n - 4 to n - 1
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + n - 4, 4);
    bytes = first | (std::uint64_t{last} << (8 * (n - 4)));
  } else if (n > 0) {
    const auto byte = [p](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
    bytes = byte(0) | (byte(n / 2) << (8 * (n / 2))) | (byte(n - 1) << (8 * (n - 1)));
  }
  return bytes;
}

// The first eight bytes of s folded as Compare folds them, in a number that orders as they
// do (the first byte highest, missing bytes as zero).
std::uint64_t FoldedPrefix(std::string_view s) {
  // First byte lowest (the targets are little-endian).
  // The length capped at eight by a mask rather than by std::min, which the compiler may make
  // a branch: whether a word is longer than eight bytes differs from word to word.
  const std::size_t size = s.size();
  const std::size_t capped = size ^ ((size ^ 8) & (std::size_t{0} - std::size_t{size > 8}));
  std::uint64_t bytes = LoadUpTo8(s.data(), capped);
  // The bytes are folded eight at once: a byte from 'a' to 'z' loses 0x20, as in FoldTable.
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHigh = 0x8080808080808080;
  const std::uint64_t low7 = bytes & ~kHigh;
  const std::uint64_t from_a = low7 + kOnes * (0x80 - 'a');      // high bit: at least 'a'
  const std::uint64_t past_z = low7 + kOnes * (0x80 - 'z' - 1);  // high bit: past 'z'
  const std::uint64_t lower = from_a & ~past_z & ~bytes & kHigh;  // and not a byte of 0x80 up
  bytes -= lower >> 2;                                            // 0x80 >> 2 is 0x20
  // First byte highest.
#if defined(__GNUC__)
  return __builtin_bswap64(bytes);
#else
  std::uint64_t key = 0;
  for (int i = 0; i < 8; ++i) key = (key << 8) | ((bytes >> (8 * i)) & 0xFF);
  return key;
#endif
}

// The sort key of the entry at position: its first eight bytes folded, then its length (capped
// at kLongEntry) and its position in one number. Keys order as Compare orders their texts:
// a missing byte reads as zero, below every byte of a longer text, and of two texts whose
// eight bytes read the same the shorter comes first. Of two texts of eight bytes or fewer,
// the same prefix and length mean the same text; only two longer texts with the same first
// eight bytes need Compare, on the rest.
constexpr std::size_t kPrefixBytes = 8;
constexpr std::uint64_t kLongEntry = kPrefixBytes + 1;

SortEntry KeyOf(std::string_view s, std::uint32_t position) {
  const std::uint64_t length = std::min<std::uint64_t>(s.size(), kLongEntry);
  return {FoldedPrefix(s), length << 32 | position};
}

std::uint64_t LengthOf(const SortEntry& e) { return e.Rest >> 32; }

// Whether the texts of two long entries with the same prefix and length order as a before b;
// equal texts order by position.
bool LongTextBefore(const SortEntry& a, std::string_view text_a, const SortEntry& b,
                    std::string_view text_b) {
  const int c = StringList::Compare(text_a.substr(kPrefixBytes), text_b.substr(kPrefixBytes));
  return c != 0 ? c < 0 : a.Rest < b.Rest;
}

std::string OutOfBounds(int index) {
  return "List index out of bounds (" + std::to_string(index) + ")";
}

}  // namespace

int StringList::Compare(std::string_view a, std::string_view b) {
  const std::array<unsigned char, 256>& fold = FoldTable();
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char ca = fold[static_cast<unsigned char>(a[i])];
    const unsigned char cb = fold[static_cast<unsigned char>(b[i])];
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void StringList::MakeItems() const {
  if (items_made_) return;
  // Assigned into the strings held from before, which keep their room.
  items_.assign(views_.begin(), views_.end());
  items_made_ = true;
}

void StringList::BeginChange() {
  if (viewed_) {
    MakeItems();
    viewed_ = false;
    views_.clear();
  }
  views_made_ = false;
}

const std::vector<std::string_view>& StringList::Views() const {
  if (viewed_) return views_;
  Settle();
  if (!views_made_) {
    views_.assign(items_.begin(), items_.end());
    views_made_ = true;
  }
  return views_;
}

int StringList::Add(const std::string& s) {
  BeginChange();
  Settle();
  if (!sorted_) {
    items_.push_back(s);
    return Count() - 1;
  }
  // Lists are often filled in order (one sorted list copied into another): an entry after the
  // last one goes to the end without a search.
  if (items_.empty() || Compare(items_.back(), s) < 0) {
    items_.push_back(s);
    return Count() - 1;
  }
  // First entry not less than s; an equal one (ignoring case) keeps its place and s is dropped.
  auto it = std::lower_bound(items_.begin(), items_.end(), s,
                             [](const std::string& a, const std::string& b) {
                               return Compare(a, b) < 0;
                             });
  const int index = static_cast<int>(it - items_.begin());
  if (it != items_.end() && Compare(*it, s) == 0) return index;
  items_.insert(it, s);
  return index;
}

namespace {

// A list of up to 65,536 entries is sorted by keys of one number each: its first bytes folded,
// then its position in the last byte (a list of up to 256 entries, seven bytes of text) or the
// last two (six bytes of text). The sort compares numbers alone, and only entries whose first
// bytes read the same (mostly the same word, which a search's senses repeat) are then put in
// order by their texts. A longer list is sorted by keys of two numbers.
template <std::size_t kPositionBytes>
struct ShortKeys {
  static constexpr std::uint64_t kPosition = (std::uint64_t{1} << (8 * kPositionBytes)) - 1;
  static constexpr std::size_t kMostEntries = kPosition + 1;
  static constexpr std::size_t kTextBytes = 8 - kPositionBytes;
};

// The comparisons of Batcher's odd-even merge sort of n numbers: pairs of places whose numbers
// go into order, the lower first, one pair after the other. For an n that is no power of two,
// those of the next power of two that touch only places below n: the places past n would hold
// the largest number, which no comparison moves.
template <std::size_t n>
constexpr auto MergeSortPairs() {
  struct Pairs {
    std::array<std::uint8_t, 2 * n * n> at{};  // more than the pairs ever take
    std::size_t count = 0;
  } pairs;
  for (std::size_t p = 1; p < n; p <<= 1) {
    for (std::size_t k = p; k >= 1; k >>= 1) {
      for (std::size_t j = k % p; j + k < n; j += 2 * k) {
        for (std::size_t i = 0; i < k && i + j + k < n; ++i) {
          if ((i + j) / (2 * p) != (i + j + k) / (2 * p)) continue;
          pairs.at[2 * pairs.count] = static_cast<std::uint8_t>(i + j);
          pairs.at[2 * pairs.count + 1] = static_cast<std::uint8_t>(i + j + k);
          ++pairs.count;
        }
      }
    }
  }
  return pairs;
}

// numbers[0..n) of at most kSize into order by the fixed comparisons of a network, the places
// from n to kSize taken as the largest number and left holding it (which leaves the n smallest
// the numbers given): no comparison, nor the length of the run, decides a branch, so that the
// sort costs the same whatever the numbers. numbers has kSize places.
template <std::size_t kSize>
void SortByNetwork(std::uint64_t* numbers, std::size_t n) {
  static constexpr auto kPairs = MergeSortPairs<kSize>();
  std::uint64_t k[kSize];
  for (std::size_t i = 0; i < kSize; ++i) {
    const std::uint64_t number = numbers[i];
    k[i] = i < n ? number : ~std::uint64_t{0};
  }
  [&k]<std::size_t... c>(std::index_sequence<c...>) {
    const auto exchange = [&k](std::size_t x, std::size_t y) {
      const std::uint64_t a = k[x], b = k[y];
      k[x] = a < b ? a : b;
      k[y] = a < b ? b : a;
    };
    (exchange(kPairs.at[2 * c], kPairs.at[2 * c + 1]), ...);
  }(std::make_index_sequence<kPairs.count>{});
  for (std::size_t i = 0; i < kSize; ++i) numbers[i] = k[i];
}

// The sorted runs a[0..na) and b[0..nb) as one sorted run at out; which run gives the next
// number is chosen without a branch.
void MergeRuns(const std::uint64_t* a, std::size_t na, const std::uint64_t* b, std::size_t nb,
               std::uint64_t* out) {
  std::size_t i = 0, j = 0;
  while (i < na && j < nb) {
    const std::uint64_t x = a[i], y = b[j];
    const bool from_b = y < x;
    *out++ = from_b ? y : x;
    j += from_b;
    i += !from_b;
  }
  for (; i < na; ++i) *out++ = a[i];
  for (; j < nb; ++j) *out++ = b[j];
}

// The places past the numbers that SortNumbers takes as its own.
constexpr std::size_t kSortRun = 16;

// numbers[0..n) into ascending order; numbers has kSortRun places more, which the sort uses,
// and room n places. Sorting by comparisons
// that decide branches (std::sort) costs a mispredicted branch for nearly every number it
// moves, more than the comparisons themselves: runs of sixteen are sorted by a network and
// merged two by two, both without such branches.
void SortNumbers(std::uint64_t* numbers, std::size_t n, std::uint64_t* room) {
  constexpr std::size_t kRun = kSortRun;
  for (std::size_t at = 0; at < n; at += kRun) {
    const std::size_t m = std::min(kRun, n - at);
    // The smallest network that takes the run: a network of four takes 5 comparisons, of
    // eight 19, of twelve 42, of sixteen 63.
    if (m <= 4) {
      SortByNetwork<4>(numbers + at, m);
    } else if (m <= 8) {
      SortByNetwork<8>(numbers + at, m);
    } else if (m <= 12) {
      SortByNetwork<12>(numbers + at, m);
    } else {
      SortByNetwork<kRun>(numbers + at, m);
    }
  }
  std::uint64_t* from = numbers;
  std::uint64_t* to = room;
  for (std::size_t width = kRun; width < n; width *= 2) {
    for (std::size_t at = 0; at < n; at += 2 * width) {
      const std::size_t na = std::min(width, n - at);
      MergeRuns(from + at, na, from + at + na, std::min(width, n - at - na), to + at);
    }
    std::swap(from, to);
  }
  if (from != numbers) std::copy(from, from + n, numbers);
}

// As SortOnceIn below, for a list of at most Keys::kMostEntries entries.
template <typename Keys, typename Text>
void SortByShortKeys(std::vector<Text>& items, std::vector<std::uint64_t>& keys,
                     std::vector<Text>& sorted) {
  constexpr std::uint64_t kPosition = Keys::kPosition;
  constexpr std::size_t kTextBytes = Keys::kTextBytes;
  const std::size_t n = items.size();
  // The keys, and the places and room of their sort.
  if (keys.size() < 2 * n + kSortRun) keys.resize(2 * n + kSortRun);
  for (std::size_t i = 0; i < n; ++i) keys[i] = (FoldedPrefix(items[i]) & ~kPosition) | i;
  SortNumbers(keys.data(), n, keys.data() + n + kSortRun);
  // The keys and the entries through pointers of their own, which the stores into the sorted
  // list cannot change, rather than read anew from their vectors after every store.
  std::uint64_t* const key = keys.data();
  Text* const item = items.data();
  const auto text = [item](std::uint64_t k) -> std::string_view {
    return item[static_cast<std::size_t>(k & kPosition)];
  };
  // How two texts of one run order, as Compare orders them. Their first kTextBytes bytes read
  // the same, a missing byte as zero: where one text has that many bytes or fewer, the other is
  // it but for case, or it and NULs, so that the shorter comes first; only two longer texts
  // need more of their bytes compared.
  const auto order_in_run = [](std::string_view a, std::string_view b) {
    if (a.size() <= kTextBytes || b.size() <= kTextBytes)
      return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    return StringList::Compare(a.substr(kTextBytes), b.substr(kTextBytes));
  };
  // Within a run, texts in order, and equal texts in the order of their positions.
  const auto before_in_run = [&](std::uint64_t a, std::uint64_t b) {
    const int order = order_in_run(text(a), text(b));
    return order != 0 ? order < 0 : a < b;
  };
  // A run longer than this is sorted rather than put in order an entry at a time, which would
  // cost the square of its length (a list of names that begin alike, "genus ...").
  constexpr std::size_t kLongestInsertedRun = 8;
  sorted.clear();
  sorted.reserve(n);
  for (std::size_t i = 0; i < n;) {
    // Most entries begin unlike the next one: they go into the list as they are.
    if (i + 1 == n || ((key[i] ^ key[i + 1]) & ~kPosition) != 0) {
      sorted.push_back(std::move(item[static_cast<std::size_t>(key[i] & kPosition)]));
      ++i;
      continue;
    }
    // The run of entries whose first bytes read as those of entry i, in the order of their
    // positions: their texts put them in order, and of equal texts the first stays.
    std::size_t end = i + 1;
    while (end < n && (key[end] | kPosition) == (key[i] | kPosition)) ++end;
    if (end - i > kLongestInsertedRun) {
      std::sort(key + i, key + end, before_in_run);
    } else {
      for (std::size_t j = i + 1; j < end; ++j) {
        const std::uint64_t k = key[j];
        std::size_t at = j;
        for (; at > i && order_in_run(text(k), text(key[at - 1])) < 0; --at)
          key[at] = key[at - 1];
        key[at] = k;
      }
    }
    sorted.push_back(std::move(item[static_cast<std::size_t>(key[i] & kPosition)]));
    for (std::size_t j = i + 1; j < end; ++j) {
      // Equal texts lie together; the kept one was moved already.
      if (order_in_run(sorted.back(), text(key[j])) == 0) continue;
      sorted.push_back(std::move(item[static_cast<std::size_t>(key[j] & kPosition)]));
    }
    i = end;
  }
  items.swap(sorted);
  // Left empty, with its room: a copy of the list copies nothing of it.
  sorted.clear();
}

// items as a sorted list holds them after adding them one by one: sorted, and of entries equal
// but for case only the first. order, short_keys and sorted are room for the sort, which a list
// that sorts again and again keeps.
template <typename Text>
void SortOnceIn(std::vector<Text>& items, std::vector<SortEntry>& order,
                std::vector<std::uint64_t>& short_keys, std::vector<Text>& sorted) {
  // Already sorted without equals (one sorted list copied into another): nothing to do.
  const auto not_before = [](const Text& a, const Text& b) {
    return StringList::Compare(a, b) >= 0;
  };
  if (std::adjacent_find(items.begin(), items.end(), not_before) == items.end()) return;
  if (items.size() <= ShortKeys<1>::kMostEntries) {
    SortByShortKeys<ShortKeys<1>>(items, short_keys, sorted);
    return;
  }
  if (items.size() <= ShortKeys<2>::kMostEntries) {
    SortByShortKeys<ShortKeys<2>>(items, short_keys, sorted);
    return;
  }
  // The entries' keys are sorted rather than the strings, which then move once each. Each key
  // is taken once, and most comparisons need no more. Among entries equal but for case the
  // earlier position comes first, and the first of them stays: what adding them one by one
  // keeps.
  // The keys' room keeps its size from one sort to the next, so that it is not set twice.
  const std::size_t n = items.size();
  if (order.size() < n) order.resize(n);
  const auto order_end = order.begin() + static_cast<std::ptrdiff_t>(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = KeyOf(items[i], static_cast<std::uint32_t>(i));
  std::sort(order.begin(), order_end, [&items](const SortEntry& a, const SortEntry& b) {
    if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
    if (LengthOf(a) != kLongEntry || LengthOf(b) != kLongEntry) return a.Rest < b.Rest;
    return LongTextBefore(a, items[a.Position()], b, items[b.Position()]);
  });
  sorted.clear();
  sorted.reserve(items.size());
  const SortEntry* last = nullptr;
  for (auto it = order.begin(); it != order_end; ++it) {
    const SortEntry& e = *it;
    // Equal entries lie together; the kept one was moved already, its key was not.
    if (last != nullptr && last->Prefix == e.Prefix && LengthOf(*last) == LengthOf(e) &&
        (LengthOf(e) != kLongEntry ||
         StringList::Compare(std::string_view(sorted.back()).substr(kPrefixBytes),
                             std::string_view(items[e.Position()]).substr(kPrefixBytes)) == 0))
      continue;
    sorted.push_back(std::move(items[e.Position()]));
    last = &e;
  }
  items.swap(sorted);
  // Left empty, with its room: a copy of the list copies nothing of it.
  sorted.clear();
}

template <typename Text>
void SortOnceIn(std::vector<Text>& items) {
  std::vector<SortEntry> order;
  std::vector<std::uint64_t> short_keys;
  std::vector<Text> sorted;
  SortOnceIn(items, order, short_keys, sorted);
}

}  // namespace

void StringList::SortOnce(std::vector<std::string>& items) { SortOnceIn(items); }
void StringList::SortOnce(std::vector<std::string_view>& items) { SortOnceIn(items); }

void StringList::Merge() const {
  // The buffers change places rather than being given up, so that a list filled and cleared
  // again and again (a search's synonyms) keeps their room.
  SortOnce(pending_);
  if (items_.empty()) {
    items_.swap(pending_);
    pending_.clear();
    return;
  }
  // An entry the list holds already keeps its place; an equal newcomer is dropped.
  std::vector<std::string>& added = pending_;
  std::vector<std::string> merged;
  merged.reserve(items_.size() + added.size());
  std::size_t i = 0, j = 0;
  while (i < items_.size() && j < added.size()) {
    const int order = Compare(items_[i], added[j]);
    if (order <= 0) {
      if (order == 0) ++j;
      merged.push_back(std::move(items_[i++]));
    } else {
      merged.push_back(std::move(added[j++]));
    }
  }
  for (; i < items_.size(); ++i) merged.push_back(std::move(items_[i]));
  for (; j < added.size(); ++j) merged.push_back(std::move(added[j]));
  items_ = std::move(merged);
  pending_.clear();
}

void StringList::AddStrings(const std::vector<std::string>& items) {
  BeginChange();
  if (!sorted_) {
    // items may be this list's own Items().
    const std::vector<std::string> copy = items;
    items_.insert(items_.end(), copy.begin(), copy.end());
    return;
  }
  pending_.insert(pending_.end(), items.begin(), items.end());
}

void StringList::Assign(const std::vector<std::string>& items) {
  BeginChange();
  // The list's own entries (its Items()) read as the list would after taking them anew, and
  // entries taken in since are given up, as for any other assignment.
  if (&items == &items_) {
    pending_.clear();
    return;
  }
  // The entries are copied into the strings the list holds, keeping their room.
  if (sorted_) {
    items_.clear();
    pending_.assign(items.begin(), items.end());
  } else {
    pending_.clear();
    items_.assign(items.begin(), items.end());
  }
}

void StringList::AssignViews(std::vector<std::string_view>& views) {
  // The strings held are kept, for the room of those that Items() may make.
  pending_.clear();
  if (sorted_) SortOnceIn(views, sort_order_, short_keys_, sorted_views_);
  views_.swap(views);
  viewed_ = true;
  items_made_ = false;
}

const std::string& StringList::operator[](int index) const {
  if (index < 0 || index >= Count()) throw EListError(OutOfBounds(index));
  return Items()[static_cast<std::size_t>(index)];
}

namespace {

template <typename Text>
int IndexIn(const std::vector<Text>& items, bool sorted, std::string_view s) {
  if (sorted) {
    auto it = std::lower_bound(items.begin(), items.end(), s,
                               [](const Text& a, std::string_view b) {
                                 return StringList::Compare(a, b) < 0;
                               });
    if (it != items.end() && StringList::Compare(*it, s) == 0)
      return static_cast<int>(it - items.begin());
    return -1;
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (StringList::Compare(items[i], s) == 0) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

int StringList::IndexOf(std::string_view s) const {
  if (viewed_) return IndexIn(views_, sorted_, s);
  Settle();
  return IndexIn(items_, sorted_, s);
}

void StringList::Delete(int index) {
  BeginChange();
  Settle();
  if (index < 0 || index >= Count()) throw EListError(OutOfBounds(index));
  items_.erase(items_.begin() + index);
}

}  // namespace ui
