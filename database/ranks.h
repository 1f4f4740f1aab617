// TAVIMOR.RNK: every key of a database's index with how common the word is, for spelling
// suggestions. The builder writes it beside TAVIMOR.IDX and TAVIMOR.DAT; the lookup never reads
// it, so a reader without it (the Windows library, an older program) is unaffected, and a
// database without it still gets suggestions, from the keys of its index and ordered by
// closeness alone. docs/FORMAT.md describes it.
//
// The file is the header kRankFileHeader, then one record for each key of the index, in byte
// order of the keys, each key coded against the one before (front coding):
//   byte 0  how many first characters it shares with the key before (0 for the first key)
//   byte 1  how many characters follow (1 or more; shared + these at most kMaxKeyLength)
//   byte 2  its rank, 0..kMaxRank, higher for a more common word
//   then    those characters (key form, WordKey)
// This is the order and shape in which the suggestion search reads the keys: it maps the file
// and walks the records, computing once what neighbouring keys have in common, with nothing
// to index at load time.
//
// Databases built before this layout hold a text file with the header kTextRankFileHeader
// ("KEY<TAB>RANK<LF>" a key, "KEY<LF>" for rank 0); RankRecordsFromText turns it into records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "database/format.h"  // kRankFileName
#include "morphology/word_key.h"  // kMaxKeyLength

namespace tavimor {

inline constexpr std::string_view kRankFileHeader = "TAVIMOR RANKS 2\n";
inline constexpr std::string_view kTextRankFileHeader = "TAVIMOR RANKS 1\n";
inline constexpr int kMaxRank = 99;
inline constexpr std::size_t kRankRecordHeadSize = 3;

// Writes the records of a rank file, key after key.
class RankFileEncoder {
 public:
  // Begins with the header when with_header (else only records follow).
  explicit RankFileEncoder(bool with_header = true);
  // Appends key with rank (cut to 0..kMaxRank). A key that cannot be in an index (empty, longer
  // than kMaxKeyLength) or that does not come after the key added before in byte order is not
  // added: false.
  bool Add(std::string_view key, int rank);
  const std::string& Bytes() const { return bytes_; }
  std::string Release() { return std::move(bytes_); }

 private:
  std::string bytes_;
  std::string last_;
};

// One record as read from the bytes after the header.
struct RankRecord {
  std::size_t Shared = 0;  // characters kept from the key before
  std::string_view Tail;   // the characters that follow them
  std::uint8_t RankByte = 0;
  // 0..kMaxRank (a byte above it reads as 0).
  int Rank() const { return RankByte <= kMaxRank ? RankByte : 0; }
};

// Reads the record at offset at (at most records.size()) of records into record and returns the
// offset after it, or 0 when the record is damaged: it runs past the end, adds no character,
// keeps more characters than the key before has (previous_length), or makes a key longer than
// kMaxKeyLength. (Inline: a search reads every record of the file.)
inline std::size_t ReadRankRecord(std::string_view records, std::size_t at,
                                  std::size_t previous_length, RankRecord& record) {
  const std::size_t left = records.size() - at;
  if (left < kRankRecordHeadSize) return 0;
  const auto* head = reinterpret_cast<const unsigned char*>(records.data() + at);
  const std::size_t shared = head[0], count = head[1];
  if (count == 0 || shared > previous_length || shared + count > kMaxKeyLength ||
      left - kRankRecordHeadSize < count)
    return 0;
  record.Shared = shared;
  record.Tail = std::string_view(records.data() + at + kRankRecordHeadSize, count);
  record.RankByte = head[2];
  return at + kRankRecordHeadSize + count;
}

// Passes over the records from offset at on that keep at least keep characters of the key
// before them (the search's keys that begin like one already too far), checking each as
// ReadRankRecord does; length is the length of the key before the record at at, and becomes
// that of the last record passed over. Returns the offset of the first record not passed over
// (records.size() at the end), with damaged set when that record is damaged.
inline std::size_t SkipRankRecords(std::string_view records, std::size_t at, std::size_t keep,
                                   std::size_t& length, bool& damaged) {
  const auto* const data = reinterpret_cast<const unsigned char*>(records.data());
  const std::size_t size = records.size();
  damaged = false;
  while (size - at >= kRankRecordHeadSize) {
    const std::size_t shared = data[at], count = data[at + 1];
    if (count == 0 || shared > length || shared + count > kMaxKeyLength ||
        size - at - kRankRecordHeadSize < count) {
      damaged = true;
      return at;
    }
    if (shared < keep) return at;
    length = shared + count;
    at += kRankRecordHeadSize + count;
  }
  damaged = at != size;  // a head cut short
  return at;
}

// The records of a rank file (the bytes after its header); Ok is false when bytes do not begin
// with kRankFileHeader (another format, an older or later version).
struct RankFileRecords {
  bool Ok = false;
  std::string_view Records;
};
RankFileRecords RankFileBody(std::string_view bytes);

// The records (without a header) of a text rank file of databases built before the records
// layout, read as it always was: lines out of order or holding no key are passed over, a rank
// that does not parse reads as 0. ok is false when bytes do not begin with
// kTextRankFileHeader.
std::string RankRecordsFromText(std::string_view bytes, bool& ok);

}  // namespace tavimor
