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

// The same in two steps, for a caller with a buffer of its own: the length of the expansion,
// and the expansion written to out, which must have room for that length plus
// kExpansionSlack bytes (the bytes after the text are overwritten with unspecified values).
inline constexpr std::size_t kExpansionSlack = 16;
std::size_t ExpandedLength(std::string_view source);
void ExpandTextTo(std::string_view source, char* out);

}  // namespace tavimor
