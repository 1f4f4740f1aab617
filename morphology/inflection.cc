#include "morphology/inflection.h"

#include <algorithm>
#include <utility>

#include "morphology/word_key.h"
#include "morphology/word_lists.h"

namespace tavimor {

namespace {

bool Contains(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

bool IsVowel(char c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; }
bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
char Lower(char c) { return IsUpperLetter(c) ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsSeparator(char c) { return c == ' ' || c == '-'; }

// Whether s in lower case ends with part / holds part (a lower-case text): a listed value is
// read where it lies, upper case as stored.
bool EndsWithLowered(std::string_view s, std::string_view part) {
  if (s.size() < part.size()) return false;
  for (std::size_t i = 0, at = s.size() - part.size(); i < part.size(); ++i)
    if (Lower(s[at + i]) != part[i]) return false;
  return true;
}
bool ContainsLowered(std::string_view s, std::string_view part) {
  for (std::size_t end = part.size(); end <= s.size(); ++end)
    if (EndsWithLowered(s.substr(0, end), part)) return true;
  return false;
}

// The letter before the last one of k, or NUL when k has only one letter.
char BeforeLast(std::string_view k) { return k.size() >= 2 ? k[k.size() - 2] : '\0'; }

// Last letter of k is S, X or Z, or is H preceded by C or S (k not empty).
bool TakesEs(std::string_view k) {
  const char last = k.back();
  const char before = BeforeLast(k);
  return last == 'S' || last == 'X' || last == 'Z' ||
         (last == 'H' && (before == 'C' || before == 'S'));
}

bool IsVerbKind(InflectionKind kind) {
  return kind == ThirdPerson || kind == PastForm || kind == IngForm;
}

// The first word of a listed verb form: the text before its first space; with no space,
// before its first hyphen; with neither, all of it.
std::string_view FirstWordOfValue(std::string_view v) {
  std::size_t cut = v.find(' ');
  if (cut == std::string_view::npos) cut = v.find('-');
  return v.substr(0, cut);
}

// Words after which the word before is the head of a noun phrase: men of war, sons-in-law,
// coups de grace, jacks-in-the-box.
bool IsLinkWord(std::string_view w) {
  for (std::string_view link : {"of", "in", "on", "at", "to", "for", "from", "by", "with", "de",
                                "du", "des", "la", "le", "en"})
    if (w == link) return true;
  return false;
}

// The head of a noun phrase or hyphenated noun, as [start, end) in noun: the word before the
// first link word that has a word after it; else, for a phrase with a space, its last word
// (which may be hyphenated); else the whole noun. Words are separated by blanks and hyphens.
std::pair<std::size_t, std::size_t> NounHead(std::string_view noun) {
  std::size_t prev_start = std::string_view::npos, prev_end = 0;
  for (std::size_t start = 0; start < noun.size();) {
    std::size_t end = noun.find_first_of(" -", start);
    if (end == std::string_view::npos) end = noun.size();
    if (end > start && prev_start != std::string_view::npos && end < noun.size() &&
        IsLinkWord(noun.substr(start, end - start)))
      return {prev_start, prev_end};
    if (end > start) {
      prev_start = start;
      prev_end = end;
    }
    start = end + 1;
  }
  const std::size_t space = noun.rfind(' ');
  if (space != std::string_view::npos) return {space + 1, noun.size()};
  return {0, noun.size()};
}

// ---- Writing a form ----------------------------------------------------------------------
//
// Every form is written by appending it to a text of the caller's, so that a word list is
// inflected in one buffer and a word's key and list entries are only looked at where they lie.
// A writer returns whether the word has a form; when it has none, what it appended (if
// anything) is the caller's to drop.

// out += w without its last character (w not empty), then tail.
void PutDropLast(std::string& out, std::string_view w, std::string_view tail) {
  out.append(w.data(), w.size() - 1);
  out += tail;
}
void Put(std::string& out, std::string_view w, std::string_view tail) {
  out += w;
  out += tail;
}

// A list keys words by their letters only (hitman, hit man): the word's blanks and hyphens go
// into the form (from at in out) where their letters still agree (hit men, meat loaves).
void PutSeparatorsOf(std::string_view word, std::string& out, std::size_t at) {
  const std::size_t form_size = out.size() - at;
  std::size_t f = 0;         // letters of the form matched so far
  std::size_t inserted = 0;  // separators put in before them
  for (char c : word) {
    if (IsSeparator(c)) {
      if (f == 0 || f >= form_size) break;
      out.insert(at + f + inserted, 1, c);
      ++inserted;
      continue;
    }
    if (f >= form_size || Lower(c) != out[at + f + inserted]) break;
    ++f;
  }
}

// Each letter of the form (from at in out) that stands where the word has the same letter in
// upper case becomes upper case, word by word (Germans, Englishmen, Attorneys General).
void CarryCaseOf(std::string_view word, std::string& out, std::size_t at) {
  const std::string_view form = std::string_view(out).substr(at);
  std::size_t w = 0, f = 0;
  while (w < word.size() && f < form.size()) {
    const std::size_t w_end = std::min(word.find_first_of(" -", w), word.size());
    const std::size_t f_end = std::min(form.find_first_of(" -", f), form.size());
    for (std::size_t i = 0; w + i < w_end && f + i < f_end; ++i) {
      const char c = word[w + i];
      if (IsUpperLetter(c) && out[at + f + i] == c - 'A' + 'a') out[at + f + i] = c;
    }
    w = w_end + 1;
    f = f_end + 1;
  }
}

// Appends ListedForm(word, value); with keep_case false, all of it in lower case.
void PutListed(std::string& out, std::string_view word, std::string_view value,
               bool keep_case) {
  const std::size_t at = out.size();
  out += value;
  for (std::size_t i = at; i < out.size(); ++i) out[i] = Lower(out[i]);
  const bool word_has_separator = std::any_of(word.begin(), word.end(), IsSeparator);
  const bool word_has_upper = std::any_of(word.begin(), word.end(), IsUpperLetter);
  // Most words are plain lower-case words: nothing to carry over.
  if (!word_has_separator && !word_has_upper) return;
  if (word_has_separator && std::none_of(out.begin() + static_cast<std::ptrdiff_t>(at),
                                         out.end(), IsSeparator))
    PutSeparatorsOf(word, out, at);
  if (keep_case && word_has_upper) CarryCaseOf(word, out, at);
}

// A noun written all in capitals (at least two of them and no lower-case letter) is an
// abbreviation.
bool IsAbbreviation(std::string_view noun) {
  std::size_t letters = 0;
  for (char c : noun) {
    if (c >= 'a' && c <= 'z') return false;
    if (IsUpperLetter(c)) ++letters;
  }
  return letters >= 2;
}

// Whether key is base, base + S or base + ES.
bool IsKeyOrItsPlural(std::string_view key, std::string_view base) {
  if (!key.starts_with(base)) return false;
  const std::string_view ending = key.substr(base.size());
  return ending.empty() || ending == "S" || ending == "ES";
}

// Appends ListedPlural(noun, value) and returns true, or returns false when the value belongs
// to another word of the same key.
bool PutListedPlural(std::string& out, std::string_view noun, std::string_view value) {
  if (IsAbbreviation(noun) && !IsKeyOrItsPlural(KeyForm(value).View(), KeyForm(noun).View()))
    return false;
  PutListed(out, noun, value, true);
  return true;
}

// HasErEstStem of stem in upper case.
bool HasUpperErEstStem(std::string_view stem) {
  char upper[kMaxEntryLength];
  if (stem.size() > sizeof upper) return HasErEstStem(AsciiUpper(stem));
  for (std::size_t i = 0; i < stem.size(); ++i)
    upper[i] = stem[i] >= 'a' && stem[i] <= 'z' ? static_cast<char>(stem[i] - 'a' + 'A') : stem[i];
  return HasErEstStem(std::string_view(upper, stem.size()));
}

bool PutPlural(std::string& out, std::string_view noun);
bool PutVerbForm(std::string& out, std::string_view verb, InflectionKind kind);

// The plural from the noun list, when it lists one for this noun.
bool PutListedNounPlural(std::string& out, std::string_view noun, std::string_view key) {
  const std::string_view nouns = ActiveWordLists().List(IrregularList::Noun);
  const std::size_t entry = FindEntry(nouns, key);
  if (entry == kNoEntry) return false;
  const std::size_t at = out.size();
  if (PutListedPlural(out, noun, EntryValue(nouns, entry)) && out.size() > at) return true;
  out.resize(at);
  return false;
}

// A noun phrase or a hyphenated noun with a link word takes the plural of its head (fashion
// plates, men of war, sons-in-law); the head holds no blank, so the recursion goes one level
// deep. Returns false when the noun has no such head, and sets has_form to whether the head
// has a plural.
bool PutPluralOfHead(std::string& out, std::string_view noun, bool& has_form) {
  const auto [start, end] = NounHead(noun);
  if (start == 0 && end == noun.size()) return false;
  out += noun.substr(0, start);
  const std::size_t at = out.size();
  has_form = PutPlural(out, noun.substr(start, end - start)) && out.size() > at;
  out += noun.substr(end);
  return true;
}

// The rules of regular plurals.
bool PutRegularPlural(std::string& out, std::string_view noun, std::string_view key) {
  // A name (Lincoln, Canis, AA) is not pluralised; the nouns in capitals that are (Germans,
  // Mondays) are in the list.
  if (IsUpperLetter(noun[0])) {
    out += noun;
    return true;
  }
  if (noun.ends_with("ing")) return false;
  if (TakesEs(key)) {
    Put(out, noun, "es");
  } else if (key.back() == 'Y' && !IsVowel(BeforeLast(key))) {
    PutDropLast(out, noun, "ies");
  } else {
    Put(out, noun, "s");
  }
  return true;
}

bool PutPlural(std::string& out, std::string_view noun) {
  const KeyForm key(noun);
  const std::string_view k = key.View();
  if (k.empty()) return false;  // nothing to inflect (no last letter to test)
  if (PutListedNounPlural(out, noun, k)) return true;
  if (bool has_form = false; PutPluralOfHead(out, noun, has_form)) return has_form;
  return PutRegularPlural(out, noun, k);
}

// The comparative or superlative from the adjective list: the entry of the adjective holds the
// comparative, the entry right after it the superlative, whatever its key.
bool PutListedComparison(std::string& out, std::string_view adjective, std::string_view key,
                         bool comparative) {
  const std::string_view adjectives = ActiveWordLists().List(IrregularList::Adjective);
  std::size_t entry = FindEntry(adjectives, key);
  if (entry != kNoEntry && !comparative) entry = NextEntry(adjectives, entry);
  // A comparative entry that ends the list has no superlative after it (a damaged list): the
  // rules make the form instead.
  if (entry == kNoEntry) return false;
  PutListed(out, adjective, EntryValue(adjectives, entry), true);
  return true;
}

// The -er/-est form where the stem list holds its stem, else the form with more, less or most.
void PutRegularComparison(std::string& out, std::string_view adjective, std::string_view key,
                          bool comparative) {
  const std::size_t at = out.size();
  if (key.back() == 'E') {
    Put(out, adjective, comparative ? "r" : "st");
  } else if (key.back() == 'Y' && IsUpperLetter(BeforeLast(key)) && !IsVowel(BeforeLast(key))) {
    PutDropLast(out, adjective, comparative ? "ier" : "iest");
  } else {
    Put(out, adjective, comparative ? "er" : "est");
  }
  const std::size_t cut = comparative ? 2 : 3;  // the form is always at least this long here
  const std::string_view form = std::string_view(out).substr(at);
  if (HasUpperErEstStem(form.substr(0, form.size() - cut))) return;
  out.resize(at);
  if (!comparative) {
    Put(out, "most ", adjective);
  } else if (adjective.size() > 5 && adjective.substr(0, 2) == "un") {
    Put(out, "less ", adjective.substr(2));
  } else {
    Put(out, "more ", adjective);
  }
}

bool PutComparison(std::string& out, std::string_view adjective, InflectionKind kind) {
  if (kind != Comparative && kind != Superlative) return false;
  const bool comparative = kind == Comparative;
  const KeyForm key(adjective);
  const std::string_view k = key.View();
  if (k.empty()) return false;
  if (PutListedComparison(out, adjective, k, comparative)) return true;
  PutRegularComparison(out, adjective, k, comparative);
  return true;
}

// Whether a listed value of a verb (the number-th entry of its key) is its form of kind: a past
// form holds no -ing at its end, an -ing form holds it, and a third-person form, the third
// entry or a later one, holds none and its first word ends in s.
bool ListedValueFits(std::string_view value, int number, InflectionKind kind) {
  if (kind == PastForm) return !EndsWithLowered(value, "ing");
  if (kind == IngForm) return ContainsLowered(value, "ing");
  return number >= 3 && !ContainsLowered(value, "ing") &&
         EndsWithLowered(FirstWordOfValue(value), "s");
}

// The form from the verb list, in lower case, when the entries of the verb's key k hold one of
// kind.
bool PutListedVerbForm(std::string& out, std::string_view verb, std::string_view k,
                       InflectionKind kind) {
  if (k.empty()) return false;
  const std::string_view verbs = ActiveWordLists().List(IrregularList::Verb);
  int number = 0;
  for (std::size_t entry = FindEntry(verbs, k); entry != kNoEntry;
       entry = FindEntry(verbs, k, entry + 1)) {
    ++number;
    const std::string_view value = EntryValue(verbs, entry);
    if (value.empty()) continue;  // damaged entry: no value to offer
    if (ListedValueFits(value, number, kind)) {
      PutListed(out, verb, value, false);
      return true;
    }
  }
  return false;
}

// The form of kind of one part of a verb (a word of a phrase, the last part of a hyphenated
// verb), after what out already holds; false when the part has none.
bool PutVerbPart(std::string& out, std::string_view part, InflectionKind kind) {
  const std::size_t at = out.size();
  return PutVerbForm(out, part, kind) && out.size() > at;
}

// The form of kind by the rules (the verb's key k: the rules look at its last letters).
bool PutRegularVerbForm(std::string& out, std::string_view verb, std::string_view k,
                        InflectionKind kind) {
  if (!IsVerbKind(kind)) return false;
  const std::size_t space = verb.find(' ');
  if (space == std::string_view::npos && Contains(verb, "-")) {
    // A hyphenated verb inflects its last part (double-checks, flip-flopped, force-fed); the
    // part holds no hyphen, so this recursion goes one level at most.
    const std::size_t hyphen = verb.rfind('-');
    out += verb.substr(0, hyphen + 1);
    return PutVerbPart(out, verb.substr(hyphen + 1), kind);
  }
  if (space != std::string_view::npos) {
    // A phrase inflects its first word, which holds no space: one level at most.
    if (!PutVerbPart(out, verb.substr(0, space), kind)) return false;
    out += verb.substr(space);
    return true;
  }

  if (k.empty()) return false;  // nothing to inflect (no last letter to test)
  const char last = k.back();
  if (kind == IngForm) {
    if (last == 'E')
      PutDropLast(out, verb, "ing");
    else
      Put(out, verb, "ing");
    return true;
  }
  const bool third = kind == ThirdPerson;
  if (last == 'Y') {
    if (IsVowel(BeforeLast(k)))
      Put(out, verb, third ? "s" : "ed");
    else
      PutDropLast(out, verb, third ? "ies" : "ied");
  } else if (last == 'E') {
    Put(out, verb, third ? "s" : "d");
  } else if (!third) {
    Put(out, verb, "ed");
  } else if (last == 'O' || TakesEs(k)) {
    Put(out, verb, "es");
  } else {
    Put(out, verb, "s");
  }
  return true;
}

bool PutVerbForm(std::string& out, std::string_view verb, InflectionKind kind) {
  if (!IsVerbKind(kind)) return false;
  if (verb == "be") {
    out += kind == ThirdPerson ? "is" : kind == PastForm ? "was" : "being";
    return true;
  }
  const KeyForm key(verb);
  return PutListedVerbForm(out, verb, key.View(), kind) ||
         PutRegularVerbForm(out, verb, key.View(), kind);
}

bool PutForm(std::string& out, std::string_view word, InflectionKind kind) {
  if (kind == Plural) return PutPlural(out, word);
  if (kind == Comparative || kind == Superlative) return PutComparison(out, word, kind);
  return PutVerbForm(out, word, kind);
}

// The form that put writes, or an empty string when there is none.
template <typename Writer>
std::string FormOrEmpty(Writer put) {
  std::string out;
  if (!put(out)) out.clear();
  return out;
}

}  // namespace

std::string ListedForm(std::string_view word, std::string_view value) {
  std::string form;
  PutListed(form, word, value, true);
  return form;
}

std::string ListedPlural(std::string_view noun, std::string_view value) {
  return FormOrEmpty([&](std::string& out) { return PutListedPlural(out, noun, value); });
}

void InflectWordList(std::vector<std::string>& words, InflectionKind kind) {
  // Callers never pass Base; for it, and for any byte outside 1..6, the words are left as
  // they are (their base forms) rather than all dropped.
  if (kind == Base || kind > Superlative) return;
  // Each form is written into one buffer and copied into the room of a word's string (which
  // a caller that keeps its lists from one search to the next keeps too); words without a form
  // close up.
  std::string form;
  std::size_t kept = 0;
  for (const std::string& word : words) {
    form.clear();
    if (!PutForm(form, word, kind) || form.empty()) continue;
    words[kept++].assign(form);
  }
  words.resize(kept);
}

std::string PluralForm(std::string_view noun) {
  return FormOrEmpty([&](std::string& out) { return PutPlural(out, noun); });
}

std::string ComparisonForm(std::string_view adjective, InflectionKind kind) {
  return FormOrEmpty([&](std::string& out) { return PutComparison(out, adjective, kind); });
}

std::string VerbForm(std::string_view verb, InflectionKind kind) {
  return FormOrEmpty([&](std::string& out) { return PutVerbForm(out, verb, kind); });
}

std::string RegularVerbForm(std::string_view verb, InflectionKind kind) {
  const KeyForm key(verb);
  return FormOrEmpty(
      [&](std::string& out) { return PutRegularVerbForm(out, verb, key.View(), kind); });
}

}  // namespace tavimor
