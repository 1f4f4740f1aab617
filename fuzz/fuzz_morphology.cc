// fuzz_morphology: arbitrary words through every operation of the morphology, over word lists
// taken from the input, damaged ones included.
//
// Chunks (see chunks.h):
//   'N', 'V', 'A'  the noun, verb, adjective list, loaded as the index loader loads them (a
//                  ";" in front); several chunks of one list are joined
//   'n', 'v', 'a'  the same lists without the leading ";" (a list the loader never makes)
//   'S'            the -er/-est stem list
//   'W'            a word
//   'H'            the headword for the sense-label choice (default: the first word)
//   'P'            list positions to probe: 32-bit numbers, each mod (list size + 4)
// An input without W chunks is itself the one word.
//
// Nothing here may raise, read outside a list, loop, or give a result that breaks the contract
// of its operation.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/chunks.h"
#include "morphology/base_candidates.h"
#include "morphology/inflection.h"
#include "morphology/sense_label.h"
#include "morphology/word_key.h"
#include "morphology/word_lists.h"

namespace tavimor::fuzz {
namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\'' || c == '-' || c == '_'; }

void CheckKey(std::string_view word) {
  const std::string key = WordKey(word);
  if (key.size() > word.size()) Fail("a key is longer than its word", word);
  for (char c : key)
    if (IsSeparator(c) || (c >= 'a' && c <= 'z')) Fail("a key holds a separator or a small letter", word);
  if (WordKey(key) != key) Fail("WordKey of a key changes it", word);
  std::size_t kept = 0;
  for (char c : word) kept += !IsSeparator(c);
  if (kept != key.size()) Fail("WordKey drops or adds other characters", word);
  if (AsciiLower(word).size() != word.size() || AsciiUpper(word).size() != word.size())
    Fail("case mapping changes the length", word);
  if (AsciiUpper(AsciiLower(word)) != AsciiUpper(word)) Fail("case mapping is not ASCII-only", word);
}

// The text that the list operations see: up to the first NUL.
std::string_view Text(std::string_view list) {
  return std::string_view(list).substr(0, list.find('\0'));
}

void CheckListOperations(std::string_view list, std::string_view key,
                         const std::vector<std::uint32_t>& probes) {
  const std::string_view text = Text(list);
  // A copy is no installed list: the operations answer it by scanning its text, and the
  // installed list (which they may answer from indexes) must get the same answers.
  const std::string copy(list);
  std::vector<std::size_t> positions = {0, 1, text.size(), text.size() + 1, list.size()};
  if (text.size() >= 1) positions.push_back(text.size() - 1);
  for (std::uint32_t p : probes) positions.push_back(p % (list.size() + 4));

  // Walking the entries of a key: each found entry is ";" KEY TAB, and the walk moves on.
  std::size_t start = 0;
  for (int walked = 0; walked < 16; ++walked) {
    const std::size_t at = FindEntry(list, key, start);
    if (at == kNoEntry) break;
    if (at < start || at == 0 || at + key.size() >= text.size() || text[at - 1] != ';' ||
        text.substr(at, key.size()) != key || text[at + key.size()] != '\t')
      Fail("FindEntry gives a position that is no entry of the key", key);
    if (FindEntry(copy, key, start) != at) Fail("FindEntry answers the installed list differently", key);
    positions.push_back(at);
    start = at + 1;
  }
  if (FindEntry(copy, key, start) != FindEntry(list, key, start))
    Fail("FindEntry answers the installed list differently", key);
  for (std::uint32_t p : probes)
    if (FindEntry(copy, key, p % (list.size() + 4)) != FindEntry(list, key, p % (list.size() + 4)))
      Fail("FindEntry from a position answers the installed list differently", key);
  const std::size_t by_value = FindEntryByValue(list, key);
  if (FindEntryByValue(copy, key) != by_value)
    Fail("FindEntryByValue answers the installed list differently", key);
  if (by_value != kNoEntry) {
    if (by_value > text.size()) Fail("FindEntryByValue gives a position outside the list", key);
    if (text.find("\t" + std::string(key) + ";", by_value) == std::string_view::npos)
      Fail("FindEntryByValue gives an entry after the match", key);
    positions.push_back(by_value);
  }

  for (std::size_t pos : positions) {
    const std::string value(EntryValue(list, pos));
    const std::string entry_key = EntryKey(list, pos);
    if (value.size() > kMaxEntryLength || entry_key.size() > kMaxEntryLength)
      Fail("an entry reads past 70 characters", key);
    if (value.find(';') != std::string::npos) Fail("a value runs into the next entry", value);
    if (entry_key.find_first_of("\t;") != std::string::npos)
      Fail("a key runs past its TAB or its entry", entry_key);
    const std::size_t entry_start = EntryStart(list, pos);
    // A ";" at the position itself counts as the one before the entry.
    if (pos < text.size() ? (entry_start == kNoEntry || entry_start > pos + 1)
                          : entry_start != kNoEntry)
      Fail("EntryStart lies after the position, or outside the list", key);
    const std::optional<std::string> previous = PreviousEntryKey(list, pos);
    if (previous && previous->size() > kMaxEntryLength) Fail("a previous key is too long", key);
    const std::size_t next = NextEntry(list, pos);
    if (next != kNoEntry && (next <= pos || next >= text.size()))
      Fail("NextEntry does not move on inside the list", key);
    if (EntryValue(copy, pos) != value || EntryKey(copy, pos) != entry_key ||
        EntryStart(copy, pos) != entry_start || PreviousEntryKey(copy, pos) != previous ||
        NextEntry(copy, pos) != next)
      Fail("an entry operation answers the installed list differently", key);
  }
}

void CheckCandidates(const CandidateList& list, std::size_t before, std::size_t bound, int n,
                     InflectionKind kind, std::string_view word) {
  if (n != static_cast<int>(list.size()) || list.size() < before)
    Fail("a candidate count differs from the list", word);
  if (kind > Superlative) Fail("a candidate kind outside 0..6", word);
  for (const std::string& c : list)
    if (c.size() > bound) Fail("a candidate is far longer than its word", c);
}

void CheckWord(const std::string& word, const std::vector<std::uint32_t>& probes) {
  CheckKey(word);
  const std::string key = WordKey(word);
  const std::string lower = AsciiLower(word);
  const WordLists& lists = ActiveWordLists();
  for (const std::string_view list : lists.Lists) CheckListOperations(list, key, probes);
  // The stem test is a plain substring test of stem + ";" in the stem list's text.
  const std::string_view stems = Text(lists.ErEstStems);
  for (const std::string& stem : {key, word, AsciiUpper(word)}) {
    const bool expected = !stem.empty() && stems.find(stem + ";") != std::string_view::npos;
    if (HasErEstStem(stem) != expected) Fail("HasErEstStem is no substring test", stem);
  }

  // A listed key and value take at most 70 characters; a candidate is the word cut and
  // extended by a few letters, or a listed key and the rest of the phrase.
  const std::size_t bound = word.size() + kMaxEntryLength + 4;
  for (const std::string& w : {word, lower}) {
    CandidateList list = {"KEPT"};
    InflectionKind kind = Base;
    CheckCandidates(list, 1, bound, VerbBaseCandidates(w, list, kind), kind, w);
    if (list.front() != "KEPT") Fail("VerbBaseCandidates changes what the list held", w);
    list.clear();
    kind = Base;
    CheckCandidates(list, 0, bound, AdjectiveBaseCandidates(w, list, kind), kind, w);
    list.clear();
    CheckCandidates(list, 0, bound, NounBaseCandidates(WordKey(w), list), Base, w);
  }

  PluralForm(word);
  for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 255}) {
    const auto kind = static_cast<InflectionKind>(k);
    ComparisonForm(word, kind);
    VerbForm(word, kind);
    RegularVerbForm(word, kind);
  }
}

}  // namespace
}  // namespace tavimor::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavimor;
  using namespace tavimor::fuzz;
  std::array<std::string, 3> texts;
  std::string stems;
  bool led[3] = {false, false, false};
  std::vector<std::string> words;
  std::optional<std::string> headword;
  std::vector<std::uint32_t> probes;
  for (const Chunk& c : ParseChunks(data, size)) {
    const std::string_view names = "NVA";
    const std::string_view raw_names = "nva";
    if (const std::size_t i = names.find(c.Tag); i != std::string_view::npos) {
      if (!led[i]) texts[i] += ';';
      led[i] = true;
      texts[i] += c.Bytes;
    } else if (const std::size_t j = raw_names.find(c.Tag); j != std::string_view::npos) {
      led[j] = true;
      texts[j] += c.Bytes;
    } else if (c.Tag == 'S') {
      stems += c.Bytes;
    } else if (c.Tag == 'W') {
      words.push_back(c.Bytes);
    } else if (c.Tag == 'H') {
      headword = c.Bytes;
    } else if (c.Tag == 'P') {
      for (std::size_t i = 0; i < c.Bytes.size(); i += 4) probes.push_back(Get32(c.Bytes, i));
    }
  }
  for (int i = 0; i < 3; ++i)
    if (!led[i]) texts[i] = ";";
  if (words.empty()) words.emplace_back(reinterpret_cast<const char*>(data), size);
  if (words.size() > 32) words.resize(32);
  if (probes.size() > 32) probes.resize(32);
  InstallWordLists(WordLists::FromTexts(std::move(texts), std::move(stems)));

  for (const std::string& word : words) CheckWord(word, probes);

  // The list operations over whole word lists, as the related-word lists use them.
  for (int k = 0; k <= 7; ++k) {
    std::vector<std::string> inflected = words;
    InflectWordList(inflected, static_cast<InflectionKind>(k));
    if (inflected.size() > words.size()) Fail("InflectWordList adds words");
    if ((k == 0 || k == 7) && inflected != words) Fail("InflectWordList changes a list it may not");
  }
  const std::string label = ChooseSenseLabel(words, headword.value_or(words.front()));
  if (std::find(words.begin(), words.end(), label) == words.end())
    Fail("the sense label is none of the words", label);

  InstallWordLists(nullptr);
  return 0;
}
