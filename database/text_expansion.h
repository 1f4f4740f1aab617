// Expansion of the compressed texts of TAVIMOR.DAT (a sense's words and its definition).
#pragma once

#include <string>
#include <string_view>

namespace tavimor {

// Expands source up to its first NUL (or its end): every byte alone, by CodeText.
// The result is the caller's; nothing limits its length here (ReadItem enforces the record
// limits of the format).
std::string ExpandText(std::string_view source);

}  // namespace tavimor
