#include "database/text_expansion.h"

#include <cstddef>
#include <cstring>

namespace tavimor {

namespace {

// The text up to its first NUL, found by the library's memchr (a search reads a dozen
// definitions through here; string_view's find is a call and a loop of its own).
std::string_view UpToNul(std::string_view source) {
  const void* nul = std::memchr(source.data(), '\0', source.size());
  return nul == nullptr ? source
                        : source.substr(0, static_cast<std::size_t>(
                                               static_cast<const char*>(nul) - source.data()));
}

}  // namespace

std::size_t ExpandedLength(std::string_view source) {
  std::size_t length = 0;
  for (char ch : UpToNul(source))
    length += expansion_detail::kPlainTable.Size[static_cast<std::uint8_t>(ch)];
  return length;
}

std::size_t ExpandTextTo(std::string_view source, char* out, TextKind kind) {
  return ExpandRunTo(UpToNul(source), out, kind);
}

std::size_t ExpandRunTo(std::string_view source, char* out, TextKind kind) {
  // One look for the wide code chooses the slots.
  const bool wide = std::memchr(source.data(), kWideCode, source.size()) != nullptr;
  return ExpandRunTo(source, out, kind, wide);
}

std::string ExpandText(std::string_view source) {
  const std::size_t length = ExpandedLength(source);
  std::string out(length + kExpansionSlack, '\0');
  ExpandTextTo(source, out.data());
  out.resize(length);
  return out;
}

}  // namespace tavimor
