// TAVIMOR.RNK: every key of a database's index with how common the word is, for spelling
// suggestions. The builder writes it beside TAVIMOR.IDX and TAVIMOR.DAT; the lookup never reads
// it, so a reader without it (the Windows library, an older program) is unaffected, and a
// database without it still gets suggestions, from the keys of its index and ordered by
// closeness alone. docs/FORMAT.md describes it.
//
// The file is text: the line kRankFileHeader, then one line for each key of the index, sorted
// in byte order: "KEY<TAB>RANK<LF>", or "KEY<LF>" for rank 0. KEY is in key form (WordKey), RANK
// a decimal number 1..kMaxRank, higher for a more common word.
#pragma once

#include <string>
#include <string_view>

#include "database/format.h"  // kRankFileName

namespace tavimor {

inline constexpr std::string_view kRankFileHeader = "TAVIMOR RANKS 1\n";
inline constexpr int kMaxRank = 99;

// One line of the file (with its LF), for key and rank (0..kMaxRank).
std::string EncodeRankLine(std::string_view key, int rank);

// The key and rank of one line (without its LF). A rank that does not parse, or lies outside
// 1..kMaxRank, reads as 0.
struct RankLine {
  std::string_view Key;
  int Rank = 0;
};
RankLine DecodeRankLine(std::string_view line);

// The lines of a rank file after its header, or empty when bytes do not begin with the header
// (another format, a later version).
std::string_view RankFileBody(std::string_view bytes);

}  // namespace tavimor
