#include "database/key_compression.h"

#include <array>
#include <cstdint>

#include "database/format.h"

namespace tavimor {

bool ReplaceFirst(std::string_view piece, std::uint8_t code, std::string& word) {
  if (piece.empty()) return false;
  const std::size_t at = word.find(piece);
  if (at == std::string::npos) return false;
  word.replace(at, piece.size(), 1, static_cast<char>(code));
  return true;
}

namespace {

// A bit for every byte that the pieces are made of (the letters, blank, underscore, comma)
// and one shared by all other bytes. A piece can only occur in a word whose bits include all of
// the piece's bits. Replacements only take bytes out of a word (the code bytes they put in occur
// in no piece), so the bits of a word taken before them stay a superset of what it holds.
int BitOf(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c == ' ') return 26;
  if (c == '_') return 27;
  if (c == ',') return 28;
  return 29;
}

std::uint32_t BitsOf(std::string_view text) {
  std::uint32_t bits = 0;
  for (char c : text) bits |= std::uint32_t{1} << BitOf(c);
  return bits;
}

struct PieceBits {
  std::array<std::uint32_t, kLastSuffixCode + 1> Suffixes{};
  std::array<std::uint32_t, kLastBigramCode - kFirstBigramCode + 1> Bigrams{};
};

const PieceBits& Pieces() {
  static const PieceBits bits = [] {
    PieceBits b;
    for (int c = kFirstSuffixCode; c <= kLastSuffixCode; ++c) b.Suffixes[c] = BitsOf(SuffixTable[c]);
    for (int c = kFirstBigramCode; c <= kLastBigramCode; ++c)
      b.Bigrams[c - kFirstBigramCode] = BitsOf(BigramTable[c - kFirstBigramCode]);
    return b;
  }();
  return bits;
}

}  // namespace

std::string CompressKey(std::string_view text) {
  const PieceBits& pieces = Pieces();
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t blank = text.find(' ', pos);
    const std::size_t end = blank == std::string_view::npos ? text.size() : blank + 1;
    std::string word(text.substr(pos, end - pos));
    // Most of the 135 pieces hold a byte that the word lacks; they are passed over without a
    // search of the word.
    const std::uint32_t present = BitsOf(word);
    for (int c = kFirstSuffixCode; c <= kLastSuffixCode; ++c)
      if ((pieces.Suffixes[c] & ~present) == 0)
        ReplaceFirst(SuffixTable[c], static_cast<std::uint8_t>(c), word);
    for (int c = kFirstBigramCode; c <= kLastBigramCode; ++c)
      if ((pieces.Bigrams[c - kFirstBigramCode] & ~present) == 0)
        ReplaceFirst(BigramTable[c - kFirstBigramCode], static_cast<std::uint8_t>(c), word);
    out += word;
    pos = end;
  }
  return out;
}

}  // namespace tavimor
