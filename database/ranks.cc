#include "database/ranks.h"

#include <algorithm>

namespace tavimor {

std::string EncodeRankLine(std::string_view key, int rank) {
  std::string line(key);
  if (rank > 0) {
    line += '\t';
    line += std::to_string(std::min(rank, kMaxRank));
  }
  line += '\n';
  return line;
}

RankLine DecodeRankLine(std::string_view line) {
  RankLine out;
  const std::size_t tab = line.find('\t');
  out.Key = line.substr(0, tab);
  if (tab == std::string_view::npos || tab + 1 == line.size() || line.size() - tab > 3) return out;
  int rank = 0;
  for (char c : line.substr(tab + 1)) {
    if (c < '0' || c > '9') return out;
    rank = rank * 10 + (c - '0');
  }
  if (rank >= 1 && rank <= kMaxRank) out.Rank = rank;
  return out;
}

std::string_view RankFileBody(std::string_view bytes) {
  if (bytes.substr(0, kRankFileHeader.size()) != kRankFileHeader) return {};
  return bytes.substr(kRankFileHeader.size());
}

}  // namespace tavimor
