// tavimor-bench-sample: writes the fixed sample of the benchmarks (bench/sample/*.txt) from
// WordNet's own files, deterministically: the same WordNet and the same database give the same
// lists byte for byte.
//
//   base       the 1000 most common single-word lemmas, by the sum of their senses' tag counts
//              in cntlist.rev (ties in alphabetical order)
//   inflected  500 inflected forms of lemmas common in the part of speech inflected: 250
//              irregular ones from the exception lists (noun.exc, verb.exc, adj.exc, adv.exc)
//              and 250 regular ones made by the spelling rules of English, confirmed by
//              WordNet's own morphology (morphstr) and found in the common-word lists
//   phrases    the 300 most common multi-word lemmas (collocations), typed with blanks
//   absent     200 made-up letter strings that neither WordNet (index, exception lists,
//              morphology) nor the Tavimor database (a lookup with its morphology) knows
//
// Common English words (for the regular forms) come from Debian's SCOWL lists, the same ones
// that tavimor-mkdb reads, unless --words names others.
//
// Usage: tavimor-bench-sample --db DIR [--wordnet DIR] [--words FILE]... [--out DIR]
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bench/sample.h"
#include "bench/wordnet_side.h"
#include "database/file_stream.h"
#include "database/index.h"
#include "morphology/word_key.h"
#include "tools/mkdb/tool.h"

namespace tavimor::bench {
namespace {

constexpr const char* kPosNames[] = {"", "noun", "verb", "adj", "adv"};
constexpr int kNoun = 1, kVerb = 2, kAdj = 3, kAdv = 4;

bool AllLetters(const std::string& s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// A word the lookup window accepts: its key form has at least two letters, only letters A to
// Z, and is not ING.
bool Searchable(const std::string& typed) {
  const std::string key = WordKey(typed);
  return key.size() >= 2 && key != "ING" && std::all_of(key.begin(), key.end(), IsKeyLetter);
}

std::ifstream Open(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  return in;
}

struct WordNetFiles {
  // Commonness: the sum of the tag counts of a lemma's senses over all parts of speech.
  std::unordered_map<std::string, long> TagCount;
  std::unordered_map<std::string, long> PosTagCount[5];  // the same, by part of speech
  std::set<std::string> Lemmas[5];                                   // by pos 1..4
  std::vector<std::pair<std::string, std::string>> Exceptions[5];    // (form, base), file order
  std::unordered_set<std::string> ExceptionForms[5];
};

WordNetFiles ReadFiles(const std::string& dir) {
  WordNetFiles wn;
  {
    std::ifstream in = Open(dir + "/cntlist.rev");
    std::string key;
    long sense = 0, count = 0;
    while (in >> key >> sense >> count) {
      const std::size_t percent = key.find('%');
      const std::string lemma = key.substr(0, percent);
      wn.TagCount[lemma] += count;
      // The synset type after the "%": 1 noun, 2 verb, 3 adjective, 4 adverb, 5 satellite.
      const int type = percent + 1 < key.size() ? key[percent + 1] - '0' : 0;
      const int pos = type == 5 ? kAdj : type;
      if (pos >= kNoun && pos <= kAdv) wn.PosTagCount[pos][lemma] += count;
    }
  }
  for (int pos = kNoun; pos <= kAdv; ++pos) {
    std::ifstream index = Open(dir + "/index." + kPosNames[pos]);
    for (std::string line; std::getline(index, line);) {
      if (line.empty() || line[0] == ' ') continue;  // the licence at the top of the file
      wn.Lemmas[pos].insert(line.substr(0, line.find(' ')));
    }
    std::ifstream exc = Open(dir + "/" + kPosNames[pos] + ".exc");
    for (std::string line; std::getline(exc, line);) {
      std::istringstream fields(line);
      std::string form, base;
      fields >> form;
      while (fields >> base) {
        wn.Exceptions[pos].emplace_back(form, base);
        wn.ExceptionForms[pos].insert(form);
      }
    }
  }
  return wn;
}

// Lemmas by commonness: most tags first, then alphabetical.
std::vector<std::string> ByCommonness(const std::unordered_map<std::string, long>& counts) {
  std::vector<std::pair<long, std::string>> ranked;
  for (const auto& [lemma, count] : counts)
    if (count > 0) ranked.emplace_back(-count, lemma);
  std::sort(ranked.begin(), ranked.end());
  std::vector<std::string> out;
  for (auto& [count, lemma] : ranked) out.push_back(std::move(lemma));
  return out;
}

// The regular spelling rules of English for one inflection of a base.
std::string Regular(const std::string& base, const std::string& suffix) {
  auto is_vowel = [](char c) { return std::string_view("aeiou").find(c) != std::string_view::npos; };
  const char last = base.back();
  const bool consonant_y = last == 'y' && base.size() > 1 && !is_vowel(base[base.size() - 2]);
  if (suffix == "s") {
    if (consonant_y) return base.substr(0, base.size() - 1) + "ies";
    for (const char* end : {"s", "x", "z", "ch", "sh"})
      if (base.size() >= std::string_view(end).size() &&
          base.compare(base.size() - std::string_view(end).size(), std::string::npos, end) == 0)
        return base + "es";
    return base + "s";
  }
  if (suffix == "ing") {
    if (last == 'e' && !(base.size() > 1 && base[base.size() - 2] == 'e'))
      return base.substr(0, base.size() - 1) + "ing";
    return base + "ing";
  }
  // -ed, -er, -est
  if (consonant_y) return base.substr(0, base.size() - 1) + "i" + suffix;
  if (last == 'e') return base + suffix.substr(1);
  return base + suffix;
}

struct Picked {
  std::vector<std::string> Lines;
  std::unordered_set<std::string> Forms;
  bool Add(const std::string& form, const std::string& note) {
    if (!Forms.insert(form).second) return false;
    Lines.push_back(form + "\t" + note);
    return true;
  }
};

class Database {
 public:
  explicit Database(const std::string& dir)
      : index_(std::make_unique<TIndex>(
            dir, FileStream::OpenRead(dir + kPathSeparator + kIndexFileName))) {}
  bool Knows(const std::string& word) {
    index_->OpenIndex();
    LookupResult result;
    result.Clear();
    std::optional<std::string> direct;
    std::uint8_t kind = 0;
    const bool found = index_->LookupWord(word + " ", result, direct, true, kind);
    index_->CloseIndex();
    return found;
  }

 private:
  std::unique_ptr<TIndex> index_;
};

// A deterministic stream of pronounceable made-up words (64-bit linear congruential generator).
class MadeUpWords {
 public:
  std::string Next() {
    static constexpr std::string_view kOnsets[] = {"b", "d", "f", "g", "k", "l", "m", "n", "p",
                                                   "r", "s", "t", "v", "z", "br", "dr", "gl",
                                                   "pl", "str", "th", "sk", "kr"};
    static constexpr std::string_view kVowels[] = {"a", "e", "i", "o", "u", "ai", "ou", "ee"};
    static constexpr std::string_view kCodas[] = {"", "", "n", "r", "st", "x", "mp", "nd", "k"};
    std::string word;
    const int syllables = 2 + static_cast<int>(Draw(2));
    for (int i = 0; i < syllables; ++i) {
      word += kOnsets[Draw(std::size(kOnsets))];
      word += kVowels[Draw(std::size(kVowels))];
      word += kCodas[Draw(std::size(kCodas))];
    }
    return word;
  }

 private:
  std::uint64_t Draw(std::uint64_t n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return (state_ >> 33) % n;
  }
  std::uint64_t state_ = 20240607;
};

// The words of the common-word lists, in lower case.
std::unordered_set<std::string> EnglishWords(const std::vector<std::string>& files) {
  std::unordered_set<std::string> words;
  for (const std::string& path : files) {
    std::ifstream in = Open(path);
    for (std::string line; std::getline(in, line);) words.insert(line);
  }
  if (words.empty()) throw std::runtime_error("no common-word list (install the scowl package)");
  return words;
}

int Run(const std::string& wordnet_dir, const std::string& db_dir, const std::string& out_dir,
        const std::vector<std::string>& word_files) {
  ::setenv("WNSEARCHDIR", wordnet_dir.c_str(), 1);  // WordNet's library reads the same files
  if (!InitWordNet()) throw std::runtime_error("WordNet's library cannot open its files");
  std::filesystem::create_directories(out_dir);
  const WordNetFiles wn = ReadFiles(wordnet_dir);
  const std::vector<std::string> common = ByCommonness(wn.TagCount);
  // Inflections are picked by how common the lemma is in the part of speech inflected.
  std::vector<std::string> common_as[5];
  std::unordered_map<std::string, std::size_t> rank_as[5];
  for (int pos = kNoun; pos <= kAdv; ++pos) {
    common_as[pos] = ByCommonness(wn.PosTagCount[pos]);
    for (std::size_t i = 0; i < common_as[pos].size(); ++i) rank_as[pos].emplace(common_as[pos][i], i);
  }
  const std::unordered_set<std::string> english = EnglishWords(word_files);
  Database db(db_dir);

  // cntlist.rev also counts the tags of lemmas that WordNet 3.0's index no longer has
  // ("such_as"); only lemmas of the index count.
  auto lemma_anywhere = [&](const std::string& w) {
    for (int pos = kNoun; pos <= kAdv; ++pos)
      if (wn.Lemmas[pos].count(w)) return true;
    return false;
  };

  // ---- base forms ----
  std::vector<std::string> base;
  for (const std::string& lemma : common) {
    if (base.size() == 1000) break;
    if (AllLetters(lemma) && Searchable(lemma) && lemma_anywhere(lemma)) base.push_back(lemma);
  }

  // ---- inflected forms ----
  Picked inflected;
  // Irregular: exception entries of common single-word lemmas, by the base's commonness.
  auto irregular = [&](int pos, std::size_t quota) {
    std::vector<std::pair<std::size_t, std::size_t>> order;  // (rank of base, entry number)
    const auto& entries = wn.Exceptions[pos];
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto& [form, lemma] = entries[i];
      if (form == lemma || !AllLetters(form) || !AllLetters(lemma) || !Searchable(form)) continue;
      const auto r = rank_as[pos].find(lemma);
      if (r == rank_as[pos].end() || !wn.Lemmas[pos].count(lemma)) continue;
      order.emplace_back(r->second, i);
    }
    std::sort(order.begin(), order.end());
    std::size_t taken = 0;
    for (const auto& [r, i] : order) {
      if (taken == quota) break;
      const auto& [form, lemma] = entries[i];
      if (inflected.Add(form, std::string("irregular ") + kPosNames[pos] + " of " + lemma)) ++taken;
    }
    return taken;
  };
  const std::size_t adverbs = irregular(kAdv, 7);
  irregular(kNoun, 70);
  irregular(kAdj, 63);
  irregular(kVerb, 250 - inflected.Lines.size());

  // Regular: the rules' forms of common lemmas, where WordNet's morphology leads back to the
  // lemma, the form is neither an exception nor a lemma of that part of speech, and the form is
  // an English word of the common-word lists (WordNet's morphology alone accepts "samer").
  auto regular = [&](int pos, const std::string& suffix, std::size_t quota,
                     std::unordered_set<std::string>& used_bases) {
    std::size_t taken = 0;
    for (const std::string& lemma : common_as[pos]) {
      if (taken == quota) break;
      if (!AllLetters(lemma) || lemma.size() < 3 || !wn.Lemmas[pos].count(lemma) ||
          used_bases.count(lemma))
        continue;
      const std::string form = Regular(lemma, suffix);
      if (!Searchable(form) || wn.ExceptionForms[pos].count(form) || wn.Lemmas[pos].count(form) ||
          !english.count(form))
        continue;
      const std::vector<std::string> bases = WordNetBaseForms(form, pos);
      if (std::find(bases.begin(), bases.end(), lemma) == bases.end()) continue;
      if (inflected.Add(form, std::string("regular ") + kPosNames[pos] + " -" + suffix + " of " + lemma)) {
        used_bases.insert(lemma);
        ++taken;
      }
    }
  };
  std::unordered_set<std::string> nouns_used, verbs_used, adjectives_used;
  regular(kNoun, "s", 70, nouns_used);
  regular(kVerb, "s", 36, verbs_used);
  regular(kVerb, "ed", 37, verbs_used);
  regular(kVerb, "ing", 37, verbs_used);
  regular(kAdj, "er", 35, adjectives_used);
  regular(kAdj, "est", 35, adjectives_used);
  if (inflected.Lines.size() != 500)
    throw std::runtime_error("only " + std::to_string(inflected.Lines.size()) +
                             " inflected forms qualify");

  // ---- phrases ----
  std::vector<std::string> phrases;
  for (const std::string& lemma : common) {
    if (phrases.size() == 300) break;
    if (lemma.find('_') == std::string::npos) continue;
    std::string typed = lemma;
    std::replace(typed.begin(), typed.end(), '_', ' ');
    if (Searchable(typed) && lemma_anywhere(lemma)) phrases.push_back(typed);
  }

  // ---- words that are not in the database ----
  std::vector<std::string> absent;
  std::unordered_set<std::string> seen;
  MadeUpWords made_up;
  for (int tries = 0; absent.size() < 200 && tries < 100000; ++tries) {
    const std::string w = made_up.Next();
    if (!seen.insert(w).second || !Searchable(w) || lemma_anywhere(w)) continue;
    bool known = false;
    for (int pos = kNoun; pos <= kAdv && !known; ++pos)
      known = wn.ExceptionForms[pos].count(w) > 0 || !WordNetBaseForms(w, pos).empty();
    if (known || db.Knows(w)) continue;
    absent.push_back(w);
  }

  const std::string made_by = "written by tavimor-bench-sample from WordNet's files in " + wordnet_dir;
  WriteSampleFile(out_dir + "/base.txt",
                  {"The 1000 most common single-word lemmas (tag counts of cntlist.rev).", made_by},
                  base);
  WriteSampleFile(out_dir + "/inflected.txt",
                  {"500 inflected forms of common lemmas: 250 irregular (" +
                       std::to_string(adverbs) +
                       " adverbs, all that adv.exc offers for common lemmas), 250 regular.",
                   "Regular forms are confirmed by WordNet's morphology and SCOWL's common words;",
                   "WordNet's morphology knows no regular adverb inflections.", made_by},
                  inflected.Lines);
  WriteSampleFile(out_dir + "/phrases.txt",
                  {"The 300 most common multi-word lemmas, typed with blanks.", made_by}, phrases);
  WriteSampleFile(out_dir + "/absent.txt",
                  {"200 made-up words that neither WordNet nor the Tavimor database knows.", made_by},
                  absent);
  std::cout << "tavimor-bench-sample: " << base.size() << " base forms, "
            << inflected.Lines.size() << " inflected forms, " << phrases.size() << " phrases, "
            << absent.size() << " absent words in " << out_dir << "\n";
  return base.size() == 1000 && phrases.size() == 300 && absent.size() == 200 ? 0 : 1;
}

}  // namespace
}  // namespace tavimor::bench

int main(int argc, char** argv) {
  std::string wordnet_dir = "/usr/share/wordnet", db_dir, out_dir = ".";
  std::vector<std::string> word_files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--words" && i + 1 < argc) {
      word_files.push_back(argv[++i]);
    } else if ((a == "--db" || a == "--wordnet" || a == "--out") && i + 1 < argc) {
      (a == "--db" ? db_dir : a == "--wordnet" ? wordnet_dir : out_dir) = argv[++i];
    } else {
      std::cerr << "Usage: tavimor-bench-sample --db DIR [--wordnet DIR] [--words FILE]... [--out DIR]\n";
      return 2;
    }
  }
  if (db_dir.empty()) {
    std::cerr << "tavimor-bench-sample: --db DIR (the database to check absent words) is required\n";
    return 2;
  }
  try {
    if (word_files.empty()) word_files = tavimor::mkdb::DefaultWordFiles();
    return tavimor::bench::Run(wordnet_dir, db_dir, out_dir, word_files);
  } catch (const std::exception& e) {
    std::cerr << "tavimor-bench-sample: " << e.what() << "\n";
    return 2;
  }
}
