// Small text helpers that the window layer, the window, the library and the hosts share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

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
