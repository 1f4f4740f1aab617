// Small text helpers that the window layer, the window, the library and the hosts share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// n bytes from `from` to `to`, which do not overlap, as std::memcpy copies them. Most texts of
// a list or of a line (words, captions, names) are 16 bytes or shorter, which take two
// overlapping moves of one size here rather than a call.
inline void CopyText(char* to, const char* from, std::size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    std::uint64_t first, last;
    std::memcpy(&first, from, 8);
    std::memcpy(&last, from + n - 8, 8);
    std::memcpy(to, &first, 8);
    std::memcpy(to + n - 8, &last, 8);
  } else if (n >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, from, 4);
    std::memcpy(&last, from + n - 4, 4);
    std::memcpy(to, &first, 4);
    std::memcpy(to + n - 4, &last, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// The first limit characters of text (all of it when it is shorter).
std::string Cut(std::string_view text, std::size_t limit);

// The items with separator between each two.
std::string Join(const std::vector<std::string>& items, std::string_view separator);

// A caption as it reads without its access mark: a single "&" only marks the next letter,
// "&&" stands for one "&".
std::string WithoutAccessMark(std::string_view caption);

// The letter that the access mark of caption marks, in upper case; 0 when it has none.
char AccessKeyOf(std::string_view caption);

}  // namespace ui
