// The key form of a word, on which every comparison of words is made.
#pragma once

#include <string>
#include <string_view>

namespace tavimor {

// Drops blanks, apostrophes, hyphens and underscores and upper-cases the ASCII letters;
// every other byte stays as it is, in place.
std::string WordKey(std::string_view word);

// ASCII-only case mapping, as the morphology and the window use it.
std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);

}  // namespace tavimor
