#include "database/key_compression.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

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

// A class for every byte that the pieces are made of (the letters, blank, underscore, comma)
// and one shared by all other bytes.
constexpr std::size_t kByteClasses = 30;
constexpr std::size_t ClassOf(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::size_t>(c - 'a');
  if (c == ' ') return 26;
  if (c == '_') return 27;
  if (c == ',') return 28;
  return 29;
}
// ClassOf for every byte, looked up by the compression of each pair of a word.
constexpr std::array<std::uint8_t, 256> kClassOfByte = [] {
  std::array<std::uint8_t, 256> classes{};
  for (int b = 0; b < 256; ++b)
    classes[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(ClassOf(static_cast<char>(b)));
  return classes;
}();
constexpr std::size_t PairOf(char first, char second) {
  return kClassOfByte[static_cast<unsigned char>(first)] * kByteClasses +
         kClassOfByte[static_cast<unsigned char>(second)];
}

// Every piece in the order of its replacement: the suffixes in code order, then the bigrams in
// code order; and for every pair of byte classes, the pieces that begin with such two bytes, as
// a set of pieces (through the pair's number in a table of the sets that occur, so that the
// table stays small). A piece can only occur in a word at a pair of bytes that begins it, and
// since replacements only take bytes out of a word (the code bytes they put in occur in no
// piece), every two bytes next to each other after replacements were next to each other before:
// the pairs of the word as it came are all that need to be looked at.
constexpr std::size_t kSuffixCount = kLastSuffixCode - kFirstSuffixCode + 1;
constexpr std::size_t kPieceCount = kSuffixCount + (kLastBigramCode - kFirstBigramCode + 1);
constexpr std::size_t kSetWords = (kPieceCount + 63) / 64;
using PieceSet = std::array<std::uint64_t, kSetWords>;
// At most one set for each piece's pair, and the empty set, number 0.
constexpr std::size_t kMaxPairSets = kPieceCount + 1;

struct PieceTable {
  std::array<std::string_view, kPieceCount> Text{};
  std::array<std::uint8_t, kPieceCount> Code{};
  std::array<std::uint8_t, kByteClasses * kByteClasses> SetOfPair{};  // into Sets
  std::array<PieceSet, kMaxPairSets> Sets{};
  // For a word of two bytes, of these classes: the code of the first piece (in the order of
  // replacement) that is the word, or 0. Only a piece of two bytes fits in such a word, and
  // since each class of a byte of a piece stands for that byte alone, a pair of classes names
  // one such piece.
  std::array<std::uint8_t, kByteClasses * kByteClasses> CodeOfPair{};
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
  std::array<PieceSet, kByteClasses * kByteClasses> by_pair{};
  for (std::size_t p = 0; p < kPieceCount; ++p) {
    for (const char c : t.Text[p])
      if (ClassOf(c) == kByteClasses - 1) throw "a piece holds a byte without a class of its own";
    const std::size_t pair = PairOf(t.Text[p][0], t.Text[p][1]);
    by_pair[pair][p / 64] |= std::uint64_t{1} << (p % 64);
    if (t.Text[p].size() == 2 && t.CodeOfPair[pair] == 0) t.CodeOfPair[pair] = t.Code[p];
  }
  std::size_t sets = 1;
  for (std::size_t pair = 0; pair < by_pair.size(); ++pair) {
    std::size_t n = 0;
    while (n < sets && t.Sets[n] != by_pair[pair]) ++n;
    if (n == sets) t.Sets[sets++] = by_pair[pair];  // past the end: not a constant expression
    t.SetOfPair[pair] = static_cast<std::uint8_t>(n);
  }
  return t;
}

// Made when the program is compiled.
constexpr PieceTable kPieces = MakePieces();

// The first position of piece (two bytes or more) in word[0, size), or size when there is
// none. The words are short, so a plain loop beats a call of the library's search.
std::size_t FindPiece(const char* word, std::size_t size, std::string_view piece) {
  const std::size_t length = piece.size();
  const char first = piece[0], second = piece[1];
  for (std::size_t i = 0; i + length <= size; ++i) {
    if (word[i] != first || word[i + 1] != second) continue;
    std::size_t k = 2;
    while (k < length && word[i + k] == piece[k]) ++k;
    if (k == length) return i;
  }
  return size;
}

// Compresses one word (no blank before its last byte) in place, as CompressInPlace compresses
// each word of a text; returns its size then.
std::size_t CompressWordInPlace(char* word, std::size_t size) {
  if (size == 2) {  // a key tail of two letters (thing, year), a fifth of a search's keys
    const std::uint8_t code = kPieces.CodeOfPair[PairOf(word[0], word[1])];
    if (code == 0) return size;
    word[0] = static_cast<char>(code);
    return 1;
  }
  // The pieces that begin with a pair of the word, a bit each in the order of replacement.
  PieceSet candidates{};
  for (std::size_t i = 0; i + 1 < size; ++i) {
    const PieceSet& pieces = kPieces.Sets[kPieces.SetOfPair[PairOf(word[i], word[i + 1])]];
    for (std::size_t w = 0; w < kSetWords; ++w) candidates[w] |= pieces[w];
  }
  for (std::size_t w = 0; w < kSetWords; ++w) {
    for (std::uint64_t left = candidates[w]; left != 0; left &= left - 1) {
      const std::size_t p = w * 64 + static_cast<std::size_t>(std::countr_zero(left));
      const std::string_view piece = kPieces.Text[p];
      const std::size_t at = FindPiece(word, size, piece);
      if (at == size) continue;
      // The code byte takes the piece's place; the rest of the word (a few bytes) moves up to
      // it.
      word[at] = static_cast<char>(kPieces.Code[p]);
      const std::size_t gap = piece.size() - 1;
      for (std::size_t i = at + 1; i + gap < size; ++i) word[i] = word[i + gap];
      size -= gap;
    }
  }
  return size;
}

}  // namespace

std::size_t CompressInPlace(char* text, std::size_t size) {
  // Every piece is two bytes or more: a text of one (a key tail of one letter: walk, lamb) has
  // none.
  if (size < 2) return size;
  std::size_t pos = 0, kept = 0;
  while (pos < size) {
    // A key tail is a word of a few letters (a lookup's never holds a blank): a plain loop
    // finds its end sooner than a call of the library's search.
    std::size_t end = pos;
    while (end < size && text[end++] != ' ') {
    }
    // The compressed words so far end at kept, never after pos: this word moves up to them.
    if (kept != pos) std::memmove(text + kept, text + pos, end - pos);
    kept += CompressWordInPlace(text + kept, end - pos);
    pos = end;
  }
  return kept;
}

std::string CompressKey(std::string_view text) {
  std::string out(text);
  out.resize(CompressInPlace(out.data(), out.size()));
  return out;
}

}  // namespace tavimor
