// Expansion of the compressed texts of TAVIMOR.DAT (a sense's words and its definition).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavimor {

// Expands source up to its first NUL (or its end): every byte alone, by CodeText.
// The result is the caller's; nothing limits its length here (ReadItem enforces the record
// limits of the format).
std::string ExpandText(std::string_view source);

// The same into a buffer of the caller's: writes the expansion to out and returns its length.
// out must have room for kMaxExpansion bytes per byte of source plus kExpansionSlack (the bytes
// after the text are overwritten with unspecified values).
inline constexpr std::size_t kMaxExpansion = 10;  // the longest piece, "something "
inline constexpr std::size_t kExpansionSlack = 16;
std::size_t ExpandTextTo(std::string_view source, char* out);
// The length of the expansion alone.
std::size_t ExpandedLength(std::string_view source);

}  // namespace tavimor
