// The little JSON the host prints: strings, arrays of strings, null.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavimor::cli {

// text as a JSON string, quotes included. Texts are single-byte (the window's 8-bit character
// set, Latin-1 here): bytes above 127 are written as \u00XX of their Latin-1 value, control
// characters as \b \f \n \r \t or \u00XX, and " and \ are escaped; the result is plain ASCII.
std::string JsonString(std::string_view text);
std::string JsonStringArray(const std::vector<std::string>& items);

}  // namespace tavimor::cli
