#include "database/key_compression.h"

#include "database/format.h"

namespace tavimor {

bool ReplaceFirst(std::string_view piece, std::uint8_t code, std::string& word) {
  if (piece.empty()) return false;
  const std::size_t at = word.find(piece);
  if (at == std::string::npos) return false;
  word.replace(at, piece.size(), 1, static_cast<char>(code));
  return true;
}

std::string CompressKey(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t blank = text.find(' ', pos);
    const std::size_t end = blank == std::string_view::npos ? text.size() : blank + 1;
    std::string word(text.substr(pos, end - pos));
    for (int c = kFirstSuffixCode; c <= kLastSuffixCode; ++c)
      ReplaceFirst(SuffixTable[c], static_cast<std::uint8_t>(c), word);
    for (int c = kFirstBigramCode; c <= kLastBigramCode; ++c)
      ReplaceFirst(BigramTable[c - kFirstBigramCode], static_cast<std::uint8_t>(c), word);
    out += word;
    pos = end;
  }
  return out;
}

}  // namespace tavimor
