#include "morphology/inflection.h"

#include "morphology/word_key.h"
#include "morphology/word_lists.h"

namespace tavimor {

namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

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

}  // namespace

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
  if (entry != kNoEntry) return AsciiLower(EntryValue(nouns, entry));
  if (EndsWith(noun, "ing")) return {};
  if (Contains(noun, " ")) return {};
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
    if (comparative) return AsciiLower(EntryValue(adjectives, entry));
    // The superlative is the entry right after the comparative, whatever its key.
    const std::size_t next = NextEntry(adjectives, entry);
    if (next != kNoEntry) return AsciiLower(EntryValue(adjectives, next));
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
        fits = !EndsWith(v, "ing");
      else if (kind == IngForm)
        fits = Contains(v, "ing");
      else
        fits = number >= 3 && !Contains(v, "ing") && EndsWith(FirstWordOfValue(v), "s");
      if (fits) return v;
    }
  }
  return RegularVerbForm(verb, kind);
}

std::string RegularVerbForm(std::string_view verb, InflectionKind kind) {
  if (!IsVerbKind(kind)) return {};
  const std::size_t space = verb.find(' ');
  if (space != std::string_view::npos || Contains(verb, "-")) {
    if (space == std::string_view::npos) return {};  // hyphens only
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
