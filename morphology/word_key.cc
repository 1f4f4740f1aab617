#include "morphology/word_key.h"

#include <array>
#include <cstdint>

namespace tavimor {

namespace {

// For every byte, what a key makes of it: the byte upper-cased, and whether the key keeps it.
struct KeyBytes {
  std::array<char, 256> Upper{};
  std::array<std::uint8_t, 256> Kept{};
};

constexpr KeyBytes MakeKeyBytes() {
  KeyBytes t;
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    t.Upper[static_cast<std::size_t>(b)] = KeyCharOf(c);
    t.Kept[static_cast<std::size_t>(b)] = IsDroppedFromKey(c) ? 0 : 1;
  }
  return t;
}

constexpr KeyBytes kKeyBytes = MakeKeyBytes();

// Writes the key of word to out, which holds at least word.size() bytes; returns its length.
// Every byte is written where the key has got to, and a dropped one is overwritten by the next.
std::size_t WriteKey(std::string_view word, char* out) {
  std::size_t n = 0;
  for (const char c : word) {
    const auto b = static_cast<unsigned char>(c);
    out[n] = kKeyBytes.Upper[b];
    n += kKeyBytes.Kept[b];
  }
  return n;
}

}  // namespace

std::string WordKey(std::string_view word) {
  std::string key(word.size(), '\0');
  key.resize(WriteKey(word, key.data()));
  return key;
}

void KeyForm::Make(std::string_view word) {
  if (word.size() <= kInlineSize) {
    size_ = WriteKey(word, inline_);
    return;
  }
  long_ = WordKey(word);
  data_ = long_.data();
  size_ = long_.size();
}

bool HasKeyOf(std::string_view word, std::string_view key) {
  if (word.size() == key.size()) {
    // A word as long as the key has it only if it drops no byte (then each of its bytes keys
    // to the key's at the same place); the first that does not ends the test.
    for (std::size_t i = 0; i < word.size(); ++i) {
      const auto b = static_cast<unsigned char>(word[i]);
      if (kKeyBytes.Kept[b] == 0 || kKeyBytes.Upper[b] != key[i]) return false;
    }
    return true;
  }
  std::size_t i = 0;
  for (const char c : word) {
    const auto b = static_cast<unsigned char>(c);
    if (kKeyBytes.Kept[b] == 0) continue;
    if (i == key.size() || key[i] != kKeyBytes.Upper[b]) return false;
    ++i;
  }
  return i == key.size();
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = KeyCharOf(c);
  return out;
}

}  // namespace tavimor
