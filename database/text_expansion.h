// Expansion of the compressed texts of TAVIMOR.DAT (a sense's words and its definition).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "database/format.h"

namespace tavimor {

// Expands source up to its first NUL (or its end): every byte alone, by CodeText.
// The result is the caller's; nothing limits its length here (ReadItem enforces the record
// limits of the format).
std::string ExpandText(std::string_view source);

// How the characters of an expanded text are mapped, from its second character on (the first
// stays as it is): Plain, not at all; Definition, every underscore to a blank; Words, every
// blank to a NUL and every underscore to a blank (the words of a sense record).
enum class TextKind { Plain, Definition, Words };

// The same into a buffer of the caller's, mapped as kind says: writes the expansion to out and
// returns its length. out must have room for kMaxExpansion bytes per byte of source plus
// kExpansionSlack (the bytes after the text are overwritten with unspecified values).
inline constexpr std::size_t kMaxExpansion = 10;  // the longest piece, "something "
inline constexpr std::size_t kExpansionSlack = 16;
std::size_t ExpandTextTo(std::string_view source, char* out, TextKind kind = TextKind::Plain);
// The same for a source that holds no NUL, whose end the caller has found already: all of it.
std::size_t ExpandRunTo(std::string_view source, char* out, TextKind kind);
// The one code byte whose piece is longer than 8 characters ("something "): a text that holds
// it is expanded through wider slots. A caller that looks through the text anyway (the reader
// of records, for the ends of its parts) tells the expansion whether it holds the code, which
// spares the expansion its own look.
inline constexpr std::uint8_t kWideCode = kSomethingCode;
// The most characters any other code byte expands to: a text without the wide code expands to
// at most this many for each of its bytes.
inline constexpr std::size_t kMaxNarrowExpansion = 8;
inline std::size_t ExpandRunTo(std::string_view source, char* out, TextKind kind,
                               bool holds_wide_code);
// The room that ExpandRunPastEnd needs after the text it writes, and the bytes after its source
// that it reads.
inline constexpr std::size_t kPastEndSlack = 96;
inline constexpr std::size_t kPastEndRead = 7;
// The same as ExpandRunTo for a source after which kPastEndRead more bytes may be read, into
// room for kPastEndSlack bytes after the text: the last bytes are expanded as a whole round of
// eight with those after them, whose pieces land past the text's end, so that no branch on how
// many are left (which goes a different way from text to text) is taken. The reader of records
// expands its texts so: each lies within a stretch read of the file, with more after it.
inline std::size_t ExpandRunPastEnd(std::string_view source, char* out, TextKind kind,
                                    bool holds_wide_code);

// The tables and the loop of the expansion, here so that the reader of records, which expands
// two short texts of each record with kinds it knows, has them inlined.
namespace expansion_detail {

// CodeText of every byte, looked up once and kept in fixed slots: a search expands a few dozen
// texts of a few hundred bytes each, and each byte then costs one load and one store of its
// slot and the addition of its length. One table per kind of text, with its blanks and
// underscores already mapped, in two widths: slots of 8 bytes, a word of the machine, for the
// texts whose pieces all fit them (all but "something "), and of 16 for the others. A byte
// costs five instructions with the narrow slots, seven with the wide ones, whose 16-byte
// stride needs a shift of the byte where 8 is a scale of the address.
inline constexpr std::size_t kWideSlot = kExpansionSlack;
inline constexpr std::size_t kNarrowSlot = kMaxNarrowExpansion;

template <std::size_t kSlot>
struct ExpansionTable {
  alignas(kSlot) char Text[256][kSlot];
  std::uint8_t Size[256];
};

constexpr char Mapped(char c, TextKind kind) {
  if (kind == TextKind::Plain) return c;
  if (c == '_') return ' ';
  if (c == ' ' && kind == TextKind::Words) return '\0';
  return c;
}

// The narrow table leaves the wide code's slot cut short: the texts that hold it never use it.
template <std::size_t kSlot>
constexpr ExpansionTable<kSlot> MakeTable(TextKind kind) {
  ExpansionTable<kSlot> t{};
  for (int b = 0; b < 256; ++b) {
    const std::string_view piece = CodeText(static_cast<std::uint8_t>(b));
    if (piece.size() > kWideSlot || piece.size() > kMaxExpansion)
      throw std::logic_error("a code byte expands past its slot");
    if (piece.size() > kNarrowSlot && b != kWideCode)
      throw std::logic_error("a code byte other than the wide one expands past a narrow slot");
    t.Size[b] = static_cast<std::uint8_t>(piece.size());
    for (std::size_t i = 0; i < piece.size() && i < kSlot; ++i)
      t.Text[b][i] = Mapped(piece[i], kind);
  }
  return t;
}

// Made when the program is compiled: a process that looks up one word does not build them.
inline constexpr auto kPlainTable = MakeTable<kWideSlot>(TextKind::Plain);
inline constexpr auto kDefinitionTable = MakeTable<kWideSlot>(TextKind::Definition);
inline constexpr auto kWordsTable = MakeTable<kWideSlot>(TextKind::Words);
inline constexpr auto kNarrowPlainTable = MakeTable<kNarrowSlot>(TextKind::Plain);
inline constexpr auto kNarrowDefinitionTable = MakeTable<kNarrowSlot>(TextKind::Definition);
inline constexpr auto kNarrowWordsTable = MakeTable<kNarrowSlot>(TextKind::Words);

template <TextKind kind>
constexpr const ExpansionTable<kWideSlot>& WideTableOf() {
  if constexpr (kind == TextKind::Definition) return kDefinitionTable;
  if constexpr (kind == TextKind::Words) return kWordsTable;
  return kPlainTable;
}
template <TextKind kind>
constexpr const ExpansionTable<kNarrowSlot>& NarrowTableOf() {
  if constexpr (kind == TextKind::Definition) return kNarrowDefinitionTable;
  if constexpr (kind == TextKind::Words) return kNarrowWordsTable;
  return kNarrowPlainTable;
}

// Stores the slot of byte b at to, returning the end of its piece. The length is read first:
// read after the store, which might have changed it for all the compiler knows, it would cost
// a copy of b besides.
template <std::size_t kSlot>
inline char* PutPiece(const ExpansionTable<kSlot>& table, std::size_t b, char* to) {
  const std::size_t size = table.Size[b];
  std::memcpy(to, table.Text[b], kSlot);
  return to + size;
}

// The pieces of the eight bytes from `from` on, one after the other from to: a whole round of
// the expansions below, whose loop's own work is then shared by eight bytes.
template <std::size_t kSlot>
[[gnu::always_inline]] inline char* PutRound(const ExpansionTable<kSlot>& table,
                                             const std::uint8_t* from, char* to) {
  for (int i = 0; i < 8; ++i) to = PutPiece(table, from[i], to);
  return to;
}

// Inlined into each kind's expansion: a search expands a few dozen short texts, and a call of
// its own cost each of them about a tenth of its work.
template <std::size_t kSlot>
[[gnu::always_inline]] inline char* ExpandWith(const ExpansionTable<kSlot>& table,
                                               const std::uint8_t* from,
                                               const std::uint8_t* const end, char* to) {
  // Eight bytes a round while eight are left, so that the loop's own work (three instructions,
  // with its end found before) is shared by them; then the 0 to 7 left, by one jump into a run
  // of them, rather than a loop whose end goes a different way from text to text.
  const std::uint8_t* const rounds_end = from + ((end - from) & ~std::ptrdiff_t{7});
  for (; from != rounds_end; from += 8) {
    to = PutRound(table, from, to);
  }
  const std::uint8_t* const last = end - 1;  // the byte left last is last[0], before it last[-1]
  switch (end - from) {
    case 7:
      to = PutPiece(table, last[-6], to);
      [[fallthrough]];
    case 6:
      to = PutPiece(table, last[-5], to);
      [[fallthrough]];
    case 5:
      to = PutPiece(table, last[-4], to);
      [[fallthrough]];
    case 4:
      to = PutPiece(table, last[-3], to);
      [[fallthrough]];
    case 3:
      to = PutPiece(table, last[-2], to);
      [[fallthrough]];
    case 2:
      to = PutPiece(table, last[-1], to);
      [[fallthrough]];
    case 1:
      to = PutPiece(table, last[0], to);
      break;
    default:
      break;
  }
  return to;
}

// The same where the bytes after end may be read (kPastEndRead of them) and their pieces
// written after the text (within kPastEndSlack): every round is one of eight, and the end of
// the text is that of the piece of the last byte before end, noted as the last round goes.
template <std::size_t kSlot>
[[gnu::always_inline]] inline char* ExpandPastEndWith(const ExpansionTable<kSlot>& table,
                                                      const std::uint8_t* from,
                                                      const std::uint8_t* const end, char* to) {
  static_assert(8 - 1 <= kPastEndRead && 7 * kMaxExpansion + kSlot <= kPastEndSlack);
  if (from == end) return to;
  const std::uint8_t* const last_round = from + ((end - from - 1) & ~std::ptrdiff_t{7});
  for (; from != last_round; from += 8) {
    to = PutRound(table, from, to);
  }
  char* ends[8];
  ends[0] = to = PutPiece(table, from[0], to);
  ends[1] = to = PutPiece(table, from[1], to);
  ends[2] = to = PutPiece(table, from[2], to);
  ends[3] = to = PutPiece(table, from[3], to);
  ends[4] = to = PutPiece(table, from[4], to);
  ends[5] = to = PutPiece(table, from[5], to);
  ends[6] = to = PutPiece(table, from[6], to);
  ends[7] = PutPiece(table, from[7], to);
  return ends[end - from - 1];
}

// The expansion of the bytes from `from` to `end` into out, its length returned. One copy of
// it for each kind, so that the tables are constants of the loop and the first character's
// rule is known when it is compiled.
template <TextKind kind, bool kPastEnd = false>
[[gnu::always_inline]] inline std::size_t ExpandRun(const std::uint8_t* from,
                                                    const std::uint8_t* const end, char* out,
                                                    bool wide) {
  // Few texts hold the wide code: the others take the narrow slots.
  char* to;
  if constexpr (kPastEnd) {
    to = wide ? ExpandPastEndWith(WideTableOf<kind>(), from, end, out)
              : ExpandPastEndWith(NarrowTableOf<kind>(), from, end, out);
  } else {
    to = wide ? ExpandWith(WideTableOf<kind>(), from, end, out)
              : ExpandWith(NarrowTableOf<kind>(), from, end, out);
  }
  // The first character is never mapped: it is the first character of the first piece that
  // is not empty, as it stands.
  if constexpr (kind != TextKind::Plain) {
    for (const std::uint8_t* p = from; p != end; ++p) {
      if (kPlainTable.Size[*p] == 0) continue;
      out[0] = kPlainTable.Text[*p][0];
      break;
    }
  }
  return static_cast<std::size_t>(to - out);
}

}  // namespace expansion_detail

inline std::size_t ExpandRunTo(std::string_view source, char* out, TextKind kind,
                               bool holds_wide_code) {
  using expansion_detail::ExpandRun;
  const auto* from = reinterpret_cast<const std::uint8_t*>(source.data());
  const auto* end = from + source.size();
  switch (kind) {
    case TextKind::Definition:
      return ExpandRun<TextKind::Definition>(from, end, out, holds_wide_code);
    case TextKind::Words:
      return ExpandRun<TextKind::Words>(from, end, out, holds_wide_code);
    default:
      return ExpandRun<TextKind::Plain>(from, end, out, holds_wide_code);
  }
}
inline std::size_t ExpandRunPastEnd(std::string_view source, char* out, TextKind kind,
                                    bool holds_wide_code) {
  using expansion_detail::ExpandRun;
  const auto* from = reinterpret_cast<const std::uint8_t*>(source.data());
  const auto* end = from + source.size();
  switch (kind) {
    case TextKind::Definition:
      return ExpandRun<TextKind::Definition, true>(from, end, out, holds_wide_code);
    case TextKind::Words:
      return ExpandRun<TextKind::Words, true>(from, end, out, holds_wide_code);
    default:
      return ExpandRun<TextKind::Plain, true>(from, end, out, holds_wide_code);
  }
}
// The length of the expansion alone.
std::size_t ExpandedLength(std::string_view source);

}  // namespace tavimor
