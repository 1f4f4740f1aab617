// TAVIMOR.DAT: the sense records, read one at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/byte_scan.h"
#include "database/file_stream.h"
#include "database/format.h"
#include "morphology/inflection_kind.h"

namespace tavimor {

struct RecordPartsScan;  // dict_data.cc

// The links of a sense as its record stores them, kLinkSize bytes each, decoded where they are
// looked at: a search keeps the links of every sense it shows, for its tabs, the lists a tab
// asks for later and the hypernym that names a numbered sense, and looks at few of them. A
// link is a SenseLink by value; the list reads like a vector of them. The bytes are the item's
// (TDatItem), in its own text.
class SenseLinks {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = SenseLink;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = SenseLink;

    Iterator() = default;
    explicit Iterator(const std::uint8_t* at) : at_(at) {}
    SenseLink operator*() const { return DecodeLink(at_); }
    Iterator& operator++() {
      at_ += kLinkSize;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      at_ += kLinkSize;
      return before;
    }
    bool operator==(const Iterator&) const = default;

   private:
    const std::uint8_t* at_ = nullptr;
  };

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  SenseLink operator[](std::size_t i) const { return DecodeLink(At(i)); }
  Iterator begin() const { return Iterator(At(0)); }
  Iterator end() const { return Iterator(At(size())); }
  // The links as stored, kLinkSize * size() bytes (DecodeLink reads one), and their end.
  const std::uint8_t* Bytes() const { return At(0); }
  const std::uint8_t* BytesEnd() const { return At(count_); }

  void clear() { count_ = 0; }
  std::vector<SenseLink> Decoded() const { return std::vector<SenseLink>(begin(), end()); }

 private:
  friend class TDatItem;
  // The count links at bytes (kLinkSize * count bytes), which the item holds.
  void View(const std::uint8_t* bytes, std::size_t count) {
    bytes_ = bytes;
    count_ = count;
  }
  const std::uint8_t* At(std::size_t i) const { return bytes_ + kLinkSize * i; }
  const std::uint8_t* bytes_ = nullptr;
  std::size_t count_ = 0;
};

// One sense in memory. Its links, words and definition are views of the item's own text, which
// the reader copies and expands them into: a search reads a few dozen records and shows most of
// their text as it is, so that a string of their own for each would only be a copy.
class TDatItem {
 public:
  TDatItem() = default;
  // A copy would see the other item's text.
  TDatItem(const TDatItem&) = delete;
  TDatItem& operator=(const TDatItem&) = delete;
  virtual ~TDatItem() = default;

  std::vector<std::string_view> Words;  // stored order, blanks restored
  std::uint16_t LinkCount = 0;
  SenseLinks Links;                     // LinkCount links
  std::string_view Gloss;               // expanded definition, empty when none
  std::uint8_t KeyWordNumber = 0;       // 1-based number of the looked-up word; 0 none
  std::uint8_t PosIndex = 0;
  InflectionKind Inflection = Base;
  std::array<bool, kRelationCount> HasRelation{};  // set by SetLinksFrom
  std::uint8_t FilterPos = 0;

  // Stores count in LinkCount and a copy of the count links at source (kLinkSize * count bytes)
  // in room of their own; the words and the definition stay as they are. (The reader of
  // records places a record's links in the item's text, beside its words.)
  void SetLinks(std::uint8_t count, const std::uint8_t* source);
  // Sets HasRelation[r] for every link that belongs to the whole sense or to KeyWordNumber;
  // flags are only ever set, so that a second call with the same KeyWordNumber changes nothing.
  void SetLinksFrom();
  // HasRelation as a mask, bit r for relation r: the window offers its views as masks.
  std::uint32_t RelationMask() const;
  // Replaces the words by those that change makes of them: a callable taking the words
  // (std::vector<std::string_view>&) and a text of the item's own (std::string&), into which it
  // writes the new words, to leave the words viewing them there. The inflected words of a
  // search; the text keeps its room for the next record read into the item.
  template <typename Change>
  void ChangeWords(Change change) {
    change(Words, own_words_);
  }

 private:
  friend class TDictData;
  // Room for size bytes of text, kept when it has them already (an item read into again keeps
  // it, as a search's items are); aligned as byte_scan.h reads it. Links, Words and Gloss are
  // emptied when the room moves, so that they never see the room given back.
  char* TextRoom(std::size_t size) { return size <= text_room_ ? text_ : NewTextRoom(size); }
  char* NewTextRoom(std::size_t size);
  // Copies the count links at source to the start of the room and holds them; the room has
  // LinksRoom(count) bytes for them, and source as many readable bytes.
  void PlaceLinks(std::size_t count, const std::uint8_t* source);
  // Notes the relations of the count links at links in link_relations_, as they are placed:
  // SetLinksFrom then takes the flags of most senses from it rather than from the links, which
  // by then have left the processor's nearest cache.
  void NoteLinkRelations(std::size_t count, const std::uint8_t* links);
  // The same where LinksRoom(count) bytes may be read at links (PlaceLinks' source): the links
  // that kLinksFirstCopy holds are looked at all, those past count counting for nothing, so
  // that only a sense with more links takes a loop.
  void NoteLinkRelationsWithin(std::size_t count, const std::uint8_t* links);
  // The relations of the link at link, in the field of its source word (link_relations_).
  static std::uint64_t RelationOfLink(const std::uint8_t* link);
  // The room the links take at the start of the text: kLinksFirstCopy bytes, which hold the
  // links of most senses and are copied whatever their count, and then whole blocks of the
  // copy. (Multiples of the blocks of byte_scan.h, so that the words after them are aligned.)
  static constexpr std::size_t kLinksFirstCopy = 64;
  static constexpr std::size_t kLinkCopyBlock = 32;
  static constexpr std::size_t LinksRoom(std::size_t count) {
    const std::size_t blocks =
        (kLinkSize * count + kLinkCopyBlock - 1) / kLinkCopyBlock * kLinkCopyBlock;
    return blocks > kLinksFirstCopy ? blocks : kLinksFirstCopy;
  }

  std::unique_ptr<char[]> room_;  // the allocation, text_ aligned within it
  char* text_ = nullptr;
  std::size_t text_room_ = 0;     // bytes from text_ on
  std::string own_words_;               // the words that ChangeWords made
  std::string own_links_;               // the links that SetLinks stored
  // The relations of the links, a bit each (bit r for relation r, as RelationMask gives them),
  // in fields of kRelationCount bits: those of the links of the whole sense (source word 0),
  // of its words 1 to kNotedWords - 1 each, and then of all its later words together.
  static constexpr unsigned kNotedWords = 4;
  std::uint64_t link_relations_ = 0;
};

// The words of a sense as strings of their own, for a reader that keeps or changes them.
inline std::vector<std::string> WordStrings(const TDatItem& item) {
  return std::vector<std::string>(item.Words.begin(), item.Words.end());
}

// The related-sense note of the relation view.
class TRelSynDat {
 public:
  std::uint8_t TargetWord = 0;
  std::uint32_t TargetOffset = 0;
};

class TDictData {
 public:
  // Opens the data file exclusively; raises FileOpenError.
  explicit TDictData(const std::string& path);
  explicit TDictData(std::unique_ptr<FileStream> stream);  // tests
  virtual ~TDictData();

  // The record at an absolute position (section start + SenseOffset). Raises FormatError for a
  // position at or past the end, a record without its closing 0xFF, or texts that expand past
  // 1600 characters; StreamReadError for a short read.
  std::unique_ptr<TDatItem> ReadItem(std::uint64_t position);
  // The same record with its words only (no links, no definition), for readers that take a
  // related sense's words; the record is checked and refused exactly as ReadItem refuses it.
  std::unique_ptr<TDatItem> ReadWords(std::uint64_t position);
  // The same into an item of the caller's, every field of which is set anew: its words, links
  // and definition keep the storage they hold, so that a reader of many records (a search)
  // reads them into a few items without allocating. Refused as above; after a refusal the
  // item's contents are unspecified.
  void ReadItemInto(std::uint64_t position, TDatItem& item);
  void ReadWordsInto(std::uint64_t position, TDatItem& item);
  // The same words appended to text as they are expanded, each closed by a NUL, with nothing
  // made for the record: for lists that take the words of many related senses into one text.
  // When no stretch held has the record, read_size bytes are read from position (at most
  // kWindowSize): a caller that knows where the next records it wants lie can have one read
  // serve them too, and a record alone costs no more than its room; a record that does not end
  // within them is read again, from a read of kWindowSize.
  void AppendWords(std::uint64_t position, std::string& text,
                   std::size_t read_size = kWindowSize);

  std::int64_t FileSize() const { return file_size_; }
  // Number of records read since construction (tests and benchmarks).
  std::uint64_t RecordReads() const { return record_reads_; }
  // Number of reads of the file since construction (tests and benchmarks): records that lie
  // in a stretch of the file read before are taken from it.
  std::uint64_t FileReads() const { return file_reads_; }

  // A read of the file takes this many bytes from a record's position on (less at the end of
  // the file): at least the room of a record, so that one read always holds the record, and
  // with the records that the database builder places after it (the other senses of the word
  // looked up) as far as they fit. The last kWindowsHeld stretches read are kept while the
  // reader lives, which is one search.
  static constexpr std::size_t kWindowSize = 2048;
  static constexpr std::size_t kWindowsHeld = 8;
  static_assert(kWindowSize >= kMaxRecordSize);
  static_assert(kWindowSize % 64 == 0);  // stretches are aligned as byte_scan.h reads them

 private:
  // Where the parts of a record lie in the bytes held of it, as far as they hold them: found
  // once, by one pass over the words for their NUL and one over the definition for its 0xFF
  // (and a NUL that ends it early), which note on the way whether each text holds the code
  // byte that needs the wide slots of the expansion; and then used both to tell whether the
  // bytes hold the whole record and to decode it.
  struct RecordParts {
    // The first part that does not end within the bytes, or kWhole when the record does.
    enum Cut { kWhole, kInWords, kInLinks, kInDefinition };
    Cut CutIn = kWhole;
    std::size_t WordsEnd = 0;  // the NUL that closes the words
    std::uint8_t LinkCount = 0;
    bool WideWords = false;    // whether the words hold kWideCode
    bool WideGloss = false;    // whether the definition does, before GlossStop
    std::size_t GlossAt = 0;   // the definition's first byte, after the links
    std::size_t GlossStop = 0; // where its text ends: its closing 0xFF, or a NUL before that
  };
  static void FindParts(std::string_view bytes, RecordParts& parts);
  friend struct RecordPartsScan;
  // Whether held stretch i, which covers position, has the record there whole (or all of its
  // room), and then its bytes and parts.
  bool HeldBytes(std::size_t i, std::uint64_t position, std::size_t room, std::string_view& bytes,
                 RecordParts& parts) const;

  struct Window {
    std::uint64_t Start = 0;
    std::size_t Size = 0;  // 0: not read yet
    // One compare: a position before Start wraps to a distance past any Size.
    bool Covers(std::uint64_t position) const { return position - Start < Size; }
  };
  // The bytes of the record's room at position (up to kMaxRecordSize, or to the end of the file)
  // as far as a held window has them, from a window that holds the whole record there; reads a
  // new window of read_size bytes when none does, and of kWindowSize when those do not hold it.
  // parts tells where the record's parts lie in them, as they were found to tell whether a
  // stretch holds the record, so that decoding does not look for them again.
  std::string_view RecordBytes(std::uint64_t position, std::size_t read_size, RecordParts& parts);
  // The same where the stretch that held the record read last does not hold this one: from
  // another stretch, or read.
  std::string_view OtherRecordBytes(std::uint64_t position, std::size_t room,
                                    std::size_t read_size, RecordParts& parts);
  // Gives the item the record's texts, expanded at text (words_size bytes of words, then
  // gloss_size of definition), and its links when whole. in_item: text lies in the item's
  // room already; otherwise the item is given room for them (most_room: for the longest texts
  // the record could expand to, where the item has been read into before) and they are copied.
  static void SetText(TDatItem& item, std::string_view record, const RecordParts& parts,
                      bool whole, const char* text, std::size_t words_size,
                      std::size_t gloss_size, std::size_t most_room, bool in_item);
  // Checks the record at position and expands its words (a NUL between two words), returning
  // their length: with an item into the item's text (through ExpansionRoom where the item
  // lacks the room), and when whole also its links and its definition; without one into
  // ExpansionRoom.
  std::size_t Decode(std::uint64_t position, bool whole, TDatItem* item, std::size_t read_size);

  std::int64_t file_size_ = 0;
  std::uint64_t record_reads_ = 0;
  std::uint64_t file_reads_ = 0;
  std::unique_ptr<FileStream> stream_;
  std::array<Window, kWindowsHeld> windows_{};
  std::size_t next_window_ = 0;           // the one a new read replaces
  std::size_t windows_taken_ = 0;         // the first ones, which reads were made into
  std::size_t last_window_ = 0;           // the one that held the record read last
  // The bytes of the held stretches, kWindowSize from Stretch(i) on for each, in room taken on
  // the first read and given back when the reader goes (dict_data.cc); aligned, and with room
  // after them, as the scans of a record's parts read them (byte_scan.h), as its links are
  // copied, a block at a time, and as its texts are expanded (ExpandRunPastEnd).
  char* Stretch(std::size_t i) const { return stretches_ + i * kWindowSize; }
  // After the stretches and their slack, in the same room: room for the expansion of any texts
  // of a record (kMaxExpansion bytes for each of kMaxRecordSize, and kPastEndSlack), aligned
  // as the scan that splits the words reads it. There once a record has been found.
  char* ExpansionRoom() const;
  char* room_ = nullptr;
  char* stretches_ = nullptr;
};

// Code of the first of RelationCaptions[0..11] equal to caption; -1 when none is.
int RelationFromCaption(std::string_view caption);

}  // namespace tavimor
