// The key form of a word, on which every comparison of words is made.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace tavimor {

// The longest key an index entry has (PosSenses::BaseKey holds 50 characters).
inline constexpr std::size_t kMaxKeyLength = 50;

// The letters of searchable keys: A to Z.
constexpr bool IsKeyLetter(char c) { return c >= 'A' && c <= 'Z'; }
// Whether key (a WordKey) can have an index entry: 2 to kMaxKeyLength letters A to Z. The
// window searches only such keys and the builder writes entries only for them.
inline bool IsSearchableKey(std::string_view key) {
  return key.size() >= 2 && key.size() <= kMaxKeyLength &&
         std::all_of(key.begin(), key.end(), IsKeyLetter);
}

// Drops blanks, apostrophes, hyphens and underscores and upper-cases the ASCII letters;
// every other byte stays as it is, in place.
std::string WordKey(std::string_view word);
// What WordKey does with one character: whether it drops it, and what it keeps of it.
constexpr bool IsDroppedFromKey(char c) { return c == ' ' || c == '\'' || c == '-' || c == '_'; }
constexpr char KeyCharOf(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// WordKey(word) held where it is made: in the object itself for a word of ordinary length, so
// that the morphology, which keys every word it inflects, allocates nothing for it.
class KeyForm {
 public:
  KeyForm() = default;  // the key of no word: empty, until Make
  explicit KeyForm(std::string_view word) { Make(word); }
  void Make(std::string_view word);  // once, on a KeyForm made empty
  KeyForm(const KeyForm&) = delete;
  KeyForm& operator=(const KeyForm&) = delete;

  std::string_view View() const { return {data_, size_}; }

 private:
  static constexpr std::size_t kInlineSize = 64;
  char inline_[kInlineSize];
  std::string long_;  // the key of a longer word
  const char* data_ = inline_;
  std::size_t size_ = 0;
};

// Whether WordKey(word) equals key, without making the key (the window compares every word of
// every sense it shows with the key of the headword). Most words are told apart here, by their
// length (a key is never longer than its word) or their first character.
// The test of the words that come through: HasKey without its first look.
bool HasKeyOf(std::string_view word, std::string_view key);
inline bool HasKey(std::string_view word, std::string_view key) {
  if (word.size() < key.size()) return false;
  if (!key.empty() && KeyCharOf(word[0]) != key[0] && !IsDroppedFromKey(word[0])) return false;
  return HasKeyOf(word, key);
}

// ASCII-only case mapping, as the morphology, the index and the window use it.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);

}  // namespace tavimor
