// Compression of index key tails: frequent pieces of English spelling become single code
// bytes (see format.h). The lookup compresses the key it looks for and searches the bucket for
// the resulting bytes; the builder writes entry heads with the same function.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavimor {

// Replaces the first occurrence of piece in word by the single byte code; true if found.
bool ReplaceFirst(std::string_view piece, std::uint8_t code, std::string& word);

// Compresses a lower-case text word by word (a word runs up to and including its blank):
// each SuffixTable piece in code order, then each BigramTable pair, replaces its first
// occurrence in the word. Words longer than 200 characters are compressed whole all the same.
std::string CompressKey(std::string_view text);
// The same in place: compresses text[0, size) and returns the size it has then (never more
// than before). The lookup compresses the tail of a key so, in a buffer of its own.
std::size_t CompressInPlace(char* text, std::size_t size);

}  // namespace tavimor
