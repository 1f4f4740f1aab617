/*
 * Reduces text to the plain byte range and then packs it by replacing frequent strings with single
 * code bytes. MakePlain has to come first for text of unknown content, because CompressText throws
 * on any byte outside the range. The code bytes and their strings come from CodeText, sorted once
 * into a table by first character. CompressText uses that table to find a shortest encoding,
 * working from the end of the text to its start.
 */
#include "tools/mkdb/text_compressor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "database/format.h"

namespace tavimor::mkdb {
namespace {

// The view is kept in a static table, so the text behind it must last as long as the program.
struct Piece {
  std::string_view text;
  std::uint8_t code;
};

// Pieces by their first character, longest first, then lowest code.
const std::array<std::vector<Piece>, 256>& PiecesByFirstChar() {
  static const std::array<std::vector<Piece>, 256> table = [] {
    std::array<std::vector<Piece>, 256> t;
    for (int b = 1; b <= 254; ++b) {
      // Plain bytes stand for themselves in the output and so cannot also be codes; 0 and 255 are
      // left out by the loop bounds.
      if (b >= kFirstPlainByte && b <= kLastPlainByte) continue;
      const std::string_view text = CodeText(static_cast<std::uint8_t>(b));
      if (text.empty()) continue;
      t[static_cast<unsigned char>(text[0])].push_back({text, static_cast<std::uint8_t>(b)});
    }
    for (auto& v : t)
      std::stable_sort(v.begin(), v.end(), [](const Piece& a, const Piece& b) {
        if (a.text.size() != b.text.size()) return a.text.size() > b.text.size();
        return a.code < b.code;
      });
    return t;
  }();
  return table;
}

// Two-byte UTF-8 sequences U+00C0..U+00FF and Latin-1 bytes 0xC0..0xFF: unaccented letters.
constexpr std::string_view kLatinLetters =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTs"
    "aaaaaaaceeeeiiiidnooooo/ouuuuyty";

// Gives one plain character for a code point, or '?' where nothing is close. U+00E9 is entry 0xE9
// - 0xC0 = 41 of kLatinLetters, an 'e'.
char NearestForCodePoint(std::uint32_t cp) {
  if (cp >= 0xC0 && cp <= 0xFF) return kLatinLetters[cp - 0xC0];
  switch (cp) {
    case 0xA0: return ' ';
    case 0x2018: case 0x2019: case 0x201A: case 0x2032: case 0xB4: return '\'';
    case 0x201C: case 0x201D: case 0x201E: case 0x2033: case 0xAB: case 0xBB: return '"';
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2212: return '-';
    case 0x2026: return '.';
    case 0x152: return 'O';
    case 0x153: return 'o';
    default: break;
  }
  if (cp >= 0x100 && cp <= 0x17F) {  // Latin Extended-A: letters with marks, by pairs
    static constexpr std::string_view ext =
        "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiJjJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
    // The string must keep one letter per code point: U+0161 is entry 97, an 's'.
    const std::size_t i = cp - 0x100;
    if (i < ext.size()) return ext[i];
  }
  return '?';
}

}  // namespace

bool IsPlainText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char ch) {
    const auto b = static_cast<unsigned char>(ch);
    return b >= kFirstPlainByte && b <= kLastPlainByte;
  });
}

// Each character outside the plain range becomes exactly one byte, so the result is never longer
// than the input. The count is added to *replaced, which lets a caller total several texts; null
// is accepted.
std::string MakePlain(std::string_view text, std::size_t* replaced) {
  std::string out;
  out.reserve(text.size());
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= kFirstPlainByte && b <= kLastPlainByte) {
      out += static_cast<char>(b);
      continue;
    }
    ++count;
    if (b < 128) {
      switch (b) {
        case '{': out += '('; break;
        case '}': out += ')'; break;
        case '|': out += '/'; break;
        case '~': out += '-'; break;
        default: out += ' '; break;  // control characters and DEL
      }
      continue;
    }
    // A valid UTF-8 sequence counts as one character.
    int len = 0;
    std::uint32_t cp = 0;
    // The lead byte's high bits give the length and its low bits start the code point: C3 A9 gives
    // (3 << 6) | 0x29 = 0xE9.
    if ((b & 0xE0) == 0xC0) { len = 2; cp = b & 0x1F; }
    else if ((b & 0xF0) == 0xE0) { len = 3; cp = b & 0x0F; }
    else if ((b & 0xF8) == 0xF0) { len = 4; cp = b & 0x07; }
    bool valid = len > 0 && i + len <= text.size();
    for (int k = 1; valid && k < len; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms of ASCII fail the test on cp. After a failed sequence only the lead byte is
    // consumed, and the bytes after it are examined afresh.
    if (valid && cp >= 0x80) {
      out += NearestForCodePoint(cp);
      i += len - 1;
    } else {
      out += NearestForCodePoint(b);  // Latin-1
    }
  }
  if (replaced) *replaced += count;
  return out;
}

std::string CompressText(std::string_view plain) {
  if (!IsPlainText(plain)) throw std::invalid_argument("CompressText: text is not plain");
  const auto& pieces = PiecesByFirstChar();
  const std::size_t n = plain.size();
  // cost[i]: fewest bytes for plain[i..]; choice[i]: code byte (or the plain byte) taken at i.
  std::vector<std::uint32_t> cost(n + 1, 0);
  std::vector<std::uint8_t> choice(n, 0);
  std::vector<std::uint8_t> length(n, 1);
  // Going backwards means the cost of every shorter tail is known when position i is decided.
  // Taking the longest piece from the front could lose: if "ab" and "bcd" had codes, "abcd" would
  // take 3 bytes as ab, c, d but 2 as a, bcd.
  for (std::size_t i = n; i-- > 0;) {
    const auto b = static_cast<unsigned char>(plain[i]);
    // The plain byte is the starting choice, so a position that no piece matches still has an
    // encoding.
    std::uint32_t best = cost[i + 1] + 1;
    std::uint8_t best_code = b;
    std::uint8_t best_len = 1;
    for (const Piece& p : pieces[b]) {
      if (p.text.size() > n - i) continue;
      if (plain.compare(i, p.text.size(), p.text) != 0) continue;
      const std::uint32_t c = cost[i + p.text.size()] + 1;
      // Pieces come longest first, so a strict comparison keeps the longer piece on a tie;
      // a piece beats the plain byte on a tie (it is at least as long).
      if (c < best || (c == best && best_len == 1)) {
        best = c;
        best_code = p.code;
        best_len = static_cast<std::uint8_t>(p.text.size());
      }
    }
    cost[i] = best;
    choice[i] = best_code;
    length[i] = best_len;
  }
  std::string out;
  out.reserve(cost[0]);
  // Only the choices on the path from position 0 are written; those inside a chosen piece are
  // stepped over. The result is cost[0] bytes long, and empty for empty text.
  for (std::size_t i = 0; i < n; i += length[i]) out += static_cast<char>(choice[i]);
  return out;
}

}  // namespace tavimor::mkdb
