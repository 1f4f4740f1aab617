// tavimor_bench: what a search costs, side by side with WordNet's own C library in the same
// process and run.
//
//   Search/GROUP      a full search in a headless lookup window: the typed word to the filled
//                     definition box, list and tabs (DoStuff), for every word of the group
//   WordNet/GROUP     the same work through WordNet's library: base forms through its
//                     morphology, then for every part of speech the senses with their glosses
//                     and words; the ratio of the two is printed after each pair
//   Floor/GROUP       the file system calls of each search of the group alone (the same
//                     opens, locks, reads and closes, on the same bytes), recorded from the
//                     searches and replayed: what a search cannot do without
//   Split/GROUP       the searches of Search/GROUP with the time inside their file system calls
//                     clocked: in_calls_us and outside_us a search
//   Memory/GROUP      the searches of Search/GROUP with their file system calls answered from
//                     copies of the files in memory: a search's own work without the system
//   Piece/...         LookupWord, ReadItem, ExpandText, CompressKey, InflectWordList and the
//                     relation lists (ShowRelation) of a word with many senses
//   Senses/...        single words with 1 to about 64 senses, for the cost per sense
//   Startup           settings, database location, index load
//   DatabaseBuild     the database from WordNet 3.0 (tavimor-mkdb)
//
// The groups are the fixed sample of bench/sample/. Options besides Google Benchmark's:
//   --db=DIR            the database (default: the one the build made)
//   --sample=DIR        the sample files (default: bench/sample of the source tree)
//   --sample_limit=N    only the first N words of every group (a quick run)
//   --table=FILE        also write the summary table (Markdown rows) to FILE
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/sample.h"
#include "bench/syscall_trace.h"
#include "bench/wordnet_side.h"
#include "database/dict_data.h"
#include "database/file_stream.h"
#include "database/format.h"
#include "database/index.h"
#include "database/key_compression.h"
#include "database/suggestions.h"
#include "database/text_expansion.h"
#include "library/startup.h"
#include "library/state.h"
#include "morphology/inflection.h"
#include "morphology/word_key.h"
#include "tools/mkdb/tool.h"
#include "ui/headless/headless_platform.h"
#include "window/dict_box.h"

#ifndef TAVIMOR_BENCH_SAMPLE_DIR
#define TAVIMOR_BENCH_SAMPLE_DIR "bench/sample"
#endif
#ifndef TAVIMOR_BENCH_DB_DIR
#define TAVIMOR_BENCH_DB_DIR "build/testdb"
#endif

namespace tavimor::bench {
namespace {

// ---- The environment every benchmark shares -----------------------------------------------

struct Environment {
  std::string DatabaseDirectory = TAVIMOR_BENCH_DB_DIR;
  std::string SampleDirectory = TAVIMOR_BENCH_SAMPLE_DIR;
  std::size_t SampleLimit = 0;  // 0: whole groups
  std::string TableFile;
  std::string SettingsDirectory;
  std::vector<SampleGroup> Groups;
  std::unique_ptr<ui::headless::HeadlessPlatform> Platform;
};

Environment& Env() {
  static Environment env;
  return env;
}

// A fresh lookup window, as every exported call makes one.
std::unique_ptr<TDictBox> NewWindow() { return std::make_unique<TDictBox>(); }

// What the user does: type the word into the look-up field and search.
void Search(TDictBox& box, const std::string& word) {
  box.KeyWord->SetText(word);
  box.DoStuff();
}

bool Found(const TDictBox& box) { return box.DirectEntry || !box.Senses.empty(); }

// Sense records that one search of the window read (the records of the senses shown).
std::size_t SensesRead(const TDictBox& box) { return box.DirectEntry ? 0 : box.Senses.size(); }

std::uint64_t RecordPosition(int pos, std::uint32_t offset) {
  return std::uint64_t{
             Library().TheIndex->Layout().PosSectionStart[static_cast<std::size_t>(pos)]} +
         offset;
}

// Every sense record that the searches of a group show, by absolute position.
std::vector<std::uint64_t> RecordsOf(const std::vector<std::string>& words) {
  std::vector<std::uint64_t> positions;
  auto box = NewWindow();
  for (const std::string& w : words) {
    Search(*box, w);
    if (box->DirectEntry) continue;
    for (int p = 0; p < kPosCount; ++p) {
      const PosSenses& slot = box->Lookup.Slots[static_cast<std::size_t>(p)];
      if (slot.Empty()) continue;
      for (int j = 0; j < slot.SenseCount; ++j)
        positions.push_back(RecordPosition(p, slot.SenseOffsets[static_cast<std::size_t>(j)]));
    }
  }
  return positions;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void SetPerItem(benchmark::State& state, std::size_t items) {
  state.counters["items"] = static_cast<double>(items);
  state.counters["per_item"] =
      benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * items));
}

// ---- Full searches ----------------------------------------------------------------------

// How much the searches of a group find and read, and what they show.
struct GroupOutcome {
  std::size_t Found = 0, Senses = 0;
  std::uint64_t FileReads = 0;
  std::vector<std::string> Definitions;  // the definition box after each search, when asked for
  bool operator==(const GroupOutcome&) const = default;
};

// The searches' own figures alone unless with_definitions: the pass runs where callgrind
// counts a search's instructions (--toggle-collect on TavimorGroup), and copies of the texts
// would be counted with them.
GroupOutcome OutcomeOf(const SampleGroup& group, bool with_definitions) {
  GroupOutcome outcome;
  auto box = NewWindow();
  for (const std::string& w : group.Words) {
    const std::uint64_t before = FileStream::FileReadsMade();
    Search(*box, w);
    outcome.FileReads += FileStream::FileReadsMade() - before;
    outcome.Found += Found(*box);
    outcome.Senses += SensesRead(*box);
    if (with_definitions) outcome.Definitions.push_back(box->DefBox->Text());
  }
  return outcome;
}

// The searches of a group, pass after pass; calls around_pass(true) before every pass and
// around_pass(false) after it, within the timing.
template <typename AroundPass>
void SearchPasses(benchmark::State& state, const SampleGroup& group, AroundPass around_pass) {
  std::unique_ptr<TDictBox> box = NewWindow();
  for (auto _ : state) {
    around_pass(true);
    for (const std::string& w : group.Words) {
      Search(*box, w);
      benchmark::DoNotOptimize(box->Senses.size());
    }
    around_pass(false);
    // A new window for every pass, outside the timing, so that the search history does not
    // grow without end over the run.
    state.PauseTiming();
    box = NewWindow();
    state.ResumeTiming();
  }
}

void SetOutcome(benchmark::State& state, const SampleGroup& group, const GroupOutcome& outcome) {
  const double words = static_cast<double>(std::max<std::size_t>(1, group.Words.size()));
  state.counters["found"] = static_cast<double>(outcome.Found);
  state.counters["senses"] = static_cast<double>(outcome.Senses) / words;
  state.counters["file_reads"] = static_cast<double>(outcome.FileReads) / words;
}

void TavimorGroup(benchmark::State& state, const SampleGroup* group) {
  // Once outside the timing: how much the searches find and read.
  const GroupOutcome outcome = OutcomeOf(*group, false);
  SearchPasses(state, *group, [](bool) {});
  SetPerItem(state, group->Words.size());
  SetOutcome(state, *group, outcome);
}

// The searches of Search/GROUP with the time inside their file system calls clocked. Set
// against Floor/GROUP (which also holds its own loop, about 0.2 us a search here), in_calls_us
// tells what the same calls cost amid a search; set against Memory/GROUP, outside_us tells what
// the calls cost the search's own work (the caches and predictors the system leaves to it).
// Each call's clock costs a little both inside and outside it.
void SplitGroup(benchmark::State& state, const SampleGroup* group) {
  std::uint64_t in_calls = 0, all = 0;  // ClockTicks
  std::chrono::steady_clock::duration all_time{};
  std::uint64_t start = 0;
  std::chrono::steady_clock::time_point start_time;
  SearchPasses(state, *group, [&](bool before) {
    if (before) {
      ClockFileCalls(true);
      start_time = std::chrono::steady_clock::now();
      start = ClockTicks();
      return;
    }
    all += ClockTicks() - start;
    all_time += std::chrono::steady_clock::now() - start_time;
    ClockFileCalls(false);
    in_calls += FileCallTicks();
  });
  const double searches =
      static_cast<double>(state.iterations()) * static_cast<double>(group->Words.size());
  const double us_per_tick =
      all == 0 ? 0
               : std::chrono::duration<double, std::micro>(all_time).count() /
                     static_cast<double>(all);
  SetPerItem(state, group->Words.size());
  state.counters["in_calls_us"] = static_cast<double>(in_calls) * us_per_tick / searches;
  state.counters["outside_us"] = static_cast<double>(all - in_calls) * us_per_tick / searches;
}

// The searches of Search/GROUP with their file system calls answered from memory: the
// search's own work alone, on the same bytes read into the same buffers (and the copies of
// them that the system would have made). Runs only if the searches then read, find and show
// exactly what they do with the real calls.
void MemoryGroup(benchmark::State& state, const SampleGroup* group) {
  const GroupOutcome real = OutcomeOf(*group, true);
  AnswerFileCallsFromMemory(true);
  const GroupOutcome from_memory = OutcomeOf(*group, true);
  if (from_memory != real) {
    AnswerFileCallsFromMemory(false);
    state.SkipWithError("the searches differ with their file system calls answered from memory");
    return;
  }
  SearchPasses(state, *group, [](bool) {});
  AnswerFileCallsFromMemory(false);
  SetPerItem(state, group->Words.size());
  SetOutcome(state, *group, from_memory);
}

void WordNetGroup(benchmark::State& state, const SampleGroup* group) {
  std::size_t found = 0, senses = 0;
  WordNetResult result;
  for (const std::string& w : group->Words) {
    WordNetSearch(w, result);
    found += result.Senses > 0;
    senses += static_cast<std::size_t>(result.Senses);
  }
  for (auto _ : state) {
    for (const std::string& w : group->Words) {
      WordNetSearch(w, result);
      benchmark::DoNotOptimize(result.GlossBytes);
    }
  }
  SetPerItem(state, group->Words.size());
  state.counters["found"] = static_cast<double>(found);
  state.counters["senses"] =
      static_cast<double>(senses) / std::max<std::size_t>(1, group->Words.size());
}

void FloorGroup(benchmark::State& state, const SampleGroup* group) {
  std::vector<std::vector<FileCall>> traces;
  std::size_t calls = 0;
  {
    auto box = NewWindow();
    for (const std::string& w : group->Words) {
      traces.emplace_back();
      TraceFileCalls(&traces.back());
      Search(*box, w);
      TraceFileCalls(nullptr);
      calls += traces.back().size();
    }
  }
  for (auto _ : state) {
    for (const std::vector<FileCall>& trace : traces) {
      if (!ReplayFileCalls(trace)) {
        state.SkipWithError("a file system call of the recorded searches failed");
        return;
      }
    }
  }
  SetPerItem(state, group->Words.size());
  state.counters["calls"] =
      static_cast<double>(calls) / std::max<std::size_t>(1, group->Words.size());
}

// Single words by number of senses: cost per sense.
struct SenseWord {
  std::string Word;
  std::size_t Senses = 0;
};

std::vector<SenseWord> WordsBySenses(const SampleGroup& base) {
  std::vector<SenseWord> all;
  {
    auto box = NewWindow();
    for (const std::string& w : base.Words) {
      Search(*box, w);
      if (SensesRead(*box) > 0) all.push_back({w, SensesRead(*box)});
    }
  }
  std::vector<SenseWord> picked;
  for (std::size_t target : {1, 2, 4, 8, 16, 32, 64}) {
    const SenseWord* best = nullptr;
    for (const SenseWord& s : all) {
      const auto distance = [target](std::size_t n) {
        return n > target ? n - target : target - n;
      };
      if (best == nullptr || distance(s.Senses) < distance(best->Senses)) best = &s;
    }
    if (best != nullptr && std::none_of(picked.begin(), picked.end(),
                                        [&](const SenseWord& p) { return p.Word == best->Word; }))
      picked.push_back(*best);
  }
  return picked;
}

void TavimorSenses(benchmark::State& state, SenseWord word) {
  std::unique_ptr<TDictBox> box = NewWindow();
  std::size_t n = 0;
  for (auto _ : state) {
    Search(*box, word.Word);
    benchmark::DoNotOptimize(box->Senses.size());
    if (++n % 1000 == 0) {
      state.PauseTiming();
      box = NewWindow();
      state.ResumeTiming();
    }
  }
  state.counters["senses"] = static_cast<double>(word.Senses);
  state.SetLabel(word.Word);
}

void WordNetSenses(benchmark::State& state, SenseWord word) {
  WordNetResult result;
  WordNetSearch(word.Word, result);
  for (auto _ : state) {
    WordNetSearch(word.Word, result);
    benchmark::DoNotOptimize(result.GlossBytes);
  }
  state.counters["senses"] = static_cast<double>(word.Senses);
  state.counters["wordnet_senses"] = static_cast<double>(result.Senses);
  state.SetLabel(word.Word);
}

// ---- Pieces -----------------------------------------------------------------------------

// One lookup as a search makes it: open the index, look the word up, close it again.
void LookupWordGroup(benchmark::State& state, const SampleGroup* group) {
  TIndex& index = *Library().TheIndex;
  LookupResult result;
  std::optional<std::string> direct;
  std::uint8_t kind = 0;
  std::vector<std::string> words;
  for (const std::string& w : group->Words) words.push_back(w + " ");
  const std::uint64_t reads_before = index.BucketReads();
  for (auto _ : state) {
    for (const std::string& w : words) {
      index.OpenIndex();
      result.Clear();
      benchmark::DoNotOptimize(index.LookupWord(w, result, direct, true, kind));
      index.CloseIndex();
    }
  }
  SetPerItem(state, words.size());
  state.counters["bucket_reads"] =
      static_cast<double>(index.BucketReads() - reads_before) /
      static_cast<double>(std::max<std::size_t>(1, words.size() * state.iterations()));
}

void ReadItemPiece(benchmark::State& state, const std::vector<std::uint64_t>* positions) {
  TDictData reader(Library().DataFilePath);
  for (auto _ : state) {
    for (std::uint64_t at : *positions) benchmark::DoNotOptimize(reader.ReadItem(at));
  }
  SetPerItem(state, positions->size());
}

// The compressed texts of the records: each record's words and its definition.
std::vector<std::string> CompressedTexts(const std::vector<std::uint64_t>& positions) {
  const std::string data = ReadWholeFile(Library().DataFilePath);
  std::vector<std::string> texts;
  for (std::uint64_t at : positions) {
    const std::string_view record =
        std::string_view(data).substr(at, std::min<std::size_t>(kMaxRecordSize, data.size() - at));
    const std::size_t words_end = record.find('\0');
    if (words_end == std::string_view::npos || words_end + 1 >= record.size()) continue;
    texts.emplace_back(record.substr(0, words_end));
    const std::size_t gloss_at =
        words_end + 2 + kLinkSize * static_cast<std::uint8_t>(record[words_end + 1]);
    const std::size_t gloss_end = record.find(static_cast<char>(kDefinitionEnd), gloss_at);
    if (gloss_at <= record.size() && gloss_end != std::string_view::npos)
      texts.emplace_back(record.substr(gloss_at, gloss_end - gloss_at));
  }
  return texts;
}

void ExpandTextPiece(benchmark::State& state, const std::vector<std::string>* texts) {
  for (auto _ : state) {
    for (const std::string& t : *texts) benchmark::DoNotOptimize(ExpandText(t));
  }
  SetPerItem(state, texts->size());
}

// The compressed key tails that the lookups of the whole sample search for.
std::vector<std::string> KeyTails() {
  std::vector<std::string> tails;
  for (const SampleGroup& g : Env().Groups)
    for (const std::string& w : g.Words) {
      const std::string key = WordKey(w);
      if (key.size() > 3) tails.push_back(AsciiLower(std::string_view(key).substr(3)));
    }
  return tails;
}

void CompressKeyPiece(benchmark::State& state, const std::vector<std::string>* tails) {
  for (auto _ : state) {
    for (const std::string& t : *tails) benchmark::DoNotOptimize(CompressKey(t));
  }
  SetPerItem(state, tails->size());
}

// The word lists of the base sample's senses, with every inflection their part of speech has.
struct InflectionCase {
  std::vector<std::string> Words;
  InflectionKind Kind;
};

std::vector<InflectionCase> InflectionCases(const std::vector<std::uint64_t>& positions) {
  const auto& starts = Library().TheIndex->Layout().PosSectionStart;
  TDictData reader(Library().DataFilePath);
  std::vector<InflectionCase> cases;
  for (std::uint64_t at : positions) {
    int pos = 0;
    while (pos + 1 < kPosCount && at >= starts[static_cast<std::size_t>(pos + 1)]) ++pos;
    const std::unique_ptr<TDatItem> item = reader.ReadItem(at);
    switch (pos) {
      case 0:
        cases.push_back({WordStrings(*item), Plural});
        break;
      case 1:
        for (InflectionKind k : {ThirdPerson, PastForm, IngForm}) cases.push_back({WordStrings(*item), k});
        break;
      case 2:
        for (InflectionKind k : {Comparative, Superlative}) cases.push_back({WordStrings(*item), k});
        break;
      default:
        break;  // adverbs are not inflected
    }
  }
  return cases;
}

void InflectWordListPiece(benchmark::State& state, const std::vector<InflectionCase>* cases) {
  std::vector<std::string> words;
  for (auto _ : state) {
    for (const InflectionCase& c : *cases) {
      words = c.Words;
      InflectWordList(words, c.Kind);
      benchmark::DoNotOptimize(words.data());
    }
  }
  SetPerItem(state, cases->size());
}

// The relation list of a word with many senses, as the Hypernyms or Hyponyms tab shows it.
void RelationPiece(benchmark::State& state, std::string word, int relation) {
  std::unique_ptr<TDictBox> box = NewWindow();
  Search(*box, word);
  box->ShowRelation(relation);
  const std::size_t listed = box->Synonyms->Count();
  for (auto _ : state) {
    box->ShowRelation(relation);
    benchmark::DoNotOptimize(box->Synonyms->Count());
  }
  state.counters["senses"] = static_cast<double>(SensesRead(*box));
  state.counters["listed"] = static_cast<double>(listed);
  state.SetLabel(word);
}

// ---- Suggestions for words not found -------------------------------------------------------

// The misspellings of the suggestion test (the first word of each line).
std::vector<std::string> Misspellings() {
  std::vector<std::string> words;
  std::istringstream lines(ReadWholeFile(TAVIMOR_BENCH_MISSPELLINGS));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    words.push_back(line.substr(0, line.find(' ')));
  }
  if (Env().SampleLimit > 0 && words.size() > Env().SampleLimit) words.resize(Env().SampleLimit);
  return words;
}

std::unique_ptr<Speller> NewSpeller() {
  const LibraryState& lib = Library();
  const std::string directory = lib.TheIndex->IndexDirectory() + "/";
  return std::make_unique<Speller>(*lib.TheIndex, directory + kIndexFileName, lib.DataFilePath,
                                   directory + kRankFileName);
}

// The suggestions for one word not found, with the word list already read (every miss of a
// process after its first).
void SuggestPiece(benchmark::State& state, const std::vector<std::string>* words) {
  const std::unique_ptr<Speller> speller = NewSpeller();
  for (auto _ : state) {
    for (const std::string& w : *words) benchmark::DoNotOptimize(speller->Suggest(w, 5));
  }
  SetPerItem(state, words->size());
}

// The first miss of a process: the word list read, then the suggestions for one word.
void FirstSuggestPiece(benchmark::State& state, const std::vector<std::string>* words) {
  std::size_t i = 0;
  for (auto _ : state) {
    const std::unique_ptr<Speller> speller = NewSpeller();
    benchmark::DoNotOptimize(speller->Suggest((*words)[i++ % words->size()], 5));
  }
}

// The related records that a relation list of the searched word reads (each once).
std::size_t RelatedRecords(const TDictBox& box, int relation) {
  std::set<std::pair<char, std::uint32_t>> targets;
  for (const auto& s : box.Senses)
    for (const SenseLink& link : s->Links)
      if (link.Relation == relation && (link.SourceWord == 0 || link.SourceWord == s->KeyWordNumber))
        targets.emplace(link.TargetPos, link.TargetOffset);
  return targets.size();
}

// Words of the base sample whose hyponym lists read about 10 to 200 records: the cost of a
// relation list against its size.
std::vector<std::pair<std::string, std::size_t>> WordsByRelatedRecords(const SampleGroup& base) {
  std::vector<std::pair<std::string, std::size_t>> all;
  {
    auto box = NewWindow();
    for (const std::string& w : base.Words) {
      Search(*box, w);
      if (const std::size_t n = RelatedRecords(*box, kHyponym); n > 0) all.emplace_back(w, n);
    }
  }
  std::vector<std::pair<std::string, std::size_t>> picked;
  for (std::size_t target : {10, 20, 50, 100, 200}) {
    const std::pair<std::string, std::size_t>* best = nullptr;
    auto distance = [target](std::size_t n) { return n > target ? n - target : target - n; };
    for (const auto& candidate : all)
      if (best == nullptr || distance(candidate.second) < distance(best->second)) best = &candidate;
    if (best != nullptr && std::none_of(picked.begin(), picked.end(), [&](const auto& p) {
          return p.first == best->first;
        }))
      picked.push_back(*best);
  }
  return picked;
}

void RelationSizePiece(benchmark::State& state, std::string word, std::size_t records) {
  std::unique_ptr<TDictBox> box = NewWindow();
  Search(*box, word);
  for (auto _ : state) {
    box->ShowRelation(kHyponym);
    benchmark::DoNotOptimize(box->Synonyms->Count());
  }
  state.counters["records"] = static_cast<double>(records);
  state.SetLabel(word);
}

// ---- Start-up and the database build ----------------------------------------------------

void StartupPiece(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Shutdown();
    state.ResumeTiming();
    Startup();
  }
  if (!Library().TheIndex) state.SkipWithError("start-up did not load the index");
}

void DatabaseBuild(benchmark::State& state) {
  const std::string out = Env().SettingsDirectory + "/built";
  for (auto _ : state) {
    std::ostringstream report, errors;
    if (mkdb::RunMkdb({"--out", out}, report, errors) != 0) {
      state.SkipWithError(("tavimor-mkdb failed: " + errors.str()).c_str());
      break;
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(out, ignored);
}

// ---- The report: each pair's ratio, and a summary table ---------------------------------

std::string FormatSeconds(double s) {
  char buf[64];
  if (s >= 1.0)
    std::snprintf(buf, sizeof buf, "%.2f s", s);
  else if (s >= 1e-3)
    std::snprintf(buf, sizeof buf, "%.2f ms", s * 1e3);
  else if (s >= 1e-6)
    std::snprintf(buf, sizeof buf, "%.1f µs", s * 1e6);
  else
    std::snprintf(buf, sizeof buf, "%.0f ns", s * 1e9);
  return buf;
}

double UnitSeconds(benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kSecond:
      return 1.0;
    case benchmark::kMillisecond:
      return 1e-3;
    case benchmark::kMicrosecond:
      return 1e-6;
    default:
      return 1e-9;
  }
}

const std::map<std::string, std::string>& GroupTitles() {
  static const std::map<std::string, std::string> titles = {
      {"base", "common base forms"},
      {"inflected", "inflected forms"},
      {"phrases", "phrases"},
      {"absent", "words not in the database"},
  };
  return titles;
}

class PairReporter : public benchmark::ConsoleReporter {
 public:
  // Counters differ from benchmark to benchmark, so they are printed beside each run rather
  // than in columns under one header.
  PairReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) {
        failed_ = true;
        continue;
      }
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const std::string name = run.run_name.function_name;
      double per_item = run.GetAdjustedRealTime() * UnitSeconds(run.time_unit);
      if (const auto items = run.counters.find("items");
          items != run.counters.end() && items->second.value > 0)
        per_item /= items->second.value;
      Figure& f = figures_[name];
      f.Seconds = per_item;
      f.Counters.clear();
      for (const auto& [key, counter] : run.counters) f.Counters[key] = counter.value;
      f.Label = run.report_label;
      if (std::find(order_.begin(), order_.end(), name) == order_.end()) order_.push_back(name);
      PrintPair(name);
    }
  }

  bool Failed() const { return failed_; }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostringstream table;
    WriteTable(table);
    GetOutputStream() << "\n" << table.str();
    if (!Env().TableFile.empty()) {
      std::ofstream out(Env().TableFile);
      out << table.str();
    }
  }

 private:
  struct Figure {
    double Seconds = 0;  // per search, per item, or per iteration
    std::map<std::string, double> Counters;
    std::string Label;
  };

  double Counter(const Figure& f, const std::string& key) const {
    const auto it = f.Counters.find(key);
    return it == f.Counters.end() ? 0 : it->second;
  }

  // As soon as both runs of a group are in (in either order), the ratio of the pair.
  void PrintPair(const std::string& name) {
    std::string group;
    for (std::string_view prefix : {"Search/", "WordNet/", "Floor/"})
      if (name.rfind(prefix, 0) == 0) group = name.substr(prefix.size());
    if (group.empty() || group.find("senses") != std::string::npos) return;
    const auto ours = figures_.find("Search/" + group);
    const auto floor = figures_.find("Floor/" + group);
    if (ours != figures_.end() && floor != figures_.end() &&
        (name.rfind("Floor/", 0) == 0 || name.rfind("Search/", 0) == 0)) {
      char line[256];
      std::snprintf(line, sizeof line,
                    "  >> %-10s Tavimor %s, its file system calls alone %s per search: %.2f times "
                    "the floor\n",
                    group.c_str(), FormatSeconds(ours->second.Seconds).c_str(),
                    FormatSeconds(floor->second.Seconds).c_str(),
                    ours->second.Seconds / floor->second.Seconds);
      GetOutputStream() << line;
    }
    if (name.rfind("Floor/", 0) == 0) return;
    const auto theirs = figures_.find("WordNet/" + group);
    if (ours == figures_.end() || theirs == figures_.end()) return;
    const double ratio = ours->second.Seconds / theirs->second.Seconds;
    char line[256];
    std::snprintf(line, sizeof line,
                  "  >> %-10s Tavimor %s, WordNet %s per search: ratio %.4f (%.1f times faster)\n",
                  group.c_str(), FormatSeconds(ours->second.Seconds).c_str(),
                  FormatSeconds(theirs->second.Seconds).c_str(), ratio, 1.0 / ratio);
    GetOutputStream() << line;
  }

  void WriteTable(std::ostream& out) {
    out << "| Measure | Tavimor | WordNet's library | Tavimor / WordNet |\n"
        << "|---|---|---|---|\n";
    char line[512];
    for (std::string_view group : kGroupNames) {
      const auto ours = figures_.find("Search/" + std::string(group));
      const auto theirs = figures_.find("WordNet/" + std::string(group));
      if (ours == figures_.end()) continue;
      const int count = static_cast<int>(Counter(ours->second, "items"));
      char reads[96];
      std::snprintf(reads, sizeof reads, "%d words; %.1f senses and %.1f file reads a search",
                    count, Counter(ours->second, "senses"), Counter(ours->second, "file_reads"));
      const std::string title = GroupTitles().at(std::string(group));
      if (theirs != figures_.end()) {
        const double ratio = ours->second.Seconds / theirs->second.Seconds;
        std::snprintf(line, sizeof line,
                      "| Full search, %s (%s) | %s | %s | %.4f (%.0f× faster) |\n", title.c_str(),
                      reads, FormatSeconds(ours->second.Seconds).c_str(),
                      FormatSeconds(theirs->second.Seconds).c_str(), ratio, 1.0 / ratio);
      } else {
        std::snprintf(line, sizeof line, "| Full search, %s (%s) | %s | | |\n", title.c_str(),
                      reads, FormatSeconds(ours->second.Seconds).c_str());
      }
      out << line;
    }
    for (std::string_view group : kGroupNames) {
      const auto ours = figures_.find("Search/" + std::string(group));
      const auto floor = figures_.find("Floor/" + std::string(group));
      if (ours == figures_.end() || floor == figures_.end()) continue;
      std::snprintf(line, sizeof line,
                    "| Full search, %s, against its file system calls alone (%.1f calls: opens, "
                    "locks, reads, closes) | %s | %s | %.2f× the floor |\n",
                    GroupTitles().at(std::string(group)).c_str(), Counter(floor->second, "calls"),
                    FormatSeconds(ours->second.Seconds).c_str(),
                    FormatSeconds(floor->second.Seconds).c_str(),
                    ours->second.Seconds / floor->second.Seconds);
      out << line;
    }
    struct Piece {
      const char* name;
      const char* title;
      const char* per;
    };
    static const Piece kPieces[] = {
        {"Piece/LookupWord/base", "LookupWord (open, look up, close), base forms", "word"},
        {"Piece/LookupWord/inflected", "LookupWord (open, look up, close), inflected forms",
         "word"},
        {"Piece/LookupWord/phrases", "LookupWord (open, look up, close), phrases", "word"},
        {"Piece/LookupWord/absent", "LookupWord (open, look up, close), words not in the database",
         "word"},
        {"Piece/ReadItem", "ReadItem", "record"},
        {"Piece/ExpandText", "ExpandText", "text"},
        {"Piece/CompressKey", "CompressKey", "key"},
        {"Piece/InflectWordList", "InflectWordList", "list"},
        {"Piece/ShowRelation/hypernyms", "ShowRelation, hypernyms", "list"},
        {"Piece/ShowRelation/hyponyms", "ShowRelation, hyponyms", "list"},
        {"Startup", "Start-up (settings, database location, index load)", ""},
        {"DatabaseBuild", "Database build from WordNet 3.0", ""},
    };
    for (const Piece& p : kPieces) {
      const auto it = figures_.find(p.name);
      if (it == figures_.end()) continue;
      std::string title = p.title;
      if (!it->second.Label.empty())
        title += " of *" + it->second.Label + "* (" +
                 std::to_string(static_cast<int>(Counter(it->second, "senses"))) + " senses, " +
                 std::to_string(static_cast<int>(Counter(it->second, "listed"))) + " words)";
      std::string value = FormatSeconds(it->second.Seconds);
      if (*p.per) value += std::string(" per ") + p.per;
      std::snprintf(line, sizeof line, "| %s | %s | | |\n", title.c_str(), value.c_str());
      out << line;
    }
    WriteGrowth(out);
    WriteRelationGrowth(out);
  }

  // A straight line through (senses, seconds) for each side: the cost of one sense more.
  void WriteGrowth(std::ostream& out) {
    auto fit = [&](const std::string& prefix, double& slope, double& intercept) {
      std::vector<std::pair<double, double>> points;
      for (const std::string& name : order_)
        if (name.rfind(prefix, 0) == 0)
          points.emplace_back(Counter(figures_[name], "senses"), figures_[name].Seconds);
      if (points.size() < 2) return false;
      double sx = 0, sy = 0, sxx = 0, sxy = 0;
      for (const auto& [x, y] : points) sx += x, sy += y, sxx += x * x, sxy += x * y;
      const double n = static_cast<double>(points.size());
      const double d = n * sxx - sx * sx;
      if (d == 0) return false;
      slope = (n * sxy - sx * sy) / d;
      intercept = (sy - slope * sx) / n;
      return true;
    };
    double a = 0, b = 0, c = 0, d = 0;
    if (!fit("Search/senses/", a, b)) return;
    char line[512];
    const bool theirs = fit("WordNet/senses/", c, d);
    std::snprintf(
        line, sizeof line,
        "| Cost per sense of a word (straight-line fit over words of 1 to %d senses) | "
        "%s + %s per sense | %s | |\n",
        static_cast<int>(MaxSenses()), FormatSeconds(std::max(b, 0.0)).c_str(),
        FormatSeconds(a).c_str(),
        theirs ? (FormatSeconds(std::max(d, 0.0)) + " + " + FormatSeconds(c) + " per sense").c_str()
               : "");
    out << line;
  }

  // The hyponym lists against the records they read: the cost per record at each size, and a
  // straight line through them.
  void WriteRelationGrowth(std::ostream& out) {
    std::vector<std::pair<double, double>> points;
    std::string each;
    for (const std::string& name : order_) {
      if (name.rfind("Piece/ShowRelation/records/", 0) != 0) continue;
      const Figure& f = figures_[name];
      const double records = Counter(f, "records");
      if (records <= 0) continue;
      points.emplace_back(records, f.Seconds);
      each += (each.empty() ? "" : ", ") + std::to_string(static_cast<int>(records)) + " (" +
              f.Label + "): " + FormatSeconds(f.Seconds / records);
    }
    if (points.size() < 2) return;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [x, y] : points) sx += x, sy += y, sxx += x * x, sxy += x * y;
    const double n = static_cast<double>(points.size());
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double intercept = (sy - slope * sx) / n;
    double worst = 0;  // the largest distance of a point from the line, against its value
    for (const auto& [x, y] : points)
      worst = std::max(worst, std::abs(y - (intercept + slope * x)) / y);
    char line[1024];
    std::snprintf(line, sizeof line,
                  "| ShowRelation, hyponyms, cost per related record read (records: per record) | "
                  "%s | | |\n| ShowRelation, hyponyms, straight-line fit over %d lists | %s + %s "
                  "per record (farthest point %.0f%% off the line) | | |\n",
                  each.c_str(), static_cast<int>(points.size()),
                  FormatSeconds(std::max(intercept, 0.0)).c_str(), FormatSeconds(slope).c_str(),
                  worst * 100);
    out << line;
  }

  double MaxSenses() {
    double m = 0;
    for (const std::string& name : order_)
      if (name.rfind("Search/senses/", 0) == 0) m = std::max(m, Counter(figures_[name], "senses"));
    return m;
  }

  std::map<std::string, Figure> figures_;
  std::vector<std::string> order_;
  bool failed_ = false;
};

// ---- Setting up ---------------------------------------------------------------------------

bool TakeOption(const std::string& arg, const char* name, std::string& value) {
  const std::string prefix = std::string("--") + name + "=";
  if (arg.rfind(prefix, 0) != 0) return false;
  value = arg.substr(prefix.size());
  return true;
}

int Main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Environment& env = Env();
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    std::string v;
    if (TakeOption(a, "db", v)) {
      env.DatabaseDirectory = v;
    } else if (TakeOption(a, "sample", v)) {
      env.SampleDirectory = v;
    } else if (TakeOption(a, "sample_limit", v)) {
      env.SampleLimit = static_cast<std::size_t>(std::stoul(v));
    } else if (TakeOption(a, "table", v)) {
      env.TableFile = v;
    } else {
      rest.push_back(argv[i]);
    }
  }
  int rest_count = static_cast<int>(rest.size());
  if (benchmark::ReportUnrecognizedArguments(rest_count, rest.data())) return 2;

  env.Groups = LoadSample(env.SampleDirectory);
  if (env.SampleLimit > 0)
    for (SampleGroup& g : env.Groups)
      if (g.Words.size() > env.SampleLimit) g.Words.resize(env.SampleLimit);

  // The settings live in a directory of the run's own; they name the database directory, so
  // that start-up finds it the way it finds it for a user.
  char settings_template[] = "/tmp/tavimor-bench-XXXXXX";
  if (::mkdtemp(settings_template) == nullptr) {
    std::perror("tavimor_bench: mkdtemp");
    return 2;
  }
  env.SettingsDirectory = settings_template;
  ::setenv("TAVIMOR_WINDIR", env.SettingsDirectory.c_str(), 1);
  env.Platform = std::make_unique<ui::headless::HeadlessPlatform>();
  ui::SetPlatform(env.Platform.get());
  const std::string db =
      std::filesystem::absolute(env.DatabaseDirectory).lexically_normal().string();
  if (db.size() < kDirectorySettingBuffer) {
    env.Platform->WriteProfileString(kSettingsSection, kKeyDirectory, db, kSettingsFile);
  } else {
    // The setting holds fewer characters: start-up is told the directory instead.
    std::cerr << "tavimor_bench: the database directory is too long for the settings file; "
              << "start-up is given it directly\n";
    SetDatabaseDirectoryOverride(db);
  }
  // Every window that goes writes its position; the benchmarks make and drop windows between
  // passes, and the settings file is not what they measure.
  env.Platform->SetProfileWritesEnabled(false);
  int status = 0;
  try {
    Startup();
    if (!InitWordNet()) throw std::runtime_error("WordNet's library cannot open its files");

    const SampleGroup& base = env.Groups[0];
    for (const SampleGroup& g : env.Groups) {
      benchmark::RegisterBenchmark(("Search/" + g.Name).c_str(), TavimorGroup, &g)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("WordNet/" + g.Name).c_str(), WordNetGroup, &g)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("Floor/" + g.Name).c_str(), FloorGroup, &g)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
    for (const SampleGroup& g : env.Groups) {
      benchmark::RegisterBenchmark(("Split/" + g.Name).c_str(), SplitGroup, &g)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("Memory/" + g.Name).c_str(), MemoryGroup, &g)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
    for (const SampleGroup& g : env.Groups)
      benchmark::RegisterBenchmark(("Piece/LookupWord/" + g.Name).c_str(), LookupWordGroup, &g)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();

    static const std::vector<std::uint64_t> positions = RecordsOf(base.Words);
    static const std::vector<std::string> texts = CompressedTexts(positions);
    static const std::vector<std::string> tails = KeyTails();
    static const std::vector<InflectionCase> cases = InflectionCases(positions);
    benchmark::RegisterBenchmark("Piece/ReadItem", ReadItemPiece, &positions)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Piece/ExpandText", ExpandTextPiece, &texts)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Piece/CompressKey", CompressKeyPiece, &tails)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Piece/InflectWordList", InflectWordListPiece, &cases)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // "break" has the most senses of WordNet's common words (16 as a noun, 59 as a verb).
    benchmark::RegisterBenchmark("Piece/ShowRelation/hypernyms", RelationPiece, "break", kHypernym)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Piece/ShowRelation/hyponyms", RelationPiece, "break", kHyponym)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();

    for (const auto& [word, records] : WordsByRelatedRecords(base))
      benchmark::RegisterBenchmark(("Piece/ShowRelation/records/" + std::to_string(records)).c_str(),
                                   RelationSizePiece, word, records)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();

    const std::vector<SenseWord> by_senses = WordsBySenses(base);
    for (std::size_t i = 0; i < by_senses.size(); ++i) {
      const std::string n = std::to_string(by_senses[i].Senses);
      benchmark::RegisterBenchmark(("Search/senses/" + n).c_str(), TavimorSenses, by_senses[i])
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("WordNet/senses/" + n).c_str(), WordNetSenses, by_senses[i])
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
    }

    static const std::vector<std::string> misspellings = Misspellings();
    benchmark::RegisterBenchmark("Piece/Suggest/misspellings", SuggestPiece, &misspellings)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Piece/Suggest/first", FirstSuggestPiece, &misspellings)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    benchmark::RegisterBenchmark("Startup", StartupPiece)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("DatabaseBuild", DatabaseBuild)
        ->Unit(benchmark::kSecond)
        ->UseRealTime()
        ->Iterations(1);

    PairReporter reporter;
    if (benchmark::RunSpecifiedBenchmarks(&reporter) == 0) {
      std::cerr << "tavimor_bench: no benchmark matches the filter\n";
      status = 1;
    }
    if (reporter.Failed()) status = 1;
  } catch (const std::exception& e) {
    std::cerr << "tavimor_bench: " << e.what() << "\n";
    status = 2;
  }
  Shutdown();
  SetDatabaseDirectoryOverride(std::nullopt);
  ui::SetPlatform(nullptr);
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(env.SettingsDirectory, ignored);
  return status;
}

}  // namespace
}  // namespace tavimor::bench

int main(int argc, char** argv) { return tavimor::bench::Main(argc, argv); }
