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
  // The first and the last sizeof(bytes) bytes, both read before either is written.
  const auto copy_ends = [to, from, n](auto bytes) {
    decltype(bytes) first, last;
    std::memcpy(&first, from, sizeof first);
    std::memcpy(&last, from + n - sizeof last, sizeof last);
    std::memcpy(to, &first, sizeof first);
    std::memcpy(to + n - sizeof last, &last, sizeof last);
  };
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    copy_ends(std::uint64_t{});
  } else if (n >= 4) {
    copy_ends(std::uint32_t{});
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// Whether a and b are byte for byte the same text, as a == b tells. Short texts, which most
// words are, are compared by two overlapping loads of each rather than by a call.
inline bool SameText(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char* const p = a.data();
  const char* const q = b.data();
  if (n > 16) return std::memcmp(p, q, n) == 0;
  const auto differ = [p, q](std::size_t at, auto bytes) {
    decltype(bytes) x, y;
    std::memcpy(&x, p + at, sizeof x);
    std::memcpy(&y, q + at, sizeof y);
    return x ^ y;
  };
  if (n >= 8) return (differ(0, std::uint64_t{}) | differ(n - 8, std::uint64_t{})) == 0;
  if (n >= 4) return (differ(0, std::uint32_t{}) | differ(n - 4, std::uint32_t{})) == 0;
  if (n == 0) return true;
  return p[0] == q[0] && p[n / 2] == q[n / 2] && p[n - 1] == q[n - 1];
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
