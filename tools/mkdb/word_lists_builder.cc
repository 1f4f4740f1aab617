/*
 * Turns line-based text into checked entries, and maps of verb and adjective forms into sorted
 * key/value lists. The parsers walk the text through ForEachLine, cut each line with SplitOn and
 * Trim, and stop at the first broken line by throwing through Bad with the name and line. The
 * table ParseIrregularVerbs returns is an input of BuildVerbList, which prefers it to the forms
 * given per base and goes by the ending only for forms the table lacks. In both builders the order
 * of values within a key carries meaning, so they finish with a stable sort, and ListText writes
 * entries in the order it gets them.
 */
#include "tools/mkdb/word_lists_builder.h"

#include <algorithm>

#include "morphology/word_key.h"
#include "tools/mkdb/errors.h"

namespace tavimor::mkdb {
namespace {

// Keeps empty pieces: n separators give n + 1 pieces and an empty s gives one empty piece, which
// the column counts depend on. The pieces are views into s and last only as long as its text.
std::vector<std::string_view> SplitOn(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos
                                                               : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Line numbers start at 1 and include blank and comment lines, so messages match the file. A last
// line without a newline is still passed on, while a final newline adds no empty line.
template <typename F>
void ForEachLine(std::string_view text, F&& f) {
  int line_no = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    ++line_no;
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    f(line, line_no);
    pos = end + 1;
  }
}

[[noreturn]] void Bad(std::string_view name, int line, std::string_view what) {
  throw InputError(std::string(name) + ":" + std::to_string(line) + ": " + std::string(what));
}

// Tests byte by byte against a to z, so hyphens, apostrophes, capitals and non-ASCII letters fail,
// as does the empty word.
bool IsLowerWord(std::string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}


bool IsVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

// bake gives baked, try gives tried, play gives played. A final consonant is not doubled here;
// BuildVerbList takes that case from the -ing form before it falls back to this rule.
std::string RegularPast(std::string_view base) {
  std::string b(base);
  if (b.ends_with("e")) return b + "d";
  if (b.size() >= 2 && b.back() == 'y' && !IsVowel(b[b.size() - 2]))
    return b.substr(0, b.size() - 1) + "ied";
  return b + "ed";
}

bool Contains(const std::vector<std::string>& v, std::string_view s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// Keeps the order of first appearance, which a set would lose: the front of a list is the
// preferred form.
void AddUnique(std::vector<std::string>& v, std::string_view s) {
  if (!Contains(v, s)) v.emplace_back(s);
}

}  // namespace

std::map<std::string, IrregularVerb> ParseIrregularVerbs(std::string_view text,
                                                         std::string_view name) {
  std::map<std::string, IrregularVerb> out;
  ForEachLine(text, [&](std::string_view line, int line_no) {
    // Trimming the whole line also drops tabs at its ends, so an empty fourth column vanishes and
    // the line counts as having three.
    line = Trim(line);
    if (line.empty() || line[0] == '#') return;
    const auto cols = SplitOn(line, '\t');
    if (cols.size() < 3 || cols.size() > 4)
      Bad(name, line_no, "expected base, past tense(s), past participle(s)[, present forms]");
    IrregularVerb v;
    v.Base = std::string(Trim(cols[0]));
    if (!IsLowerWord(v.Base)) Bad(name, line_no, "base must be a lower-case word");
    // Empty pieces between commas are skipped and repeats dropped. required is tested on the
    // outcome, so a column of nothing but commas fails, and each verb returned has at least one
    // past and one participle.
    auto list = [&](std::string_view col, std::vector<std::string>& dst, bool required) {
      for (std::string_view f : SplitOn(col, ',')) {
        f = Trim(f);
        if (f.empty()) continue;
        if (!IsLowerWord(f)) Bad(name, line_no, "forms must be lower-case words");
        AddUnique(dst, f);
      }
      if (required && dst.empty()) Bad(name, line_no, "missing form");
    };
    list(cols[1], v.Past, true);
    list(cols[2], v.Participle, true);
    if (cols.size() == 4) list(cols[3], v.Present, false);
    if (out.count(v.Base)) Bad(name, line_no, "verb listed twice: " + v.Base);
    out.emplace(v.Base, std::move(v));
  });
  return out;
}

std::vector<DirectEntry> ParseDirectEntries(std::string_view text, std::string_view name) {
  std::vector<DirectEntry> out;
  std::map<std::string, int> seen;
  ForEachLine(text, [&](std::string_view line, int line_no) {
    // Trimmed only for this test. The split below works on the raw line, so an empty column at
    // either end still counts towards the three.
    if (Trim(line).empty() || Trim(line)[0] == '#') return;
    const auto cols = SplitOn(line, '\t');
    if (cols.size() != 3) Bad(name, line_no, "expected word TAB class TAB definitions");
    DirectEntry e;
    e.Line = line_no;
    e.Word = std::string(Trim(cols[0]));
    const std::string_view cls = Trim(cols[1]);
    const std::string_view defs = Trim(cols[2]);
    if (cls.size() != 1 || std::string_view("ACINOPRVacinoprv").find(cls[0]) == std::string_view::npos)
      Bad(name, line_no, "class must be one of A C I N O P R V (upper case: form of a headword)");
    const std::string key = WordKey(e.Word);
    if (!IsSearchableKey(key))
      Bad(name, line_no, "word must have a key of 2 to 50 letters");
    for (char c : defs)
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
        Bad(name, line_no, "definitions must be printable ASCII");
    const auto items = SplitOn(defs, ';');
    const bool has_head = cls[0] >= 'A' && cls[0] <= 'Z';
    // The headword takes the first item and is no definition: with class A, good;x;y has three
    // items and two definitions, while with class a the same text has three definitions.
    const std::size_t def_count = items.size() - (has_head ? 1 : 0);
    if (has_head && (items.size() < 2 || Trim(items[0]).empty()))
      Bad(name, line_no, "an upper-case class needs a headword before the first ';'");
    if (def_count < 1 || def_count > 4) Bad(name, line_no, "one to four definitions");
    // defs was trimmed as a whole, so a blank found here stands next to a ';'. Empty text is
    // refused here too, since SplitOn returns it as one empty item.
    for (auto item : items)
      if (Trim(item).empty() || Trim(item) != item)
        Bad(name, line_no, "empty definition or blank around ';'");
    // Uniqueness goes by key, so two spellings with the same key clash. emplace leaves an existing
    // entry untouched, so it->second is still the line that used the key first.
    if (auto [it, fresh] = seen.emplace(key, line_no); !fresh)
      Bad(name, line_no, "same key as line " + std::to_string(it->second));
    e.Text = std::string(1, cls[0]) + std::string(defs);
    out.push_back(std::move(e));
  });
  return out;
}

// '#' starts no comment here: such a line is added as a word. Blank lines are skipped.
void AddWords(std::string_view text, std::set<std::string>& words) {
  ForEachLine(text, [&](std::string_view line, int) {
    line = Trim(line);
    if (!line.empty()) words.emplace(line);
  });
}

// Nothing is sorted or escaped, so a key or value containing a tab or ';' would break the text
// apart.
std::string ListText(const std::vector<ListEntry>& entries) {
  std::string out;
  for (const auto& e : entries) {
    out += e.Key;
    out += '\t';
    out += e.Value;
    out += ';';
  }
  return out;
}

// The ending is chosen from the last letters of the key but put on the word as written: large
// gives larger, happy gives happier, gray gives grayer. An empty key matches neither special case
// and gets er or est.
std::string SuffixedComparison(std::string_view a, bool superlative) {
  std::string w(a);
  const std::string key = WordKey(w);
  const char last = key.empty() ? 0 : key.back();
  if (last == 'E') return w + (superlative ? "st" : "r");
  if (last == 'Y' && key.size() >= 2 && std::string_view("AEIOU").find(key[key.size() - 2]) ==
                                             std::string_view::npos)
    return w.substr(0, w.size() - 1) + (superlative ? "iest" : "ier");
  return w + (superlative ? "est" : "er");
}

VerbListResult BuildVerbList(const std::map<std::string, std::vector<std::string>>& forms,
                             const std::map<std::string, IrregularVerb>& verbs,
                             const std::set<std::string>& is_verb) {
  VerbListResult result;
  // A set, so a base present in both maps is handled once. Bases from forms are taken without
  // asking is_verb; only table verbs are filtered by it.
  std::set<std::string> bases;
  for (const auto& [base, f] : forms) bases.insert(base);
  for (const auto& [base, v] : verbs)
    if (is_verb.count(base)) bases.insert(base);

  static const std::vector<std::string> kNone;
  for (const std::string& base : bases) {
    auto fit = forms.find(base);
    const std::vector<std::string>& exc = fit == forms.end() ? kNone : fit->second;
    auto vit = verbs.find(base);
    const IrregularVerb* table = vit == verbs.end() ? nullptr : &vit->second;
    // Declared outside the prefix search because table may point to it until the end of this turn
    // of the loop.
    IrregularVerb derived;
    if (!table && !exc.empty()) {
      // A prefixed irregular verb (overcome, misunderstand, befall): the forms of the longest
      // table verb that ends the base, when the prefixed forms are exactly what verb.exc has.
      // A regular past with a doubled consonant among them (abetted, acquitted, twinned)
      // shows a regular verb that only ends like a table verb: abet is no compound of bet.
      const bool doubled_past = Contains(exc, base + base.back() + "ed");
      // cut grows from 1, so longer endings are tried first, and an ending keeps at least two
      // letters. For overcome, cut 4 splits off over and looks up come. A table verb whose forms
      // do not fit does not end the search.
      for (std::size_t cut = 1; cut + 1 < base.size() && !table && !doubled_past; ++cut) {
        auto bit = verbs.find(base.substr(cut));
        if (bit == verbs.end()) continue;
        const std::string prefix = base.substr(0, cut);
        const IrregularVerb& b = bit->second;
        bool all = true, any = false;
        for (const std::string& f : exc) {
          // An -ing form says nothing about the match. A verb with only such forms leaves any
          // false, so nothing is derived for it.
          if (f.ends_with("ing")) continue;
          // substr is reached only after the prefix compared equal, so f is long enough: overcame
          // leaves came, which is looked up among the table verb's forms.
          const bool hit = f.compare(0, prefix.size(), prefix) == 0 &&
                           (Contains(b.Past, f.substr(prefix.size())) ||
                            Contains(b.Participle, f.substr(prefix.size())) ||
                            Contains(b.Present, f.substr(prefix.size())));
          all = all && hit;
          any = any || hit;
        }
        if (!all || !any) continue;
        derived.Base = base;
        for (const auto& f : b.Past) derived.Past.push_back(prefix + f);
        for (const auto& f : b.Participle) derived.Participle.push_back(prefix + f);
        for (const auto& f : b.Present) derived.Present.push_back(prefix + f);
        table = &derived;
        ++result.PrefixedVerbs;
      }
    }
    std::vector<std::string> past, part, present, ing;
    if (table) {
      past = table->Past;
      part = table->Participle;
      present = table->Present;
    } else {
      ++result.HeuristicVerbs;
    }
    // Forms the table lacks are added behind its own, so the table's first past and participle
    // stay in front. An ending other than -ing, -ed or -s decides nothing: the form then counts as
    // both past and participle and is reported as uncertain.
    for (const std::string& f : exc) {
      if (table && (Contains(table->Past, f) || Contains(table->Participle, f) ||
                    Contains(table->Present, f)))
        continue;
      if (f.ends_with("ing")) {
        AddUnique(ing, f);
      } else if (f.ends_with("ed")) {
        AddUnique(past, f);
        AddUnique(part, f);
      } else if (f.ends_with("s")) {
        AddUnique(present, f);
      } else {
        AddUnique(past, f);
        AddUnique(part, f);
        result.UncertainForms.push_back(f + " (" + base + ")");
      }
    }
    if (past.empty()) {
      // Only -ing or -s forms are irregular: the past follows the -ing form's doubled
      // consonant (panicking -> panicked) or else the regular rule (dying -> died).
      std::string p;
      for (const std::string& g : ing) {
        // panick has six letters, one more than panic, and starts with it, so ed is added to it.
        // dy is shorter than die, so p stays empty and RegularPast decides.
        const std::string stem = g.substr(0, g.size() - 3);
        if (stem.size() == base.size() + 1 && stem.compare(0, base.size(), base) == 0) {
          p = stem + "ed";
          break;
        }
      }
      if (p.empty()) p = RegularPast(base);
      past.push_back(p);
    }
    // Has to come after past has been filled, because its front is read here.
    if (part.empty()) part.push_back(past.front());
    const std::string key = WordKey(base);
    std::vector<std::string> values;
    // The first two places are fixed as past and participle, so both are written even when equal:
    // put gives PUT twice. Later values are extra forms and leave out repeats of these two.
    values.push_back(past.front());
    values.push_back(part.front());
    std::vector<std::string> rest;
    // The first pass puts -s forms ahead of the other present forms, and AddUnique keeps the
    // second from repeating them. Pasts was, were with participle been and presents am, is come
    // out as WAS, BEEN, IS, AM, WERE.
    for (const auto& f : present) if (f.ends_with("s")) AddUnique(rest, f);
    for (const auto& f : present) AddUnique(rest, f);
    for (const auto& f : ing) AddUnique(rest, f);
    for (std::size_t k = 1; k < past.size(); ++k) AddUnique(rest, past[k]);
    for (std::size_t k = 1; k < part.size(); ++k) AddUnique(rest, part[k]);
    for (const auto& f : rest)
      if (f != values[0] && f != values[1]) values.push_back(f);
    for (const auto& v : values) result.Entries.push_back({key, AsciiUpper(v)});
  }
  // Stable, because the place of a value within its key tells what it is. Two bases with the same
  // key keep their runs one after the other.
  std::stable_sort(result.Entries.begin(), result.Entries.end(),
                   [](const ListEntry& a, const ListEntry& b) { return a.Key < b.Key; });
  return result;
}

// Pairs by position: the first comparative goes with the first superlative. Only the ending -st
// marks a superlative; a form with another ending counts as comparative.
AdjectiveListResult BuildAdjectiveList(
    const std::map<std::string, std::vector<std::string>>& forms) {
  AdjectiveListResult result;
  for (const auto& [base, fs] : forms) {
    std::vector<std::string> comp, sup;
    for (const auto& f : fs) {
      if (f.ends_with("st")) AddUnique(sup, f);
      else AddUnique(comp, f);
    }
    // Partners for -er / -est forms left alone.
    while (comp.size() > sup.size()) {
      // sup.size() is the index of the first comparative without a partner, so a lone happier gets
      // happiest. The first one not ending in -er stops the filling, and it and those after it end
      // up in Unpaired.
      const std::string& c = comp[sup.size()];
      if (!c.ends_with("er")) break;
      sup.push_back(c.substr(0, c.size() - 2) + "est");
    }
    while (sup.size() > comp.size()) {
      const std::string& s = sup[comp.size()];
      if (!s.ends_with("est")) break;
      comp.push_back(s.substr(0, s.size() - 3) + "er");
    }
    const std::size_t pairs = std::min(comp.size(), sup.size());
    // pairs is the shorter length, so at most one of these two loops adds anything.
    for (std::size_t k = pairs; k < comp.size(); ++k) result.Unpaired.push_back(comp[k]);
    for (std::size_t k = pairs; k < sup.size(); ++k) result.Unpaired.push_back(sup[k]);
    const std::string key = WordKey(base);
    for (std::size_t k = 0; k < pairs; ++k) {
      result.Entries.push_back({key, AsciiUpper(comp[k])});
      result.Entries.push_back({key, AsciiUpper(sup[k])});
    }
  }
  // Stable, so comparative and superlative keep alternating within a key.
  std::stable_sort(result.Entries.begin(), result.Entries.end(),
                   [](const ListEntry& a, const ListEntry& b) { return a.Key < b.Key; });
  return result;
}

}  // namespace tavimor::mkdb
