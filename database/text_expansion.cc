#include "database/text_expansion.h"

#include <array>
#include <cstring>
#include <stdexcept>

#include "database/format.h"

namespace tavimor {

namespace {

// CodeText of every byte, looked up once and kept in fixed slots: a search expands a few dozen
// texts of a few hundred bytes each, and each byte then costs one load and one store of a
// slot's 16 bytes (no piece is longer than a slot) and the addition of its length. The slots
// lie apart from the lengths, aligned, so that a byte's slot is found by a shift. One table per
// kind of text, with its blanks and underscores already mapped.
constexpr std::size_t kSlot = kExpansionSlack;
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

constexpr ExpansionTable MakeTable(TextKind kind) {
  ExpansionTable t{};
  for (int b = 0; b < 256; ++b) {
    const std::string_view piece = CodeText(static_cast<std::uint8_t>(b));
    if (piece.size() > kSlot || piece.size() > kMaxExpansion)
      throw std::logic_error("a code byte expands past its slot");
    t.Size[b] = static_cast<std::uint8_t>(piece.size());
    for (std::size_t i = 0; i < piece.size(); ++i) t.Text[b][i] = Mapped(piece[i], kind);
  }
  return t;
}

// Made when the program is compiled: a process that looks up one word does not build them.
constexpr ExpansionTable kPlainTable = MakeTable(TextKind::Plain);
constexpr ExpansionTable kDefinitionTable = MakeTable(TextKind::Definition);
constexpr ExpansionTable kWordsTable = MakeTable(TextKind::Words);

const ExpansionTable& TableOf(TextKind kind) {
  switch (kind) {
    case TextKind::Definition:
      return kDefinitionTable;
    case TextKind::Words:
      return kWordsTable;
    default:
      return kPlainTable;
  }
}

std::string_view UpToNul(std::string_view source) {
  const std::size_t nul = source.find('\0');
  return nul == std::string_view::npos ? source : source.substr(0, nul);
}

}  // namespace

std::size_t ExpandedLength(std::string_view source) {
  const ExpansionTable& table = TableOf(TextKind::Plain);
  std::size_t length = 0;
  for (char ch : UpToNul(source)) length += table.Size[static_cast<std::uint8_t>(ch)];
  return length;
}

std::size_t ExpandTextTo(std::string_view source, char* out, TextKind kind) {
  return ExpandRunTo(UpToNul(source), out, kind);
}

std::size_t ExpandRunTo(std::string_view source, char* out, TextKind kind) {
  const ExpansionTable& table = TableOf(kind);
  char* to = out;
  const auto* from = reinterpret_cast<const std::uint8_t*>(source.data());
  const auto* const end = from + source.size();
  // Four bytes a round while four are left: the loop's own work is shared by them.
  for (; end - from >= 4; from += 4) {
    std::memcpy(to, table.Text[from[0]], kSlot);
    to += table.Size[from[0]];
    std::memcpy(to, table.Text[from[1]], kSlot);
    to += table.Size[from[1]];
    std::memcpy(to, table.Text[from[2]], kSlot);
    to += table.Size[from[2]];
    std::memcpy(to, table.Text[from[3]], kSlot);
    to += table.Size[from[3]];
  }
  for (; from != end; ++from) {
    std::memcpy(to, table.Text[*from], kSlot);
    to += table.Size[*from];
  }
  // The first character is never mapped: it is the first character of the first piece that
  // is not empty, as it stands.
  if (kind != TextKind::Plain && to != out) {
    for (char ch : source) {
      const std::string_view piece = CodeText(static_cast<std::uint8_t>(ch));
      if (piece.empty()) continue;
      out[0] = piece[0];
      break;
    }
  }
  return static_cast<std::size_t>(to - out);
}

std::string ExpandText(std::string_view source) {
  const std::size_t length = ExpandedLength(source);
  std::string out(length + kExpansionSlack, '\0');
  ExpandTextTo(source, out.data());
  out.resize(length);
  return out;
}

}  // namespace tavimor
