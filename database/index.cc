#include "database/index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "database/coding.h"
#include "database/errors.h"
#include "database/key_compression.h"
#include "database/pair_scan.h"
#include "morphology/base_candidates.h"
#include "morphology/word_key.h"

namespace tavimor {

namespace {

// A damaged index may hold "O", "W" and "B" items that lead back to themselves, or fan out to
// many others. These bounds keep such an index from recursing without end: a chain of
// inflection items deeper than kMaxChainDepth, or one that comes back to a key already on it,
// is not followed; and one top-level lookup makes at most kMaxLookupsPerSearch lookups in all.
// Well-formed entries need a chain of one or two and a few dozen lookups at most.
constexpr std::size_t kMaxChainDepth = kMaxInflectionChain;
constexpr int kMaxLookupsPerSearch = 512;
// Buckets kept during one open search; a search touches a handful of prefixes, so the cache
// never evicts in practice (the bound only limits memory for a damaged index).
constexpr std::size_t kMaxCachedBuckets = 32;
// Room of the buckets of searches before kept for the next (a search reads one to three
// buckets), made in sizes of powers of two from kLeastRoom on.
constexpr std::size_t kSpareRooms = 4;
constexpr std::uint32_t kLeastRoom = 4096;

int CountOf(std::string_view text, char c) {
  return static_cast<int>(std::count(text.begin(), text.end(), c));
}

// Whether a verb form whose working word does not end in "s" is still the -s form of its base:
// one or two "S" more (or fewer) than the base as stored, as many "D", and not much longer.
bool LooksLikeSForm(std::string_view key, std::string_view base) {
  const int s_diff = std::abs(CountOf(key, 'S') - CountOf(base, 'S'));
  return (s_diff == 1 || s_diff == 2) && CountOf(key, 'D') == CountOf(base, 'D') &&
         static_cast<long>(key.size()) - static_cast<long>(base.size()) < 4;
}

// What the letter of a part-of-speech item says (kSingleSenseItems, kMultiSenseItems): the
// slot of its part of speech, and whether a count follows; Slot -1 for every other byte.
struct SenseItem {
  std::int8_t Slot = -1;
  bool Multi = false;
};
constexpr std::array<SenseItem, 256> kSenseItems = [] {
  std::array<SenseItem, 256> items{};
  for (std::size_t i = 0; i < kPosCount; ++i) {
    items[static_cast<std::uint8_t>(kSingleSenseItems[i])] = {static_cast<std::int8_t>(i), false};
    items[static_cast<std::uint8_t>(kMultiSenseItems[i])] = {static_cast<std::int8_t>(i), true};
  }
  return items;
}();

std::string_view CutToKeyLength(std::string_view text) { return text.substr(0, kMaxKeyLength); }

// Whether word holds "ing", its letters in either case: an inflection item reads the looked-up
// word so, which it has no need to lower-case for it.
bool HoldsIng(std::string_view word) {
  for (std::size_t i = 0; i + 3 <= word.size(); ++i)
    if (AsciiLower(word[i]) == 'i' && AsciiLower(word[i + 1]) == 'n' &&
        AsciiLower(word[i + 2]) == 'g')
      return true;
  return false;
}

// What an inflection item or a fallback stage puts into a slot: the senses and the headword of
// the slot from which another word's lookup filled, as a form of kind of that word, which is no
// other word's form (as from may say). Only the senses the slot holds are copied: the offsets
// past SenseCount are never read (a whole slot is about 420 bytes).
void TakeSenses(const PosSenses& from, InflectionKind kind, PosSenses& to) {
  to.SenseCount = from.SenseCount;
  to.BaseKey = from.BaseKey;
  if (!from.Empty())
    std::copy_n(from.SenseOffsets.begin(), from.SenseCount, to.SenseOffsets.begin());
  to.Inflection = kind;
  to.ForgetFormOf();
}

// Reads the layout trailer at the end of the file, if there is one. Raises FormatError with
// the reason when the trailer is present but unusable.
DatabaseLayout ReadLayout(FileStream& in, std::uint64_t size, const std::string& path) {
  auto bad = [&](const std::string& why) {
    return FormatError("The index file " + path + " is damaged: " + why);
  };
  if (size < 8) return kClassicLayout;
  std::uint8_t tail[8];
  in.Seek(size - 8);
  in.ReadExact(tail, 8);
  if (std::string_view(reinterpret_cast<const char*>(tail + 4), 4) != kTrailerMagic)
    return kClassicLayout;

  const std::uint16_t version = DecodeFixed16(tail);
  const std::uint16_t trailer_size = DecodeFixed16(tail + 2);
  if (version != kTrailerVersion)
    throw bad("its layout trailer has version " + std::to_string(version) +
              ", which this program cannot read");
  if (trailer_size != kTrailerSize)
    throw bad("its layout trailer gives a size of " + std::to_string(trailer_size) +
              " bytes instead of " + std::to_string(kTrailerSize));
  if (trailer_size > size) throw bad("its layout trailer is longer than the file");

  std::uint8_t t[kTrailerSize];
  in.Seek(size - trailer_size);
  in.ReadExact(t, trailer_size);
  if (std::string_view(reinterpret_cast<const char*>(t), 4) != kTrailerMagic)
    throw bad("its layout trailer does not begin with its magic bytes");

  const DatabaseLayout layout = DecodeTrailer(t);

  if (layout.ListStart < kPrefixTableSize)
    throw bad("its word lists would begin inside the prefix table (offset " +
              std::to_string(layout.ListStart) + ")");
  if (layout.ListsEnd() > size - trailer_size)
    throw bad("its word lists would end at offset " + std::to_string(layout.ListsEnd()) +
              ", past the " + std::to_string(size - trailer_size) +
              " bytes before the layout trailer");
  if (layout.PosSectionStart[0] != 0)
    throw bad("its noun section of the data file does not begin at offset 0");
  for (int i = 1; i < kPosCount; ++i)
    if (layout.PosSectionStart[i] < layout.PosSectionStart[i - 1])
      throw bad("its data-file sections are not in ascending order");
  return layout;
}

// A list as the morphology reads it: what the file holds, up to the first NUL (a list that is
// shorter than its room in the file is padded with NULs).
std::string_view ListText(std::string_view bytes) {
  const std::size_t nul = bytes.find('\0');
  return nul == std::string_view::npos ? bytes : bytes.substr(0, nul);
}

}  // namespace

namespace {

using pair_scan::ScanPairs;

// Whether the size bytes at a and b are the same. The lookup compares a few bytes at a time (an
// entry head, mostly where its first bytes already differ): inline, not a call of memcmp.
bool SameBytes(const char* a, const char* b, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Whether the bytes of a pattern after its first two, rest[0, size), stand at a: its last byte
// first. A pattern of the lookup ends an entry head (kTailEnd), and the heads met before the
// wanted one begin as it does (a bucket's entries mostly stand in key order: walk, walkabout,
// walked ... walking), so that they differ from it rarely in their first bytes and mostly in
// the byte where its head ends.
bool RestMatches(const char* a, const char* rest, std::size_t size) {
  return size == 0 || (a[size - 1] == rest[size - 1] && SameBytes(a, rest, size - 1));
}

}  // namespace

std::size_t FindInBucket(std::string_view bucket, std::string_view pattern) {
  const std::size_t length = bucket.size(), size = pattern.size();
  if (length <= size || size < 2) return std::string_view::npos;
  const char* const data = bucket.data();
  return ScanPairs(data, 0, length - size, pattern[0], pattern[1],
                   [&](std::uint64_t places, std::size_t at) {
                     return pair_scan::FirstOf(places, at, [&](std::size_t i) {
                       return RestMatches(data + i + 2, pattern.data() + 2, size - 2);
                     });
                   });
}

std::size_t PairPlaces::Find(std::string_view bucket, std::string_view pattern) {
  const std::size_t length = bucket.size(), size = pattern.size();
  if (length <= size || size < 2) return std::string_view::npos;
  const std::size_t last = length - size;  // the last position a match may begin at
  const char* const data = bucket.data();
  const char* const rest = pattern.data() + 2;
  const std::size_t rest_size = size - 2;
  auto rest_matches = [data, rest, rest_size](std::size_t i) {
    return RestMatches(data + i + 2, rest, rest_size);
  };
  for (std::size_t k = 0; k < count_; ++k) {
    const std::size_t i = places_[k];
    if (i > last) return std::string_view::npos;
    if (rest_matches(i)) return i;
  }
  // On from the first place not yet remembered, as FindInBucket scans. The count is kept here
  // while the scan goes on (the scan stops at most places, most of them no match), and next_
  // follows from the last place remembered once it is done.
  std::size_t count = count_;
  const std::size_t at = ScanPairs(
      data, next_, last, first_, second_, [&](std::uint64_t places, std::size_t from) {
        std::size_t counted = count;  // in a register for the group
        const std::size_t answer = pair_scan::FirstOf(places, from, [&](std::size_t i) {
          if (counted < kMaxPlaces)
            places_[counted++] = static_cast<std::uint16_t>(i);
          else
            full_ = true;
          return rest_matches(i);
        });
        count = counted;
        return answer;
      });
  if (count != count_) {
    count_ = count;
    next_ = std::size_t{places_[count - 1]} + 1;
  }
  if (at == std::string_view::npos && !full_) next_ = std::max(next_, last + 1);
  return at;
}

namespace {

// Writes the entry head of key to out, which holds at least key.size() + 1 bytes; returns its
// size.
std::size_t WriteEntryHead(std::string_view key, char* out) {
  std::size_t size = 0;
  if (key.size() > 3) {
    for (const char c : key.substr(3))
      out[size++] = AsciiLower(c);
    size = CompressInPlace(out, size);
  }
  out[size++] = static_cast<char>(kTailEnd);
  return size;
}

// 0xFF and the entry head of a key: the bytes that the lookup searches a bucket for (an entry
// after the first begins after the 0xFF that ends the one before). Held in place for a key of
// at most kMaxKeyLength characters, which is every key the lookup looks for.
class EntryPattern {
 public:
  explicit EntryPattern(std::string_view key) {
    char* out = bytes_;
    if (key.size() > kMaxKeyLength) {
      long_.resize(key.size() + 2);
      out = long_.data();
    }
    out[0] = static_cast<char>(kEntryEnd);
    view_ = std::string_view(out, 1 + WriteEntryHead(key, out + 1));
  }
  EntryPattern(const EntryPattern&) = delete;
  EntryPattern& operator=(const EntryPattern&) = delete;

  std::string_view View() const { return view_; }
  std::string_view Head() const { return view_.substr(1); }

 private:
  char bytes_[kMaxKeyLength + 2];
  std::string long_;  // the pattern of a longer key
  std::string_view view_;
};

// Where the entry of key lies in bucket (FindIndexEntry), pattern being key's EntryPattern;
// the bucket is searched through places when it is given, which must be for the pattern's
// first two bytes and this bucket.
std::size_t FindIndexEntryWithPattern(std::string_view bucket, std::string_view key,
                                      const EntryPattern& pattern, PairPlaces* places) {
  if (key.size() <= 3)
    return !bucket.empty() && bucket[0] == static_cast<char>(kTailEnd) ? 0 : std::string::npos;
  const std::string_view head = pattern.Head();
  if (bucket.size() >= head.size() && SameBytes(bucket.data(), head.data(), head.size())) return 0;
  const std::size_t at = places != nullptr ? places->Find(bucket, pattern.View())
                                           : FindInBucket(bucket, pattern.View());
  return at == std::string::npos ? at : at + 1;
}

// Counts a lookup among the holders of a bucket's slot for as long as it lives.
class SlotHold {
 public:
  explicit SlotHold(int& holders) : holders_(holders) { ++holders_; }
  ~SlotHold() { --holders_; }
  SlotHold(const SlotHold&) = delete;
  SlotHold& operator=(const SlotHold&) = delete;

 private:
  int& holders_;
};

// A word lower-cased (ASCII letters only), held in place for a word of ordinary length.
class LowerForm {
 public:
  explicit LowerForm(std::string_view word) {
    char* out = inline_;
    if (word.size() > kInlineSize) {
      long_.resize(word.size());
      out = long_.data();
    }
    for (std::size_t i = 0; i < word.size(); ++i) out[i] = AsciiLower(word[i]);
    view_ = std::string_view(out, word.size());
  }
  LowerForm(const LowerForm&) = delete;
  LowerForm& operator=(const LowerForm&) = delete;

  std::string_view View() const { return view_; }

 private:
  static constexpr std::size_t kInlineSize = 64;
  char inline_[kInlineSize];
  std::string long_;
  std::string_view view_;
};

}  // namespace

std::string EntryHead(std::string_view key) {
  std::string head(key.size() + 1, '\0');
  head.resize(WriteEntryHead(key, head.data()));
  return head;
}

std::size_t FindIndexEntry(std::string_view bucket, std::string_view key) {
  return FindIndexEntryWithPattern(bucket, key, EntryPattern(key), nullptr);
}

struct TIndex::Search {
  // The keys whose inflection items are being followed, outermost first: each lives in the
  // lookup that follows its items, for as long as it is on the chain. A lookup refuses a key
  // on a chain of kMaxChainDepth + 1, so that is as long as the chain grows. (Plain pointers
  // and sizes: nothing is written before a key is put on the chain.)
  struct ChainKey {
    const char* Data;
    std::size_t Size;
  };
  ChainKey chain[kMaxChainDepth + 1];
  std::size_t chain_size = 0;
  int lookups = 0;

  bool OnChain(std::string_view key) const {
    for (std::size_t i = 0; i < chain_size; ++i)
      if (std::string_view(chain[i].Data, chain[i].Size) == key) return true;
    return false;
  }
  void Push(std::string_view key) { chain[chain_size++] = {key.data(), key.size()}; }
  void Pop() { --chain_size; }
};

PairPlaces* TIndex::PlacesFor(std::uint32_t start, std::string_view bucket,
                              std::string_view pattern) {
  const auto length = static_cast<std::uint32_t>(bucket.size());
  for (std::size_t i = 0; i < scanned_count_; ++i) {
    ScannedBucket& s = scanned_[i];
    if (s.Start == start && s.Length == length && s.Places.IsFor(pattern[0], pattern[1]))
      return &s.Places;
  }
  if (scanned_count_ == scanned_.size()) return nullptr;
  ScannedBucket& s = scanned_[scanned_count_++];
  s.Start = start;
  s.Length = length;
  s.Places.Reset(pattern[0], pattern[1]);
  return &s.Places;
}

void LookupResult::Clear() {
  // Offsets past SenseCount are never read, so they are left as they are.
  for (auto& slot : Slots) {
    slot.SenseCount = PosSenses::kEmpty;
    slot.Inflection = Base;
    slot.BaseKey.clear();
    slot.ForgetFormOf();
  }
}

TIndex::TIndex(std::string directory, std::unique_ptr<FileStream> stream)
    : directory_(std::move(directory)),
      index_path_(directory_ + kPathSeparator + kIndexFileName) {
  // Held here so that it is released on every way out of the constructor.
  const std::unique_ptr<FileStream> in = std::move(stream);
  if (!in) throw StreamReadError("No stream on " + IndexPath());
  Load(*in);
}

void TIndex::Load(FileStream& in) {
  const std::uint64_t size = in.Size();
  const DatabaseLayout layout = ReadLayout(in, size, IndexPath());
  if (size < layout.ListsEnd())
    throw FormatError("The index file " + IndexPath() + " is damaged: it is shorter (" +
                      std::to_string(size) + " bytes) than its layout (" +
                      std::to_string(layout.ListsEnd()) + " bytes)");

  // Only a file that loads whole changes the index: until then the old tables stay.
  const DatabaseLayout old_layout = layout_;
  const std::string_view old_table = prefix_table_;
  const std::shared_ptr<const void> old_storage = storage_;
  const std::shared_ptr<const WordLists> old_lists = lists_;
  layout_ = layout;
  // A file with a layout trailer comes from tools/mkdb, which writes its lists in key order;
  // the order of the lists of the classic files is not relied on.
  const bool sorted = !(layout_ == kClassicLayout);
  try {
    if (std::unique_ptr<MappedFile> mapped = in.Map()) {
      LoadMapped(std::move(mapped), sorted);
    } else {
      LoadRead(in, sorted);
    }
  } catch (...) {
    layout_ = old_layout;
    prefix_table_ = old_table;
    storage_ = old_storage;
    lists_ = old_lists;
    throw;
  }
  identity_ = in.Identity();
  InstallWordLists(lists_);
}

// The tables stay where the system maps the file, read-only: only the pages that are read come
// into memory, and nothing is copied. Each irregular-form list is viewed together with the
// byte before it, which must be the ";" that the list is read with; where it is not, that byte
// is set to ";" in this process's copy (the noun list: the byte before it is the last of the
// buckets, which searches read from the file, never from here), or, when that byte is the
// last of the list before (which ends there when its room is full), the list is copied. The
// lists are viewed whole, padding and all: the morphology reads each up to its first NUL,
// which it finds when the list is first read (a look-up of a base form reads none).
void TIndex::LoadMapped(std::unique_ptr<MappedFile> mapped, bool sorted) {
  // What the lists and this index's prefix table keep alive for as long as either lives.
  struct Held {
    std::shared_ptr<MappedFile> Mapping;
    std::array<std::string, 3> Copies;
  };
  auto held = std::make_shared<Held>();
  char* const bytes = mapped->Data();
  auto lists = std::make_shared<WordLists>();
  std::uint64_t at = layout_.ListStart;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string_view room(bytes + at, layout_.ListSizes[i]);
    if (i == 0) bytes[at - 1] = ';';
    if (bytes[at - 1] == ';') {
      lists->Lists[i] = std::string_view(bytes + at - 1, room.size() + 1);
    } else {
      held->Copies[i].assign(1, ';').append(ListText(room));
      lists->Lists[i] = held->Copies[i];
    }
    at += layout_.ListSizes[i];
  }
  lists->ErEstStems = std::string_view(bytes + at, layout_.StemListSize);
  prefix_table_ = std::string_view(bytes, kPrefixTableSize);
  mapped->Seal();
  held->Mapping = std::move(mapped);
  lists->Storage = held;
  lists->SortedByKey = sorted;
  storage_ = std::move(held);
  lists_ = std::move(lists);
}

// Read into memory that only the reads fill.
void TIndex::LoadRead(FileStream& in, bool sorted) {
  auto table = std::make_shared_for_overwrite<char[]>(kPrefixTableSize);
  in.Seek(0);
  in.ReadExact(table.get(), kPrefixTableSize);
  prefix_table_ = std::string_view(table.get(), kPrefixTableSize);
  storage_ = std::move(table);

  in.Seek(layout_.ListStart);
  auto read_text = [&](std::string_view front, std::uint32_t count) {
    auto text = std::make_unique_for_overwrite<char[]>(front.size() + count);
    std::copy(front.begin(), front.end(), text.get());
    in.ReadExact(text.get() + front.size(), count);
    return std::string(ListText(std::string_view(text.get(), front.size() + count)));
  };
  // Each irregular-form list gets a leading ";" so that even its first entry can be found by
  // searching for ";" + key + TAB.
  std::array<std::string, 3> lists;
  for (std::size_t i = 0; i < 3; ++i) lists[i] = read_text(";", layout_.ListSizes[i]);
  std::string stems = read_text("", layout_.StemListSize);
  auto loaded = WordLists::FromTexts(std::move(lists), std::move(stems));
  loaded->SortedByKey = sorted;
  loaded->CutAtNul = true;
  lists_ = std::move(loaded);
}

TIndex::~TIndex() {
  if (lists_ && &ActiveWordLists() == lists_.get()) InstallWordLists(nullptr);
}


LookupResult& TIndex::ItemResult(std::size_t depth) {
  // The room for every depth is reserved at once, so that growing the list never moves the
  // results that the lookups of the levels above are filling; only the depths reached are made
  // (zeroed), so a process whose searches follow no item touches none of its pages.
  if (item_results_.capacity() == 0) item_results_.reserve(kMaxInflectionChain + 1);
  if (depth >= item_results_.capacity())
    throw std::logic_error("an inflection chain deeper than its limit");
  if (item_results_.size() <= depth) item_results_.resize(depth + 1);
  return item_results_[depth];
}

void TIndex::OpenIndex() {
  CloseIndex();
  std::unique_ptr<FileStream> stream = FileStream::OpenRead(IndexPath());
  // The builder replaces the database by renaming new files over the old ones. A search then
  // reads the new file's buckets with the new file's own table and lists, never the buckets of
  // one file through the table of another.
  if (stream->Identity() != identity_) Load(*stream);
  stream_ = std::move(stream);
}

void TIndex::OpenIndexFrom(std::unique_ptr<FileStream> stream) {
  CloseIndex();
  stream_ = std::move(stream);
}

void TIndex::CloseIndex() {
  stream_.reset();
  if (bucket_cache_.empty()) return;  // no bucket read since the last close
  for (BucketSlot* cached : bucket_cache_) cached->Cached = false;
  bucket_cache_.clear();
  // No lookup holds a slot now. The room of at most kSpareRooms slots is kept for the next
  // search.
  if (slots_.size() <= kSpareRooms) return;
  std::size_t kept = 0;
  for (BucketSlot& slot : slots_) {
    if (slot.Bytes == nullptr || kept < kSpareRooms) {
      kept += slot.Bytes != nullptr;
      continue;
    }
    slot.Bytes.reset();
    slot.Room = 0;
  }
}

std::uint32_t TIndex::PrefixEntry(int bucket) const {
  return DecodeFixed24(prefix_table_.data() + kPrefixEntrySize * static_cast<std::size_t>(bucket));
}

TIndex::BucketSlot& TIndex::FetchBucket(std::uint32_t start, std::uint32_t length) {
  for (BucketSlot* cached : bucket_cache_)
    if (cached->Start == start && cached->Length == length) return *cached;
  return ReadBucket(start, length);
}

TIndex::BucketSlot& TIndex::ReadBucket(std::uint32_t start, std::uint32_t length) {
  if (!stream_) throw StreamReadError("The index file " + IndexPath() + " is not open");
  // Filled by the read alone (a bucket may be tens of kilobytes): a slot that neither the cache
  // nor a lookup holds, the one of the smallest room that the bucket fits in, else one of the
  // least room, given room in one allocation, of a size that later buckets are likely to fit
  // in; a new slot when every slot is held.
  BucketSlot* fitting = nullptr;
  BucketSlot* least = nullptr;
  for (BucketSlot& slot : slots_) {
    if (slot.Cached || slot.Holders != 0) continue;
    if (slot.Room >= length && (fitting == nullptr || slot.Room < fitting->Room)) fitting = &slot;
    if (least == nullptr || slot.Room < least->Room) least = &slot;
  }
  BucketSlot& slot = fitting != nullptr ? *fitting
                     : least != nullptr   ? *least
                                          : slots_.emplace_back();
  if (slot.Room < length) {
    slot.Bytes.reset();
    slot.Room = 0;
    const std::uint32_t room = std::max<std::uint32_t>(std::bit_ceil(length), kLeastRoom);
    slot.Bytes = std::make_unique_for_overwrite<char[]>(room);
    slot.Room = room;
  }
  stream_->Seek(start);
  stream_->ReadExact(slot.Bytes.get(), length);
  ++bucket_reads_;
  // The oldest bucket leaves a full cache; its bytes stay for the lookups that hold them.
  if (bucket_cache_.size() >= kMaxCachedBuckets) {
    bucket_cache_.front()->Cached = false;
    bucket_cache_.erase(bucket_cache_.begin());
  }
  slot.Start = start;
  slot.Length = length;
  slot.Cached = true;
  bucket_cache_.push_back(&slot);
  return slot;
}

bool TIndex::LookupWord(std::string_view word, LookupResult& result,
                        std::optional<std::string>& direct_text, bool use_morphology,
                        std::uint8_t& entry_inflection) {
  Search search;
  scanned_count_ = 0;
  if (!word.empty()) word.remove_suffix(1);  // the extra character the caller appends
  return Lookup(word, result, direct_text, use_morphology, entry_inflection, search);
}

// One lookup of a whole word (no extra character): the typed word, a base form named by an
// inflection item, or a base-form candidate.
bool TIndex::Lookup(std::string_view word, LookupResult& result,
                    std::optional<std::string>& direct_text, bool use_morphology,
                    std::uint8_t& entry_inflection, Search& search) {
  const KeyForm key_form(word);
  const std::string_view key = key_form.View();
  entry_inflection = 0;
  direct_text.reset();

  if (key.size() > kMaxKeyLength || !HasBucket(key)) return false;
  if (++search.lookups > kMaxLookupsPerSearch) return false;
  if (search.chain_size > kMaxChainDepth || search.OnChain(key)) return false;

  const int bucket_number = BucketOfKey(key);
  const std::uint32_t start = PrefixEntry(bucket_number);
  // The table has no entry after the last bucket's; that bucket ends where the lists begin.
  const std::uint32_t end = bucket_number + 1 < kPrefixCount ? PrefixEntry(bucket_number + 1)
                                                             : layout_.ListStart;
  if (end == start) return false;  // empty bucket: no fallback either
  // A damaged table: the bucket is treated as empty rather than read out of range.
  if (end < start || start < kPrefixTableSize || end > layout_.ListStart ||
      end - start > kMaxBucketSize)
    return false;

  // Held while this lookup and the ones it makes read it.
  BucketSlot& held = FetchBucket(start, end - start);
  const SlotHold hold(held.Holders);
  const std::string_view bucket = held.View();

  // body is the offset of the first byte after the entry's head.
  std::size_t body = std::string::npos;
  const EntryPattern pattern(key);
  PairPlaces* const places =
      key.size() > 3 ? PlacesFor(start, bucket, pattern.View()) : nullptr;
  if (const std::size_t at = FindIndexEntryWithPattern(bucket, key, pattern, places);
      at != std::string::npos)
    body = at + pattern.Head().size();
  if (body == std::string::npos && !use_morphology) return false;  // most candidates

  bool found = false;
  if (body != std::string::npos) {
    if (body < bucket.size() && bucket[body] == kDirectItem) {
      const std::size_t text_start = body + 1;
      std::size_t text_end = text_start;
      while (text_end < bucket.size() && bucket[text_end] != '\0' &&
             static_cast<std::uint8_t>(bucket[text_end]) != kEntryEnd)
        ++text_end;
      direct_text.emplace(bucket.substr(text_start, text_end - text_start));
      result.Slots[0].BaseKey.assign(CutToKeyLength(LowerForm(word).View()));
      found = true;
    } else {
      search.Push(key);
      try {
        ReadItems(bucket, body, key, word, result, direct_text, entry_inflection, search,
                  found);
      } catch (...) {
        search.Pop();
        throw;
      }
      search.Pop();
    }
  }

  if (use_morphology && !direct_text) {
    const LowerForm lower(word);  // the word as the morphology takes it
    Fallback(key, lower.View(), result, direct_text, entry_inflection, search, found);
  }
  return found;
}

void TIndex::ReadItems(std::string_view bucket, std::size_t body, std::string_view key,
                       std::string_view word, LookupResult& result,
                       std::optional<std::string>& direct_text,
                       std::uint8_t& entry_inflection, Search& search, bool& found) {
  const std::size_t length = bucket.size();
  auto byte_at = [&](std::size_t i) -> std::uint8_t {
    return i < length ? static_cast<std::uint8_t>(bucket[i]) : 0;
  };
  std::size_t p = body;
  // Slots that an inflection item of this entry filled. A part-of-speech item after one of
  // them lists the word's own senses (saw, found, bore), which are base forms: their
  // synonyms are shown as stored, not inflected as the other word's form; the slot keeps
  // which word it was a form of, so that the window can still lead to it (bore -> bear).
  bool inflected[kPosCount] = {};
  // At least one item is read; items follow each other up to the 0xFF (or the bucket's end).
  // A damaged item (unknown letter, bad count, cut off by the bucket's end) ends the entry
  // without touching the result.
  do {
    const char letter = static_cast<char>(byte_at(p));
    if (const SenseItem item = kSenseItems[static_cast<std::uint8_t>(letter)]; item.Slot >= 0) {
      const int slot = item.Slot;
      std::size_t q = p + 1;
      unsigned count = 1;
      if (item.Multi) {
        if (q >= length) return;
        count = byte_at(q++);
        if (count == 0 || count > kMaxSenseCount) return;
      }
      if (q + 3 * std::size_t{count} > length) return;
      PosSenses& target = result.Slots[slot];
      // Before the own senses replace what an inflection item of this entry put into the
      // slot, the slot notes which word that was (a second own item finds the kind Base
      // already and keeps the note; an item that found nothing left the slot empty).
      if (inflected[slot] && !target.Empty() && target.Inflection != Base &&
          target.BaseKey != key) {
        target.FormOfKey = std::move(target.BaseKey);
        target.FormOfInflection = target.Inflection;
        target.FormOfFirstSense = target.SenseOffsets[0];
      }
      target.SenseCount = static_cast<std::uint8_t>(count);
      target.BaseKey.assign(CutToKeyLength(key));
      if (inflected[slot]) target.Inflection = Base;
      // Each offset's three bytes read as four, the byte after them dropped (one load where
      // three bytes take three), but the last's: it may end the bucket.
      const char* const offsets = bucket.data() + q;
      for (unsigned i = 0; i + 1 < count; ++i)
        target.SenseOffsets[i] = DecodeFixed32(offsets + 3 * i) & kMaxSenseOffset;
      target.SenseOffsets[count - 1] = DecodeFixed24(offsets + 3 * (count - 1));
      found = true;
      p = q + 3 * std::size_t{count};
    } else if (letter == kPluralItem || letter == kVerbFormItem || letter == kCompareItem) {
      const std::size_t nul = bucket.find('\0', p + 1);
      if (nul == std::string::npos) return;
      // In the bucket, which this lookup's caller holds.
      const std::string_view base = bucket.substr(p + 1, nul - p - 1);
      // Empty, as a new result would be, in room kept for this depth of the chain (the key of
      // this entry is on it): the base's lookup follows items of its own one level deeper.
      LookupResult& temporary = ItemResult(search.chain_size - 1);
      temporary.Clear();
      found = Lookup(base, temporary, direct_text, false, entry_inflection, search);
      PosSenses* slot = nullptr;
      InflectionKind kind = Base;
      if (letter == kPluralItem) {
        slot = &result.Slots[0];
        kind = Plural;
      } else if (letter == kVerbFormItem) {
        slot = &result.Slots[1];
        if (HoldsIng(word))
          kind = IngForm;
        else if (!word.empty() && AsciiLower(word.back()) == 's')
          kind = ThirdPerson;
        else if (LooksLikeSForm(key, base))
          kind = ThirdPerson;
        else
          kind = PastForm;
      } else {
        slot = &result.Slots[2];
        kind = key.size() >= 2 && key.substr(key.size() - 2) == "ER" ? Comparative : Superlative;
      }
      const std::size_t slot_index = static_cast<std::size_t>(slot - &result.Slots[0]);
      TakeSenses(temporary.Slots[slot_index], kind, *slot);
      inflected[slot_index] = true;
      p = nul + 1;
    } else {
      return;
    }
  } while (byte_at(p) != kEntryEnd && byte_at(p) != 0);
}

void TIndex::Fallback(std::string_view key, std::string_view working_word, LookupResult& result,
                      std::optional<std::string>& direct_text, std::uint8_t& entry_inflection,
                      Search& search, bool& found) {
  // The stages in their order, verb, adjective, noun: the slot each is about and the word
  // class of the direct entries that answer it.
  constexpr int kStages = 3;
  constexpr int kSlotOf[kStages] = {1, 2, 0};
  constexpr char kClassOf[kStages] = {'V', 'A', 'N'};
  CandidateList& list = candidates_;
  InflectionKind kind = Base;
  // The candidates of a stage into list, and the kind of form they make the word, when the
  // stage is to be made: while its slot is empty and (after the first) no direct entry has
  // answered. Otherwise the list stays empty.
  auto take_candidates = [&](int stage) {
    list.clear();
    kind = Base;
    if (!result.Slots[kSlotOf[stage]].Empty() || (stage > 0 && direct_text)) return;
    if (stage == 0) {
      VerbBaseCandidates(working_word, key, list, kind);
    } else if (stage == 1) {
      AdjectiveBaseCandidates(working_word, key, list, kind);
    } else {
      NounBaseCandidates(key, list);
      kind = Plural;
    }
  };

  // Until a stage has candidates the stages change nothing (most words have none).
  int stage = 0;
  take_candidates(stage);
  while (list.empty()) {
    if (++stage == kStages) return;
    take_candidates(stage);
  }
  // One temporary for this stage and the ones after it, a copy of the result taken once: a
  // candidate's lookup fills only the slots its entry concerns, and the stage reads the one
  // slot it is about. In room kept for it (only the top-level lookup has a fallback).
  //
  // Of the copy, only the slots' counts are ever read before a lookup writes the slot: a stage
  // reads the slot it is about, which was empty in the result, and only when a lookup has
  // filled it, which sets its count, headword and senses at once (its kind and form-of note
  // are set anew by TakeSenses); and a lookup reads no more of a slot than it wrote. So only
  // the counts are copied.
  if (!fallback_result_) fallback_result_ = std::make_unique<LookupResult>();
  LookupResult& temporary = *fallback_result_;
  for (std::size_t s = 0; s < kPosCount; ++s)
    temporary.Slots[s].SenseCount = result.Slots[s].SenseCount;
  // The candidate looked up last into the temporary, when that lookup left no direct text, with
  // its answer and the lookups it made. The stages share candidates (walks: WALK for the verb
  // and then for the noun), and looking the same candidate up again into the temporary, which
  // nothing has changed since, would make the same writes and give the same answer, so that
  // answer is taken, and counted, instead. (Within the bound of lookups a search makes:
  // otherwise the lookup is made, and meets the bound where it would.)
  bool repeatable = false;
  bool last_found = false;
  int last_lookups = 0;
  std::string& last = last_candidate_;
  for (;;) {
    const int slot = kSlotOf[stage];
    const char word_class = kClassOf[stage];
    for (const std::string& candidate : list) {
      bool looked_up = false;
      if (repeatable && candidate == last &&
          search.lookups + last_lookups <= kMaxLookupsPerSearch) {
        looked_up = last_found;
        search.lookups += last_lookups;
      } else {
        const int lookups_before = search.lookups;
        looked_up = Lookup(candidate, temporary, direct_text, false, entry_inflection, search);
        repeatable = !direct_text;
        if (repeatable) {
          last.assign(candidate);
          last_found = looked_up;
          last_lookups = search.lookups - lookups_before;
        }
      }
      bool found_here = looked_up && !temporary.Slots[slot].Empty();
      if (found_here) {
        TakeSenses(temporary.Slots[slot], kind, result.Slots[slot]);
      }
      if (direct_text) {
        // A direct entry answers only when it is of the word class this stage is about.
        const char first = direct_text->empty() ? '\0' : (*direct_text)[0];
        if (first == word_class || first == AsciiLower(word_class)) {
          entry_inflection = kind;
          result.Slots[0].BaseKey.assign(CutToKeyLength(candidate));
          found_here = true;
        } else {
          direct_text.reset();
        }
      }
      found = found || found_here;
      if (found_here) break;
    }
    if (++stage == kStages) return;
    take_candidates(stage);
  }
}

}  // namespace tavimor
