#include "database/text_expansion.h"

#include "database/format.h"

namespace tavimor {

std::string ExpandText(std::string_view source) {
  std::string out;
  out.reserve(source.size() * 2);
  for (char ch : source) {
    const auto b = static_cast<std::uint8_t>(ch);
    if (b == 0) break;
    out += CodeText(b);
  }
  return out;
}

}  // namespace tavimor
