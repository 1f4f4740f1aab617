/*
 * Compares a built database, read back through the library's own readers, with the WordNet source
 * and the in-memory model it was built from. VerifyDatabase passes one VerifyRun from check to
 * check; it carries the open index and data, the expected model and the Checker that gathers
 * differences. CheckRecords must run before CheckLinks and CheckLemmas, because it fills the
 * ReadWords and ReadLinks they consult, and OpenSearch must succeed before any check that calls
 * Look. A difference is recorded and checking goes on; a failure to open the database or its index
 * ends the run early. The later checks turn to the installed word lists, the rank file and the
 * share of inflected forms the evidence knows.
 */
#include "tools/mkdb/verify.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <vector>
#include <sstream>

#include "database/dict_data.h"
#include "database/file_stream.h"
#include "database/index.h"
#include "database/ranks.h"
#include "morphology/word_key.h"
#include "morphology/word_lists.h"
#include "tools/mkdb/text_compressor.h"
#include "tools/mkdb/verify_stages.h"

namespace tavimor::mkdb {
namespace {


// Joins words for a failure message. The bar keeps phrases apart, since words may hold blanks:
// "dog" and "hot dog" give [dog|hot dog].
std::string Quoted(const std::vector<std::string>& words) {
  std::string out = "[";
  for (std::size_t k = 0; k < words.size(); ++k) out += (k ? "|" : "") + words[k];
  return out + "]";
}

// What LookupWord without morphology must give for a key, worked out from the model: the
// items of the key's entry in order, the later filling a slot winning, an inflection item
// copying the slot of its base's own lookup.
struct ExpectedSlot {
  // Starts true, so a slot that no item fills compares as empty.
  bool Empty = true;
  std::vector<std::uint32_t> Offsets;
  // The key whose senses fill the slot: the entry's own key for its own senses, the base's key
  // when the slot was copied through an inflection item.
  std::string BaseKey;
};
struct ExpectedLookup {
  bool Found = false;
  std::array<ExpectedSlot, kPosCount> Slots;
  // Unset when the entry has no direct text, which is different from a direct text that is empty.
  std::optional<std::string> Direct;
};

// Recursive: an inflection item asks for the expected lookup of its base, which may itself go
// through another base. The depth limit ends a chain of forms that leads back to itself; beyond it
// the key counts as not found, like a key without an entry.
ExpectedLookup Expect(const Database& db, const std::string& key, int depth = 0) {
  ExpectedLookup out;
  auto it = db.Entries.find(key);
  if (it == db.Entries.end() || depth > 64) return out;
  const IndexEntryModel& e = it->second;
  // A direct text settles the lookup alone: the entry's items are not looked at and the slots stay
  // empty.
  if (e.Direct) {
    out.Found = true;
    out.Direct = e.Direct;
    return out;
  }
  for (const IndexItem& item : e.Items) {
    if (item.Letter == kPluralItem || item.Letter == kVerbFormItem || item.Letter == kCompareItem) {
      // Only the slot of the item's part of speech is taken from the base. It keeps the base's
      // BaseKey, so for a form with one verb item, the expected verb slot names the base and not
      // the form.
      ExpectedLookup base = Expect(db, WordKey(item.Base), depth + 1);
      // Found is overwritten by each item, as the slot is, so after the loop it reflects the last
      // item.
      out.Found = base.Found;
      out.Slots[item.Pos] = base.Slots[item.Pos];
    } else {
      out.Found = true;
      out.Slots[item.Pos] = {false, item.Offsets, key};
    }
  }
  return out;
}

}  // namespace

// Looks up one key with the result objects emptied first, so nothing of an earlier lookup remains.
// An exception becomes a recorded failure and a false return, and then found has not been set;
// callers must leave the key alone in that case. A key that is merely absent is not a failure
// here: the return is true and found tells.
bool VerifyRun::Look(const std::string& key, LookupResult& res, std::optional<std::string>& direct,
                     bool& found) {
  res.Clear();
  direct.reset();
  std::uint8_t infl = 0;
  try {
    found = Index->LookupWord(AsciiLower(key) + " ", res, direct, false, infl);
    return true;
  } catch (const std::exception& e) {
    Check.Fail(key + ": LookupWord failed: " + e.what());
    return false;
  }
}

// Opens both files before anything is compared. False means that Index or Data may be null, so no
// later check may run.
bool OpenDatabase(VerifyRun& run, const std::string& directory) {
  Checker& c = run.Check;
  const std::string sep(1, kPathSeparator);
  try {
    run.Index =
        std::make_unique<TIndex>(directory, FileStream::OpenRead(directory + sep + kIndexFileName));
    run.Data = std::make_unique<TDictData>(directory + sep + kDataFileName);
  } catch (const std::exception& e) {
    c.Fail(std::string("cannot open the database: ") + e.what());
    return false;
  }
  return true;
}

// The trailer is compared as a whole. CheckRecords goes on to use the section starts of the layout
// that was read, not of the expected one, so a wrong start shows up there as well.
void CheckLayout(VerifyRun& run) {
  const Database& expected = run.Expected;
  Checker& c = run.Check;
  c.Check(run.Index->Layout() == expected.Layout,
          [] { return std::string("layout trailer differs"); });
}

// Reads each record at the offset the model gives it and compares words, gloss and links with the
// source. What was read, rather than what was expected, goes into ReadWords (by record offset) and
// ReadLinks (by record number) for the checks that follow.
void CheckRecords(VerifyRun& run) {
  const WordNet& wn = run.Wn;
  const Database& expected = run.Expected;
  Checker& c = run.Check;
  auto& data = run.Data;
  auto& read_words = run.ReadWords;
  auto& read_links = run.ReadLinks;
  const DatabaseLayout& layout = run.Index->Layout();
  for (int pos = 0; pos < kPosCount; ++pos) {
    const auto& synsets = wn.Synsets[pos];
    const auto& records = expected.Records[pos];
    c.Check(records.size() == synsets.size(), [&] {
      return std::string(kPosWords[pos]) + ": " + std::to_string(records.size()) + " records for " +
             std::to_string(synsets.size()) + " synsets";
    });
    // Sized before reading, so a record that cannot be read leaves an empty list of links and the
    // numbering still matches expected.Records.
    read_links[pos].resize(records.size());
    for (std::size_t i = 0; i < records.size() && i < synsets.size(); ++i) {
      const SenseRecord& r = records[i];
      const WnSynset& s = synsets[i];
      const std::string where = std::string(kPosWords[pos]) + " synset " + std::to_string(s.Offset);
      std::unique_ptr<TDatItem> item;
      try {
        // Record offsets count from the start of their part of speech's section: a section at 1000
        // and an offset of 40 read at 1040. The start is widened to 64 bits before the addition.
        item = data->ReadItem(std::uint64_t{layout.PosSectionStart[pos]} + r.Offset);
      } catch (const std::exception& e) {
        c.Fail(where + ": ReadItem failed: " + e.what());
        // The record gets no entry in ReadWords, so links and senses that point to it are reported
        // too.
        continue;
      }
      // The words as WordNet gives them (markers removed, made plain), blanks restored.
      std::vector<std::string> want_words;
      for (const std::string& w : s.Words) {
        std::string p = MakePlain(w);
        std::replace(p.begin(), p.end(), '_', ' ');
        want_words.push_back(p);
      }
      const std::vector<std::string> words = WordStrings(*item);
      c.Check(words == want_words, [&] {
        return where + ": words " + Quoted(words) + ", expected " + Quoted(want_words);
      });
      // The gloss as WordNet gives it; underscores come back as blanks after the first character.
      std::string want_gloss = MakePlain(s.Gloss);
      // A gloss too long for a record is cut at a word boundary (and reported by the build).
      if (r.Gloss != want_gloss && want_gloss.compare(0, r.Gloss.size(), r.Gloss) == 0)
        want_gloss = r.Gloss;
      // Starts at 1 because an underscore that opens the gloss stays: "_a_b" is expected as "_a
      // b".
      for (std::size_t k = 1; k < want_gloss.size(); ++k)
        if (want_gloss[k] == '_') want_gloss[k] = ' ';
      c.Check(item->Gloss == want_gloss, [&] {
        return where + ": gloss \"" + std::string(item->Gloss) + "\", expected \"" + want_gloss +
               "\"";
      });
      // The stored count and the number of links that can be walked are checked separately, since
      // a record could state one and hold another. The loop below stays within the shorter list,
      // so a wrong count does not stop the common links from being compared.
      c.Check(item->LinkCount == r.Links.size() && item->Links.size() == r.Links.size(), [&] {
        return where + ": " + std::to_string(item->LinkCount) + " links, expected " +
               std::to_string(r.Links.size());
      });
      for (std::size_t k = 0; k < item->Links.size() && k < r.Links.size(); ++k) {
        const SenseLink& a = item->Links[k];
        const SenseLink& b = r.Links[k];
        c.Check(a.Relation == b.Relation && a.TargetOffset == b.TargetOffset &&
                    a.TargetPos == b.TargetPos && a.SourceWord == b.SourceWord &&
                    a.TargetWord == b.TargetWord,
                [&] { return where + ": link " + std::to_string(k + 1) + " differs"; });
      }
      read_words[pos][r.Offset] = words;
      read_links[pos][i] = item->Links.Decoded();
    }
  }
}

// Follows each link that was read and asks whether a record begins at its target. This needs the
// words of all parts of speech, since a noun may link to a verb, so it cannot be done while
// CheckRecords is still reading.
void CheckLinks(VerifyRun& run) {
  const Database& expected = run.Expected;
  Checker& c = run.Check;
  auto& read_words = run.ReadWords;
  auto& read_links = run.ReadLinks;
  for (int pos = 0; pos < kPosCount; ++pos) {
    for (std::size_t i = 0; i < read_links[pos].size(); ++i) {
      const std::size_t own_words = expected.Records[pos][i].Words.size();
      for (const SenseLink& l : read_links[pos][i]) {
        const std::size_t tpos = kPosLetters.find(l.TargetPos);
        const std::string where = std::string(kPosWords[pos]) + " synset " +
                                  std::to_string(expected.Records[pos][i].WordNetOffset);
        // Must come before tpos is used as an index: a letter that is not a part of speech gives
        // npos.
        if (tpos == std::string_view::npos || l.Relation >= kRelationCount) {
          c.Fail(where + ": link with a bad relation or part of speech");
          continue;
        }
        auto t = read_words[tpos].find(l.TargetOffset);
        c.Check(t != read_words[tpos].end(), [&] {
          return where + ": link to " + std::string(1, l.TargetPos) + " offset " +
                 std::to_string(l.TargetOffset) + ", where no record begins";
        });
        if (t == read_words[tpos].end()) continue;
        // A number equal to the word count passes, so words are numbered from 1: with three words,
        // 3 is in range and 4 is not. 0 passes as well.
        c.Check(l.SourceWord <= own_words && l.TargetWord <= t->second.size(),
                [&] { return where + ": link word number out of range"; });
      }
    }
  }
}

bool OpenSearch(VerifyRun& run) {
  Checker& c = run.Check;
  auto& index = run.Index;
  try {
    index->OpenIndex();
  } catch (const std::exception& e) {
    c.Fail(std::string("OpenIndex failed: ") + e.what());
    return false;
  }
  return true;
}

// Works out the senses of each key from the source alone, without the model's entries, so an error
// made while building the entries cannot hide here. The model is used only to translate WordNet
// offsets into record offsets.
void CheckLemmas(VerifyRun& run) {
  const WordNet& wn = run.Wn;
  const Database& expected = run.Expected;
  Checker& c = run.Check;
  auto& read_words = run.ReadWords;
  // The senses of each key straight from WordNet's index files.
  std::map<std::string, std::array<std::vector<std::uint32_t>, kPosCount>> lemma_senses;
  for (int pos = 0; pos < kPosCount; ++pos)
    for (const WnIndexLine& line : wn.Index[pos]) {
      // Lemmas with the same key share one list, so their senses are merged in the order of the
      // index lines.
      const std::string key = WordKey(line.Lemma);
      if (!IsSearchableKey(key)) continue;
      auto& v = lemma_senses[key][pos];
      for (std::uint32_t o : line.Offsets) {
        const auto idx = wn.Find(pos, o);
        if (!idx) continue;
        const std::uint32_t off = expected.Records[pos][*idx].Offset;
        // Keeps the first occurrence only: offsets 120, 450, 120 leave 120, 450. Order matters,
        // because the senses are compared position by position below.
        if (std::find(v.begin(), v.end(), off) == v.end()) v.push_back(off);
      }
    }
  // References to the pair's parts rather than a structured binding: the checks' lambdas
  // capture them, which clang before version 16 refuses for bindings.
  for (const auto& lemma : lemma_senses) {
    const std::string& key = lemma.first;
    const auto& slots = lemma.second;
    LookupResult res;
    std::optional<std::string> direct;
    bool found = false;
    if (!run.Look(key, res, direct, found)) continue;
    c.Check(found, [&] { return key + ": not found"; });
    for (int pos = 0; pos < kPosCount; ++pos) {
      if (slots[pos].empty()) continue;
      // A lookup gives at most kMaxSenseCount senses, so a longer list is expected to be cut there
      // and only its first senses are compared.
      const std::size_t want = std::min<std::size_t>(slots[pos].size(), kMaxSenseCount);
      const PosSenses& got = res.Slots[pos];
      // BaseKey must be the key itself: a word with senses of its own must show those, not the
      // senses of a word it is also a form of.
      c.Check(!got.Empty() && got.SenseCount == want && got.BaseKey == key, [&] {
        return key + ": " + std::to_string(got.Empty() ? 0 : got.SenseCount) + " " +
               kPosWords[pos] + " senses under " + got.BaseKey + ", expected " +
               std::to_string(want);
      });
      if (got.Empty()) continue;
      for (std::size_t k = 0; k < want && k < got.SenseCount; ++k) {
        c.Check(got.SenseOffsets[k] == slots[pos][k], [&] {
          return key + ": " + kPosWords[pos] + " sense " + std::to_string(k + 1) + " at offset " +
                 std::to_string(got.SenseOffsets[k]) + ", expected " +
                 std::to_string(slots[pos][k]);
        });
        auto w = read_words[pos].find(got.SenseOffsets[k]);
        // Ties the index to the data: the record the sense points to must hold a word that reduces
        // to this key. Words are compared as keys, since their spelling in the record may differ
        // from the key.
        const bool holds = w != read_words[pos].end() &&
                           std::any_of(w->second.begin(), w->second.end(),
                                       [&](const std::string& x) { return WordKey(x) == key; });
        c.Check(holds, [&] {
          return key + ": " + kPosWords[pos] + " sense " + std::to_string(k + 1) +
                 " does not hold the word";
        });
      }
    }
  }
}

// Compares the lookup of each entry with what Expect works out, then tests the rules for irregular
// forms by looking up their bases in the same database. It covers entries CheckLemmas does not
// reach, such as forms without senses of their own.
void CheckEntries(VerifyRun& run) {
  const Database& expected = run.Expected;
  Checker& c = run.Check;
  for (const auto& keyed : expected.Entries) {
    const std::string& key = keyed.first;
    const IndexEntryModel& entry = keyed.second;
    LookupResult res;
    std::optional<std::string> direct;
    bool found = false;
    if (!run.Look(key, res, direct, found)) continue;
    const ExpectedLookup want = Expect(expected, key);
    c.Check(found == want.Found, [&] { return key + ": found differs"; });
    c.Check(direct == want.Direct, [&] {
      return key + ": direct text \"" + direct.value_or("(none)") + "\", expected \"" +
             want.Direct.value_or("(none)") + "\"";
    });
    for (int pos = 0; pos < kPosCount; ++pos) {
      const PosSenses& got = res.Slots[pos];
      const ExpectedSlot& w = want.Slots[pos];
      bool same = got.Empty() == w.Empty;
      if (same && !w.Empty) {
        // The counts are compared first, so std::equal does not read past the offsets that were
        // returned.
        same = got.SenseCount == w.Offsets.size() && got.BaseKey == w.BaseKey &&
               std::equal(w.Offsets.begin(), w.Offsets.end(), got.SenseOffsets.begin());
      }
      c.Check(same, [&] {
        return key + ": " + kPosWords[pos] + " slot " +
               (got.Empty() ? std::string("empty")
                            : std::to_string(got.SenseCount) + " senses of " + got.BaseKey) +
               ", expected " +
               (w.Empty ? std::string("empty")
                        : std::to_string(w.Offsets.size()) + " senses of " + w.BaseKey);
      });
    }
    // Every irregular form resolves to its base: the slot of its part of speech holds the
    // base's senses (or the form's own, which come after and win), with an inflected kind.
    std::set<int> own_pos;
    for (const IndexItem& item : entry.Items)
      if (item.Base.empty()) own_pos.insert(item.Pos);
    // The form's own senses (saw, found, bore) are base forms, whatever item came before.
    for (int pos : own_pos)
      c.Check(res.Slots[pos].Inflection == Base, [&] {
        return key + ": the own " + kPosWords[pos] + " senses are not shown as base forms";
      });
    // They still name the word whose senses they replace (bore: bear), the base of the last
    // inflection item of their slot, when that base has senses there.
    for (int pos : own_pos) {
      std::string replaced;
      for (const IndexItem& item : entry.Items) {
        if (item.Base.empty() || item.Pos != pos) continue;
        LookupResult base_res;
        std::optional<std::string> base_direct;
        bool base_found = false;
        // Cleared for each inflection item, so the last one decides. If its base has no senses in
        // this slot, no word is expected, even if an earlier item had one.
        replaced.clear();
        if (run.Look(WordKey(item.Base), base_res, base_direct, base_found) &&
            !base_res.Slots[pos].Empty())
          replaced = base_res.Slots[pos].BaseKey;
      }
      // A form whose base leads back to the form itself replaces nothing.
      if (replaced == key) replaced.clear();
      c.Check(res.Slots[pos].FormOfKey == replaced, [&] {
        return key + ": the own " + kPosWords[pos] + " senses name " +
               (res.Slots[pos].IsAlsoAForm() ? res.Slots[pos].FormOfKey : "no word") +
               " as the word they replace, expected " + (replaced.empty() ? "none" : replaced);
      });
    }
    for (const IndexItem& item : entry.Items) {
      // Where the form has senses of its own, they take the slot, and the loops above have already
      // checked it.
      if (item.Base.empty() || own_pos.count(item.Pos)) continue;
      const PosSenses& got = res.Slots[item.Pos];
      LookupResult base_res;
      std::optional<std::string> base_direct;
      bool base_found = false;
      if (!run.Look(WordKey(item.Base), base_res, base_direct, base_found)) continue;
      const PosSenses& base = base_res.Slots[item.Pos];
      // Finds the item by its address, not its value, since two items may be equal, then looks for
      // a later item of the same part of speech. With two verb items only the second is tested; a
      // noun item between them does not matter.
      const bool is_last =
          std::none_of(std::find_if(entry.Items.begin(), entry.Items.end(),
                                    [&](const IndexItem& x) { return &x == &item; }) +
                           1,
                       entry.Items.end(), [&](const IndexItem& x) { return x.Pos == item.Pos; });
      if (!is_last) continue;  // an earlier base of the same slot gives way to the later one
      c.Check(!got.Empty() && !base.Empty() && got.SenseCount == base.SenseCount &&
                  got.BaseKey == base.BaseKey && got.Inflection != Base,
              [&] { return key + ": irregular form does not resolve to " + item.Base; });
    }
  }
}

// Checks the installed lists twice: their text against the built one, and their structure against
// what the searches and the inflection code rely on. The second part would also find a fault that
// the built text shares.
void CheckWordLists(VerifyRun& run) {
  const Database& expected = run.Expected;
  Checker& c = run.Check;
  const WordLists& lists = ActiveWordLists();
  for (int k = 0; k < 3; ++k) {
    // The installed list itself is asked (its indexes and searches), and its text as they read it.
    const std::string_view list = lists.Lists[k];
    const std::string_view text = ReadableText(list);
    const char* name = k == 0 ? "noun list" : k == 1 ? "verb list" : "adjective list";
    c.Check(text == ";" + ListText(expected.Lists[k]),
            [&] { return std::string(name) + ": loaded text differs from the built one"; });
    std::vector<ListEntry> entries;
    std::vector<std::size_t> starts;
    // Skips the leading ";", so each start is the position of a key. In
    // ";CHILD<tab>CHILDREN;MAN<tab>MEN;", with one character for the tab, the starts are 1 and 16.
    std::size_t pos = 1;
    bool well_formed = !text.empty() && text[0] == ';';
    while (well_formed && pos < text.size()) {
      const std::size_t end = text.find(';', pos);
      const std::size_t tab = text.find('\t', pos);
      // A tab after the ";" belongs to a later entry, so the present one has none. Entries read
      // before the break are still checked below.
      if (end == std::string::npos || tab == std::string::npos || tab > end) {
        well_formed = false;
        break;
      }
      entries.push_back({std::string(text.substr(pos, tab - pos)),
                         std::string(text.substr(tab + 1, end - tab - 1))});
      starts.push_back(pos);
      pos = end + 1;
    }
    c.Check(well_formed, [&] { return std::string(name) + ": not KEY TAB VALUE ; entries"; });
    std::set<std::string> done;
    // Takes one run of entries with the same key at a time; i is the first of the run and j is one
    // past its last.
    for (std::size_t i = 0; i < entries.size();) {
      std::size_t j = i;
      while (j < entries.size() && entries[j].Key == entries[i].Key) ++j;
      const std::string& key = entries[i].Key;
      const std::size_t n = j - i;
      const std::string where = std::string(name) + " " + key;
      // A key already in done has had a run earlier, with other keys in between.
      c.Check(done.insert(key).second, [&] { return where + ": entries not adjacent"; });
      c.Check(i == 0 || entries[i - 1].Key < key,
              [&] { return where + ": not in key order (readers search the lists by key)"; });
      c.Check(key.size() >= 2 && key == WordKey(key) &&
                  std::all_of(key.begin(), key.end(), IsKeyLetter),
              [&] { return where + ": key not in key form"; });
      // Must give the first entry of the run, since the order within a run carries meaning: past
      // tense before participle, comparative before superlative.
      c.Check(FindEntry(list, key) == starts[i],
              [&] { return where + ": FindEntry does not find the first entry"; });
      for (std::size_t e = i; e < j; ++e) {
        const std::string& v = entries[e].Value;
        const bool multi = v.find_first_of(" -") != std::string::npos;
        // The length limit counts the key, the tab and the value. A value with a blank or hyphen
        // need not be in key form, because key form is asked only of single words.
        c.Check(key.size() + 1 + v.size() <= kMaxEntryLength && !v.empty() && v == AsciiUpper(v) &&
                    (multi || v == WordKey(v)) && EntryValue(list, starts[e]) == v,
                [&] { return where + ": bad value " + v; });
      }
      auto ends = [](const std::string& s, std::string_view t) {
        return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
      };
      if (k == 0) {
        c.Check(n == 1, [&] { return where + ": more than one plural"; });
      } else if (k == 1) {
        // The test for two entries comes first, so the second is read only when it exists. Further
        // entries may end in ING; the first two may not, as they are the past tense and the
        // participle.
        c.Check(n >= 2 && !ends(entries[i].Value, "ING") && !ends(entries[i + 1].Value, "ING"),
                [&] { return where + ": past tense and participle do not come first"; });
      } else {
        // Any even number of entries will do, read two at a time. GOOD with BETTER, BEST passes
        // because only the second ends in ST. MORE HONEST, MOST HONEST both end in ST and fail
        // that test, so the MORE and MOST beginnings are tested as well.
        bool pairs = n % 2 == 0;
        for (std::size_t e = i; pairs && e + 1 < j; e += 2)
          pairs = (!ends(entries[e].Value, "ST") && ends(entries[e + 1].Value, "ST")) ||
                  entries[e].Value == entries[e + 1].Value ||  // better: better, better
                  (entries[e].Value.rfind("MORE ", 0) == 0 &&
                   entries[e + 1].Value.rfind("MOST ", 0) == 0);
        c.Check(pairs, [&] { return where + ": not comparative then superlative"; });
      }
      i = j;
    }
  }
}

// Compares the installed stems with the built ones, then checks their form and order, which the
// comparison alone would not show if both were wrong.
void CheckStems(VerifyRun& run) {
  const Database& expected = run.Expected;
  Checker& c = run.Check;
  const WordLists& lists = ActiveWordLists();
  std::string want;
  for (const auto& s : expected.Stems) want += s + ";";
  const std::string_view stems = ReadableText(lists.ErEstStems);
  c.Check(stems == want, [] { return std::string("ErEstStems differ"); });
  std::string prev;
  std::size_t pos = 0;
  while (pos < stems.size()) {
    const std::size_t end = stems.find(';', pos);
    if (end == std::string::npos) {
      c.Fail("ErEstStems: last stem without ';'");
      break;
    }
    const std::string stem(stems.substr(pos, end - pos));
    // Strictly greater than the stem before, so a repeated stem fails as well as one out of order.
    c.Check(!stem.empty() && stem > prev && std::all_of(stem.begin(), stem.end(), IsKeyLetter),
            [&] { return "ErEstStems: bad or unsorted stem " + stem; });
    prev = stem;
    pos = end + 1;
  }
}

namespace {

// The keys of a rank file with their ranks, read key after key as the suggestion search reads
// them; false, with what is wrong in why, for a file it would refuse or a damaged key.
bool ReadRanks(std::string_view bytes, std::vector<std::pair<std::string, int>>& keys,
               std::string& why) {
  // On a false return, keys may already hold those read before the damage.
  RankRecords records;
  if (!RankFileBody(bytes, records)) {
    why = "has no rank header, or fewer heads than it counts";
    return false;
  }
  std::string key;
  std::size_t tail_at = 0;
  RankRecord record;
  for (std::size_t i = 0; i < records.Count; ++i) {
    // The position in the tails is carried from record to record, so the keys can only be read in
    // order from the first. A result of 0 means damage, not a position.
    tail_at = ReadRankRecord(records, i, tail_at, key.size(), record);
    if (tail_at == 0) {
      why = "has a damaged key at byte " + std::to_string(records.HeadOffset(i));
      return false;
    }
    // Each key is stored as what it shares with the key before plus a tail, so the old key must be
    // shortened before the tail is added: after ABLE, a shared length of 3 and the tail Y give
    // ABLY.
    key.resize(record.Shared);
    key.append(record.Tail);
    keys.emplace_back(key, record.Rank());
  }
  return true;
}

}  // namespace

// Decodes the file on disk and the built bytes with the same reader and compares keys and ranks,
// so a difference is reported by key rather than by byte. Without a built rank file there is
// nothing to compare and the check is skipped.
void CheckRanks(VerifyRun& run, const std::string& directory) {
  const Database& expected = run.Expected;
  if (expected.RankFile.empty()) return;
  Checker& c = run.Check;
  std::string bytes;
  try {
    const auto stream = FileStream::OpenRead(directory + kPathSeparator + kRankFileName);
    bytes.resize(static_cast<std::size_t>(stream->Size()));
    stream->ReadExact(bytes.data(), bytes.size());
  } catch (const std::exception& e) {
    c.Fail(std::string(kRankFileName) + ": cannot be read: " + e.what());
    return;
  }
  std::vector<std::pair<std::string, int>> read, built;
  std::string why;
  if (!ReadRanks(bytes, read, why)) {
    c.Fail(std::string(kRankFileName) + " " + why);
    return;
  }
  if (!ReadRanks(expected.RankFile, built, why)) {
    c.Fail("the built rank file " + why);
    return;
  }
  c.Check(read.size() == built.size(), [&] {
    return std::string(kRankFileName) + ": " + std::to_string(read.size()) + " keys, built " +
           std::to_string(built.size());
  });
  // Compares by position, so one missing key makes the pairs after it differ too; the size check
  // above helps to tell that case.
  for (std::size_t i = 0; i < read.size() && i < built.size(); ++i) {
    c.Check(read[i] == built[i], [&] {
      return std::string(kRankFileName) + ": key " + std::to_string(i) + " is " + read[i].first +
             " (rank " + std::to_string(read[i].second) + "), built " + built[i].first +
             " (rank " + std::to_string(built[i].second) + ")";
    });
  }
}

// Needs evidence to judge the forms; without it result.Inflections keeps its initial values and no
// goal is tested.
void CheckInflections(VerifyRun& run, VerifyResult& result) {
  const Database& expected = run.Expected;
  if (!expected.Evidence || expected.Evidence->Empty()) return;
  Checker& c = run.Check;
  // Stored in the result before the goals are tested, so the figures can be reported even when a
  // goal is missed. This measure uses the installed lists, not those of the model.
  result.Inflections = MeasureInflections(CollectSenseWords(run.Wn), *expected.Evidence);
  const InflectionCoverage& m = result.Inflections;
  // The share must be under the goal, not equal to it: 2 unknown forms in 1000 judged pass at
  // 0.003, and 3 do not. With no judged forms the share is 0 and passes.
  c.Check(m.UnknownShare() < kUnknownFormsGoal, [&] {
    return "inflected forms unknown to the word lists: " + std::to_string(m.Unknown) + " of " +
           std::to_string(m.Judged) + ", over the goal";
  });
  c.Check(m.WithoutFormShare() < kWithoutFormGoal, [&] {
    return "words without an inflected form: " + std::to_string(m.WithoutForm) + " of " +
           std::to_string(m.Forms) + ", over the goal";
  });
}

// Returns the differences found up to where it stopped, so a result from an early return covers
// only the checks that ran. The index is closed once the last lookup is done; the checks after
// that do not call Look.
VerifyResult VerifyDatabase(const WordNet& wn, const Database& expected,
                            const std::string& directory, std::size_t max_listed) {
  VerifyResult result;
  VerifyRun run(wn, expected, result, max_listed);
  if (!OpenDatabase(run, directory)) return result;
  CheckLayout(run);
  CheckRecords(run);
  CheckLinks(run);
  if (!OpenSearch(run)) return result;
  CheckLemmas(run);
  CheckEntries(run);
  run.Index->CloseIndex();
  CheckWordLists(run);
  CheckStems(run);
  CheckRanks(run, directory);
  CheckInflections(run, result);
  return result;
}

}  // namespace tavimor::mkdb
