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

// The letter before the last one of k, or NUL when k has only one letter.
char BeforeLast(std::string_view k) { return k.size() >= 2 ? k[k.size() - 2] : '\0'; }

// Last letter of k is S, X or Z, or is H preceded by C or S (k not empty).
bool TakesEs(std::string_view k) {
  const char last = k.back();
  const char before = BeforeLast(k);
  return last == 'S' || last == 'X' || last == 'Z' ||
         (last == 'H' && (before == 'C' || before == 'S'));
}

// w without its last character (w not empty), followed by tail.
std::string DropLast(std::string_view w, std::string_view tail) {
  std::string out(w.substr(0, w.size() - 1));
  out += tail;
  return out;
}

std::string Append(std::string_view w, std::string_view tail) {
  std::string out(w);
  out += tail;
  return out;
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

}  // namespace

// A form taken from a list (upper case there) in the case of the word it is a form of: each
// letter that stands where the word has the same letter in upper case is upper case too, word
// by word (Germans, Englishmen, Attorneys General); lists hold no case of their own.
std::string ListedForm(std::string_view word, std::string_view value) {
  std::string form = AsciiLower(value);
  auto is_sep = [](char c) { return c == ' ' || c == '-'; };
  auto is_upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  // Most words are plain lower-case words: nothing to carry over.
  const bool word_has_sep = std::any_of(word.begin(), word.end(), is_sep);
  if (!word_has_sep && std::none_of(word.begin(), word.end(), is_upper)) return form;
  if (word_has_sep && std::none_of(form.begin(), form.end(), is_sep)) {
    // A list keys words by their letters only (hitman, hit man): the word's blanks and
    // hyphens go where its letters and the form's still agree (hit men, meat loaves).
    std::string spaced;
    std::size_t f = 0;
    for (char c : word) {
      if (is_sep(c)) {
        if (f == 0 || f >= form.size()) break;
        spaced += c;
        continue;
      }
      const char lower = is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
      if (f >= form.size() || lower != form[f]) break;
      spaced += form[f++];
    }
    if (spaced.size() != f) form = spaced + form.substr(f);
  }
  if (std::none_of(word.begin(), word.end(), is_upper)) return form;
  std::size_t w = 0, f = 0;
  while (w < word.size() && f < form.size()) {
    const std::size_t w_end = std::min(word.find_first_of(" -", w), word.size());
    const std::size_t f_end = std::min(form.find_first_of(" -", f), form.size());
    for (std::size_t i = 0; w + i < w_end && f + i < f_end; ++i) {
      const char c = word[w + i];
      if (c >= 'A' && c <= 'Z' && form[f + i] == c - 'A' + 'a') form[f + i] = c;
    }
    w = w_end + 1;
    f = f_end + 1;
  }
  return form;
}

std::string ListedPlural(std::string_view noun, std::string_view value) {
  std::size_t letters = 0;
  for (char c : noun) {
    if (c >= 'a' && c <= 'z') return ListedForm(noun, value);
    if (IsUpperLetter(c)) ++letters;
  }
  if (letters < 2) return ListedForm(noun, value);
  const std::string k = WordKey(noun);
  const std::string v = WordKey(value);
  if (v == k || v == k + "S" || v == k + "ES") return ListedForm(noun, value);
  return {};
}

void InflectWordList(std::vector<std::string>& words, InflectionKind kind) {
  // Callers never pass Base; for it, and for any byte outside 1..6, the words are left as
  // they are (their base forms) rather than all dropped.
  if (kind == Base || kind > Superlative) return;
  std::vector<std::string> forms;
  forms.reserve(words.size());
  for (const std::string& word : words) {
    std::string form;
    if (kind == Plural)
      form = PluralForm(word);
    else if (kind == Comparative || kind == Superlative)
      form = ComparisonForm(word, kind);
    else
      form = VerbForm(word, kind);
    if (!form.empty()) forms.push_back(std::move(form));
  }
  words = std::move(forms);
}

std::string PluralForm(std::string_view noun) {
  const std::string k = WordKey(noun);
  if (k.empty()) return {};  // nothing to inflect (no last letter to test)
  const std::string_view nouns = ActiveWordLists().List(IrregularList::Noun);
  const std::size_t entry = FindEntry(nouns, k);
  if (entry != kNoEntry) {
    std::string form = ListedPlural(noun, EntryValue(nouns, entry));
    if (!form.empty()) return form;
  }
  // A noun phrase or a hyphenated noun with a link word takes the plural of its head
  // (fashion plates, men of war, sons-in-law); the head holds no blank, so this recursion goes
  // one level deep.
  if (const auto [start, end] = NounHead(noun); start != 0 || end != noun.size()) {
    const std::string head = PluralForm(noun.substr(start, end - start));
    if (head.empty()) return {};
    std::string out(noun.substr(0, start));
    out += head;
    out += noun.substr(end);
    return out;
  }
  // A name (Lincoln, Canis, AA) is not pluralised; the nouns in capitals that are (Germans,
  // Mondays) are in the list.
  if (noun[0] >= 'A' && noun[0] <= 'Z') return std::string(noun);
  if (noun.ends_with("ing")) return {};
  if (TakesEs(k)) return Append(noun, "es");
  if (k.back() == 'Y') {
    if (IsVowel(BeforeLast(k))) return Append(noun, "s");
    return DropLast(noun, "ies");
  }
  return Append(noun, "s");
}

std::string ComparisonForm(std::string_view adjective, InflectionKind kind) {
  if (kind != Comparative && kind != Superlative) return {};
  const bool comparative = kind == Comparative;
  const std::string k = WordKey(adjective);
  if (k.empty()) return {};

  const std::string_view adjectives = ActiveWordLists().List(IrregularList::Adjective);
  const std::size_t entry = FindEntry(adjectives, k);
  if (entry != kNoEntry) {
    if (comparative) return ListedForm(adjective, EntryValue(adjectives, entry));
    // The superlative is the entry right after the comparative, whatever its key.
    const std::size_t next = NextEntry(adjectives, entry);
    if (next != kNoEntry) return ListedForm(adjective, EntryValue(adjectives, next));
    // A comparative entry that ends the list has no superlative after it (a damaged list):
    // fall through to the rules below.
  }

  std::string f;
  if (k.back() == 'E') {
    f = Append(adjective, comparative ? "r" : "st");
  } else if (k.back() == 'Y' && IsUpperLetter(BeforeLast(k)) && !IsVowel(BeforeLast(k))) {
    f = DropLast(adjective, comparative ? "ier" : "iest");
  } else {
    f = Append(adjective, comparative ? "er" : "est");
  }
  const std::size_t cut = comparative ? 2 : 3;  // f is always at least this long here
  if (HasErEstStem(AsciiUpper(std::string_view(f).substr(0, f.size() - cut)))) return f;

  if (!comparative) return Append("most ", adjective);
  if (adjective.size() > 5 && adjective.substr(0, 2) == "un")
    return Append("less ", adjective.substr(2));
  return Append("more ", adjective);
}

std::string VerbForm(std::string_view verb, InflectionKind kind) {
  if (!IsVerbKind(kind)) return {};
  if (verb == "be") {
    if (kind == ThirdPerson) return "is";
    if (kind == PastForm) return "was";
    return "being";
  }
  const std::string k = WordKey(verb);
  if (!k.empty()) {
    const std::string_view verbs = ActiveWordLists().List(IrregularList::Verb);
    int number = 0;
    for (std::size_t entry = FindEntry(verbs, k); entry != kNoEntry;
         entry = FindEntry(verbs, k, entry + 1)) {
      ++number;
      const std::string v = AsciiLower(EntryValue(verbs, entry));
      if (v.empty()) continue;  // damaged entry: no value to offer
      bool fits = false;
      if (kind == PastForm)
        fits = !v.ends_with("ing");
      else if (kind == IngForm)
        fits = Contains(v, "ing");
      else
        fits = number >= 3 && !Contains(v, "ing") && FirstWordOfValue(v).ends_with("s");
      if (fits) return AsciiLower(ListedForm(verb, EntryValue(verbs, entry)));
    }
  }
  return RegularVerbForm(verb, kind);
}

std::string RegularVerbForm(std::string_view verb, InflectionKind kind) {
  if (!IsVerbKind(kind)) return {};
  const std::size_t space = verb.find(' ');
  if (space == std::string_view::npos && Contains(verb, "-")) {
    // A hyphenated verb inflects its last part (double-checks, flip-flopped, force-fed); the
    // part holds no hyphen, so VerbForm recurses one level at most.
    const std::size_t hyphen = verb.rfind('-');
    std::string f = VerbForm(verb.substr(hyphen + 1), kind);
    if (f.empty()) return {};
    return std::string(verb.substr(0, hyphen + 1)) + f;
  }
  if (space != std::string_view::npos) {
    // The first word holds no space, so VerbForm recurses at most one level.
    std::string f = VerbForm(verb.substr(0, space), kind);
    if (f.empty()) return {};
    f += verb.substr(space);
    return f;
  }

  const std::string k = WordKey(verb);
  if (k.empty()) return {};  // nothing to inflect (no last letter to test)
  const char last = k.back();
  if (kind == IngForm) return last == 'E' ? DropLast(verb, "ing") : Append(verb, "ing");
  const bool third = kind == ThirdPerson;
  if (last == 'Y') {
    if (IsVowel(BeforeLast(k))) return Append(verb, third ? "s" : "ed");
    return DropLast(verb, third ? "ies" : "ied");
  }
  if (last == 'E') return Append(verb, third ? "s" : "d");
  if (!third) return Append(verb, "ed");
  if (last == 'O' || TakesEs(k)) return Append(verb, "es");
  return Append(verb, "s");
}

}  // namespace tavimor
