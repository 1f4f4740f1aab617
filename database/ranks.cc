/*
 * Builds and opens rank files, and converts the older text layout. The encoder collects fixed-size
 * heads and key tails in two strings, which are joined behind the header and the count. Opening a
 * file only locates these parts; each key is checked later, as ReadRankRecord reads it. The text
 * conversion feeds its lines through the same encoder, so its result keeps the same key order.
 */
#include "database/ranks.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "morphology/word_key.h"

namespace tavimor {

// Stores only what key does not share with the last key added: after ABLE, ABOUT becomes shared 2,
// count 3 and tail OUT.
bool RankFileEncoder::Add(std::string_view key, int rank) {
  if (key.empty() || key.size() > kMaxKeyLength) return false;
  std::size_t shared = 0;
  while (shared < key.size() && shared < last_.size() && key[shared] == last_[shared]) ++shared;
  // Strictly after the key before: not equal to it, not a beginning of it, and greater at the
  // first character where the two differ.
  const bool after = shared < key.size() &&
                     (shared == last_.size() || static_cast<unsigned char>(key[shared]) >
                                                    static_cast<unsigned char>(last_[shared]));
  // Nothing has changed yet, so the next key is still compared with the last one accepted.
  if (!after) return false;
  heads_ += static_cast<char>(shared);
  heads_ += static_cast<char>(key.size() - shared);
  heads_ += static_cast<char>(std::clamp(rank, 0, kMaxRank));
  tails_.append(key.substr(shared));
  last_.assign(key);
  return true;
}

std::string RankFileEncoder::Bytes() const {
  std::string bytes(kRankFileHeader);
  PutFixed32(bytes, static_cast<std::uint32_t>(Count()));
  bytes += heads_;
  bytes += tails_;
  return bytes;
}

bool RankFileBody(std::string_view bytes, RankRecords& records) {
  records = {};
  if (bytes.substr(0, kRankFileHeader.size()) != kRankFileHeader) return false;
  const std::string_view body = bytes.substr(kRankFileHeader.size());
  if (body.size() < kRankCountSize) return false;
  const std::uint64_t count = DecodeFixed32(body.data());
  // Counts the whole heads that fit: 10 bytes hold 3, so a count of 4 is refused.
  if ((body.size() - kRankCountSize) / kRankHeadSize < count) return false;
  records.Count = static_cast<std::size_t>(count);
  // Heads and Tails point into bytes, which must outlive records.
  records.Heads = reinterpret_cast<const unsigned char*>(body.data() + kRankCountSize);
  records.Tails = body.substr(kRankCountSize + records.Count * kRankHeadSize);
  return true;
}

std::string RankFileFromText(std::string_view bytes, bool& ok) {
  ok = bytes.substr(0, kTextRankFileHeader.size()) == kTextRankFileHeader;
  RankFileEncoder records;
  if (!ok) return records.Bytes();
  const std::string_view lines = bytes.substr(kTextRankFileHeader.size());
  const char* p = lines.data();
  const char* const end = p + lines.size();
  while (p < end) {
    const char* const word = p;
    const char* line_end =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (line_end == nullptr) line_end = end;
    p = line_end + 1;
    // "KEY" or "KEY<TAB>RANK": a rank has one or two digits.
    const char* key_end = line_end;
    int rank = 0;
    if (line_end - word >= 2 && line_end[-2] == '\t') {
      key_end = line_end - 2;
      rank = line_end[-1] - '0';
    } else if (line_end - word >= 3 && line_end[-3] == '\t') {
      key_end = line_end - 3;
      rank = (line_end[-2] - '0') * 10 + (line_end[-1] - '0');
    }
    // The range test comes first: a line without a rank, even an empty one, stops there before
    // line_end[-1] is read. It also catches a bad tens character: with a digit last, the value
    // falls below 0 or above 99.
    if (rank < 1 || rank > kMaxRank || !std::isdigit(static_cast<unsigned char>(line_end[-1])))
      rank = 0;
    // Keys out of order, or too long for any index, cannot come from an index: passed over.
    records.Add(std::string_view(word, static_cast<std::size_t>(key_end - word)), rank);
  }
  return records.Bytes();
}

}  // namespace tavimor
