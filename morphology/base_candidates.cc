#include "morphology/base_candidates.h"

#include "morphology/word_key.h"
#include "morphology/word_lists.h"

namespace tavimor {

namespace {


// K minus m: K without its last m letters (never more than K holds).
std::string Minus(std::string_view k, std::size_t m) {
  return std::string(k.substr(0, k.size() >= m ? k.size() - m : 0));
}

// The whole-word verb rules A to D on the key k.
void VerbWholeWord(std::string_view k, CandidateList& list, InflectionKind& kind) {
  const std::size_t n = k.size();
  if (n < 3) return;
  const char last = k[n - 1];
  const bool d_or_s = last == 'D' || last == 'S';
  if (k[n - 3] == 'I' && k[n - 2] == 'E') {  // rule A: letters n-2 and n-1 are "IE"
    if (!d_or_s) return;
    list.push_back(Minus(k, 3) + "Y");
    kind = last == 'S' ? ThirdPerson : PastForm;
  } else if (k[n - 2] == 'E') {  // rule B: letter n-1 is E
    if (!d_or_s) return;
    list.push_back(Minus(k, 1));
    list.push_back(Minus(k, 2));
    kind = last == 'S' ? ThirdPerson : PastForm;
  } else if (k.ends_with("ING")) {  // rule C
    std::string stem = Minus(k, 3);
    const std::string_view verbs = ActiveWordLists().List(IrregularList::Verb);
    // A listed (irregular) stem such as RID doubles its last letter before -ing, so a
    // single letter before ING rather points to a base with E: try that first.
    if (FindEntry(verbs, stem) != kNoEntry) {
      list.push_back(stem + "E");
      list.push_back(stem);
    } else {
      list.push_back(stem);
      list.push_back(stem + "E");
    }
    kind = IngForm;
  } else if (last == 'S') {  // rule D
    list.push_back(Minus(k, 1));
    kind = ThirdPerson;
  }
}

}  // namespace

int VerbBaseCandidates(std::string_view word, CandidateList& list, InflectionKind& kind) {
  return VerbBaseCandidates(word, KeyForm(word).View(), list, kind);
}

int VerbBaseCandidates(std::string_view word, std::string_view key, CandidateList& list,
                       InflectionKind& kind) {
  VerbWholeWord(key, list, kind);

  const std::size_t space = word.find(' ');
  if (space != std::string_view::npos) {
    const std::string_view first = word.substr(0, space);
    const std::string rest = WordKey(word.substr(space + 1));
    const std::string first_key = WordKey(first);
    const std::string_view verbs = ActiveWordLists().List(IrregularList::Verb);
    const std::size_t entry = first_key.empty() ? kNoEntry : FindEntryByValue(verbs, first_key);
    if (entry != kNoEntry) {
      const std::string key = EntryKey(verbs, entry);
      list.push_back(key + rest);
      const std::string upper = AsciiUpper(first);
      const std::optional<std::string> previous = PreviousEntryKey(verbs, entry);
      if (upper.find("ING") != std::string::npos)
        kind = IngForm;
      else if (!previous || *previous != key)
        kind = PastForm;
      else if (!upper.empty() && upper.back() == 'S')
        kind = ThirdPerson;
      else if (key == "BE")
        kind = ThirdPerson;
      else
        kind = PastForm;
    } else {
      // The first word holds no space, so this inner run makes whole-word candidates only.
      CandidateList inner;
      VerbBaseCandidates(first, inner, kind);
      for (const std::string& candidate : inner) list.push_back(candidate + rest);
    }
  }
  return static_cast<int>(list.size());
}

int AdjectiveBaseCandidates(std::string_view word, CandidateList& list, InflectionKind& kind) {
  return AdjectiveBaseCandidates(word, KeyForm(word).View(), list, kind);
}

int AdjectiveBaseCandidates(std::string_view word, std::string_view k, CandidateList& list,
                            InflectionKind& kind) {
  const std::size_t n = k.size();
  // Every rule of the two steps needs a key that ends with EST or ER.
  if (n >= 4 && (k.ends_with("EST") || k.ends_with("ER"))) {
    std::string w(k);
    // Step 1. Letter i of the key (counted from 1) is w[i - 1].
    if (n >= 5 && k.ends_with("IEST")) {  // rule a
      w[n - 4] = 'Y';
      list.push_back(w.substr(0, n - 3));
      kind = Superlative;
    } else if (k.ends_with("IER")) {  // rule b
      w[n - 3] = 'Y';
      list.push_back(w.substr(0, n - 2));
      kind = Comparative;
    }
    // Step 2, whether or not step 1 applied.
    if (k.ends_with("EST")) {  // rule c
      list.push_back(Minus(w, 3));
      list.push_back(Minus(w, 2));
      kind = Superlative;
    } else if (k.ends_with("ER")) {  // rule d
      list.push_back(Minus(w, 2));
      list.push_back(Minus(w, 1));
      kind = Comparative;
    }
  }

  // Phrase rule: the first space of the input is its fifth character.
  if (word.size() >= 5 && word.find(' ') == 4) {
    const std::string_view first = word.substr(0, 4);
    const std::string rest = WordKey(word.substr(5));
    if (first == "more") {
      list.push_back(rest);
      kind = Comparative;
    } else if (first == "less") {
      list.push_back("UN" + rest);
      kind = Comparative;
    } else if (first == "most") {
      list.push_back(rest);
      kind = Superlative;
    }
  }
  return static_cast<int>(list.size());
}

int NounBaseCandidates(std::string_view key, CandidateList& list) {
  const std::size_t n = key.size();
  if (n >= 5) {
    if (key.ends_with("IES")) {
      list.push_back(Minus(key, 3) + "Y");
    } else if (key.ends_with("ES")) {
      const char before = key[n - 3];
      if (before == 'O' || before == 'S' || before == 'X' || before == 'Z' ||
          (before == 'H' && (key[n - 4] == 'C' || key[n - 4] == 'S')))
        list.push_back(Minus(key, 2));
    }
  }
  if (n >= 1 && key[n - 1] == 'S') list.push_back(Minus(key, 1));
  return static_cast<int>(list.size());
}

}  // namespace tavimor
