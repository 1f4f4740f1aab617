/*
 * Picks one of a sense's words as its label, passing over words too like the headword. Both
 * overloads share one template, which ranks pointers into the caller's list in a single pass and
 * copies out the winner.
 */
#include "morphology/sense_label.h"

#include <deque>

#include "morphology/word_key.h"

namespace tavimor {

namespace {

// Plain substring test in which an empty part occurs nowhere.
bool Occurs(std::string_view part, std::string_view within) {
  return !part.empty() && within.find(part) != std::string_view::npos;
}

// Word: std::string or std::string_view.
template <typename Word>
std::string ChooseLabel(const std::vector<Word>& words, std::string_view headword) {
  if (words.empty()) return {};  // the caller guarantees a word; nothing to choose otherwise
  const std::string h = WordKey(headword);
  std::deque<const Word*> preferred;
  bool long_phrase_seen = false;

  for (const Word& w : words) {
    const std::string k = WordKey(w);
    // For headword "walk", "sleep-walk" is skipped, as SLEEPWALK contains WALK.
    if (Occurs(k, h) || Occurs(h, k)) continue;
    const std::size_t space = w.find(' ');
    if (space == std::string::npos) {
      // Single words queue at the back: the first one wins, but only when no phrase is kept.
      preferred.push_back(&w);
    } else if (!(w[0] >= 'a' && w[0] <= 'z')) {
      return std::string(w);
    } else if (w.find(' ', space + 1) != std::string::npos) {
      long_phrase_seen = true;
      // Going to the front makes the last such phrase win, ahead of two-word ones.
      preferred.push_front(&w);
    } else if (!long_phrase_seen) {
      preferred.push_front(&w);
    }
  }
  // If every word was skipped, the first is used anyway.
  return std::string(preferred.empty() ? words.front() : *preferred.front());
}

}  // namespace

std::string ChooseSenseLabel(const std::vector<std::string>& words, std::string_view headword) {
  return ChooseLabel(words, headword);
}

std::string ChooseSenseLabel(const std::vector<std::string_view>& words,
                             std::string_view headword) {
  return ChooseLabel(words, headword);
}

}  // namespace tavimor
