// The reference side of the benchmarks: the same work as one search of the lookup window, done
// by WordNet's own C library (Debian's wordnet-dev) on WordNet's own files. For every part of
// speech the word and the base forms that WordNet's morphology (morphstr) gives for it are
// searched (findtheinfo_ds), which reads every sense with its gloss and its words.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavimor::bench {

// Opens WordNet's files (wninit); false when they cannot be opened.
bool InitWordNet();

// What a WordNet search delivered, kept so that the work cannot be optimised away and so that
// a caller can compare the two sides.
struct WordNetResult {
  int Senses = 0;                       // senses read, over all parts of speech and forms
  std::size_t GlossBytes = 0;           // length of all glosses together
  std::vector<std::string> Words;       // the words of every sense, in reading order
  std::vector<std::string> BaseForms;   // "pos:form" of every form that had senses
};

// The word as a user types it (blanks allowed); WordNet's collocations join their words with
// underscores, and its files are in lower case.
std::string WordNetForm(std::string_view typed);

// One full search: base forms through WordNet's morphology, then for every part of speech the
// senses with their glosses and synonym words. Clears result first.
void WordNetSearch(std::string_view typed, WordNetResult& result);

// The base forms that WordNet's morphology gives for form in part of speech pos (1 noun,
// 2 verb, 3 adjective, 4 adverb), in the order morphstr returns them.
std::vector<std::string> WordNetBaseForms(const std::string& form, int pos);

}  // namespace tavimor::bench
