#include "database/key_compression.h"

#include <array>
#include <bit>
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
constexpr int BitOf(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c == ' ') return 26;
  if (c == '_') return 27;
  if (c == ',') return 28;
  return 29;
}

constexpr std::uint32_t BitsOf(std::string_view text) {
  std::uint32_t bits = 0;
  for (char c : text) bits |= std::uint32_t{1} << BitOf(c);
  return bits;
}

// Every piece in the order of its replacement: the suffixes in code order, then the bigrams in
// code order; and for every bit of BitOf, the set of the pieces that hold a byte of it, one bit
// a piece in that order.
constexpr std::size_t kSuffixCount = kLastSuffixCode - kFirstSuffixCode + 1;
constexpr std::size_t kPieceCount = kSuffixCount + (kLastBigramCode - kFirstBigramCode + 1);
constexpr std::size_t kSetWords = (kPieceCount + 63) / 64;
constexpr int kByteClasses = 30;
using PieceSet = std::array<std::uint64_t, kSetWords>;

struct PieceTable {
  std::array<std::string_view, kPieceCount> Text{};
  std::array<std::uint8_t, kPieceCount> Code{};
  std::array<PieceSet, kByteClasses> WithClass{};
};

constexpr PieceTable MakePieces() {
  PieceTable t;
  std::size_t i = 0;
  for (int c = kFirstSuffixCode; c <= kLastSuffixCode; ++c, ++i) {
    t.Text[i] = SuffixTable[static_cast<std::size_t>(c)];
    t.Code[i] = static_cast<std::uint8_t>(c);
  }
  for (int c = kFirstBigramCode; c <= kLastBigramCode; ++c, ++i) {
    t.Text[i] = BigramTable[static_cast<std::size_t>(c - kFirstBigramCode)];
    t.Code[i] = static_cast<std::uint8_t>(c);
  }
  for (std::size_t p = 0; p < kPieceCount; ++p)
    for (char c : t.Text[p]) t.WithClass[BitOf(c)][p / 64] |= std::uint64_t{1} << (p % 64);
  return t;
}

// Made when the program is compiled.
constexpr PieceTable kPieces = MakePieces();

// Compresses the word that out holds from start to its end, in place.
void CompressWordAt(std::string& out, std::size_t start) {
  // Most of the 135 pieces hold a byte that the word lacks: the pieces that hold one of the
  // classes of bytes the word lacks are passed over without a search of the word.
  std::uint32_t absent =
      ~BitsOf(std::string_view(out).substr(start)) & ((std::uint32_t{1} << kByteClasses) - 1);
  PieceSet excluded{};
  for (; absent != 0; absent &= absent - 1) {
    const PieceSet& with = kPieces.WithClass[static_cast<std::size_t>(std::countr_zero(absent))];
    for (std::size_t w = 0; w < kSetWords; ++w) excluded[w] |= with[w];
  }
  for (std::size_t w = 0; w < kSetWords; ++w) {
    const std::size_t first = w * 64;
    const std::uint64_t all =
        kPieceCount - first >= 64 ? ~std::uint64_t{0}
                                  : (std::uint64_t{1} << (kPieceCount - first)) - 1;
    for (std::uint64_t fits = all & ~excluded[w]; fits != 0; fits &= fits - 1) {
      const std::size_t p = first + static_cast<std::size_t>(std::countr_zero(fits));
      const std::string_view piece = kPieces.Text[p];
      const std::size_t at = std::string_view(out).find(piece, start);
      if (at != std::string_view::npos)
        out.replace(at, piece.size(), 1, static_cast<char>(kPieces.Code[p]));
    }
  }
}

}  // namespace

void AppendCompressedKey(std::string_view text, std::string& out) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t blank = text.find(' ', pos);
    const std::size_t end = blank == std::string_view::npos ? text.size() : blank + 1;
    const std::size_t start = out.size();
    out.append(text, pos, end - pos);
    CompressWordAt(out, start);
    pos = end;
  }
}

std::string CompressKey(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendCompressedKey(text, out);
  return out;
}

}  // namespace tavimor
