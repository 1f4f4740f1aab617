#include "tools/mkdb/inflection_forms.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "morphology/inflection.h"
#include "morphology/word_key.h"
#include "morphology/word_lists.h"
#include "tools/mkdb/errors.h"

namespace tavimor::mkdb {
namespace {

std::string Cut(std::string_view w, std::size_t n, std::string_view tail) {
  return std::string(w.substr(0, w.size() - std::min(n, w.size()))) + std::string(tail);
}
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsVowel(char c) { return std::string_view("aeiou").find(c) != std::string_view::npos; }

// The words of a text separated by blanks and hyphens: (start, length) pairs.
std::vector<std::pair<std::size_t, std::size_t>> Tokens(std::string_view s) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  std::size_t start = 0;
  while (start <= s.size()) {
    std::size_t end = s.find_first_of(" -", start);
    if (end == std::string_view::npos) end = s.size();
    out.emplace_back(start, end - start);
    start = end + 1;
  }
  return out;
}

bool IsPeriphrastic(std::string_view base, std::string_view form) {
  for (std::string_view p : {"more ", "most ", "less "})
    if (form.starts_with(p) && !base.starts_with(p)) return true;
  return false;
}

struct Judgement {
  bool Judged = false;  // the evidence knows the words of base that changed
  bool Known = false;   // and it knows the words of form that replace them
};

// Compares base and form word by word; only the words that changed are judged.
Judgement Judge(std::string_view base, std::string_view form, const FormEvidence& ev) {
  if (IsPeriphrastic(base, form)) return {true, true};
  const auto bt = Tokens(base), ft = Tokens(form);
  Judgement j{true, true};
  if (bt.size() != ft.size()) {
    for (const auto& [s, n] : bt) j.Judged = j.Judged && ev.Knows(base.substr(s, n));
    j.Known = false;
    return j;
  }
  for (std::size_t i = 0; i < bt.size(); ++i) {
    const std::string_view b = base.substr(bt[i].first, bt[i].second);
    const std::string_view f = form.substr(ft[i].first, ft[i].second);
    if (b == f) continue;
    j.Judged = j.Judged && ev.Knows(b);
    j.Known = j.Known && ev.Knows(f);
  }
  return j;
}

// Installs lists built from entries for as long as it lives, then puts back what was there.
class ScopedLists {
 public:
  ScopedLists() : saved_(std::make_shared<WordLists>(ActiveWordLists())) {}
  ~ScopedLists() { InstallWordLists(saved_); }
  void Install(const std::array<std::vector<ListEntry>, 3>& lists,
               const std::vector<std::string>& stems) {
    std::array<std::string, 3> texts;
    for (int k = 0; k < 3; ++k) texts[k] = std::string(";").append(ListText(lists[k]));
    std::string stem_text;
    for (const auto& s : stems) stem_text += s + ";";
    InstallWordLists(WordLists::FromTexts(std::move(texts), std::move(stem_text)));
  }
  ScopedLists(const ScopedLists&) = delete;
  ScopedLists& operator=(const ScopedLists&) = delete;

 private:
  std::shared_ptr<const WordLists> saved_;
};

void SortByKey(std::vector<ListEntry>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const ListEntry& a, const ListEntry& b) { return a.Key < b.Key; });
}

bool IsProperName(const SenseWords& words, const std::string& w) {
  return !w.empty() && w[0] >= 'A' && w[0] <= 'Z' && words.Instances.count(w);
}

// Plurals English may have for a single noun, most likely first; the noun itself last
// (plural-only, uncountable, abbreviation).
std::vector<std::string> PluralCandidates(std::string_view w) {
  std::vector<std::string> c;
  if (w.ends_with("man")) c.push_back(Cut(w, 3, "men"));
  if (w.ends_with("s") || w.ends_with("z")) c.push_back(std::string(w) + w.back() + "es");
  c.push_back(std::string(w) + "s");
  c.push_back(std::string(w) + "es");
  if (w.ends_with("y")) c.push_back(Cut(w, 1, "ies"));
  if (w.ends_with("us")) c.push_back(Cut(w, 2, "i"));
  if (w.ends_with("um") || w.ends_with("on")) c.push_back(Cut(w, 2, "a"));
  if (w.ends_with("is")) c.push_back(Cut(w, 2, "es"));
  if (w.ends_with("a")) c.push_back(std::string(w) + "e");
  if (w.ends_with("ex") || w.ends_with("ix")) c.push_back(Cut(w, 2, "ices"));
  if (w.ends_with("f")) c.push_back(Cut(w, 1, "ves"));
  if (w.ends_with("fe")) c.push_back(Cut(w, 2, "ves"));
  if (w.ends_with("eau")) c.push_back(std::string(w) + "x");
  if (!w.ends_with("ing")) c.emplace_back(w);
  return c;
}

// Verb forms English may have, most likely first.
std::vector<std::string> VerbCandidates(std::string_view w, InflectionKind kind) {
  std::vector<std::string> c;
  const char last = w.empty() ? 0 : w.back();
  const bool doubles = w.size() >= 2 && IsLower(last) && !IsVowel(last) && last != 'w' &&
                       last != 'x' && last != 'y' && IsVowel(w[w.size() - 2]);
  const std::string twice = doubles ? std::string(w) + last : std::string();
  if (kind == PastForm) {
    if (doubles) c.push_back(twice + "ed");
    if (last == 'c') c.push_back(std::string(w) + "ked");
    c.push_back(std::string(w) + "ed");
    if (last == 'e') c.push_back(std::string(w) + "d");
    if (last == 'y') c.push_back(Cut(w, 1, "ied"));
  } else if (kind == IngForm) {
    if (doubles) c.push_back(twice + "ing");
    if (last == 'c') c.push_back(std::string(w) + "king");
    c.push_back(std::string(w) + "ing");
    if (last == 'e') c.push_back(Cut(w, 1, "ing"));
    if (w.ends_with("ie")) c.push_back(Cut(w, 2, "ying"));
  } else {
    if (doubles && (last == 's' || last == 'z')) c.push_back(twice + "es");
    c.push_back(std::string(w) + "s");
    c.push_back(std::string(w) + "es");
    if (last == 'y') c.push_back(Cut(w, 1, "ies"));
  }
  return c;
}

// The first candidate the evidence knows; empty when none.
std::string FirstKnown(const std::vector<std::string>& candidates, const FormEvidence& ev) {
  for (const auto& c : candidates)
    if (ev.Knows(c)) return c;
  return {};
}

// The plural a noun should have: current (the rules' and lists' plural) unless the evidence
// knows a better one. A phrase takes its head's.
std::string WantedPlural(const SenseWords& words, const FormEvidence& ev, const std::string& w,
                         const std::string& current, bool phrase) {
  if (IsProperName(words, w)) return w;
  if (!phrase && w[0] >= 'A' && w[0] <= 'Z') {
    // A noun in capitals that is no name (German, Monday): a plural the lists know as written.
    for (const auto& c : PluralCandidates(w))
      if (c != w && ev.Words.count(c)) return c;
    return current;
  }
  if (!phrase) {
    if (!ev.Knows(w) || (!current.empty() && Judge(w, current, ev).Known)) return current;
    const std::string known = FirstKnown(PluralCandidates(w), ev);
    return known.empty() ? current : known;
  }
  if (current.empty() || Judge(w, current, ev).Known) return current;
  const auto bt = Tokens(w), ft = Tokens(current);
  if (bt.size() != ft.size()) return current;
  for (std::size_t i = 0; i < bt.size(); ++i) {
    const std::string b = w.substr(bt[i].first, bt[i].second);
    if (b == current.substr(ft[i].first, ft[i].second)) continue;
    if (!ev.Knows(b)) return current;
    const std::string known = FirstKnown(PluralCandidates(b), ev);
    if (known.empty()) return current;
    return w.substr(0, bt[i].first) + known + w.substr(bt[i].first + bt[i].second);
  }
  return current;
}

std::set<std::string> Keys(const std::vector<ListEntry>& list) {
  std::set<std::string> out;
  for (const auto& e : list) out.insert(e.Key);
  return out;
}

bool IsSingleWord(std::string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return IsLower(c); });
}

// Compounds of irregular verbs (sublet, joyride, typeset, outdo): the past and participle of
// the longest table verb that ends the word, with the compound's first part in front, where
// the evidence knows the table's preferred past so made and does not know the past that the
// lists and rules give now (abetted, visited, torpedoed stay as they are). A compound that
// verb.exc lists only with its -ing form (subletting) had its past made from that form: its
// first two entries are replaced.
void AddCompoundVerbs(const SenseWords& words, const FormEvidence& ev,
                      const std::map<std::string, IrregularVerb>& irregular,
                      std::array<std::vector<ListEntry>, 3>& lists,
                      const std::vector<std::string>& stems, FormsAdded& added) {
  ScopedLists scope;
  scope.Install(lists, stems);
  struct Found {
    std::string Key, Past, Participle;
  };
  std::vector<Found> found;
  for (const auto& [w, count] : words.Words[1]) {
    if (!IsSingleWord(w) || irregular.count(w) || !ev.Knows(w)) continue;
    // The longest table verb that ends w, with at least two letters in front (no a + bet).
    const IrregularVerb* verb = nullptr;
    std::size_t cut = 2;
    for (; cut + 2 <= w.size(); ++cut)
      if (auto it = irregular.find(w.substr(cut)); it != irregular.end()) {
        verb = &it->second;
        break;
      }
    if (!verb || ev.Knows(VerbForm(w, PastForm))) continue;
    const std::string front = w.substr(0, cut);
    auto first_known = [&](const std::vector<std::string>& forms) {
      for (const auto& f : forms)
        if (ev.Knows(front + f)) return front + f;
      return std::string();
    };
    // The preferred past only: comfit is no compound of fit (fitted first).
    const std::string past = front + verb->Past.front();
    if (!ev.Knows(past)) continue;
    const std::string participle = first_known(verb->Participle);
    found.push_back({WordKey(w), past, participle.empty() ? past : participle});
  }
  for (const Found& f : found) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < lists[1].size(); ++i)
      if (lists[1][i].Key == f.Key) at.push_back(i);
    if (at.size() == 1) continue;  // not a list's layout: left alone
    if (at.empty()) {
      lists[1].push_back({f.Key, AsciiUpper(f.Past)});
      lists[1].push_back({f.Key, AsciiUpper(f.Participle)});
      added.Entries[1] += 2;
    } else {
      lists[1][at[0]].Value = AsciiUpper(f.Past);
      lists[1][at[1]].Value = AsciiUpper(f.Participle);
    }
    for (const std::string* form : {&f.Past, &f.Participle})
      if (WordKey(*form) != f.Key) added.NewForms.emplace_back(1, WordKey(*form), f.Key);
    ++added.CompoundVerbs;
  }
}

// The verb phrases of the table that do not inflect their first word: each gets its past
// (twice: past tense and participle), -s and -ing forms in the verb list, under its key.
// A phrase that inflects its last word (black market, deep freeze) is written without blanks
// (BLACKMARKETED), so that the first word of the -s form is the one that ends in s; the
// reader puts the phrase's blanks back where its letters still agree (black marketed). Joined
// verbs (wine and dine) keep their blanks. Every phrase is checked through the morphology;
// one the lists cannot serve (an "ing" in its letters would be taken for the -ing form) is
// left to the rules and named in the report.
void AddVerbPhrases(const SenseWords& words, const CuratedForms& curated,
                    std::array<std::vector<ListEntry>, 3>& lists,
                    const std::vector<std::string>& stems, FormsAdded& added) {
  ScopedLists scope;
  scope.Install(lists, stems);
  const InflectionKind kinds[3] = {PastForm, ThirdPerson, IngForm};
  struct Phrase {
    std::string Word, Key;
    std::array<std::string, 3> Forms;  // as shown, in the order of kinds
    std::vector<std::string> Values;
  };
  std::vector<Phrase> phrases;
  auto participle_of = [&](const std::string& verb) {
    const std::string key = WordKey(verb);
    int n = 0;
    for (const ListEntry& e : lists[1])
      if (e.Key == key && ++n == 2) return AsciiLower(e.Value);
    return VerbForm(verb, PastForm);
  };
  for (const std::string& p : curated.VerbLast) {
    if (!words.Words[1].count(p)) continue;
    const std::size_t blank = p.rfind(' ');
    const std::string head = p.substr(0, blank + 1), last = p.substr(blank + 1);
    Phrase ph{p, WordKey(p), {}, {}};
    for (int k = 0; k < 3; ++k) ph.Forms[k] = head + VerbForm(last, kinds[k]);
    for (const std::string& f : {ph.Forms[0], head + participle_of(last), ph.Forms[1], ph.Forms[2]})
      ph.Values.push_back(AsciiUpper(WordKey(f)));
    phrases.push_back(std::move(ph));
  }
  for (const std::string& p : curated.VerbEach) {
    if (!words.Words[1].count(p)) continue;
    Phrase ph{p, WordKey(p), {}, {}};
    for (int k = 0; k < 3; ++k) {
      std::string form;
      for (const auto& [start, n] : Tokens(p)) {
        const std::string w = p.substr(start, n);
        if (!form.empty()) form += p[start - 1];
        form += (w == "and" || w == "or") ? w : VerbForm(w, kinds[k]);
      }
      ph.Forms[k] = form;
    }
    ph.Values = {AsciiUpper(ph.Forms[0]), AsciiUpper(ph.Forms[0]), AsciiUpper(ph.Forms[1]),
                 AsciiUpper(ph.Forms[2])};
    phrases.push_back(std::move(ph));
  }
  // A key may be shared with a one-word verb (sky dive, skydive): its entries stay in front
  // and the phrase adds its -s and -ing forms after them; every verb of the key must keep
  // its forms, or the phrase is left to the rules.
  std::map<std::string, std::vector<std::string>> verbs_of_key;
  for (const auto& [v, count] : words.Words[1]) verbs_of_key[WordKey(v)].push_back(v);
  std::map<std::string, std::vector<ListEntry>> kept;  // the entries a phrase's key had
  std::map<std::pair<std::string, int>, std::string> before;  // (other verb, kind) -> form
  for (Phrase& ph : phrases) {
    for (const std::string& v : verbs_of_key[ph.Key])
      for (int k = 0; k < 3; ++k)
        if (v != ph.Word) before[{v, k}] = VerbForm(v, kinds[k]);
    std::vector<ListEntry>& had = kept[ph.Key];
    for (const ListEntry& e : lists[1])
      if (e.Key == ph.Key) had.push_back(e);
    if (!had.empty()) ph.Values = {ph.Values[2], ph.Values[3]};
    for (const std::string& v : ph.Values) lists[1].push_back({ph.Key, v});
  }
  SortByKey(lists[1]);
  scope.Install(lists, stems);
  for (const Phrase& ph : phrases) {
    bool right = true;
    for (int k = 0; k < 3; ++k) {
      right = right && VerbForm(ph.Word, kinds[k]) == ph.Forms[k];
      for (const std::string& v : verbs_of_key[ph.Key])
        right = right && (v == ph.Word || VerbForm(v, kinds[k]) == before[{v, k}]);
    }
    if (right) {
      added.Entries[1] += ph.Values.size();
      ++added.VerbPhrases;
      // Found through an item of their own (deep froze, wined and dined), as single-word
      // forms are; the builder gives one only to a form that is no key of its own.
      for (const std::string& v : ph.Values)
        if (WordKey(v) != ph.Key) added.NewForms.emplace_back(1, WordKey(v), AsciiUpper(ph.Word));
    } else {
      std::erase_if(lists[1], [&](const ListEntry& e) { return e.Key == ph.Key; });
      lists[1].insert(lists[1].end(), kept[ph.Key].begin(), kept[ph.Key].end());
      added.PhrasesSkipped.push_back(ph.Word);
    }
  }
  SortByKey(lists[1]);
}

}  // namespace

bool FormEvidence::Knows(std::string_view word) const {
  if (word.empty()) return false;
  std::string w(word);
  if (Words.count(w)) return true;
  if (w[0] >= 'A' && w[0] <= 'Z') {
    w[0] = static_cast<char>(w[0] - 'A' + 'a');
    return Words.count(w) > 0;
  }
  return false;
}

std::vector<std::string> DefaultEvidenceFiles() {
  std::vector<std::string> out;
  const std::filesystem::path dir = "/usr/share/dict/scowl";
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return out;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.starts_with("special-")) continue;
    const std::string size = name.substr(dot + 1);
    if (size.empty() || !std::all_of(size.begin(), size.end(), [](char c) {
          return c >= '0' && c <= '9';
        }))
      continue;
    if (std::stoi(size) <= 80) out.push_back(entry.path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

CuratedForms ParseCuratedForms(std::string_view text, std::string_view name) {
  CuratedForms out;
  int line_no = 0;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cols;
    std::istringstream fields(line);
    for (std::string f; std::getline(fields, f, '\t');) cols.push_back(f);
    auto bad = [&](const std::string& what) {
      throw InputError(std::string(name) + ":" + std::to_string(line_no) + ": " + what);
    };
    if (cols.size() < 2) bad("expected class TAB word [TAB form]");
    const std::string& cls = cols[0];
    if (cols[1].empty()) bad("empty word");
    if (cls == "plural") {
      if (cols.size() != 3 || cols[2].empty()) bad("a plural line needs word TAB plural");
      out.Plurals[cols[1]] = cols[2];
    } else if (cls == "ing") {
      if (cols.size() != 3 || cols[2].empty()) bad("an ing line needs verb TAB -ing form");
      out.IngForms[cols[1]] = cols[2];
    } else if (cls == "more-most" && cols.size() == 2) {
      out.MoreMost.push_back(cols[1]);
    } else if (cls == "uncompared" && cols.size() == 2) {
      out.Uncompared.push_back(cols[1]);
    } else if ((cls == "verb-last" || cls == "verb-each") && cols.size() == 2) {
      if (cols[1].find(' ') == std::string::npos) bad("a verb phrase needs two words or more");
      (cls == "verb-last" ? out.VerbLast : out.VerbEach).push_back(cols[1]);
    } else {
      bad("class must be plural, ing, more-most, uncompared, verb-last or verb-each");
    }
  }
  return out;
}

SenseWords CollectSenseWords(const WordNet& wn) {
  SenseWords out;
  for (int pos = 0; pos < 3; ++pos)
    for (const WnSynset& s : wn.Synsets[pos]) {
      const bool instance =
          pos == 0 && std::any_of(s.Pointers.begin(), s.Pointers.end(),
                                  [](const WnPointer& p) { return p.Symbol == "@i"; });
      for (std::string w : s.Words) {
        std::replace(w.begin(), w.end(), '_', ' ');
        ++out.Words[pos][w];
        if (instance) out.Instances.insert(w);
      }
    }
  return out;
}

FormsAdded AddEvidenceForms(const SenseWords& words, const FormEvidence& ev,
                            const CuratedForms& curated,
                            const std::map<std::string, IrregularVerb>& irregular,
                            std::array<std::vector<ListEntry>, 3>& lists,
                            std::vector<std::string>& stems) {
  FormsAdded added;
  ScopedLists scope;
  auto add = [&](int list, std::string key, std::string value) {
    if (list < 2 && IsSingleWord(AsciiLower(value)) && WordKey(value) != key)
      added.NewForms.emplace_back(list, WordKey(value), key);
    lists[list].push_back({std::move(key), AsciiUpper(value)});
    ++added.Entries[list];
  };

  // ---- Nouns: single words first, then phrases (which take their head's plural) ----------
  {
    std::set<std::string> curated_keys;
    for (const auto& [w, plural] : curated.Plurals) {
      const std::string key = WordKey(w);
      curated_keys.insert(key);
      std::erase_if(lists[0], [&](const ListEntry& e) { return e.Key == key; });
      add(0, key, plural);
    }
    // Keys of single nouns first, then keys of phrases only (which take their head's plural,
    // so they see the heads' new entries).
    std::map<std::string, std::vector<std::string>> nouns_of_key;
    for (const auto& [w, count] : words.Words[0]) nouns_of_key[WordKey(w)].push_back(w);
    auto is_phrase = [](const std::string& w) { return w.find(' ') != std::string::npos; };
    for (int pass = 0; pass < 2 && !ev.Empty(); ++pass) {
      scope.Install(lists, stems);
      std::map<std::string, std::size_t> position;  // key -> its entry in the list
      for (std::size_t i = 0; i < lists[0].size(); ++i) position[lists[0][i].Key] = i;
      for (const auto& [key, group] : nouns_of_key) {
        const bool phrases_only = std::all_of(group.begin(), group.end(), is_phrase);
        if (phrases_only != (pass == 1) || curated_keys.count(key)) continue;
        // An entry serves every word of its key: it is written only when it suits them all.
        std::vector<std::pair<std::string, std::string>> wanted;  // rules' plural, wanted
        std::optional<std::string> value;
        for (const auto& w : group) {
          const std::string current = PluralForm(w);
          wanted.emplace_back(current, WantedPlural(words, ev, w, current, is_phrase(w)));
          if (wanted.back().second != current && !wanted.back().second.empty())
            value = wanted.back().second;
        }
        if (!value) continue;
        const std::string upper = AsciiUpper(*value);
        bool suits_all = true;
        for (std::size_t i = 0; i < group.size(); ++i)
          suits_all = suits_all && (wanted[i].second.empty() ||
                                    ListedPlural(group[i], upper) == wanted[i].second ||
                                    (ListedPlural(group[i], upper).empty() &&
                                     wanted[i].second == wanted[i].first));
        if (!suits_all) {
          ++added.KeysShared;
          continue;
        }
        if (auto it = position.find(key); it != position.end()) {
          lists[0][it->second].Value = upper;  // an exception-list plural no word list knows
          ++added.NounsReplaced;
          if (IsSingleWord(*value)) added.NewForms.emplace_back(0, WordKey(*value), key);
        } else {
          add(0, key, *value);
        }
      }
    }
    SortByKey(lists[0]);
  }

  // ---- Verbs: single words; phrases and hyphenated verbs inflect through their words -------
  if (!ev.Empty()) AddCompoundVerbs(words, ev, irregular, lists, stems, added);
  if (!ev.Empty()) {
    scope.Install(lists, stems);
    std::map<std::string, std::size_t> count_of;  // entries per key already in the list
    std::map<std::string, bool> has_ing;
    for (const auto& e : lists[1]) {
      ++count_of[e.Key];
      if (e.Value.find("ING") != std::string::npos) has_ing[e.Key] = true;
    }
    // The words that inflect: a verb itself, the first word of a phrasal verb (chum up),
    // the last part of a hyphenated one (flip-flop).
    std::set<std::string> inflecting;
    for (const auto& [v, count] : words.Words[1]) {
      std::string w = v.substr(0, v.find(' '));
      if (w.size() == v.size() && w.find('-') != std::string::npos) w = w.substr(w.rfind('-') + 1);
      inflecting.insert(w);
    }
    std::set<std::string> done;
    for (const std::string& w : inflecting) {
      if (!IsSingleWord(w) || !ev.Knows(w)) continue;
      const std::string key = WordKey(w);
      if (!done.insert(key).second) continue;
      std::string want[3], now[3];
      bool differs[3] = {};
      const InflectionKind kinds[3] = {PastForm, ThirdPerson, IngForm};
      for (int k = 0; k < 3; ++k) {
        now[k] = want[k] = VerbForm(w, kinds[k]);
        if (ev.Knows(now[k])) continue;
        const std::string known = FirstKnown(VerbCandidates(w, kinds[k]), ev);
        if (!known.empty() && known != now[k]) {
          want[k] = known;
          differs[k] = true;
        }
      }
      if (!differs[0] && !differs[1] && !differs[2]) continue;
      const std::size_t have = count_of[key];
      if (have == 0) {
        if (want[0].find("ing") != std::string::npos) {
          ++added.VerbsSkipped;
          continue;
        }
        add(1, key, want[0]);
        add(1, key, want[0]);
        if (differs[1]) add(1, key, want[1]);
        if (differs[2]) add(1, key, want[2]);
      } else {
        // A listed (irregular) verb keeps its past forms; it may gain an -s or -ing form.
        if (differs[1] && have >= 2) add(1, key, want[1]);
        if (differs[2] && !has_ing[key]) add(1, key, want[2]);
      }
    }
    // The table's -ing forms replace what the lists hold (dyeing, not dye's dying).
    for (const auto& [verb, ing] : curated.IngForms) {
      const std::string key = WordKey(verb);
      const std::size_t had = lists[1].size();
      std::erase_if(lists[1], [&](const ListEntry& e) {
        return e.Key == key && e.Value.find("ING") != std::string::npos;
      });
      if (lists[1].size() == had && std::none_of(lists[1].begin(), lists[1].end(),
                                                 [&](const ListEntry& e) { return e.Key == key; })) {
        add(1, key, VerbForm(verb, PastForm));
        add(1, key, VerbForm(verb, PastForm));
      }
      add(1, key, ing);
    }
  }
  AddVerbPhrases(words, curated, lists, stems, added);
  SortByKey(lists[1]);

  // ---- Adjectives ------------------------------------------------------------------------
  {
    std::set<std::string> listed = Keys(lists[2]);
    std::set<std::string> values;
    for (const auto& e : lists[2]) values.insert(AsciiLower(e.Value));
    for (const auto& a : curated.MoreMost) {
      const std::string comp = SuffixedComparison(a, false);
      const std::string stem = AsciiUpper(comp.substr(0, comp.size() - 2));
      auto it = std::find(stems.begin(), stems.end(), stem);
      if (it != stems.end()) {
        stems.erase(it);
        ++added.StemsRemoved;
      }
    }
    scope.Install(lists, stems);
    std::set<std::string> more_most(curated.MoreMost.begin(), curated.MoreMost.end());
    std::set<std::string> uncompared(curated.Uncompared.begin(), curated.Uncompared.end());
    for (const auto& [w, count] : words.Words[2]) {
      const std::string key = WordKey(w);
      if (listed.count(key) || !IsSingleWord(w)) continue;
      const std::string comp = ComparisonForm(w, Comparative);
      const std::string sup = ComparisonForm(w, Superlative);
      const bool suffixed = !IsPeriphrastic(w, comp);
      std::string want_comp = comp, want_sup = sup;
      if (uncompared.count(w) || values.count(w) || w.ends_with("most")) {
        want_comp = want_sup = w;  // better, best, upper, foremost: comparisons already
      } else if (suffixed && (more_most.count(w) ||
                              (!ev.Empty() && ev.Knows(w) &&
                               !(ev.Knows(comp) && ev.Knows(sup))))) {
        // A stem that ends a listed stem (ALL in TALL), or an adjective of the table.
        want_comp = "more " + w;
        want_sup = "most " + w;
      }
      if (want_comp == comp && want_sup == sup) continue;
      listed.insert(key);
      add(2, key, want_comp);
      add(2, key, want_sup);
    }
    SortByKey(lists[2]);
  }
  return added;
}

InflectionCoverage MeasureInflections(const SenseWords& words, const FormEvidence& ev) {
  InflectionCoverage c;
  static const std::vector<InflectionKind> kKinds[3] = {
      {Plural}, {ThirdPerson, PastForm, IngForm}, {Comparative, Superlative}};
  auto example = [](std::vector<std::string>& v, const std::string& s) {
    if (v.size() < 12) v.push_back(s);
  };
  for (int pos = 0; pos < 3; ++pos)
    for (const auto& [w, count] : words.Words[pos])
      for (InflectionKind kind : kKinds[pos]) {
        std::string form;
        if (pos == 0) form = PluralForm(w);
        else if (pos == 1) form = VerbForm(w, kind);
        else form = ComparisonForm(w, kind);
        c.Forms += count;
        if (form.empty()) {
          if (pos == 0) {
            c.Uninflected["nouns in -ing without a plural (gerunds)"] += count;
          } else {
            c.WithoutForm += count;
            example(c.WithoutFormExamples, w);
          }
          continue;
        }
        if (form == w) {
          c.Judged += count;
          if (pos == 0)
            c.Uninflected[IsProperName(words, w) ? "proper names, kept as they are"
                          : w[0] >= 'A' && w[0] <= 'Z'
                              ? "other nouns in capitals (taxa, abbreviations), kept"
                              : "plural-only and uncountable nouns, abbreviations, kept"] += count;
          else if (pos == 2)
            c.Uninflected["adjectives that are comparisons themselves, kept"] += count;
          continue;
        }
        const Judgement j = Judge(w, form, ev);
        if (!j.Judged) continue;
        c.Judged += count;
        if (!j.Known) {
          c.Unknown += count;
          example(c.UnknownExamples, w + " -> " + form);
        }
      }
  return c;
}

InflectionCoverage MeasureInflections(const SenseWords& words, const FormEvidence& evidence,
                                      const std::array<std::vector<ListEntry>, 3>& lists,
                                      const std::vector<std::string>& stems) {
  ScopedLists scope;
  scope.Install(lists, stems);
  return MeasureInflections(words, evidence);
}

std::string FormatCoverage(const InflectionCoverage& c) {
  std::ostringstream o;
  o.setf(std::ios::fixed);
  o.precision(3);
  o << "inflected forms:  " << c.Forms << " (sense word, inflection) pairs; " << c.Judged
    << " judged by the word lists\n";
  o << "  unknown to the word lists: " << c.Unknown << " (" << 100 * c.UnknownShare()
    << "% of judged; goal under " << 100 * kUnknownFormsGoal << "%)";
  for (const auto& e : c.UnknownExamples) o << (&e == &c.UnknownExamples[0] ? ": " : ", ") << e;
  o << "\n  without a form:            " << c.WithoutForm << " (" << 100 * c.WithoutFormShare()
    << "%; goal under " << 100 * kWithoutFormGoal << "%)";
  for (const auto& e : c.WithoutFormExamples)
    o << (&e == &c.WithoutFormExamples[0] ? ": " : ", ") << e;
  o << "\n";
  for (const auto& [cls, n] : c.Uninflected) o << "  not inflected: " << n << " " << cls << "\n";
  return o.str();
}

}  // namespace tavimor::mkdb
