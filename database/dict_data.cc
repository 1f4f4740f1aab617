#include "database/dict_data.h"

#include <algorithm>
#include <utility>

#include "database/errors.h"
#include "database/text_expansion.h"

namespace tavimor {

void TDatItem::SetLinks(std::uint8_t count, const std::uint8_t* source) {
  LinkCount = count;
  Links.resize(count);
  for (std::size_t i = 0; i < count; ++i) DecodeLinkTo(source + kLinkSize * i, Links[i]);
}

void TDatItem::SetLinksFrom() {
  for (const SenseLink& link : Links) {
    if (link.Relation >= kRelationCount) continue;  // no such relation: nothing to flag
    if (link.SourceWord == 0 || link.SourceWord == KeyWordNumber) HasRelation[link.Relation] = true;
  }
}

namespace {

// Whether bytes hold a whole record: its words up to their NUL, the link count, the links and
// the definition up to its closing 0xFF. Then the bytes after them change nothing in reading it.
bool RecordEndsWithin(std::string_view bytes) {
  const std::size_t words_end = bytes.find('\0');
  if (words_end == std::string_view::npos || words_end + 1 >= bytes.size()) return false;
  const std::size_t gloss_at =
      words_end + 2 + kLinkSize * static_cast<std::uint8_t>(bytes[words_end + 1]);
  return gloss_at <= bytes.size() &&
         bytes.find(static_cast<char>(kDefinitionEnd), gloss_at) != std::string_view::npos;
}

}  // namespace

TDictData::TDictData(const std::string& path) : TDictData(FileStream::OpenRead(path)) {}

TDictData::TDictData(std::unique_ptr<FileStream> stream) : stream_(std::move(stream)) {
  if (!stream_) throw StreamReadError("No stream on the data file");
  file_size_ = static_cast<std::int64_t>(stream_->Size());
}

bool TDictData::MapWhole() {
  // The mapping has the size the file had when it was opened, which every position is checked
  // against.
  if (!mapping_) mapping_ = stream_->MapForReading();
  return mapping_ != nullptr;
}

std::string_view TDictData::RecordBytes(std::uint64_t position, std::size_t read_size) {
  const auto size = static_cast<std::uint64_t>(file_size_);
  // A record is at most kMaxRecordSize bytes; near the end of the file only what is there.
  // The bytes after the record's room are never looked at: they belong to other records.
  const auto room =
      static_cast<std::size_t>(std::min<std::uint64_t>(kMaxRecordSize, size - position));
  if (mapping_) return std::string_view(mapping_->Data() + position, room);
  for (const Window& w : windows_) {
    if (w.Size == 0 || position < w.Start || position >= w.Start + w.Size) continue;
    const std::string_view bytes(
        window_bytes_.get() + (&w - windows_.data()) * kWindowSize + (position - w.Start),
        static_cast<std::size_t>(w.Start + w.Size - position));
    if (room <= bytes.size() || RecordEndsWithin(bytes)) return bytes.substr(0, room);
  }
  if (!window_bytes_)
    window_bytes_ = std::make_unique_for_overwrite<char[]>(kWindowsHeld * kWindowSize);
  Window& w = windows_[next_window_];
  char* at = window_bytes_.get() + next_window_ * kWindowSize;
  next_window_ = (next_window_ + 1) % kWindowsHeld;
  w.Size = 0;  // until the read succeeds
  read_size = std::clamp<std::size_t>(read_size, 1, kWindowSize);
  for (;;) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(read_size, size - position));
    stream_->Seek(position);
    stream_->ReadExact(at, n);
    ++file_reads_;
    const std::string_view bytes(at, n);
    if (n >= room || read_size == kWindowSize || RecordEndsWithin(bytes)) {
      w.Start = position;
      w.Size = n;
      return bytes.substr(0, room);
    }
    read_size = kWindowSize;  // a longer record than the caller guessed
  }
}

std::unique_ptr<TDatItem> TDictData::ReadItem(std::uint64_t position) {
  auto item = std::make_unique<TDatItem>();
  Read(position, true, *item);
  return item;
}

std::unique_ptr<TDatItem> TDictData::ReadWords(std::uint64_t position) {
  auto item = std::make_unique<TDatItem>();
  Read(position, false, *item);
  return item;
}

void TDictData::ReadItemInto(std::uint64_t position, TDatItem& item) { Read(position, true, item); }

void TDictData::ReadWordsInto(std::uint64_t position, TDatItem& item) {
  Read(position, false, item);
}

namespace {

// Room for the expansion of any text of a record.
constexpr std::size_t kTextRoom = kMaxRecordSize * kMaxExpansion + kExpansionSlack;

// The words of an expanded words text (a NUL between two of them) into the strings the item
// holds already, as far as it has them.
void SetWords(std::string_view words, TDatItem& item) {
  std::size_t word_count = 0;
  for (std::size_t begin = 0; begin < words.size(); ++word_count) {
    std::size_t stop = words.find('\0', begin);
    if (stop == std::string_view::npos) stop = words.size();
    const std::string_view word = words.substr(begin, stop - begin);
    if (word_count < item.Words.size()) {
      // Emptied and appended to rather than assigned: the text of a record is never the
      // string's own, and appending has no overlap to allow for.
      std::string& held = item.Words[word_count];
      held.clear();
      held.append(word);
    } else {
      item.Words.emplace_back(word);
    }
    begin = stop + 1;
  }
  item.Words.resize(word_count);
}

}  // namespace

void TDictData::Read(std::uint64_t position, bool whole, TDatItem& item) {
  // The texts are expanded into a buffer of this call, first the words, then the definition.
  char text[kTextRoom];
  Decode(position, whole, &item, text, kWindowSize);
}

void TDictData::AppendWords(std::uint64_t position, std::string& text, std::size_t read_size) {
  char expanded[kTextRoom];
  const std::size_t size = Decode(position, false, nullptr, expanded, read_size);
  if (size == 0) return;
  // A NUL that ends the text already closes its last word (a words text that ends with a
  // blank), as ReadWords reads it.
  text.append(expanded, size);
  if (expanded[size - 1] != '\0') text.push_back('\0');
}

std::size_t TDictData::Decode(std::uint64_t position, bool whole, TDatItem* item, char* text,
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

  const std::string_view record = RecordBytes(position, read_size);
  const std::size_t n = record.size();
  ++record_reads_;

  // The words: a compressed text up to the first NUL.
  const std::size_t words_end = record.find('\0');
  if (words_end == std::string_view::npos || words_end + 1 >= n) throw bad("ends inside its words");
  // Blanks separate the words, underscores stand for blanks inside a word: the expansion maps
  // them to NULs and blanks. The first character stays as it is.
  const std::size_t words_size = ExpandRunTo(record.substr(0, words_end), text, TextKind::Words);
  if (words_size > kMaxRecordSize) throw bad("has words longer than 1600 characters");
  if (item) {
    // What the record does not say is what a new item holds.
    item->KeyWordNumber = 0;
    item->PosIndex = 0;
    item->Inflection = Base;
    item->HasRelation.fill(false);
    item->FilterPos = 0;
    SetWords(std::string_view(text, words_size), *item);
  }

  // The links, 7 bytes each.
  const std::size_t count_at = words_end + 1;
  const auto count = static_cast<std::uint8_t>(record[count_at]);
  const std::size_t links_at = count_at + 1;
  if (links_at + kLinkSize * count > n) throw bad("ends inside its links");
  if (item && whole) {
    item->SetLinks(count, reinterpret_cast<const std::uint8_t*>(record.data()) + links_at);
  } else if (item) {
    item->LinkCount = 0;
    item->Links.clear();
  }

  // The definition, closed by 0xFF.
  const std::size_t gloss_at = links_at + kLinkSize * count;
  const std::size_t gloss_end = record.find(static_cast<char>(kDefinitionEnd), gloss_at);
  if (gloss_end == std::string_view::npos) throw bad("has no end of its definition");
  // Underscores of the definition stand for blanks, from its second character on.
  const std::string_view gloss = record.substr(gloss_at, gloss_end - gloss_at);
  // Read for its words only, the definition is measured only where it could be too long (no
  // byte expands to more than kMaxExpansion characters).
  const std::size_t gloss_size =
      whole ? ExpandTextTo(gloss, text, TextKind::Definition)
            : gloss.size() * kMaxExpansion <= kMaxRecordSize ? gloss.size() : ExpandedLength(gloss);
  if (gloss_size > kMaxRecordSize) throw bad("has a definition longer than 1600 characters");
  if (item && whole) {
    item->Gloss.clear();  // appended to, as the words are
    item->Gloss.append(text, gloss_size);
  } else if (item) {
    item->Gloss.clear();
  }
  return words_size;
}

int RelationFromCaption(std::string_view caption) {
  for (int code = 0; code < kRelationCount; ++code)
    if (RelationCaptions[code] == caption) return code;
  return -1;
}

}  // namespace tavimor
