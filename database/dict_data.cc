#include "database/dict_data.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <utility>

#include "database/errors.h"
#include "database/text_expansion.h"

namespace tavimor {

namespace {

// The slack after the stretches: the bytes past a record at the end of the last one that the
// scan of its parts (a block of byte_scan.h), the expansion of its texts (ExpandRunPastEnd) and
// the copy of its links (TDatItem::LinksRoom) read.
constexpr std::size_t kStretchSlack = 64;
static_assert(kStretchSlack % byte_scan::kAlignment == 0);
static_assert(kStretchSlack >= byte_scan::kWideBlockSize && kStretchSlack >= kPastEndRead);

// The bit of each relation code, none for the codes past the last relation.
constexpr std::array<std::uint16_t, 256> kRelationBit = [] {
  std::array<std::uint16_t, 256> bits{};
  for (int code = 0; code < kRelationCount; ++code)
    bits[static_cast<std::size_t>(code)] = static_cast<std::uint16_t>(1u << code);
  return bits;
}();

// The flags of four relations as the four bools of HasRelation hold them (a byte of 0 or 1
// each, the first lowest), for each set of four in the bits of a number.
constexpr std::array<std::uint32_t, 16> kFlagsOfFour = [] {
  std::array<std::uint32_t, 16> flags{};
  for (std::uint32_t bits = 0; bits < 16; ++bits)
    for (std::uint32_t i = 0; i < 4; ++i)
      if ((bits >> i) & 1) flags[bits] |= std::uint32_t{1} << (8 * i);
  return flags;
}();

}  // namespace

void TDatItem::SetLinks(std::uint8_t count, const std::uint8_t* source) {
  own_links_.clear();
  if (count > 0) own_links_.append(reinterpret_cast<const char*>(source), kLinkSize * count);
  LinkCount = count;
  Links.View(reinterpret_cast<const std::uint8_t*>(own_links_.data()), count);
  NoteLinkRelations(count, source);
}

inline std::uint64_t TDatItem::RelationOfLink(const std::uint8_t* link) {
  static_assert(kRelationCount * (kNotedWords + 1) <= 64);
  // Where the relations of the links of each source word lie.
  static constexpr std::array<std::uint8_t, 256> kShiftOfWord = [] {
    std::array<std::uint8_t, 256> shifts{};
    for (unsigned word = 0; word < 256; ++word)
      shifts[word] = static_cast<std::uint8_t>(kRelationCount * std::min(word, kNotedWords));
    return shifts;
  }();
  return std::uint64_t{kRelationBit[link[kLinkRelationAt]]}
         << kShiftOfWord[link[kLinkSourceWordAt]];
}

inline void TDatItem::NoteLinkRelations(std::size_t count, const std::uint8_t* links) {
  std::uint64_t relations = 0;
  for (const std::uint8_t* link = links; link != links + kLinkSize * count; link += kLinkSize)
    relations |= RelationOfLink(link);
  link_relations_ = relations;
}

inline void TDatItem::NoteLinkRelationsWithin(std::size_t count, const std::uint8_t* links) {
  constexpr std::size_t kFirstLinks = kLinksFirstCopy / kLinkSize;
  std::uint64_t relations = 0;
  // Each of the first links by a mask rather than a branch: the bytes past the count are read
  // (LinksRoom) but count for nothing.
#pragma GCC unroll 16
  for (std::size_t i = 0; i < kFirstLinks; ++i)
    relations |= RelationOfLink(links + kLinkSize * i) & (std::uint64_t{0} - (i < count));
  for (std::size_t i = kFirstLinks; i < count; ++i)
    relations |= RelationOfLink(links + kLinkSize * i);
  link_relations_ = relations;
}

inline void TDatItem::PlaceLinks(std::size_t count, const std::uint8_t* source) {
  // The first bytes whatever the count, and those past them a block at a time: a copy of a
  // length the compiler does not know, or a loop whose end goes a different way from sense to
  // sense, costs more than the bytes that are copied in excess.
  std::memcpy(text_, source, kLinksFirstCopy);
  for (std::size_t i = kLinksFirstCopy; i < LinksRoom(count); i += kLinkCopyBlock)
    std::memcpy(text_ + i, source + i, kLinkCopyBlock);
  LinkCount = static_cast<std::uint16_t>(count);
  Links.View(reinterpret_cast<const std::uint8_t*>(text_), count);
  NoteLinkRelationsWithin(count, source);
}

void TDatItem::SetLinksFrom() {
  constexpr std::uint64_t kField = (std::uint64_t{1} << kRelationCount) - 1;
  const unsigned key_word = KeyWordNumber;
  // Those of the whole sense, and those of the key word where it is one of the first words.
  auto mask = static_cast<std::uint32_t>(link_relations_ & kField);
  if (key_word < kNotedWords) {
    mask |= static_cast<std::uint32_t>((link_relations_ >> (kRelationCount * key_word)) & kField);
  } else if ((link_relations_ >> (kRelationCount * kNotedWords)) != 0) {
    // A later word, of a sense with links of later words: the links themselves tell.
    const std::uint8_t* const end = Links.BytesEnd();
    for (const std::uint8_t* link = Links.Bytes(); link != end; link += kLinkSize)
      if (link[kLinkSourceWordAt] == key_word) mask |= kRelationBit[link[kLinkRelationAt]];
  }
  // The flags are only ever set: the mask's, four at a time, added to those there; in a word
  // of eight and one of four, as RelationMask reads them right after (a read of eight bytes
  // that two writes of four made would wait for both).
  static_assert(sizeof(HasRelation) == 12 && sizeof(bool) == 1 && kRelationCount == 12);
  std::uint64_t low;
  std::uint32_t high;
  std::memcpy(&low, HasRelation.data(), 8);
  std::memcpy(&high, HasRelation.data() + 8, 4);
  low |= kFlagsOfFour[mask & 15] | std::uint64_t{kFlagsOfFour[(mask >> 4) & 15]} << 32;
  high |= kFlagsOfFour[(mask >> 8) & 15];
  std::memcpy(HasRelation.data(), &low, 8);
  std::memcpy(HasRelation.data() + 8, &high, 4);
}

std::uint32_t TDatItem::RelationMask() const {
  // Two loads rather than a branch for each flag: a bool is a byte of 0 or 1, and multiplying
  // a word of eight of them by this number gathers them, the first lowest, into its top byte
  // (each product bit lands alone there).
  static_assert(sizeof(HasRelation) == 12 && sizeof(bool) == 1);
  constexpr std::uint64_t kGather = 0x0102040810204080;
  std::uint64_t low;
  std::uint32_t high;
  std::memcpy(&low, HasRelation.data(), 8);
  std::memcpy(&high, HasRelation.data() + 8, 4);
  return static_cast<std::uint32_t>((low * kGather) >> 56) |
         static_cast<std::uint32_t>((std::uint64_t{high} * kGather) >> 56) << 8;
}

// The scan of a record's parts, once with each scan of byte_scan.h: with the scans inlined,
// a record costs one call, and the two scans share their constants.
struct RecordPartsScan {
  using Parts = TDictData::RecordParts;

  // Sets every field of parts, which is the caller's own: a record's parts are written once,
  // where the reader keeps them, rather than returned and copied there.
  template <typename Scan>
  [[gnu::always_inline]] static void Of(std::string_view bytes, Scan first_of, Parts& parts) {
    parts = Parts{};
    const auto* const begin = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto* const end = begin + bytes.size();
    const byte_scan::FirstOf words = first_of(begin, end, 0, 0, kWideCode);
    // The NUL, and the link count after it.
    if (end - words.At < 2) {
      parts.CutIn = Parts::kInWords;
      return;
    }
    parts.WordsEnd = static_cast<std::size_t>(words.At - begin);
    parts.WideWords = words.Marked;
    parts.LinkCount = words.At[1];
    parts.GlossAt = parts.WordsEnd + 2 + kLinkSize * parts.LinkCount;
    if (parts.GlossAt > bytes.size()) {
      parts.CutIn = Parts::kInLinks;
      return;
    }
    // The definition's text ends at a NUL as any text does; the record still needs its 0xFF.
    const byte_scan::FirstOf gloss =
        first_of(begin + parts.GlossAt, end, kDefinitionEnd, 0, kWideCode);
    parts.GlossStop = static_cast<std::size_t>(gloss.At - begin);
    parts.WideGloss = gloss.Marked;
    const std::uint8_t* close = gloss.At;
    if (close != end && *close == 0) {
      const void* ff = std::memchr(close, kDefinitionEnd, static_cast<std::size_t>(end - close));
      close = ff != nullptr ? static_cast<const std::uint8_t*>(ff) : end;
    }
    if (close == end) parts.CutIn = Parts::kInDefinition;
  }

  struct Scan {
    byte_scan::FirstOf operator()(const std::uint8_t* from, const std::uint8_t* end,
                                  std::uint8_t stop, std::uint8_t other_stop,
                                  std::uint8_t mark) const {
      return byte_scan::FindFirstOf(from, end, stop, other_stop, mark);
    }
  };
  [[gnu::noinline]] static void Portable(std::string_view bytes, Parts& parts) {
    Of(bytes, Scan{}, parts);
  }
#if TAVIMOR_BYTE_SCAN_WIDE_BLOCKS
  struct WideScan {
    __attribute__((target("avx2"))) byte_scan::FirstOf operator()(
        const std::uint8_t* from, const std::uint8_t* end, std::uint8_t stop,
        std::uint8_t other_stop, std::uint8_t mark) const {
      // A record lies in a stretch, which has at least kWithinRead bytes of slack after it.
      static_assert(kStretchSlack >= byte_scan::kWithinRead);
      return byte_scan::FindFirstOfWideBlocksWithin(from, end, stop, other_stop, mark);
    }
  };
  // Only where pair_scan::HasAvx2().
  __attribute__((target("avx2"), flatten)) static void Wide(std::string_view bytes,
                                                             Parts& parts) {
    Of(bytes, WideScan{}, parts);
  }
#endif
};

inline void TDictData::FindParts(std::string_view bytes, RecordParts& parts) {
#if TAVIMOR_BYTE_SCAN_WIDE_BLOCKS
  if (pair_scan::HasAvx2()) {
    RecordPartsScan::Wide(bytes, parts);
    return;
  }
#endif
  RecordPartsScan::Portable(bytes, parts);
}

namespace {

// Room for the expansion of any text of a record, in whole blocks of the scan that splits the
// words (the buffers are aligned as it reads them).
constexpr std::size_t kTextRoom =
    (kMaxRecordSize * kMaxExpansion + kPastEndSlack + byte_scan::kAlignment - 1) /
    byte_scan::kAlignment * byte_scan::kAlignment;

// The room of a reader's held stretches, with slack after them, and then room for the
// expansion of a record's texts (where they are not expanded straight into an item). A search
// makes a reader of its own, and the room of the reader before it is kept for it, as one spare:
// a process allocates it once, not once a search, and only the pages it uses come into memory.
// Nothing in the room decides anything before a read or an expansion of the reader's own fills
// it: the scans and the expansion read bytes past a record's parts, and what the expansion makes
// of them lands only past the texts it gives.
constexpr std::size_t kStretchesAndSlack =
    TDictData::kWindowsHeld * TDictData::kWindowSize + kStretchSlack;
constexpr std::size_t kStretchesRoom = kStretchesAndSlack + kTextRoom;
std::atomic<char*> g_spare_room{nullptr};

char* TakeRoom() {
  char* room = g_spare_room.exchange(nullptr);
  return room != nullptr ? room : new char[kStretchesRoom + byte_scan::kAlignment - 1];
}
void GiveBackRoom(char* room) { delete[] g_spare_room.exchange(room); }
char* AlignedIn(char* room) {
  const auto at = reinterpret_cast<std::uintptr_t>(room);
  return room + ((byte_scan::kAlignment - at % byte_scan::kAlignment) % byte_scan::kAlignment);
}

}  // namespace

TDictData::TDictData(const std::string& path) : TDictData(FileStream::OpenRead(path)) {}

TDictData::~TDictData() {
  if (room_ != nullptr) GiveBackRoom(room_);
}

TDictData::TDictData(std::unique_ptr<FileStream> stream) : stream_(std::move(stream)) {
  if (!stream_) throw StreamReadError("No stream on the data file");
  file_size_ = static_cast<std::int64_t>(stream_->Size());
}

inline bool TDictData::HeldBytes(std::size_t i, std::uint64_t position, std::size_t room,
                                 std::string_view& bytes, RecordParts& parts) const {
  const Window& w = windows_[i];
  const auto held = static_cast<std::size_t>(w.Start + w.Size - position);
  bytes = std::string_view(Stretch(i) + (position - w.Start), std::min(held, room));
  FindParts(bytes, parts);
  // A stretch that ends before the record's room serves only where the record ends in it.
  // (Both told at once: which of them holds goes a different way from record to record.)
  return (room <= held) | (parts.CutIn == RecordParts::kWhole);
}

inline std::string_view TDictData::RecordBytes(std::uint64_t position, std::size_t read_size,
                                               RecordParts& parts) {
  const auto size = static_cast<std::uint64_t>(file_size_);
  // A record is at most kMaxRecordSize bytes; near the end of the file only what is there.
  // The bytes after the record's room are never looked at: they belong to other records.
  const auto room =
      static_cast<std::size_t>(std::min<std::uint64_t>(kMaxRecordSize, size - position));
  // The stretch that held the record before first: the records a search reads one after the
  // other (the senses of a word) lie together.
  std::string_view bytes;
  if (windows_[last_window_].Covers(position) &&
      HeldBytes(last_window_, position, room, bytes, parts)) {
    return bytes;
  }
  return OtherRecordBytes(position, room, read_size, parts);
}

std::string_view TDictData::OtherRecordBytes(std::uint64_t position, std::size_t room,
                                             std::size_t read_size, RecordParts& parts) {
  const auto size = static_cast<std::uint64_t>(file_size_);
  std::string_view bytes;
  // The stretches that cover the position, but for the one looked at already, found all at once
  // (one not read yet covers nothing), and then tried in order: most often none or one does.
  std::uint32_t covering = 0;
  for (std::size_t i = 0; i < kWindowsHeld; ++i)
    covering |= std::uint32_t{windows_[i].Covers(position)} << i;
  covering &= ~(std::uint32_t{1} << last_window_);
  for (; covering != 0; covering &= covering - 1) {
    const auto i = static_cast<std::size_t>(__builtin_ctz(covering));
    if (!HeldBytes(i, position, room, bytes, parts)) continue;
    last_window_ = i;
    return bytes;
  }
  if (room_ == nullptr) {
    room_ = TakeRoom();
    stretches_ = AlignedIn(room_);
  }
  last_window_ = next_window_;
  if (windows_taken_ < kWindowsHeld) ++windows_taken_;
  Window& w = windows_[next_window_];
  char* at = Stretch(next_window_);
  next_window_ = (next_window_ + 1) % kWindowsHeld;
  w.Size = 0;  // until the read succeeds
  read_size = std::clamp<std::size_t>(read_size, 1, kWindowSize);
  for (;;) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(read_size, size - position));
    stream_->Seek(position);
    stream_->ReadExact(at, n);
    ++file_reads_;
    const std::string_view bytes(at, std::min(n, room));
    FindParts(bytes, parts);
    if (n >= room || read_size == kWindowSize || parts.CutIn == RecordParts::kWhole) {
      w.Start = position;
      w.Size = n;
      return bytes;
    }
    read_size = kWindowSize;  // a longer record than the caller guessed
  }
}

std::unique_ptr<TDatItem> TDictData::ReadItem(std::uint64_t position) {
  auto item = std::make_unique<TDatItem>();
  Decode(position, true, item.get(), kWindowSize);
  return item;
}

std::unique_ptr<TDatItem> TDictData::ReadWords(std::uint64_t position) {
  auto item = std::make_unique<TDatItem>();
  Decode(position, false, item.get(), kWindowSize);
  return item;
}

void TDictData::ReadItemInto(std::uint64_t position, TDatItem& item) {
  Decode(position, true, &item, kWindowSize);
}

void TDictData::ReadWordsInto(std::uint64_t position, TDatItem& item) {
  Decode(position, false, &item, kWindowSize);
}

namespace {

// The words of an expanded words text (a NUL between two of them) as views of it.
void SetWords(const char* words, std::size_t size, std::vector<std::string_view>& to) {
  to.clear();
  std::size_t begin = 0;
  byte_scan::ForEachEqual(words, size, '\0', [&](std::size_t stop) {
    to.emplace_back(words + begin, stop - begin);
    begin = stop + 1;
  });
  // A NUL at the end closes the last word; there is none after it.
  if (begin < size) to.emplace_back(words + begin, size - begin);
}

// The most characters the size bytes of a text expand to, with the wide code among them or not.
std::size_t MostExpanded(std::size_t size, bool wide) {
  return size * (wide ? kMaxExpansion : kMaxNarrowExpansion);
}

}  // namespace

char* TDatItem::NewTextRoom(std::size_t size) {
  LinkCount = 0;
  Links.clear();
  link_relations_ = 0;
  Words.clear();
  Gloss = {};
  // At least twice the room before: an item read into again and again (those of a search are,
  // search after search) takes longer records now and then, and is given room for them in a
  // few steps rather than a step for each.
  const std::size_t wanted = std::max(size, 2 * text_room_);
  const std::size_t room =
      (wanted + byte_scan::kAlignment - 1) / byte_scan::kAlignment * byte_scan::kAlignment;
  room_.reset(new char[room + byte_scan::kAlignment - 1]);  // not cleared: written before read
  const auto at = reinterpret_cast<std::uintptr_t>(room_.get());
  text_ = room_.get() + (byte_scan::kAlignment - at % byte_scan::kAlignment) % byte_scan::kAlignment;
  text_room_ = room;
  return text_;
}

char* TDictData::ExpansionRoom() const { return stretches_ + kStretchesAndSlack; }

void TDictData::AppendWords(std::uint64_t position, std::string& text, std::size_t read_size) {
  const std::size_t size = Decode(position, false, nullptr, read_size);
  if (size == 0) return;
  const char* const expanded = ExpansionRoom();
  // A NUL that ends the text already closes its last word (a words text that ends with a
  // blank), as ReadWords reads it.
  text.append(expanded, size);
  if (expanded[size - 1] != '\0') text.push_back('\0');
}

// Inlined into Decode, its one caller: most of it is the few stores of the common case.
[[gnu::always_inline]] inline void TDictData::SetText(TDatItem& item, std::string_view record,
                                                      const RecordParts& parts, bool whole,
                                                      const char* text, std::size_t words_size,
                                                      std::size_t gloss_size,
                                                      std::size_t most_room, bool in_item) {
  const std::size_t links_room = whole ? TDatItem::LinksRoom(parts.LinkCount) : 0;
  if (!in_item) {
    // A new item is given room for this record's texts alone: a process that looks up one
    // word reads into each item once, and room for the longest texts would spread its items
    // over more pages. An item read into before is given room for the longest, since it will
    // be read into again.
    // (Some room even for a record of no texts, so that the item's text is never null.)
    const std::size_t used = std::max<std::size_t>(links_room + words_size + gloss_size, 1);
    char* const room = item.TextRoom(item.text_room_ > 0 ? std::max(used, most_room) : used);
    std::memcpy(room + links_room, text, words_size + gloss_size);
    text = room + links_room;
  }
  SetWords(text, words_size, item.Words);
  if (whole) {
    // The bytes after the links, up to LinksRoom, are the stretch's (a record's, or the slack
    // after the stretches).
    static_assert(TDatItem::kLinksFirstCopy <= kStretchSlack &&
                  TDatItem::kLinkCopyBlock <= kStretchSlack);
    item.PlaceLinks(parts.LinkCount,
                    reinterpret_cast<const std::uint8_t*>(record.data()) + parts.WordsEnd + 2);
  } else {
    item.LinkCount = 0;
    item.Links.clear();
    item.link_relations_ = 0;
  }
  item.Gloss = whole ? std::string_view(text + words_size, gloss_size) : std::string_view();
}

std::size_t TDictData::Decode(std::uint64_t position, bool whole, TDatItem* item,
                              std::size_t read_size) {
  const auto size = static_cast<std::uint64_t>(file_size_);
  auto bad = [&](const std::string& why) {
    return FormatError("The data file is damaged: the record at offset " +
                       std::to_string(position) + " " + why);
  };
  if (position >= size)
    throw FormatError("The data file is damaged: a record is wanted at offset " +
                      std::to_string(position) + ", at or past its end (" + std::to_string(size) +
                      " bytes)");

  RecordParts parts;
  const std::string_view record = RecordBytes(position, read_size, parts);
  ++record_reads_;

  // The words: a compressed text up to the first NUL.
  if (parts.CutIn == RecordParts::kInWords) throw bad("ends inside its words");
  // The definition that is expanded lies after the words in the item's text: room for both.
  // Only a whole record's definition is expanded; the others are refused before it.
  const bool expands_gloss = whole && parts.CutIn == RecordParts::kWhole;
  const std::size_t gloss_source = expands_gloss ? parts.GlossStop - parts.GlossAt : 0;
  // The links come first in the item's text, then the words and the definition. An item with
  // room for the longest texts the record could expand to (one read into before, as a search's
  // are) has them expanded straight into it; otherwise they are expanded into the caller's
  // buffer and copied into room of their size (below).
  const std::size_t links_room = whole ? TDatItem::LinksRoom(parts.LinkCount) : 0;
  const std::size_t most_room = links_room + MostExpanded(parts.WordsEnd, parts.WideWords) +
                                MostExpanded(gloss_source, parts.WideGloss) + kPastEndSlack;
  const bool in_item = item != nullptr && most_room <= item->text_room_;
  char* const text = in_item ? item->text_ + links_room : ExpansionRoom();
  // Blanks separate the words, underscores stand for blanks inside a word: the expansion maps
  // them to NULs and blanks. The first character stays as it is.
  const std::size_t words_size =
      ExpandRunPastEnd(record.substr(0, parts.WordsEnd), text, TextKind::Words, parts.WideWords);
  if (words_size > kMaxRecordSize) throw bad("has words longer than 1600 characters");
  if (item) {
    // What the record does not say is what a new item holds.
    item->KeyWordNumber = 0;
    item->PosIndex = 0;
    item->Inflection = Base;
    item->HasRelation.fill(false);
    item->FilterPos = 0;
  }

  // The links, 7 bytes each, after their count.
  if (parts.CutIn == RecordParts::kInLinks) throw bad("ends inside its links");

  // The definition, closed by 0xFF.
  if (parts.CutIn == RecordParts::kInDefinition) throw bad("has no end of its definition");
  // Underscores of the definition stand for blanks, from its second character on.
  // Its text ends at a NUL before the 0xFF, as any text does.
  const std::string_view gloss = record.substr(parts.GlossAt, parts.GlossStop - parts.GlossAt);
  std::size_t gloss_size = 0;
  char* const gloss_text = text + words_size;
  if (whole) {
    gloss_size = ExpandRunPastEnd(gloss, gloss_text, TextKind::Definition, parts.WideGloss);
  } else {
    // Read for its words only, the definition is measured only where it could be too long (no
    // byte expands to more than kMaxExpansion characters).
    gloss_size =
        gloss.size() * kMaxExpansion <= kMaxRecordSize ? gloss.size() : ExpandedLength(gloss);
  }
  if (gloss_size > kMaxRecordSize) throw bad("has a definition longer than 1600 characters");
  if (item) {
    SetText(*item, record, parts, whole, text, words_size, whole ? gloss_size : 0, most_room,
            in_item);
  }
  return words_size;
}

int RelationFromCaption(std::string_view caption) {
  for (int code = 0; code < kRelationCount; ++code)
    if (RelationCaptions[code] == caption) return code;
  return -1;
}

}  // namespace tavimor
