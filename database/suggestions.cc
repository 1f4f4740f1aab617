#include "database/suggestions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>

#include "database/coding.h"
#include "database/dict_data.h"
#include "database/errors.h"
#include "database/file_stream.h"
#include "database/format.h"
#include "database/ranks.h"
#include "database/text_expansion.h"
#include "morphology/base_candidates.h"
#include "morphology/inflection.h"
#include "morphology/word_key.h"

namespace tavimor {

namespace {

// Keys are at most kMaxKeyLength characters; the typed word is compared up to this length.
constexpr std::size_t kMaxCompared = 64;

bool IsVowel(char c) {
  return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U' || c == 'Y';
}

// A letter doubled in one text and single in the other: the cheapest insertion or deletion.
constexpr int kDoubledLetterCost = kEditCost / 2;

// The cost of writing c (the word's character at i) where the typed word lacks it: cheaper
// when the word doubles the letter before.
int InsertCost(std::string_view word, std::size_t i) {
  return i > 0 && word[i] == word[i - 1] ? kDoubledLetterCost : kEditCost;
}
int DeleteCost(std::string_view typed, std::size_t j) {
  return j > 0 && typed[j] == typed[j - 1] ? kDoubledLetterCost : kEditCost;
}
constexpr int kTransposeCost = kEditCost - 1;

// The rows of the distance table for a word read character by character against one typed
// key: row i holds the costs of the word's first i characters against every prefix of the
// typed key. Rows are kept for every depth so that words that share a beginning (a bucket's
// three letters) share its rows.
//
// Only the cells that can stay within limit are computed: every step off the diagonal is an
// insertion or a deletion, which costs at least kDoubledLetterCost, so a cell more than
// limit / kDoubledLetterCost columns off its row's diagonal costs more than limit. Each row
// computes the band of columns within that of its diagonal and marks the columns just outside
// it kFar, where the next rows read them; a cell within the band that is within limit comes
// out exact, and one above limit comes out above it, which is all that the search asks.
class DistanceRows {
 public:
  DistanceRows(std::string_view typed, int limit)
      : typed_(typed.substr(0, kMaxCompared)),
        band_(static_cast<std::size_t>(std::max(limit, 0)) / kDoubledLetterCost) {
    const std::size_t m = typed_.size();
    rows_[0][0] = 0;
    for (std::size_t j = 1; j <= m; ++j) {
      delete_cost_[j] = DeleteCost(typed_, j - 1);
      vowel_[j] = IsVowel(typed_[j - 1]);
      rows_[0][j] = rows_[0][j - 1] + delete_cost_[j];
    }
  }

  // Sets the word's character at depth (from 0) and computes its row; returns the smallest
  // cost of the row's band, which is above limit when no longer word on this beginning can
  // come within it.
  int Push(std::size_t depth, char c) {
    word_[depth] = c;
    const std::size_t m = typed_.size();
    const std::size_t i = depth + 1;  // the row
    const int insert = InsertCost(std::string_view(word_.data(), i), depth);
    const bool c_vowel = IsVowel(c);
    const int* up = rows_[depth].data();
    int* row = rows_[i].data();
    const std::size_t first = i > band_ ? i - band_ : 0;
    const std::size_t last = std::min(m, i + band_);
    int best = kFar;
    std::size_t j = first;
    if (j == 0) {
      row[0] = up[0] + insert;
      best = row[0];
      j = 1;
    } else {
      row[j - 1] = kFar;
    }
    for (; j <= last; ++j) {
      const char t = typed_[j - 1];
      int cost = std::min(up[j] + insert, row[j - 1] + delete_cost_[j]);
      // A vowel for another vowel costs less than any other substitution.
      const int substitute = c == t ? 0 : (c_vowel && vowel_[j] ? kEditCost - 1 : kEditCost);
      cost = std::min(cost, up[j - 1] + substitute);
      if (depth >= 1 && j >= 2 && c == typed_[j - 2] && word_[depth - 1] == t && c != t) {
        cost = std::min(cost, rows_[depth - 1][j - 2] + kTransposeCost);
      }
      row[j] = cost;
      best = std::min(best, cost);
    }
    if (last < m) row[last + 1] = kFar;
    return best;
  }
  // The cost of the word of length depth against the whole typed key (above limit when the
  // two lengths lie too far apart for the band).
  int Total(std::size_t depth) const {
    const std::size_t m = typed_.size();
    if ((depth > m ? depth - m : m - depth) > band_) return kFar;
    return rows_[depth][m];
  }

 private:
  // Above any limit, and far enough below the largest int that adding a few costs stays so.
  static constexpr int kFar = 1 << 20;

  std::string_view typed_;
  std::size_t band_;  // how many columns off the diagonal a cell within limit may lie
  std::array<char, kMaxCompared + 1> word_{};
  std::array<int, kMaxCompared + 1> delete_cost_{};  // of the typed key's character j - 1
  std::array<bool, kMaxCompared + 1> vowel_{};        // whether that character is a vowel
  std::array<std::array<int, kMaxCompared + 1>, kMaxCompared + 2> rows_{};
};

std::uint32_t Get24(const std::string& bytes, std::size_t at) {
  return DecodeFixed24(bytes.data() + at);
}

// The position after the body of the entry that begins at p (past its closing 0xFF), or the
// bucket's end. A damaged item ends the bucket: nothing after it can be told apart safely.
std::size_t SkipBody(std::string_view bucket, std::size_t p) {
  const std::size_t length = bucket.size();
  auto byte_at = [&](std::size_t i) -> std::uint8_t {
    return i < length ? static_cast<std::uint8_t>(bucket[i]) : 0;
  };
  for (;;) {
    if (p >= length) return length;
    const char letter = bucket[p];
    if (kSingleSenseItems.find(letter) != std::string_view::npos) {
      p += 4;
    } else if (kMultiSenseItems.find(letter) != std::string_view::npos) {
      const unsigned count = byte_at(p + 1);
      if (count == 0 || count > kMaxSenseCount) return length;
      p += 2 + 3 * std::size_t{count};
    } else if (letter == kPluralItem || letter == kVerbFormItem || letter == kCompareItem) {
      const std::size_t nul = bucket.find('\0', p + 1);
      if (nul == std::string_view::npos) return length;
      p = nul + 1;
    } else if (letter == kDirectItem) {
      const std::size_t end = bucket.find(static_cast<char>(kEntryEnd), p + 1);
      return end == std::string_view::npos ? length : end + 1;
    } else {
      return length;
    }
    if (p >= length) return length;
    if (byte_at(p) == kEntryEnd) return p + 1;
  }
}

// How much a step of rank weighs against a quarter edit in the order of suggestions: a very
// common word (rank 90) may be about an edit and a half further than a rare one.
constexpr int kCostWeight = 40;
constexpr int kRankWeight = 3;

}  // namespace

int SpellingDistance(std::string_view typed, std::string_view word, int limit) {
  DistanceRows rows(typed, limit);
  const std::size_t n = std::min(word.size(), kMaxCompared);
  for (std::size_t i = 0; i < n; ++i) {
    if (rows.Push(i, word[i]) > limit) return limit + 1;
  }
  return std::min(rows.Total(n), limit + 1);
}

namespace {

// The keys of every bucket of the index, in key order, as a rank file (every rank 0).
std::string KeysOfIndex(TIndex& index, const std::string& index_path) {
  const std::unique_ptr<FileStream> file = FileStream::OpenRead(index_path);
  const std::uint64_t list_start = std::min<std::uint64_t>(index.Layout().ListStart, file->Size());
  std::string table(kPrefixTableSize, '\0');
  file->Seek(0);
  file->ReadExact(table.data(), table.size());
  std::string area;
  if (list_start > kPrefixTableSize) {
    area.resize(static_cast<std::size_t>(list_start - kPrefixTableSize));
    file->ReadExact(area.data(), area.size());
  }
  RankFileEncoder records;
  std::array<char, kMaxExpansion * 64 + kExpansionSlack> tail{};
  std::vector<std::string> keys;
  for (int b = 0; b < kPrefixCount; ++b) {
    // Bucket b runs from its entry to the next one (the last to the lists); a bucket that the
    // lookup treats as empty is passed over here too.
    const std::uint64_t begin = Get24(table, kPrefixEntrySize * static_cast<std::size_t>(b));
    const std::uint64_t end = b + 1 < kPrefixCount
                                  ? Get24(table, kPrefixEntrySize * static_cast<std::size_t>(b + 1))
                                  : list_start;
    if (begin < kPrefixTableSize || end <= begin || end > list_start || end - begin > kMaxBucketSize)
      continue;
    const std::string_view bucket(area.data() + (begin - kPrefixTableSize), end - begin);
    const char prefix[3] = {static_cast<char>('A' + b / (26 * 27)),
                            static_cast<char>('A' + (b / 27) % 26), static_cast<char>('@' + b % 27)};
    const std::size_t prefix_length = prefix[2] == '@' ? 2 : 3;
    keys.clear();
    std::size_t p = 0;
    while (p < bucket.size()) {
      const std::size_t blank = bucket.find(static_cast<char>(kTailEnd), p);
      if (blank == std::string_view::npos) break;
      if (blank == p) {
        // Only the first entry may be the two- or three-letter key itself.
        if (p == 0) keys.emplace_back(prefix, prefix_length);
      } else if (blank - p <= 64) {
        const std::size_t n = ExpandTextTo(bucket.substr(p, blank - p), tail.data());
        std::string key(prefix, prefix_length);
        for (std::size_t i = 0; i < n; ++i) {
          const char c = tail[i];
          key += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        if (key.size() <= kMaxKeyLength) keys.push_back(std::move(key));
      }
      p = SkipBody(bucket, blank + 1);
    }
    // Buckets come in key order; the keys within one are put in order here (a key that comes
    // twice is kept once).
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys) records.Add(key, 0);
  }
  return records.Bytes();
}

}  // namespace

Speller::Speller(TIndex& index, const std::string& index_path, const std::string& data_path,
                 const std::string& rank_path)
    : index_(index), data_path_(data_path), rank_path_(rank_path) {
  if (!UseRankFile(rank_path)) {
    made_ = KeysOfIndex(index, index_path);
    RankFileBody(made_, records_);
  }
}

Speller::~Speller() = default;

bool Speller::UseRankFile(const std::string& path) {
  std::string read;
  std::string_view bytes;
  try {
    const std::unique_ptr<FileStream> file = FileStream::OpenRead(path);
    mapping_ = file->Map();
    if (mapping_) {
      mapping_->Seal();
      bytes = std::string_view(mapping_->Data(), static_cast<std::size_t>(mapping_->Size()));
    } else {
      read.resize(static_cast<std::size_t>(file->Size()));
      file->ReadExact(read.data(), read.size());
      bytes = read;
    }
  } catch (const std::exception&) {
    mapping_.reset();
    return false;
  }
  // The keys as they lie in the file: nothing to do before the first search.
  if (RankFileBody(bytes, records_) && records_.Count > 0) {
    if (!mapping_) {
      made_ = std::move(read);
      RankFileBody(made_, records_);
    }
    return true;
  }
  records_ = {};
  // An older database's text file: its lines made into records once.
  bool text = false;
  made_ = RankFileFromText(bytes, text);
  const bool any_lines = bytes.size() > kTextRankFileHeader.size();
  mapping_.reset();
  if (!text || !any_lines) {
    made_.clear();
    return false;
  }
  RankFileBody(made_, records_);
  return true;
}

std::vector<Speller::Candidate> Speller::NearKeys(std::string_view key, int limit) const {
  const Question question{key, limit};
  return std::move(NearKeysOfEach(std::span<const Question>(&question, 1))[0]);
}

std::vector<std::vector<Speller::Candidate>> Speller::NearKeysOfEach(
    std::span<const Question> questions) const {
  std::vector<std::vector<Candidate>> found(questions.size());
  // What the walk keeps of each question: its rows, how many of the key before's first
  // characters they were computed for, and a beginning of that key already too far.
  struct Walk {
    DistanceRows Rows;
    int Limit;
    std::size_t Valid = 0;
    std::size_t Dead = std::string::npos;
    std::vector<Candidate>* Found;
  };
  std::vector<Walk> walks;
  walks.reserve(questions.size());
  for (std::size_t q = 0; q < questions.size(); ++q) {
    const Question& question = questions[q];
    if (question.Key.empty() || question.Key.size() > kMaxCompared) continue;
    walks.push_back({DistanceRows(question.Key, question.Limit), question.Limit, 0,
                     std::string::npos, &found[q]});
  }
  if (walks.empty()) return found;
  std::array<char, kMaxKeyLength> word{};  // the key being read
  std::size_t length = 0;  // of the key before
  std::size_t tail_at = 0;  // where the tail of key i begins
  RankRecord record;
  const RankRecords& records = records_;
  auto damaged = [this, &records](std::size_t i) {
    return FormatError("The rank file " + rank_path_ + " is damaged at byte " +
                       std::to_string(records.HeadOffset(i)));
  };
  // The first walk checks every key; once one has gone through them all, the later walks pass
  // over keys without checking them again.
  const bool checked = records_checked_;
  // Where every question found the key before too far: the keys after it that begin like it up
  // to there are passed over, as far from each question as that beginning.
  std::size_t dead = std::string::npos;
  for (std::size_t i = 0; i < records.Count; ++i) {
    if (dead != std::string::npos) {
      // Every key that begins like the key that went too far.
      if (checked) {
        i = SkipCheckedRankRecords(records, i, dead, tail_at);
      } else {
        bool bad = false;
        i = SkipRankRecords(records, i, dead, tail_at, length, bad);
        if (bad) throw damaged(i);
      }
      if (i == records.Count) break;
    }
    // (A checked walk does not follow the lengths of the keys it passes over.)
    const std::size_t next =
        ReadRankRecord(records, i, tail_at, checked ? kMaxKeyLength : length, record);
    if (next == 0) throw damaged(i);
    tail_at = next;
    length = record.Shared + record.Tail.size();
    std::copy(record.Tail.begin(), record.Tail.end(), word.begin() + record.Shared);
    bool every_dead = true;
    std::size_t keep = 0;
    for (Walk& w : walks) {
      // A question that found a beginning this key keeps too far passes over it.
      if (w.Dead != std::string::npos && record.Shared >= w.Dead) {
        keep = std::max(keep, w.Dead);
        continue;
      }
      std::size_t depth = std::min(record.Shared, w.Valid);
      w.Dead = std::string::npos;
      for (; depth < length; ++depth) {
        if (w.Rows.Push(depth, word[depth]) > w.Limit) {
          w.Dead = depth + 1;
          break;
        }
      }
      w.Valid = w.Dead == std::string::npos ? length : w.Dead;
      if (w.Dead == std::string::npos) {
        every_dead = false;
        if (w.Rows.Total(length) <= w.Limit) {
          w.Found->push_back(
              {std::string(word.data(), length), w.Rows.Total(length), record.Rank()});
        }
      } else {
        keep = std::max(keep, w.Dead);
      }
    }
    dead = every_dead ? keep : std::string::npos;
  }
  records_checked_ = true;
  return found;
}

std::string Speller::Spelling(const std::string& key, int pos) {
  struct Close {
    TIndex& index;
    ~Close() { index.CloseIndex(); }
  } close{index_};
  index_.OpenIndex();
  LookupResult result;
  result.Clear();
  std::optional<std::string> direct;
  std::uint8_t inflection = 0;
  if (!index_.LookupWord(key + " ", result, direct, false, inflection)) return "";
  if (direct) {
    if (pos >= 0) return "";
    const char c = direct->empty() ? 'x' : (*direct)[0];
    if (c >= 'A' && c <= 'Z') return direct->substr(1, direct->find(';') - 1);
    return AsciiLower(key);
  }
  // The spelling of the first sense of the part of speech asked for, or of any: a spelling
  // in lower case wins over a name (weird over Weird).
  std::unique_ptr<TDictData> data;
  std::string spelling;
  for (int p = pos < 0 ? 0 : pos; p < (pos < 0 ? kPosCount : pos + 1); ++p) {
    const PosSenses& slot = result.Slots[static_cast<std::size_t>(p)];
    if (slot.Empty()) continue;
    // An inflected form with an entry of its own (mice): shown as it is, never inflected.
    if (slot.BaseKey != key) return pos < 0 ? AsciiLower(key) : "";
    if (!data) data = std::make_unique<TDictData>(data_path_);
    const auto record = data->ReadItem(
        std::uint64_t{index_.Layout().PosSectionStart[static_cast<std::size_t>(p)]} +
        slot.SenseOffsets[0]);
    for (const std::string_view word : record->Words) {
      if (!HasKey(word, key)) continue;
      if (spelling.empty()) spelling = word;
      if (word == AsciiLower(word)) return std::string(word);
      break;
    }
  }
  return spelling;
}

std::vector<std::string> Speller::Suggest(std::string_view typed, std::size_t count) {
  const std::string key = WordKey(typed);
  if (!IsSearchableKey(key)) return {};
  // The word as typed, and its possible base forms with the inflection that leads there: a
  // suggestion for a base is shown in the typed inflection.
  struct Form {
    std::string Key;
    int Pos = -1;  // -1: the typed word itself
    InflectionKind Kind = Base;
  };
  std::vector<Form> forms = {{key, -1, Base}};
  const std::string lower = AsciiLower(typed);
  auto add = [&](const CandidateList& list, int pos, InflectionKind kind) {
    for (const std::string& base : list) {
      if (base.size() >= 3 && base != key && IsSearchableKey(base)) {
        forms.push_back({base, pos, kind});
      }
    }
  };
  {
    CandidateList list;
    NounBaseCandidates(key, list);
    add(list, 0, Plural);
  }
  {
    CandidateList list;
    InflectionKind kind = Base;
    VerbBaseCandidates(lower, list, kind);
    add(list, 1, kind);
  }
  {
    CandidateList list;
    InflectionKind kind = Base;
    AdjectiveBaseCandidates(lower, list, kind);
    add(list, 2, kind);
  }

  // One typo in a short word, two in a longer one.
  const int limit = key.size() <= 4 ? kEditCost : 2 * kEditCost;
  struct Scored {
    int Score;
    std::string Key;
    std::size_t Form;
  };
  // A base form made by cutting an ending is searched for one slip only: it is short, and
  // there are several. All are searched in one walk through the keys.
  std::vector<Question> questions;
  questions.reserve(forms.size());
  for (std::size_t f = 0; f < forms.size(); ++f)
    questions.push_back({forms[f].Key, f == 0 ? limit : std::min(limit, kEditCost)});
  std::vector<std::vector<Candidate>> near = NearKeysOfEach(questions);
  std::vector<Scored> scored;
  for (std::size_t f = 0; f < forms.size(); ++f) {
    for (Candidate& c : near[f]) {
      if (c.Key == forms[f].Key) continue;
      scored.push_back({c.Cost * kCostWeight - c.Rank * kRankWeight, std::move(c.Key), f});
    }
  }
  std::sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
    return a.Score != b.Score ? a.Score < b.Score : a.Key < b.Key;
  });

  std::vector<std::string> words;
  std::vector<std::string> keys;  // of the words, to show each once
  const std::size_t tries = std::min(scored.size(), count * 8);
  for (std::size_t i = 0; i < tries && words.size() < count; ++i) {
    const Form& form = forms[scored[i].Form];
    std::string word = Spelling(scored[i].Key, form.Pos);
    if (word.empty()) continue;
    switch (form.Kind) {
      case Base: break;
      case Plural: word = PluralForm(word); break;
      case Comparative:
      case Superlative: word = ComparisonForm(word, form.Kind); break;
      default: word = VerbForm(word, form.Kind); break;
    }
    if (word.empty()) continue;
    const std::string word_key = WordKey(word);
    if (word_key == key || std::find(keys.begin(), keys.end(), word_key) != keys.end()) continue;
    keys.push_back(word_key);
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace tavimor
