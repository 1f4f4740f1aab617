// TAVIMOR.RNK: every key of a database's index with how common the word is, for spelling
// suggestions. The builder writes it beside TAVIMOR.IDX and TAVIMOR.DAT; the lookup never reads
// it, so a reader without it (the Windows library, an older program) is unaffected, and a
// database without it still gets suggestions, from the keys of its index and ordered by
// closeness alone. docs/FORMAT.md describes it.
//
// The file is the header kRankFileHeader, the number of keys N (32 bits, database/coding.h),
// N heads of kRankHeadSize bytes, then the tails of the keys one after another. The keys are in
// byte order, each coded against the one before it (front coding); head i is
//   byte 0  how many first characters key i shares with key i-1 (0 for the first key)
//   byte 1  how many characters follow (1 or more; shared + these at most kMaxKeyLength)
//   byte 2  its rank, 0..kMaxRank, higher for a more common word
// and those characters are key i's tail. This is the order and shape in which the suggestion
// search reads the keys: it maps the file and walks the heads, computing once what neighbouring
// keys have in common, with nothing to index at load time; the heads have one size, so that
// passing over keys reads them one after another without waiting for the one before.
//
// Databases built before this layout hold a text file with the header kTextRankFileHeader
// ("KEY<TAB>RANK<LF>" a key, "KEY<LF>" for rank 0); RankFileFromText turns it into this one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "database/coding.h"
#include "database/format.h"  // kRankFileName
#include "morphology/word_key.h"  // kMaxKeyLength

namespace tavimor {

inline constexpr std::string_view kRankFileHeader = "TAVIMOR RANKS 3\n";
inline constexpr std::string_view kTextRankFileHeader = "TAVIMOR RANKS 1\n";
inline constexpr int kMaxRank = 99;
inline constexpr std::size_t kRankCountSize = 4;
inline constexpr std::size_t kRankHeadSize = 3;

// Writes a rank file, key after key.
class RankFileEncoder {
 public:
  // Appends key with rank (cut to 0..kMaxRank). A key that cannot be in an index (empty, longer
  // than kMaxKeyLength) or that does not come after the key added before in byte order is not
  // added: false.
  bool Add(std::string_view key, int rank);
  std::size_t Count() const { return heads_.size() / kRankHeadSize; }
  // The whole file.
  std::string Bytes() const;

 private:
  std::string heads_;
  std::string tails_;
  std::string last_;
};

// The keys of a rank file where they lie in its bytes.
struct RankRecords {
  std::size_t Count = 0;
  const unsigned char* Heads = nullptr;  // Count heads
  std::string_view Tails;                // every tail, one after another
  // The offset in the file of head i (for messages about damage).
  std::size_t HeadOffset(std::size_t i) const {
    return kRankFileHeader.size() + kRankCountSize + i * kRankHeadSize;
  }
};

// The keys of a rank file; false when bytes do not begin with kRankFileHeader (another format,
// an older or later version) or are too short for the heads they count.
bool RankFileBody(std::string_view bytes, RankRecords& records);

// One key as read from its head and tail.
struct RankRecord {
  std::size_t Shared = 0;  // characters kept from the key before
  std::string_view Tail;   // the characters that follow them
  std::uint8_t RankByte = 0;
  // 0..kMaxRank (a byte above it reads as 0).
  int Rank() const { return RankByte <= kMaxRank ? RankByte : 0; }
};

// Reads key i (below records.Count) whose tail begins at tail_at of records.Tails into record,
// and returns the position after that tail, or 0 when the key is damaged: its tail runs past
// the tails, it adds no character, keeps more characters than the key before has
// (previous_length), or is longer than kMaxKeyLength. (Inline: a search reads every head of
// the file.)
inline std::size_t ReadRankRecord(const RankRecords& records, std::size_t i, std::size_t tail_at,
                                  std::size_t previous_length, RankRecord& record) {
  const unsigned char* const head = records.Heads + i * kRankHeadSize;
  const std::size_t shared = head[0], count = head[1];
  if (count == 0 || shared > previous_length || shared + count > kMaxKeyLength ||
      tail_at > records.Tails.size() || records.Tails.size() - tail_at < count)
    return 0;
  record.Shared = shared;
  record.Tail = records.Tails.substr(tail_at, count);
  record.RankByte = head[2];
  return tail_at + count;
}

// Passes over the keys from i on that keep at least keep characters of the key before them
// (the search's keys that begin like one already too far), checking each as ReadRankRecord
// does; tail_at is where key i's tail begins and length the length of key i-1, both moved on
// with the keys passed over. Returns the first key not passed over (records.Count at the end),
// with damaged set when that key is damaged.
inline std::size_t SkipRankRecords(const RankRecords& records, std::size_t i, std::size_t keep,
                                   std::size_t& tail_at, std::size_t& length, bool& damaged) {
  const std::size_t tails = records.Tails.size();
  damaged = false;
  for (; i < records.Count; ++i) {
    const unsigned char* const head = records.Heads + i * kRankHeadSize;
    const std::size_t shared = head[0], count = head[1];
    if (count == 0 || shared > length || shared + count > kMaxKeyLength || tail_at > tails ||
        tails - tail_at < count) {
      damaged = true;
      return i;
    }
    if (shared < keep) return i;
    length = shared + count;
    tail_at += count;
  }
  return i;
}

// The same for keys that a whole walk has checked already (a process's later searches): only
// the heads are read.
inline std::size_t SkipCheckedRankRecords(const RankRecords& records, std::size_t i,
                                          std::size_t keep, std::size_t& tail_at) {
  for (; i < records.Count; ++i) {
    const unsigned char* const head = records.Heads + i * kRankHeadSize;
    if (head[0] < keep) return i;
    tail_at += head[1];
  }
  return i;
}

// A rank file made from the text rank file of a database built before the records layout,
// read as it always was: lines out of order or holding no key are passed over, a rank that
// does not parse reads as 0. ok is false when bytes do not begin with kTextRankFileHeader.
std::string RankFileFromText(std::string_view bytes, bool& ok);

}  // namespace tavimor
