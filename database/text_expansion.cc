#include "database/text_expansion.h"

#include <array>
#include <cstring>
#include <stdexcept>

#include "database/format.h"

namespace tavimor {

namespace {

// CodeText of every byte, looked up once and kept in fixed slots: a search expands a few dozen
// texts of a few hundred bytes each, and each byte then costs one load and one copy of a fixed
// size (no piece is longer than a slot).
constexpr std::size_t kSlot = kExpansionSlack;
struct Expansion {
  char Text[kSlot];
  std::uint8_t Size;
};

const std::array<Expansion, 256>& Expansions() {
  static const std::array<Expansion, 256> table = [] {
    std::array<Expansion, 256> t{};
    for (int b = 0; b < 256; ++b) {
      const std::string_view piece = CodeText(static_cast<std::uint8_t>(b));
      if (piece.size() > kSlot || piece.size() > kMaxExpansion)
        throw std::logic_error("a code byte expands past its slot");
      Expansion& e = t[static_cast<std::size_t>(b)];
      e.Size = static_cast<std::uint8_t>(piece.size());
      if (!piece.empty()) std::memcpy(e.Text, piece.data(), piece.size());
    }
    return t;
  }();
  return table;
}

std::string_view UpToNul(std::string_view source) {
  const std::size_t nul = source.find('\0');
  return nul == std::string_view::npos ? source : source.substr(0, nul);
}

}  // namespace

std::size_t ExpandedLength(std::string_view source) {
  const std::array<Expansion, 256>& table = Expansions();
  std::size_t length = 0;
  for (char ch : UpToNul(source)) length += table[static_cast<std::uint8_t>(ch)].Size;
  return length;
}

std::size_t ExpandTextTo(std::string_view source, char* out) {
  const std::array<Expansion, 256>& table = Expansions();
  char* to = out;
  for (char ch : UpToNul(source)) {
    const Expansion& e = table[static_cast<std::uint8_t>(ch)];
    std::memcpy(to, e.Text, kSlot);
    to += e.Size;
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
