/*
 * Turns two kinds of evidence, sized word lists and sense tag counts, into one small number per
 * database key. BuildRankFile first gathers both into maps under WordKey, dropping words that are
 * not in db.Entries, then walks the entries and encodes a rank for each. WriteRankFile runs it on
 * the build state, so the entries must be in place by then.
 */
#include "tools/mkdb/ranks_builder.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "database/ranks.h"
#include "morphology/word_key.h"
#include "tools/mkdb/build_stages.h"

namespace tavimor::mkdb {

namespace {

constexpr int kScowlSizes[] = {10, 20, 35, 40, 50, 55, 60, 70, 80, 95};

// Calls f with each line of text.
template <typename F>
void ForEachLine(std::string_view text, F f) {
  // Empty lines reach f too, but a newline at the very end adds no extra line.
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    f(line);
    at = end + 1;
  }
}

}  // namespace

std::vector<std::pair<int, std::string>> DefaultSizedWordFiles() {
  std::vector<std::pair<int, std::string>> out;
  for (const char* variety : {"english", "american"})
    for (int size : kScowlSizes) {
      const std::string path = std::string("/usr/share/dict/scowl/") + variety + "-words." +
                               std::to_string(size);
      if (std::filesystem::exists(path)) out.emplace_back(size, path);
    }
  return out;
}

// A size of 35 scores 8 and a count of 5 scores 3 (5, 2, 1), so the rank is 8 * 5 + 3 * 4 = 52
// before the cap. A size missing from kScowlSizes scores 0, as no list does.
int WordRank(int scowl_size, long tag_count) {
  // Size 10 scores 10, size 95 scores 1.
  int scowl = 0;
  for (std::size_t i = 0; i < std::size(kScowlSizes); ++i) {
    if (scowl_size == kScowlSizes[i]) scowl = static_cast<int>(std::size(kScowlSizes) - i);
  }
  // Tag counts run from 1 to a few thousand: their binary logarithm, at most 10.
  int tags = 0;
  for (long n = tag_count; n > 0 && tags < 10; n /= 2) ++tags;
  return std::min(kMaxRank, scowl * 5 + tags * 4);
}

std::string BuildRankFile(const Database& db, const BuildInputs& inputs, std::size_t& ranked) {
  std::map<std::string, int> smallest_size;  // key -> smallest SCOWL size that lists it
  for (const auto& [size, text] : inputs.SizedWordLists) {
    ForEachLine(text, [&, size = size](std::string_view word) {
      const std::string key = WordKey(word);
      if (!db.Entries.count(key)) return;
      // Lists may come in any order and repeat a word, so the minimum is taken each time.
      auto [it, added] = smallest_size.emplace(key, size);
      if (!added) it->second = std::min(it->second, size);
    });
  }
  // cntlist.rev: "lemma%sense_key_rest sense_number tag_count" a line.
  std::map<std::string, long> tags;
  ForEachLine(inputs.SenseCounts, [&](std::string_view line) {
    const std::size_t percent = line.find('%');
    const std::size_t blank = line.rfind(' ');
    // The count follows the last blank: "dog%1:05:00:: 1 42" adds 42 to the key of "dog". A line
    // without that shape, or with a non-digit in its count, is skipped.
    if (percent == std::string_view::npos || blank == std::string_view::npos || blank < percent) return;
    long count = 0;
    for (char c : line.substr(blank + 1)) {
      if (c < '0' || c > '9') return;
      count = std::min(count * 10 + (c - '0'), 1L << 40);
    }
    const std::string key = WordKey(line.substr(0, percent));
    if (db.Entries.count(key)) tags[key] += count;
  });
  RankFileEncoder out;
  ranked = 0;
  for (const auto& [key, entry] : db.Entries) {
    const auto size = smallest_size.find(key);
    const auto count = tags.find(key);
    // A key without evidence still gets an entry, with rank 0.
    const int rank = WordRank(size == smallest_size.end() ? 0 : size->second,
                              count == tags.end() ? 0 : count->second);
    // The entries are the index's keys, in byte order: each one can be added.
    if (!out.Add(key, rank)) throw std::logic_error("the key " + key + " cannot be ranked");
    if (rank > 0) ++ranked;
  }
  return out.Bytes();
}

void WriteRankFile(BuildState& state) {
  Database& db = state.Db;
  db.RankFile = BuildRankFile(db, state.Inputs, db.Stats.RankedWords);
  db.Stats.RankSize = db.RankFile.size();
}

}  // namespace tavimor::mkdb
