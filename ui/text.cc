/*
 * Builds shortened, joined and mark-free copies of strings; the two caption functions read "&" by
 * the same rule, so "&&" is passed over as a pair in both.
 */
#include "ui/text.h"

#include <algorithm>

namespace ui {

std::string Cut(std::string_view text, std::size_t limit) {
  return std::string(text.substr(0, std::min(limit, text.size())));
}

std::string Join(const std::vector<std::string>& items, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += separator;
    out += items[i];
  }
  return out;
}

std::string WithoutAccessMark(std::string_view caption) {
  std::string result;
  // "Save && E&xit" gives "Save & Exit"; a lone "&" at the very end is dropped.
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        result += '&';
        ++i;
      }
      continue;
    }
    result += caption[i];
  }
  return result;
}

char AccessKeyOf(std::string_view caption) {
  // Stopping one short of the end keeps caption[i + 1] in range.
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    const char c = caption[i + 1];
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return 0;
}

}  // namespace ui
