// The key form of a word, on which every comparison of words is made.
#pragma once

#include <string>
#include <string_view>

namespace tavimor {

// Drops blanks, apostrophes, hyphens and underscores and upper-cases the ASCII letters;
// every other byte stays as it is, in place.
std::string WordKey(std::string_view word);
// Whether WordKey(word) equals key, without making the key (the window compares every word of
// every sense it shows with the key of the headword).
bool HasKey(std::string_view word, std::string_view key);

// ASCII-only case mapping, as the morphology and the window use it.
std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);

}  // namespace tavimor
