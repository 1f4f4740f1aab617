/*
 * Pins down one key form and checks that WordKey, KeyForm and HasKey agree on it: spaces,
 * apostrophes, hyphens and underscores go, a to z become capitals, every other byte stays. Fixed
 * examples settle WordKey first; later tests use it, or a key built by hand, to judge the other
 * two. No word lists are installed, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morphology/word_key.h"

namespace tavimor {
namespace {

struct KeyCase {
  std::string word, key;
};

TEST(WordKeyTest, Examples) {
  const KeyCase cases[] = {
      {"rock 'n' roll", "ROCKNROLL"},
      {"Jack-in-the-box", "JACKINTHEBOX"},
      {"a.m.", "A.M."},
      {"set_up", "SETUP"},
      {"", ""},
      {"walked", "WALKED"},
      {"  - ' _ ", ""},
      {"\xE9t\xE9", "\xE9T\xE9"},  // above 127: unchanged, in place, not upper-cased
      {"42nd", "42ND"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(WordKey(c.word), c.key) << c.word;
}

TEST(WordKeyTest, HasKeyComparesWithTheKeyForm) {
  const std::string words[] = {"rock 'n' roll", "Jack-in-the-box", "a.m.", "set_up", "", "walked",
                               "  - ' _ ", "\xE9t\xE9", "ice cream", "Ice-Cream"};
  // WALK and WALKEDS are near misses of WALKED; "icecream" and "ICE CREAM" are not in key form, so
  // no word may match them.
  const std::string keys[] = {"ROCKNROLL", "JACKINTHEBOX", "A.M.", "SETUP", "", "WALKED",
                              "WALK", "WALKEDS", "ICECREAM", "icecream", "\xE9T\xE9", "ICE CREAM"};
  for (const std::string& w : words)
    for (const std::string& k : keys) EXPECT_EQ(HasKey(w, k), WordKey(w) == k) << w << " / " << k;
}

TEST(WordKeyTest, KeyFormHoldsTheKeyOfShortAndLongWords) {
  // Around the length it holds in place, and far beyond it.
  std::vector<std::string> words = {"", "walked", "rock 'n' roll", std::string(100000, 'b')};
  for (std::size_t n : {63u, 64u, 65u, 66u}) {
    // The hyphen is dropped, so n = 65 gives a key of 64 bytes, while the word of e's keeps all
    // 65.
    std::string word(n, 'x');
    word[n / 2] = '-';
    word[1] = 'Q';
    words.push_back(word);
    words.push_back(std::string(n, 'e'));
  }
  for (const std::string& w : words) EXPECT_EQ(KeyForm(w).View(), WordKey(w)) << w.size();
}

TEST(WordKeyTest, EveryByteAtEveryPlaceOfShortWords) {
  // Each byte keys alone wherever it stands, next to letters of either case; the key test's
  // shortcuts (by the first byte, by a word as long as the key) must agree with the key.
  const std::string letters = "aBcdEfghIjklMnopQrs";
  // n must not pass the 19 letters: substr would return a shorter word and word[at] could fall
  // outside it.
  for (std::size_t n = 1; n <= 17; ++n) {
    for (std::size_t at = 0; at < n; ++at) {
      for (int b = 0; b < 256; ++b) {
        std::string word = letters.substr(0, n);
        word[at] = static_cast<char>(b);
        // The expected key is built without the library: "a-c" gives "AC".
        std::string key;
        for (const char c : word) {
          if (c == ' ' || c == '\'' || c == '-' || c == '_') continue;
          key += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        }
        ASSERT_EQ(KeyForm(word).View(), key) << n << " " << at << " " << b;
        ASSERT_EQ(WordKey(word), key) << n << " " << at << " " << b;
        ASSERT_TRUE(HasKey(word, key)) << n << " " << at << " " << b;
        ASSERT_FALSE(HasKey(word, key + "A")) << n << " " << at << " " << b;
        // A single dropped character leaves an empty key, on which substr(1) would throw.
        if (!key.empty()) {
          ASSERT_FALSE(HasKey(word, key.substr(1))) << n << " " << at << " " << b;
        }
      }
    }
  }
}

TEST(WordKeyTest, CaseMappingIsAsciiOnly) {
  EXPECT_EQ(AsciiLower("GaVE Up\xC9"), "gave up\xC9");
  EXPECT_EQ(AsciiUpper("gave up\xE9"), "GAVE UP\xE9");
}

TEST(WordKeyTest, SearchableKeys) {
  struct Case {
    std::string key;
    bool searchable;
  };
  // Accepted keys have 2 to 50 characters, all A to Z; 51 is already too long.
  const Case cases[] = {
      {"OX", true},           {"O", false},
      {"", false},            {std::string(50, 'A'), true},
      {std::string(51, 'A'), false}, {"NEWYORK", true},
      {"B52", false},         {"CAT,DOG", false},
      {"CAFE\xC9", false},    {"cat", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSearchableKey(c.key), c.searchable) << c.key;
}

TEST(WordKeyTest, LongWord) {
  std::string word(100000, 'a');
  word[500] = ' ';
  std::string key = WordKey(word);
  EXPECT_EQ(key, std::string(99999, 'A'));
}

}  // namespace
}  // namespace tavimor
