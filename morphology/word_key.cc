#include "morphology/word_key.h"

namespace tavimor {

std::string WordKey(std::string_view word) {
  std::string key;
  key.reserve(word.size());
  for (char c : word) {
    if (c == ' ' || c == '\'' || c == '-' || c == '_') continue;
    key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return key;
}

bool HasKey(std::string_view word, std::string_view key) {
  std::size_t i = 0;
  for (char c : word) {
    if (c == ' ' || c == '\'' || c == '-' || c == '_') continue;
    const char k = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (i == key.size() || key[i] != k) return false;
    ++i;
  }
  return i == key.size();
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace tavimor
