// Expansion of the compressed texts of TAVIMOR.DAT (a sense's words and its definition).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "database/format.h"

namespace tavimor {

// Expands source up to its first NUL (or its end): every byte alone, by CodeText.
// The result is the caller's; nothing limits its length here (ReadItem enforces the record
// limits of the format).
std::string ExpandText(std::string_view source);

// How the characters of an expanded text are mapped, from its second character on (the first
// stays as it is): Plain, not at all; Definition, every underscore to a blank; Words, every
// blank to a NUL and every underscore to a blank (the words of a sense record).
enum class TextKind { Plain, Definition, Words };

// The same into a buffer of the caller's, mapped as kind says: writes the expansion to out and
// returns its length. out must have room for kMaxExpansion bytes per byte of source plus
// kExpansionSlack (the bytes after the text are overwritten with unspecified values).
inline constexpr std::size_t kMaxExpansion = 10;  // the longest piece, "something "
inline constexpr std::size_t kExpansionSlack = 16;
std::size_t ExpandTextTo(std::string_view source, char* out, TextKind kind = TextKind::Plain);
// The same for a source that holds no NUL, whose end the caller has found already: all of it.
std::size_t ExpandRunTo(std::string_view source, char* out, TextKind kind);
// The one code byte whose piece is longer than 8 characters ("something "): a text that holds
// it is expanded through wider slots. A caller that looks through the text anyway (the reader
// of records, for the ends of its parts) tells the expansion whether it holds the code, which
// spares the expansion its own look.
inline constexpr std::uint8_t kWideCode = kSomethingCode;
std::size_t ExpandRunTo(std::string_view source, char* out, TextKind kind, bool holds_wide_code);
// The length of the expansion alone.
std::size_t ExpandedLength(std::string_view source);

}  // namespace tavimor
