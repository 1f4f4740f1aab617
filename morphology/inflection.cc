#include "morphology/inflection.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "morphology/word_key.h"
#include "morphology/word_lists.h"

namespace tavimor {

namespace {

bool IsVowel(char c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; }
bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsSeparator(char c) { return c == ' ' || c == '-'; }

// Position of the first blank or hyphen of s at or after from, or s.size() when there is none.
std::size_t SeparatorAt(std::string_view s, std::size_t from) {
  while (from < s.size() && !IsSeparator(s[from])) ++from;
  return std::min(from, s.size());
}

// Whether s in lower case ends with part / holds part (a lower-case text): a listed value is
// read where it lies, upper case as stored.
bool EndsWithLowered(std::string_view s, std::string_view part) {
  if (s.size() < part.size()) return false;
  for (std::size_t i = 0, at = s.size() - part.size(); i < part.size(); ++i)
    if (AsciiLower(s[at + i]) != part[i]) return false;
  return true;
}
bool ContainsLowered(std::string_view s, std::string_view part) {
  for (std::size_t end = part.size(); end <= s.size(); ++end)
    if (EndsWithLowered(s.substr(0, end), part)) return true;
  return false;
}

// The letter before the last one of k, or NUL when k has only one letter.
char BeforeLast(std::string_view k) { return k.size() >= 2 ? k[k.size() - 2] : '\0'; }

// The last one or two characters of the key of a word that its key only upper-cases: all that
// the rules of regular forms read of a key.
class KeyTail {
 public:
  explicit KeyTail(std::string_view word) {  // word not empty
    const std::size_t n = word.size();
    chars_[0] = n >= 2 ? KeyCharOf(word[n - 2]) : '\0';
    chars_[1] = KeyCharOf(word[n - 1]);
    size_ = n >= 2 ? 2 : 1;
  }
  std::string_view View() const { return {chars_ + 2 - size_, size_}; }

 private:
  char chars_[2];
  std::size_t size_;
};

// AskList for a word that is not asked as it is: its key is made in key, and asked with
// unless it is empty. Kept out of line, so that AskList saves no registers for it.
[[gnu::noinline]] bool AskListWithKey(IrregularList list, std::string_view word,
                                      KeyEntries& entries, KeyForm& key) {
  key.Make(word);
  if (!key.View().empty()) entries = KeyEntries(list, key.View());
  return false;
}

// The entries of word's key in list. Most words are asked as they are: their keys keep all of
// their characters (no blank, hyphen or the like), upper-cased (true; the rules then need only
// the key's last letters, KeyTail). Any other word has its key made in key, and is asked with
// it unless it is empty (false).
inline bool AskList(IrregularList list, std::string_view word, KeyEntries& entries,
                    KeyForm& key) {
  return entries.AskWithWord(list, word) || AskListWithKey(list, word, entries, key);
}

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
    const std::size_t end = SeparatorAt(noun, start);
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
// Every form is written by appending it to a text of the caller's, or made as an edit of the
// word (Edit), so that a word list is inflected in its own strings and one buffer, and a
// word's key and list entries are only looked at where they lie. A writer says what it made
// (Outcome); when it made no form, what it appended (if anything) is the caller's to drop.

// A form made by changing a word at its end: the word without its last DropBack characters,
// then Tail (a text that lives as long as the program, a literal). The regular forms but those
// with more, less or most are made so (walks, tried, happier), and none is empty: each adds a
// tail, or keeps a word that begins with a capital. Held in two machine words, so that it is
// returned in registers, and so is an Outcome.
class Edit {
 public:
  constexpr Edit() = default;  // the word as it is
  constexpr explicit Edit(std::string_view tail, std::size_t drop_back = 0)
      : tail_(tail.data()),
        tail_size_(static_cast<std::uint8_t>(tail.size())),
        drop_back_(static_cast<std::uint8_t>(drop_back)) {}

  constexpr std::string_view Tail() const { return {tail_, tail_size_}; }
  constexpr std::size_t DropBack() const { return drop_back_; }

 private:
  const char* tail_ = "";
  std::uint8_t tail_size_ = 0;
  std::uint8_t drop_back_ = 0;
};

enum class Made : std::uint8_t { None, Written, Edited };

// What a writer made of a word: no form; the form, appended to the caller's text; or an edit
// of the word (the Edit it is), which the caller makes where it suits it (in the word's own
// string, when a list is inflected: most words of a list take a regular form). How lies in
// the room that the Edit leaves after its last byte.
struct Outcome : Edit {
  Made How = Made::None;
};

constexpr Outcome kWritten{{}, Made::Written};
constexpr Outcome Edited(const Edit& change) { return {change, Made::Edited}; }

void PutEdited(std::string& out, std::string_view word, const Edit& e) {
  out.append(word.data(), word.size() - e.DropBack());
  out += e.Tail();
}

// Makes the edit in the word's own string.
void EditInPlace(std::string& word, const Edit& e) {
  word.resize(word.size() - e.DropBack());
  word += e.Tail();
}

// Appends an edit the writer made of word, so that out holds the form whatever the writer made;
// returns whether it made one.
bool Finish(std::string& out, std::string_view word, const Outcome& made) {
  if (made.How == Made::Edited) PutEdited(out, word, made);
  return made.How != Made::None;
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
    if (f >= form_size || AsciiLower(c) != out[at + f + inserted]) break;
    ++f;
  }
}

// Each letter of the form (from at in out) that stands where the word has the same letter in
// upper case becomes upper case, word by word (Germans, Englishmen, Attorneys General).
void CarryCaseOf(std::string_view word, std::string& out, std::size_t at) {
  const std::string_view form = std::string_view(out).substr(at);
  std::size_t w = 0, f = 0;
  while (w < word.size() && f < form.size()) {
    const std::size_t w_end = SeparatorAt(word, w);
    const std::size_t f_end = SeparatorAt(form, f);
    for (std::size_t i = 0; w + i < w_end && f + i < f_end; ++i) {
      const char c = word[w + i];
      if (IsUpperLetter(c) && out[at + f + i] == AsciiLower(c)) out[at + f + i] = c;
    }
    w = w_end + 1;
    f = f_end + 1;
  }
}

// Appends ListedForm(word, value); with keep_case false, all of it in lower case.
void PutListed(std::string& out, std::string_view word, std::string_view value,
               bool keep_case) {
  const std::size_t at = out.size();
  out.append(value);
  // Lowered through a pointer of its own: a store through out's own could change out itself,
  // for all the compiler knows, which would be read again for each character.
  char* const form = out.data() + at;
  for (std::size_t i = 0; i < value.size(); ++i) form[i] = AsciiLower(form[i]);
  bool word_has_separator = false, word_has_upper = false;
  for (const char c : word) {
    word_has_separator |= IsSeparator(c);
    word_has_upper |= IsUpperLetter(c);
  }
  // Most words are plain lower-case words: nothing to carry over.
  if (!word_has_separator && !word_has_upper) return;
  if (word_has_separator && SeparatorAt(out, at) == out.size()) PutSeparatorsOf(word, out, at);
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

Outcome MakePlural(std::string& out, std::string_view noun);
Outcome MakeVerbForm(std::string& out, std::string_view verb, InflectionKind kind);

// The plural from the noun list, when it lists one for this noun (entry: of the noun's key).
bool PutListedNounPlural(std::string& out, std::string_view noun, KeyEntries& entry) {
  if (!entry.Next()) return false;
  const std::size_t at = out.size();
  if (PutListedPlural(out, noun, entry.Value()) && out.size() > at) return true;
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
  const std::string_view head = noun.substr(start, end - start);
  has_form = Finish(out, head, MakePlural(out, head)) && out.size() > at;
  out += noun.substr(end);
  return true;
}

// The rules of regular plurals; none for a noun in -ing.
std::optional<Edit> RegularPlural(std::string_view noun, std::string_view key) {
  // A name (Lincoln, Canis, AA) is not pluralised; the nouns in capitals that are (Germans,
  // Mondays) are in the list.
  if (IsUpperLetter(noun[0])) return Edit();
  if (noun.ends_with("ing")) return std::nullopt;
  if (TakesEs(key)) return Edit("es");
  if (key.back() == 'Y' && !IsVowel(BeforeLast(key))) return Edit("ies", 1);
  return Edit("s");
}

Outcome MakePlural(std::string& out, std::string_view noun) {
  // A noun asked as it is has no head of its own.
  KeyEntries entries;
  KeyForm key;
  const bool asked_with_word = AskList(IrregularList::Noun, noun, entries, key);
  if (!asked_with_word && key.View().empty()) return {};  // no last letter to test
  if (PutListedNounPlural(out, noun, entries)) return kWritten;
  const KeyTail tail(noun);
  const std::string_view k = asked_with_word ? tail.View() : key.View();
  // A key as long as the noun holds all of its characters: the noun has no blank or hyphen,
  // so no head of its own.
  if (bool has_form = false;
      !asked_with_word && k.size() != noun.size() && PutPluralOfHead(out, noun, has_form))
    return has_form ? kWritten : Outcome{};
  const std::optional<Edit> regular = RegularPlural(noun, k);
  return regular ? Edited(*regular) : Outcome{};
}

// The comparative or superlative from the adjective list: the entry of the adjective holds the
// comparative, the entry right after it the superlative, whatever its key.
bool PutListedComparison(std::string& out, std::string_view adjective, KeyEntries& entry,
                         bool comparative) {
  if (!entry.Next()) return false;
  std::string_view value = entry.Value();
  if (!comparative) {
    const std::string_view adjectives = ActiveWordLists().List(IrregularList::Adjective);
    const std::size_t next = NextEntry(adjectives, entry.Position());
    // A comparative entry that ends the list has no superlative after it (a damaged list): the
    // rules make the form instead.
    if (next == kNoEntry) return false;
    value = EntryValue(adjectives, next);
  }
  PutListed(out, adjective, value, true);
  return true;
}

// Whether the stem list holds the stem of the -er/-est form that er makes of adjective: the
// form without its last cut characters, in upper case as the list holds its stems.
bool HasErEstStemOf(std::string_view adjective, const Edit& er, std::size_t cut) {
  const std::size_t kept = adjective.size() - er.DropBack();
  const std::string_view tail = er.Tail();
  const std::size_t length = kept + tail.size() - cut;  // the form is at least cut long
  char buffer[kMaxEntryLength];
  std::string long_stem;
  char* stem = buffer;
  if (length > sizeof buffer) {
    long_stem.resize(length);
    stem = long_stem.data();
  }
  // The characters the form keeps of the adjective, then those of the tail that the cut leaves.
  const std::size_t from_adjective = std::min(kept, length);
  for (std::size_t i = 0; i < from_adjective; ++i) stem[i] = KeyCharOf(adjective[i]);
  for (std::size_t i = from_adjective; i < length; ++i) stem[i] = KeyCharOf(tail[i - kept]);
  return HasErEstStem(std::string_view(stem, length));
}

// The -er/-est form where the stem list holds its stem, else the form with more, less or most,
// written after what out holds.
Outcome MakeRegularComparison(std::string& out, std::string_view adjective, std::string_view key,
                              bool comparative) {
  Edit er;
  if (key.back() == 'E') {
    er = Edit(comparative ? "r" : "st");
  } else if (key.back() == 'Y' && IsUpperLetter(BeforeLast(key)) && !IsVowel(BeforeLast(key))) {
    er = Edit(comparative ? "ier" : "iest", 1);
  } else {
    er = Edit(comparative ? "er" : "est");
  }
  if (HasErEstStemOf(adjective, er, comparative ? 2 : 3)) return Edited(er);
  if (!comparative) {
    out += "most ";
  } else if (adjective.size() > 5 && adjective.substr(0, 2) == "un") {
    out += "less ";
    adjective.remove_prefix(2);
  } else {
    out += "more ";
  }
  out += adjective;
  return kWritten;
}

Outcome MakeComparison(std::string& out, std::string_view adjective, InflectionKind kind) {
  if (kind != Comparative && kind != Superlative) return {};
  const bool comparative = kind == Comparative;
  KeyEntries entries;
  KeyForm key;
  const bool asked_with_word = AskList(IrregularList::Adjective, adjective, entries, key);
  if (!asked_with_word && key.View().empty()) return {};
  if (PutListedComparison(out, adjective, entries, comparative)) return kWritten;
  const KeyTail tail(adjective);
  const std::string_view k = asked_with_word ? tail.View() : key.View();
  return MakeRegularComparison(out, adjective, k, comparative);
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

// The form from the verb list, in lower case, when the entries of the verb's key hold one of
// kind.
bool PutListedVerbForm(std::string& out, std::string_view verb, KeyEntries& entry,
                       InflectionKind kind) {
  int number = 0;
  while (entry.Next()) {
    ++number;
    const std::string_view value = entry.Value();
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
  return Finish(out, part, MakeVerbForm(out, part, kind)) && out.size() > at;
}

// The rules of regular verb forms, which look at the last letters of the verb's key k (not
// empty).
Edit RegularVerbEdit(std::string_view k, InflectionKind kind) {
  const char last = k.back();
  if (kind == IngForm) return last == 'E' ? Edit("ing", 1) : Edit("ing");
  const bool third = kind == ThirdPerson;
  if (last == 'Y') {
    if (IsVowel(BeforeLast(k))) return Edit(third ? "s" : "ed");
    return Edit(third ? "ies" : "ied", 1);
  }
  if (last == 'E') return Edit(third ? "s" : "d");
  if (!third) return Edit("ed");
  if (last == 'O' || TakesEs(k)) return Edit("es");
  return Edit("s");
}

// The form of kind by the rules (the verb's key k).
Outcome MakeRegularVerbForm(std::string& out, std::string_view verb, std::string_view k,
                            InflectionKind kind) {
  if (!IsVerbKind(kind)) return {};
  // A key as long as the verb holds all of its characters: no blank or hyphen to look for.
  if (k.size() != verb.size()) {
    // The first blank, and the last hyphen before it (of the whole verb when it has no blank),
    // in one pass.
    std::size_t space = std::string_view::npos, hyphen = std::string_view::npos;
    for (std::size_t i = 0; i < verb.size(); ++i) {
      if (verb[i] == ' ') {
        space = i;
        break;
      }
      if (verb[i] == '-') hyphen = i;
    }
    if (space == std::string_view::npos && hyphen != std::string_view::npos) {
      // A hyphenated verb inflects its last part (double-checks, flip-flopped, force-fed); the
      // part holds no hyphen, so this recursion goes one level at most.
      out += verb.substr(0, hyphen + 1);
      return PutVerbPart(out, verb.substr(hyphen + 1), kind) ? kWritten : Outcome{};
    }
    if (space != std::string_view::npos) {
      // A phrase inflects its first word, which holds no space: one level at most.
      if (!PutVerbPart(out, verb.substr(0, space), kind)) return {};
      out += verb.substr(space);
      return kWritten;
    }
  }
  if (k.empty()) return {};  // nothing to inflect (no last letter to test)
  return Edited(RegularVerbEdit(k, kind));
}

Outcome MakeVerbForm(std::string& out, std::string_view verb, InflectionKind kind) {
  if (!IsVerbKind(kind)) return {};
  if (verb == "be") {
    out += kind == ThirdPerson ? "is" : kind == PastForm ? "was" : "being";
    return kWritten;
  }
  // A verb asked as it is has no part to inflect apart.
  KeyEntries entries;
  KeyForm key;
  const bool asked_with_word = AskList(IrregularList::Verb, verb, entries, key);
  // No letter to look up (only blanks, hyphens and the like): left to the rules, as a verb
  // that the list does not hold.
  if (!asked_with_word && key.View().empty())
    return MakeRegularVerbForm(out, verb, key.View(), kind);
  if (PutListedVerbForm(out, verb, entries, kind)) return kWritten;
  if (asked_with_word) return Edited(RegularVerbEdit(KeyTail(verb).View(), kind));
  return MakeRegularVerbForm(out, verb, key.View(), kind);
}

Outcome MakeForm(std::string& out, std::string_view word, InflectionKind kind) {
  if (kind == Plural) return MakePlural(out, word);
  if (kind == Comparative || kind == Superlative) return MakeComparison(out, word, kind);
  return MakeVerbForm(out, word, kind);
}

// The form that make writes or makes of word, or an empty string when there is none.
template <typename Maker>
std::string FormOrEmpty(std::string_view word, Maker make) {
  std::string out;
  if (!Finish(out, word, make(out))) out.clear();
  return out;
}

}  // namespace

std::string ListedForm(std::string_view word, std::string_view value) {
  std::string form;
  PutListed(form, word, value, true);
  return form;
}

std::string ListedPlural(std::string_view noun, std::string_view value) {
  std::string out;
  if (!PutListedPlural(out, noun, value)) out.clear();
  return out;
}

void InflectWordList(std::vector<std::string>& words, InflectionKind kind) {
  // Callers never pass Base; for it, and for any byte outside 1..6, the words are left as
  // they are (their base forms) rather than all dropped.
  if (kind == Base || kind > Superlative) return;
  // A form that is an edit of its word is made in the word's own string; any other is written
  // into one buffer and copied into the room of the string (which a caller that keeps its lists
  // from one search to the next keeps too). Words without a form close up.
  std::string form;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    form.clear();
    const Outcome made = MakeForm(form, words[i], kind);
    if (made.How == Made::Edited) {
      if (kept != i) words[kept].assign(words[i]);
      EditInPlace(words[kept++], made);
    } else if (made.How == Made::Written && !form.empty()) {
      words[kept++].assign(form);
    }
  }
  words.resize(kept);
}

void InflectWordList(std::vector<std::string_view>& words, InflectionKind kind,
                     std::string& room) {
  room.clear();
  if (kind == Base || kind > Superlative) return;
  // Every form is written after the one before. A kept word's view is that of its form where
  // room holds it as it is written, and is set again once room has taken them all: room may
  // move as it grows, the forms stay in order.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    const std::size_t at = room.size();
    if (!Finish(room, word, MakeForm(room, word, kind)) || room.size() == at) {
      room.resize(at);
      continue;
    }
    words[kept++] = std::string_view(room.data() + at, room.size() - at);
  }
  words.resize(kept);
  std::size_t at = 0;
  for (std::string_view& form : words) {
    form = std::string_view(room.data() + at, form.size());
    at += form.size();
  }
}

std::string PluralForm(std::string_view noun) {
  return FormOrEmpty(noun, [&](std::string& out) { return MakePlural(out, noun); });
}

std::string ComparisonForm(std::string_view adjective, InflectionKind kind) {
  return FormOrEmpty(adjective,
                     [&](std::string& out) { return MakeComparison(out, adjective, kind); });
}

std::string VerbForm(std::string_view verb, InflectionKind kind) {
  return FormOrEmpty(verb, [&](std::string& out) { return MakeVerbForm(out, verb, kind); });
}

std::string RegularVerbForm(std::string_view verb, InflectionKind kind) {
  const KeyForm key(verb);
  return FormOrEmpty(
      verb, [&](std::string& out) { return MakeRegularVerbForm(out, verb, key.View(), kind); });
}

}  // namespace tavimor
