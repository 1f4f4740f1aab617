/*
 * Builds the data, index and rank files in memory from WordNet and the other inputs, writes them
 * to a directory and formats the report. BuildDatabase runs the stages over one BuildState, and
 * their order matters. Links name their targets by index until LayOutRecords has given the records
 * offsets, and the index entries are made from those offsets. Inflection items enter an entry
 * before its sense items, and the evidence stage changes lists that earlier stages made. Input
 * that breaks a limit of the format ends the build with InputError.
 */
#include "tools/mkdb/builder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "database/encoder.h"
#include "database/index.h"
#include "database/ranks.h"
#include "morphology/word_key.h"
#include "morphology/word_lists.h"
#include "tools/mkdb/build_stages.h"
#include "tools/mkdb/errors.h"
#include "tools/mkdb/text_compressor.h"

namespace tavimor::mkdb {
namespace {

// False for the empty string and for anything with a capital, digit, blank, underscore or hyphen,
// which keeps phrases and names out of the verb, adjective and stem stages.
bool IsLowerWord(std::string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::string Join(const std::vector<std::string>& words, char sep) {
  std::string out;
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (k) out += sep;
    out += words[k];
  }
  return out;
}

// Cuts text to at most limit characters at a word boundary (a blank), dropping the blank.
std::string CutAtWord(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // The search includes the blank at index limit itself, so a word that ends exactly there
  // survives: "red green" gives "red" for limit 3 as well as for limit 5. With no blank after
  // index 0, the text is cut inside the word.
  std::size_t cut = text.rfind(' ', limit);
  if (cut == std::string::npos || cut == 0) cut = limit;
  std::string out = text.substr(0, cut);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A record without words gets a question mark, since Words[0] would not exist.
std::string SenseLabel(int pos, const SenseRecord& r) {
  return std::string(1, kPosLetters[pos]) + ":" + (r.Words.empty() ? "?" : r.Words[0]);
}

// Whether a list entry can be written (at most kMaxEntryLength characters, a searchable key, a
// value in key form or of several words, no separators in it); counts the ones left out.
// The inflection item letters of the noun, verb and adjective slots.
constexpr char kFormLetters[3] = {kPluralItem, kVerbFormItem, kCompareItem};

// Each refusal raises ListEntriesSkipped, so a second call for the same entry would count it
// twice.
bool Listable(const ListEntry& e, Report& rep) {
  // A value with a blank or hyphen is taken as several words and is spared the comparison with its
  // own key. The 1 in the length is for a separator between key and value.
  const bool multi = e.Value.find_first_of(" -") != std::string::npos;
  const bool ok = e.Key.size() + 1 + e.Value.size() <= kMaxEntryLength &&
                  e.Value.find_first_of(";\t") == std::string::npos &&
                  (multi || e.Value == WordKey(e.Value)) && IsSearchableKey(e.Key);
  if (!ok) ++rep.ListEntriesSkipped;
  return ok;
}

}  // namespace

// Gives the text form of a word, not its key: attorney_general becomes ATTORNEY GENERAL, with the
// blank kept.
std::string ItemBaseText(std::string_view base) {
  std::string out = AsciiUpper(base);
  std::replace(out.begin(), out.end(), '_', ' ');
  return out;
}

// Gives up links in three passes until the rest fit: hyponyms first, then meronyms and holonyms,
// then whatever is last. The survivors keep their order. With hyponym, X, hyponym, meronym, Y and
// room for three, both hyponyms go; with room for two, the meronym goes as well. The division
// rounds down, so room for part of a link counts as none.
std::size_t CapLinks(std::vector<SenseLink>& links, std::size_t room_bytes) {
  const std::size_t max = std::min<std::size_t>(kMaxLinks, room_bytes / kLinkSize);
  std::size_t dropped = 0;
  auto drop_from_end = [&](const std::function<bool(const SenseLink&)>& which) {
    // Going down from the end keeps the indexes still to be visited valid after an erase, and the
    // size test ends the pass as soon as the links fit.
    for (std::size_t k = links.size(); k-- > 0 && links.size() > max;) {
      if (which(links[k])) {
        links.erase(links.begin() + static_cast<std::ptrdiff_t>(k));
        ++dropped;
      }
    }
  };
  drop_from_end([](const SenseLink& l) { return l.Relation == kHyponym; });
  drop_from_end(
      [](const SenseLink& l) { return l.Relation == kMeronym || l.Relation == kHolonym; });
  drop_from_end([](const SenseLink&) { return true; });
  return dropped;
}

// A direct text excludes items: when Direct is set, Items is not looked at. Otherwise the items
// are written in vector order, so the stages that fill the vector decide what a reader meets
// first.
std::string EntryBytes(const std::string& key, const IndexEntryModel& entry) {
  std::string body;
  if (entry.Direct) {
    AppendDirectItem(body, *entry.Direct);
  } else {
    for (const IndexItem& item : entry.Items) {
      if (item.Letter == kPluralItem || item.Letter == kVerbFormItem || item.Letter == kCompareItem)
        AppendInflectionItem(body, item.Letter, item.Base);
      else
        AppendSenseItem(body, item.Pos, item.Offsets);
    }
  }
  return EncodeEntry(key, body);
}

// Returns the bucket's bytes in an order in which FindIndexEntry finds each key at the start of
// its own entry. Reorders members in place and adds the number of moves to moved, which the caller
// sums over all buckets.
std::string LayOutBucket(std::vector<std::pair<std::string, std::string>>& members,
                         std::size_t& moved) {
  // An offset byte 0xFF followed by bytes that equal a later entry's head would make the
  // reader stop there: move such an entry before the one that holds the false match.
  std::string bytes;
  // Each pass lays out the bucket afresh, looks up the keys as a reader would and moves at most
  // one entry, because a move shifts the entries between the two places and can change the other
  // lookups.
  for (int attempt = 0;; ++attempt) {
    bytes.clear();
    std::vector<std::size_t> starts;
    for (std::size_t k = 0; k < members.size(); ++k) {
      AppendEntry(bytes, members[k].second);
      // Counted back from the new end, so the start stays right whatever AppendEntry may put
      // before the entry.
      starts.push_back(bytes.size() - members[k].second.size());
    }
    std::size_t bad = members.size(), holder = 0;
    for (std::size_t k = 0; k < members.size() && bad == members.size(); ++k) {
      const std::size_t at = FindIndexEntry(bytes, members[k].first);
      if (at != starts[k]) {
        bad = k;
        // The entry that holds byte p is the last one starting at or before it: with starts 0, 40
        // and 90 and p = 57, upper_bound points at 90 and one step back gives entry 1. A key that
        // is not found at all is treated as stopped at byte 0.
        const std::size_t p = at == std::string::npos || at == 0 ? 0 : at - 1;
        holder = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), p) -
                                          starts.begin() - 1);
      }
    }
    if (bad == members.size()) return bytes;
    // When the first member's key has three characters or fewer, that entry keeps its place at the
    // head of the bucket, and others can move only to index 1 or later.
    const std::size_t first_movable = members[0].first.size() <= 3 ? 1 : 0;
    const std::size_t to = std::max(holder, first_movable);
    // A move has to go toward the front. If the false match does not lie in an earlier entry, or
    // if 101 moves have not settled the bucket, the build stops rather than write an entry that
    // lookups miss.
    if (attempt > 100 || to >= bad)
      throw InputError("bucket " + members[0].first.substr(0, 3) + ": the entry of " +
                       members[bad].first + " cannot be placed where the lookup finds it");
    // Copied before the erase destroys it. Since to is smaller than bad, the erase leaves index to
    // where it was: A B C D with bad 3 and to 1 becomes A D B C.
    auto entry = members[bad];
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(bad));
    members.insert(members.begin() + static_cast<std::ptrdiff_t>(to), entry);
    ++moved;
  }
}

namespace {

// The order of the records of each section in TAVIMOR.DAT, as indexes into wn.Synsets[pos].
// A search reads the senses of one word, and the reader takes a stretch of the file at a time,
// so the senses of a word should lie together: words are taken from the one with the most
// senses of that part of speech down (a tie in index order), and each places those of its
// senses that no word before it placed, in its sense order. The words with many senses, the
// costly searches, get all their senses in one run; records of no word come last, in WordNet
// order.
std::array<std::vector<std::size_t>, kPosCount> PlaceRecords(const WordNet& wn) {
  std::array<std::vector<std::size_t>, kPosCount> order;
  for (int pos = 0; pos < kPosCount; ++pos) {
    const std::size_t count = wn.Synsets[pos].size();
    std::vector<bool> placed(count, false);
    std::vector<const WnIndexLine*> lines;
    lines.reserve(wn.Index[pos].size());
    for (const WnIndexLine& line : wn.Index[pos]) lines.push_back(&line);
    std::stable_sort(lines.begin(), lines.end(), [](const WnIndexLine* a, const WnIndexLine* b) {
      return a->Offsets.size() > b->Offsets.size();
    });
    auto& out = order[pos];
    out.reserve(count);
    // For example, a word with senses 3, 1, 4 followed by a word with senses 1, 0 gives the order
    // 3, 1, 4, 0; record 2, which no word names, comes after them.
    for (const WnIndexLine* line : lines) {
      for (const std::uint32_t o : line->Offsets) {
        const auto idx = wn.Find(pos, o);
        // An offset without a synset is passed over here because CollectLemmaSenses later reports
        // it as an error.
        if (!idx || placed[*idx]) continue;
        placed[*idx] = true;
        out.push_back(*idx);
      }
    }
    // The result must name each record exactly once. LayOutRecords assigns offsets by this list
    // and WriteDataFile writes by it, so a record left out would have no place in the file, though
    // links could still point to it.
    for (std::size_t i = 0; i < count; ++i)
      if (!placed[i]) out.push_back(i);
  }
  return order;
}

}  // namespace

// Also establishes that Db.Records and wn.Synsets share their indexes, on which later stages rely
// when they use a result of wn.Find or a Placement value to pick a record.
void ReadSenseRecords(BuildState& state) {
  const WordNet& wn = state.Wn;
  Database& db = state.Db;
  Report& rep = db.Stats;
  // Links hold the target's index in its section until the offsets are known.
  for (int pos = 0; pos < kPosCount; ++pos) {
    auto& records = db.Records[pos];
    records.resize(wn.Synsets[pos].size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      const WnSynset& s = wn.Synsets[pos][i];
      SenseRecord& r = records[i];
      r.WordNetOffset = s.Offset;
      for (const std::string& w : s.Words) r.Words.push_back(MakePlain(w, &rep.CharactersReplaced));
      r.Gloss = MakePlain(s.Gloss, &rep.CharactersReplaced);
      if (r.Words.size() > 255) throw InputError("synset with more than 255 words");
      for (const WnPointer& p : s.Pointers) {
        const auto rel = RelationOfPointer(p.Symbol);
        // A symbol without a relation is no error: it is counted per symbol, and the report lists
        // the counts.
        if (!rel) {
          ++rep.UnmappedPointers[p.Symbol];
          continue;
        }
        const auto target = wn.Find(p.TargetPos, p.Target);
        // Word numbers start at 1, and 0 on both sides links the synsets as wholes, so a zero on
        // one side only is refused. With three source words, number 3 passes and 4 is dropped. The
        // missing target must be tested first, because the later conditions dereference it.
        if (!target || p.SourceWord > s.Words.size() ||
            p.TargetWord > wn.Synsets[p.TargetPos][*target].Words.size() ||
            (p.SourceWord == 0) != (p.TargetWord == 0)) {
          ++rep.DanglingPointers;
          continue;
        }
        SenseLink link;
        link.Relation = *rel;
        link.TargetOffset = static_cast<std::uint32_t>(*target);
        link.TargetPos = kPosLetters[p.TargetPos];
        link.SourceWord = p.SourceWord;
        link.TargetWord = p.TargetWord;
        r.Links.push_back(link);
      }
    }
  }
}

// Works out the size of every record before anything is written, since a link can point to a
// record that comes later or lies in another section. What does not fit is given up in a fixed
// order: definitions are shortened only as far as the words require, and links get the room that
// remains.
void LayOutRecords(BuildState& state) {
  const WordNet& wn = state.Wn;
  Database& db = state.Db;
  Report& rep = db.Stats;
  state.Placement = PlaceRecords(wn);
  auto& words_c = state.Words;
  auto& gloss_c = state.Glosses;
  for (int pos = 0; pos < kPosCount; ++pos) {
    auto& records = db.Records[pos];
    words_c[pos].resize(records.size());
    gloss_c[pos].resize(records.size());
    std::vector<std::size_t> record_size(records.size());  // in bytes, as written
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
      SenseRecord& r = records[i];
      const std::string words_text = Join(r.Words, ' ');
      if (words_text.size() > kMaxRecordSize)
        throw InputError("the words of synset " + std::to_string(r.WordNetOffset) +
                         " expand past 1600 characters");
      words_c[pos][i] = CompressText(words_text);
      // The plain definition has to keep within the record limit too, however well it would
      // compress.
      if (r.Gloss.size() > kMaxRecordSize) {
        r.Gloss = CutAtWord(r.Gloss, kMaxRecordSize);
        ++rep.GlossesTruncated;
      }
      gloss_c[pos][i] = CompressText(r.Gloss);
      // Fixed part: words, NUL, count, definition, 0xFF.
      while (words_c[pos][i].size() + gloss_c[pos][i].size() + 3 > kMaxRecordSize) {
        // A limit one below the present length makes CutAtWord drop the last word: "a small dog"
        // becomes "a small". The text is then compressed again, as its compressed size cannot be
        // told from the plain length.
        r.Gloss = CutAtWord(r.Gloss, r.Gloss.size() - 1);
        gloss_c[pos][i] = CompressText(r.Gloss);
        ++rep.GlossesTruncated;
      }
      const std::size_t fixed = words_c[pos][i].size() + gloss_c[pos][i].size() + 3;
      // The room passed on is exactly what words and definition leave free, so the record size
      // computed below stays within kMaxRecordSize.
      if (const std::size_t n = CapLinks(r.Links, kMaxRecordSize - fixed)) {
        rep.LinksDropped += n;
        rep.LinksDroppedFrom.push_back({SenseLabel(pos, r), n});
      }
      record_size[i] = fixed + kLinkSize * r.Links.size();
    }
    // Sizes were found in synset order, but offsets follow Placement, hence the second loop.
    // Placement 2, 0, 1 with sizes 30, 50 and 40 for records 0, 1 and 2 puts record 2 at 0, record
    // 0 at 40 and record 1 at 70.
    for (const std::size_t i : state.Placement[pos]) {
      SenseRecord& r = records[i];
      // Tests where a record starts, not where it ends: the last one may start at kMaxSenseOffset
      // itself and run past it. The test also comes before the cast, which is therefore without
      // loss.
      if (offset > kMaxSenseOffset)
        throw InputError(std::string("the ") + "nvar"[pos] +
                         " section of TAVIMOR.DAT grows past what 24-bit offsets reach");
      r.Offset = static_cast<std::uint32_t>(offset);
      offset += record_size[i];
    }
  }
}

// Must run once only, after LayOutRecords has finished all the sections. It overwrites the index
// in each TargetOffset with an offset, and a second run would take those offsets for indexes.
void WriteDataFile(BuildState& state) {
  Database& db = state.Db;
  Report& rep = db.Stats;
  std::uint64_t data_size = 0;
  for (int pos = 0; pos < kPosCount; ++pos) {
    if (data_size > 0xFFFFFFFFull) throw InputError("TAVIMOR.DAT grows past 4 GiB");
    db.Layout.PosSectionStart[pos] = static_cast<std::uint32_t>(data_size);
    auto& records = db.Records[pos];
    for (const std::size_t i : state.Placement[pos]) {
      SenseRecord& r = records[i];
      for (SenseLink& l : r.Links)
        l.TargetOffset = db.Records[PosOfLetter(l.TargetPos)][l.TargetOffset].Offset;
      r.Bytes = EncodeRecord(state.Words[pos][i], r.Links, state.Glosses[pos][i]);
      // The offsets already handed out hold only if the records are appended in Placement order
      // and each has the size LayOutRecords computed for it.
      db.DataFile += r.Bytes;
      ++rep.Senses;
      rep.Links += r.Links.size();
    }
    data_size = db.DataFile.size();
  }
}

// Needs the offsets from LayOutRecords. They count from the start of a section, so an offset has a
// meaning only together with its part of speech, and the senses are kept in one slot for each.
void CollectLemmaSenses(BuildState& state) {
  const WordNet& wn = state.Wn;
  Database& db = state.Db;
  Report& rep = db.Stats;
  auto& own = state.LemmaSenses;
  for (int pos = 0; pos < kPosCount; ++pos) {
    for (const WnIndexLine& line : wn.Index[pos]) {
      const std::string key = WordKey(line.Lemma);
      if (!IsSearchableKey(key)) {
        ++rep.UnsearchableLemmas;
        continue;
      }
      // Lemmas that share a key share a slot: their senses are joined in the order of the index
      // file, and an offset already there is not added again.
      auto& senses = own[key][pos];
      for (std::uint32_t o : line.Offsets) {
        const auto idx = wn.Find(pos, o);
        if (!idx)
          throw InputError("index." +
                           std::string(pos == 0   ? "noun"
                                       : pos == 1 ? "verb"
                                       : pos == 2 ? "adj"
                                                  : "adv") +
                           ": " + line.Lemma + " names a missing synset " + std::to_string(o));
        const std::uint32_t off = db.Records[pos][*idx].Offset;
        if (std::find(senses.begin(), senses.end(), off) == senses.end()) senses.push_back(off);
      }
    }
  }
  // Cut only after all lines are read, so that the report names the full number of senses. The
  // first ones in index order stay.
  for (auto& [key, slots] : own)
    for (int pos = 0; pos < kPosCount; ++pos)
      if (slots[pos].size() > static_cast<std::size_t>(kMaxSenseCount)) {
        rep.SensesCut.push_back(std::string(1, kPosLetters[pos]) + ":" + key + " (" +
                                std::to_string(slots[pos].size()) + " senses)");
        slots[pos].resize(kMaxSenseCount);
      }
}

// Filters the exception pairs, turns them into items unless they would close a loop, and measures
// the longest chain. The loop check joins keys without regard to part of speech, so a noun form
// and a verb form can together make a loop.
void AddIrregularForms(BuildState& state) {
  const WordNet& wn = state.Wn;
  Database& db = state.Db;
  Report& rep = db.Stats;
  const auto& own = state.LemmaSenses;
  // form key -> per part of speech the bases (exception-list text) in file order.
  std::map<std::string, std::array<std::vector<std::string>, 3>> forms;
  auto& accepted = state.AcceptedForms;
  for (int pos = 0; pos < 3; ++pos) {
    for (const WnException& e : wn.Exceptions[pos]) {
      const std::string fkey = WordKey(e.Form);
      for (const std::string& base : e.Bases) {
        const std::string bkey = WordKey(base);
        // The tests run for each base, so an unsearchable form with two bases adds 2 to its
        // counter. A pair that fails several tests is counted under the first.
        if (!IsSearchableKey(fkey)) {
          ++rep.ExceptionsUnsearchable;
          continue;
        }
        if (bkey == fkey) {
          ++rep.ExceptionsSelf;
          continue;
        }
        auto it = own.find(bkey);
        // The base needs senses of the same part of speech: a verb form whose base has only noun
        // senses is dropped.
        if (it == own.end() || it->second[pos].empty()) {
          ++rep.ExceptionsNoBase;
          continue;
        }
        auto& bases = forms[fkey][pos];
        if (std::find(bases.begin(), bases.end(), base) != bases.end()) continue;
        bases.push_back(base);
        // Recorded before the loop check, so the word lists also get a pair whose index item is
        // dropped below.
        accepted[pos].emplace_back(e.Form, base);
      }
    }
  }
  // No chain may loop: add the edges form -> base in key order and drop any that closes one.
  std::map<std::string, std::vector<std::string>> edges;
  // Searches depth first along the edges accepted so far, and is true at once when from equals to.
  // The seen set keeps a key that several paths reach from being expanded again.
  auto reaches = [&](const std::string& from, const std::string& to) {
    std::vector<std::string> stack{from};
    std::set<std::string> seen{from};
    while (!stack.empty()) {
      const std::string k = stack.back();
      stack.pop_back();
      if (k == to) return true;
      auto it = edges.find(k);
      if (it == edges.end()) continue;
      for (const auto& n : it->second)
        if (seen.insert(n).second) stack.push_back(n);
    }
    return false;
  };
  for (auto& [fkey, per_pos] : forms) {
    IndexEntryModel entry;
    for (int pos = 0; pos < 3; ++pos) {
      auto& bases = per_pos[pos];
      if (bases.empty()) continue;
      // The later item wins: write the bases in reverse so that the first listed one wins.
      bool kept_any = false;
      for (auto it = bases.rbegin(); it != bases.rend(); ++it) {
        const std::string bkey = WordKey(*it);
        // The edge form -> base closes a loop exactly when the base already leads to the form.
        // With A -> B in place, B -> A is refused; forms is walked in key order, so A keeps its
        // item.
        if (reaches(bkey, fkey)) {
          rep.CyclesDropped.push_back(fkey + " -> " + bkey);
          continue;
        }
        auto& out = edges[fkey];
        // Two parts of speech can give the same base. One edge is enough for the loop check, while
        // each part of speech still gets its own item.
        if (std::find(out.begin(), out.end(), bkey) == out.end()) out.push_back(bkey);
        IndexItem item;
        item.Letter = kFormLetters[pos];
        item.Pos = pos;
        item.Base = ItemBaseText(*it);
        entry.Items.push_back(std::move(item));
        ++rep.IrregularForms;
        kept_any = true;
      }
      auto oit = own.find(fkey);
      if (kept_any && oit != own.end() && !oit->second[pos].empty()) ++rep.FormsThatAreLemmas;
    }
    // Plain assignment is right only because this stage is the first to fill Db.Entries. Run after
    // AddLemmaEntries, it would wipe out the sense items of forms that are words themselves.
    if (!entry.Items.empty()) db.Entries[fkey] = std::move(entry);
  }
  {
    // Readers follow a chain of inflection items only so far.
    std::map<std::string, int> height;
    // The number of steps on the longest path from k, remembered in height so that shared bases
    // are measured once. For A -> B -> C, C has 0, B has 1 and A has 2. The recursion ends because
    // the edges contain no loop.
    std::function<int(const std::string&)> chain = [&](const std::string& k) -> int {
      auto h = height.find(k);
      if (h != height.end()) return h->second;
      int best = 0;
      auto e = edges.find(k);
      if (e != edges.end())
        for (const auto& b : e->second) best = std::max(best, 1 + chain(b));
      return height[k] = best;
    };
    for (const auto& [k, out] : edges) {
      const int h = chain(k);
      if (h > static_cast<int>(rep.LongestChain)) rep.LongestChain = static_cast<std::size_t>(h);
      if (h > kMaxInflectionChain)
        throw InputError("the irregular form " + k + " starts a chain of " + std::to_string(h) +
                         " inflection items; readers follow " +
                         std::to_string(kMaxInflectionChain));
    }
  }
}

void AddLemmaEntries(BuildState& state) {
  Database& db = state.Db;
  for (const auto& [key, slots] : state.LemmaSenses) {
    // Finds the entry AddIrregularForms may have made, or creates an empty one. Appending to it
    // leaves the inflection items in front of the senses.
    auto& entry = db.Entries[key];
    for (int pos = 0; pos < kPosCount; ++pos) {
      if (slots[pos].empty()) continue;
      IndexItem item;
      // The single-sense letter is set even when there are several senses. EntryBytes passes only
      // Pos and Offsets on for a sense item and uses the letter just to tell it from an inflection
      // item.
      item.Letter = kSingleSenseItems[pos];
      item.Pos = pos;
      item.Offsets = slots[pos];
      entry.Items.push_back(std::move(item));
    }
  }
}

void AddDirectEntries(BuildState& state) {
  Database& db = state.Db;
  Report& rep = db.Stats;
  for (const DirectEntry& d : ParseDirectEntries(state.Inputs.DirectEntries, "direct entries")) {
    const std::string key = WordKey(d.Word);
    // Any entry blocks a direct one, including an earlier direct entry with the same key, so the
    // first wins. This also keeps Direct and Items out of the same entry, where EntryBytes would
    // write the direct text alone.
    if (db.Entries.count(key)) {
      ++rep.DirectEntriesSkipped;
      rep.DirectEntriesNotWritten.push_back(d.Word);
      continue;
    }
    db.Entries[key].Direct = d.Text;
    ++rep.DirectEntries;
  }
  rep.Entries = db.Entries.size();
}

// Turns the pairs round: the exception list leads from form to base, the word list from the base's
// key to its plural, so geese and goose become an entry for GOOSE with the value GEESE.
void BuildNounList(BuildState& state) {
  Database& db = state.Db;
  Report& rep = db.Stats;
  std::set<std::string> seen;
  for (const auto& [form, base] : state.AcceptedForms[0]) {
    ListEntry e{WordKey(base), ItemBaseText(form)};
    // A key is marked as seen only once an entry is accepted, so if the first plural cannot be
    // listed, a later one may take its place. Further plurals of a listed noun are passed over
    // without counting as skipped.
    if (seen.count(e.Key) || !Listable(e, rep)) continue;
    seen.insert(e.Key);
    db.Lists[0].push_back(e);
  }
  // The pairs arrive in the order of the exception list, so they are sorted here by the key of the
  // base.
  std::stable_sort(db.Lists[0].begin(), db.Lists[0].end(),
                   [](const ListEntry& x, const ListEntry& y) { return x.Key < y.Key; });
  rep.ListEntries[0] = db.Lists[0].size();
}

void BuildVerbList(BuildState& state) {
  Database& db = state.Db;
  Report& rep = db.Stats;
  std::map<std::string, std::vector<std::string>> vforms;
  for (const auto& [form, base] : state.AcceptedForms[1])
    if (IsLowerWord(form) && IsLowerWord(base)) vforms[base].push_back(form);
  // Keys are turned to lower case to match vforms, whose words all passed IsLowerWord.
  std::set<std::string> is_verb;
  for (const auto& [key, slots] : state.LemmaSenses)
    if (!slots[1].empty()) is_verb.insert(AsciiLower(key));
  const auto table = ParseIrregularVerbs(state.Inputs.IrregularVerbs, "irregular verbs");
  // Calls the overload that takes forms, table and verbs. This stage prepares its input and
  // filters its result.
  VerbListResult v = BuildVerbList(vforms, table, is_verb);
  rep.PrefixedVerbs = v.PrefixedVerbs;
  rep.HeuristicVerbs = v.HeuristicVerbs;
  rep.UncertainVerbForms = v.UncertainForms;
  // Keep whole verbs only: a verb whose entries cannot all be written is left out.
  std::vector<ListEntry> kept;
  // Walks over runs of equal keys, so the entries of one verb must stand next to each other in the
  // result.
  for (std::size_t k = 0; k < v.Entries.size();) {
    std::size_t j = k;
    bool ok = true;
    while (j < v.Entries.size() && v.Entries[j].Key == v.Entries[k].Key) {
      // Listable stands before ok, so the rest of a verb's entries are still tested and counted
      // after one has failed.
      ok = Listable(v.Entries[j], rep) && ok;
      ++j;
    }
    if (ok) kept.insert(kept.end(), v.Entries.begin() + k, v.Entries.begin() + j);
    k = j;
  }
  db.Lists[1] = std::move(kept);
  rep.ListEntries[1] = db.Lists[1].size();
}

void BuildAdjectiveList(BuildState& state) {
  Database& db = state.Db;
  Report& rep = db.Stats;
  std::map<std::string, std::vector<std::string>> aforms;
  for (const auto& [form, base] : state.AcceptedForms[2])
    if (IsLowerWord(form) && IsLowerWord(base)) aforms[base].push_back(form);
  AdjectiveListResult a = BuildAdjectiveList(aforms);
  rep.UnpairedAdjectiveForms = a.Unpaired;
  // The entries are read two at a time, and a pair is taken whole or not at all. If the first of a
  // pair is refused, the second is not tested, and the counter rises by one.
  for (std::size_t k = 0; k + 1 < a.Entries.size(); k += 2)
    if (Listable(a.Entries[k], rep) && Listable(a.Entries[k + 1], rep)) {
      db.Lists[2].push_back(a.Entries[k]);
      db.Lists[2].push_back(a.Entries[k + 1]);
    }
  rep.ListEntries[2] = db.Lists[2].size();
}

void BuildStemList(BuildState& state) {
  const WordNet& wn = state.Wn;
  Database& db = state.Db;
  Report& rep = db.Stats;
  std::set<std::string> listed;
  for (const auto& e : db.Lists[2]) listed.insert(e.Key);
  std::set<std::string> stems;
  for (const WnIndexLine& line : wn.Index[2]) {
    if (!IsLowerWord(line.Lemma) || line.Lemma.size() < 2) continue;
    // An adjective that already has an entry in the adjective list needs no stem.
    // BuildAdjectiveList must therefore have run before this stage.
    if (listed.count(AsciiUpper(line.Lemma))) continue;
    const std::string comp = SuffixedComparison(line.Lemma, false);
    const std::string sup = SuffixedComparison(line.Lemma, true);
    // Both forms must be common words; one alone does not count. The stem is the comparative
    // without its last two letters, so happier would be stored as HAPPI. The set sorts the stems
    // and merges equal ones.
    if (state.Inputs.CommonWords.count(comp) && state.Inputs.CommonWords.count(sup))
      stems.insert(AsciiUpper(comp.substr(0, comp.size() - 2)));
  }
  db.Stems.assign(stems.begin(), stems.end());
  rep.Stems = db.Stems.size();
}

void AddEvidenceForms(BuildState& state) {
  Database& db = state.Db;
  Report& rep = db.Stats;
  const SenseWords sense_words = CollectSenseWords(state.Wn);
  // Evidence must be set even when it holds nothing, as it is dereferenced below.
  db.Evidence = state.Inputs.Evidence;
  // The overload called here changes Db.Lists and Db.Stems in place, which is why both are
  // filtered or counted again afterwards.
  rep.EvidenceForms = AddEvidenceForms(
      sense_words, *state.Inputs.Evidence,
      ParseCuratedForms(state.Inputs.InflectionForms, "inflection forms"),
      ParseIrregularVerbs(state.Inputs.IrregularVerbs, "irregular verbs"), db.Lists, db.Stems);
  // Too long for a list entry, or not a plain word: the rules' form stays.
  for (auto& list : db.Lists)
    std::erase_if(list, [&](const ListEntry& e) { return !Listable(e, rep); });
  // A new form that is no word of its own is found through an inflection item, as the
  // exception-list forms are (steersmen, scammed).
  for (const auto& [list, fkey, bkey] : rep.EvidenceForms.NewForms) {
    // The form must be searchable and have no entry, and its base must have senses of the same
    // part of speech; nonempty Offsets tell a sense item from an inflection item. Because the form
    // had no entry while bases in use have one, the new item cannot close a loop.
    auto base = db.Entries.find(WordKey(bkey));
    if (!IsSearchableKey(fkey) || db.Entries.count(fkey) || base == db.Entries.end() ||
        std::none_of(base->second.Items.begin(), base->second.Items.end(),
                     [pos = list](const IndexItem& i) {
                       return !i.Offsets.empty() && i.Pos == pos;
                     }))
      continue;
    IndexItem item;
    item.Letter = kFormLetters[list];
    item.Pos = list;
    item.Base = bkey;
    db.Entries[fkey].Items.push_back(std::move(item));
    ++rep.EvidenceForms.FormsIndexed;
    ++rep.IrregularForms;
  }
  // These repeat counts made by earlier stages, since entries, lists and stems may all have
  // changed here.
  rep.Entries = db.Entries.size();
  for (int k = 0; k < 3; ++k) rep.ListEntries[k] = db.Lists[k].size();
  rep.Stems = db.Stems.size();
  if (!state.Inputs.Evidence->Empty())
    rep.Inflections = MeasureInflections(sense_words, *state.Inputs.Evidence, db.Lists, db.Stems);
}

// Must follow every stage that touches Db.Entries, Db.Lists or Db.Stems, because later changes to
// them would not reach Db.IndexFile.
void WriteIndexFile(BuildState& state) {
  Database& db = state.Db;
  Report& rep = db.Stats;
  IndexContents contents;
  std::size_t area = kPrefixTableSize;  // the prefix table and the buckets so far
  // One iterator passes through all the buckets, which works only while BucketOfKey never falls as
  // keys rise in map order. A key belonging to an earlier bucket would stop the walk, and it and
  // all keys after it would stay unwritten.
  auto it = db.Entries.begin();
  for (int bucket = 0; bucket < kPrefixCount; ++bucket) {
    // Checks where this bucket starts; the same test after the loop covers the end of the last
    // one.
    if (area > kMaxSenseOffset)
      throw InputError("the bucket area of TAVIMOR.IDX grows past what 24-bit offsets reach");
    std::vector<std::pair<std::string, std::string>> members;  // key, bytes
    while (it != db.Entries.end()) {
      const std::string& key = it->first;
      if (BucketOfKey(key) != bucket) break;
      members.emplace_back(key, EntryBytes(key, it->second));
      ++it;
    }
    if (members.empty()) continue;
    const std::string bytes = LayOutBucket(members, rep.EntriesMoved);
    if (bytes.size() > kMaxBucketSize)
      throw InputError(
          "bucket " +
          members[0].first.substr(0, std::min<std::size_t>(3, members[0].first.size())) +
          " holds " + std::to_string(bytes.size()) +
          " bytes, more than the 65535 that the lookup can search");
    if (bytes.size() > rep.LargestBucket) {
      rep.LargestBucket = bytes.size();
      rep.LargestBucketName =
          members[0].first.substr(0, std::min<std::size_t>(3, members[0].first.size()));
    }
    area += bytes.size();
    contents.Buckets[bucket] = bytes;
  }
  if (area > kMaxSenseOffset)
    throw InputError("the bucket area of TAVIMOR.IDX grows past what 24-bit offsets reach");
  for (int k = 0; k < 3; ++k) contents.Lists[k] = ListText(db.Lists[k]);
  // Each stem is followed by a semicolon, the last one too: BIGG and HAPPI give "BIGG;HAPPI;".
  for (const auto& s : db.Stems) contents.Stems += s + ";";
  const DatabaseLayout packed = PackedLayout(contents);
  // The fields are copied one by one because Db.Layout already holds the section starts from
  // WriteDataFile. Assigning the packed layout as a whole would overwrite them.
  db.Layout.ListStart = packed.ListStart;
  db.Layout.ListSizes = packed.ListSizes;
  db.Layout.StemListSize = packed.StemListSize;
  db.IndexFile = EncodeIndexFile(contents, db.Layout, true);

  rep.IndexSize = db.IndexFile.size();
  for (int k = 0; k < 3; ++k) rep.ListBytes[k] = db.Layout.ListSizes[k];
  rep.ListBytes[3] = db.Layout.StemListSize;
  rep.DataSize = db.DataFile.size();
}

Database BuildDatabase(const WordNet& wn, const BuildInputs& inputs) {
  BuildState state(wn, inputs);
  ReadSenseRecords(state);
  LayOutRecords(state);
  WriteDataFile(state);
  CollectLemmaSenses(state);
  AddIrregularForms(state);
  AddLemmaEntries(state);
  // Follows both stages that make entries from WordNet, so that a direct entry fills only a key
  // that they left free.
  AddDirectEntries(state);
  BuildNounList(state);
  BuildVerbList(state);
  BuildAdjectiveList(state);
  BuildStemList(state);
  AddEvidenceForms(state);
  WriteIndexFile(state);
  WriteRankFile(state);
  // Db is a member, not a local variable, so a plain return would copy it with the bytes of all
  // its files.
  return std::move(state.Db);
}

void WriteDatabase(const Database& db, const std::string& directory) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(directory, ec);
  if (ec) throw InputError("cannot create " + directory + ": " + ec.message());
  // Each file is written beside its target and renamed once complete, so a failed write leaves the
  // previous file of that name in place. The inner block ends the stream's life before the rename.
  auto write = [&](const std::string& name, const std::string& bytes) {
    const fs::path final_path = fs::path(directory) / name;
    const fs::path tmp = fs::path(directory) / (name + ".tmp");
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      if (!out) throw InputError("cannot write " + tmp.string());
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      out.close();
      if (!out) throw InputError("cannot write " + tmp.string());
    }
    fs::rename(tmp, final_path, ec);
    if (ec) throw InputError("cannot rename " + tmp.string() + ": " + ec.message());
  };
  write(kDataFileName, db.DataFile);
  write(kIndexFileName, db.IndexFile);
  // Without rank data the file is skipped rather than written empty.
  if (!db.RankFile.empty()) write(kRankFileName, db.RankFile);
}

std::string FormatReport(const Report& r) {
  std::ostringstream o;
  o << "entries:          " << r.Entries << " (" << r.DirectEntries << " direct entries, "
    << r.IrregularForms << " irregular-form items)\n";
  o << "senses:           " << r.Senses << "\n";
  o << "links:            " << r.Links << "\n";
  o << "irregular forms:  " << r.IrregularForms << " items, " << r.FormsThatAreLemmas
    << " of them before the form's own senses of the same part of speech\n";
  o << "lists:            " << r.ListEntries[0] << " noun, " << r.ListEntries[1] << " verb, "
    << r.ListEntries[2] << " adjective entries; " << r.Stems << " -er/-est stems ("
    << r.ListBytes[0] << ", " << r.ListBytes[1] << ", " << r.ListBytes[2] << " and "
    << r.ListBytes[3] << " bytes)\n";
  const FormsAdded& fa = r.EvidenceForms;
  o << "  from evidence:  " << fa.Entries[0] << " noun, " << fa.Entries[1] << " verb, "
    << fa.Entries[2] << " adjective entries added; " << fa.StemsRemoved
    << " stems removed; " << fa.NounsReplaced << " exception-list plurals replaced; "
    << fa.FormsIndexed << " new forms indexed; " << fa.VerbsSkipped
    << " verbs left to the rules (a past in -ing); " << fa.KeysShared
    << " keys left alone (no one form suits all their nouns); " << fa.CompoundVerbs
    << " compounds of irregular verbs; " << fa.VerbPhrases << " verb phrases of the table";
  // The first skipped phrase opens a parenthesis and later ones follow a comma; the line after the
  // loop closes it only if there was a phrase.
  for (std::size_t k = 0; k < fa.PhrasesSkipped.size(); ++k)
    o << (k ? ", " : " (left to the rules: ") << fa.PhrasesSkipped[k];
  o << (fa.PhrasesSkipped.empty() ? "\n" : ")\n");
  if (r.Inflections.Forms) o << FormatCoverage(r.Inflections);
  o << "longest chain:    " << r.LongestChain << " inflection items\n";
  o << "largest bucket:   " << r.LargestBucketName << " (" << r.LargestBucket << " bytes)\n";
  o << "TAVIMOR.IDX:      " << r.IndexSize << " bytes\n";
  o << "TAVIMOR.RNK:      " << r.RankSize << " bytes, " << r.RankedWords << " words ranked\n";
  o << "TAVIMOR.DAT:      " << r.DataSize << " bytes\n";
  o << "dropped or changed:\n";
  o << "  characters replaced:        " << r.CharactersReplaced << "\n";
  o << "  links dropped by the caps:  " << r.LinksDropped;
  if (!r.LinksDroppedFrom.empty()) {
    o << " from";
    for (std::size_t k = 0; k < r.LinksDroppedFrom.size(); ++k)
      o << (k ? ", " : " ") << r.LinksDroppedFrom[k].Sense << " (" << r.LinksDroppedFrom[k].Count
        << ")";
  }
  o << "\n";
  o << "  pointers without a relation:";
  // The total is printed ahead of the counts per symbol, so the map is walked twice.
  std::size_t total = 0;
  for (const auto& [s, n] : r.UnmappedPointers) total += n;
  o << " " << total;
  for (const auto& [s, n] : r.UnmappedPointers) o << " " << s << "=" << n;
  o << "\n";
  o << "  pointers to missing synsets or words: " << r.DanglingPointers << "\n";
  o << "  glosses truncated:          " << r.GlossesTruncated << "\n";
  o << "  sense lists cut to 101:     " << r.SensesCut.size();
  for (const auto& s : r.SensesCut) o << " " << s;
  o << "\n";
  o << "  lemmas not searchable:      " << r.UnsearchableLemmas
    << " (key not 2 to 50 letters A to Z)\n";
  o << "  exception entries skipped:  " << r.ExceptionsSelf << " form equal to base, "
    << r.ExceptionsNoBase << " base not in WordNet, " << r.ExceptionsUnsearchable
    << " form not searchable\n";
  o << "  chains that would loop:     " << r.CyclesDropped.size();
  for (const auto& s : r.CyclesDropped) o << "; " << s;
  o << "\n";
  o << "  verbs by suffix heuristics: " << r.HeuristicVerbs << " (neither in irregular_verbs.tsv"
    << " nor a prefix and a verb of it; " << r.PrefixedVerbs << " were)";
  if (!r.UncertainVerbForms.empty()) {
    o << "; " << r.UncertainVerbForms.size() << " forms read as past and participle:";
    // Shows at most 12 forms, with dots for the rest; the number printed before them is the full
    // count.
    for (std::size_t k = 0; k < r.UncertainVerbForms.size() && k < 12; ++k)
      o << " " << r.UncertainVerbForms[k];
    if (r.UncertainVerbForms.size() > 12) o << " ...";
  }
  o << "\n";
  o << "  adjective forms unpaired:   " << r.UnpairedAdjectiveForms.size();
  for (const auto& s : r.UnpairedAdjectiveForms) o << " " << s;
  o << "\n";
  o << "  list entries left out:      " << r.ListEntriesSkipped
    << " (over 70 characters, or not a plain word)\n";
  o << "  direct entries not written: " << r.DirectEntriesSkipped << " (the key has senses)";
  for (const auto& w : r.DirectEntriesNotWritten) o << " " << w;
  o << "\n";
  o << "  entries moved in a bucket:  " << r.EntriesMoved << "\n";
  // Formatting in a buffer gives two decimals without changing the stream's own number format.
  // snprintf cuts a longer text to fit the 32 bytes.
  char secs[32];
  std::snprintf(secs, sizeof secs, "%.2f", r.Seconds);
  o << "time:             " << secs << " s\n";
  return o.str();
}

}  // namespace tavimor::mkdb
