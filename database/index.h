// TIndex: the in-memory face of TAVIMOR.IDX and the word lookup over it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "database/file_stream.h"
#include "database/format.h"
#include "morphology/inflection_kind.h"
#include "morphology/word_lists.h"

namespace tavimor {

// The senses of one part of speech found by a lookup.
struct PosSenses {
  static constexpr std::uint8_t kEmpty = 255;
  std::uint8_t SenseCount = kEmpty;      // 1..101, or kEmpty
  InflectionKind Inflection = Base;      // InflectionKind of the looked-up word
  std::string BaseKey;                   // key form of the headword (at most 50 characters)
  std::array<std::uint32_t, kMaxSenseCount> SenseOffsets{};

  bool Empty() const { return SenseCount == kEmpty; }
};

// Four slots: noun, verb, adjective, adverb.
struct LookupResult {
  std::array<PosSenses, kPosCount> Slots;
  // Every slot empty with kind Base, as the caller prepares it before each lookup.
  void Clear();
};

class TIndex {
 public:
  // Takes over the open stream on TAVIMOR.IDX, reads the prefix table and the word lists
  // (installing them as the library-wide lists), and releases the stream before it returns,
  // also when a read fails. Raises FormatError for a bad layout trailer or a short file.
  TIndex(std::string directory, std::unique_ptr<FileStream> stream);
  virtual ~TIndex();
  TIndex(const TIndex&) = delete;
  TIndex& operator=(const TIndex&) = delete;

  void OpenIndex();   // opens directory + separator + "TAVIMOR.IDX"; raises FileOpenError
  void CloseIndex();  // safe after a failed OpenIndex

  // word: the typed word followed by one extra character that the lookup drops.
  bool LookupWord(std::string_view word, LookupResult& result,
                  std::optional<std::string>& direct_text, bool use_morphology,
                  std::uint8_t& entry_inflection);

  const DatabaseLayout& Layout() const { return layout_; }
  const std::string& IndexDirectory() const { return directory_; }
  // Number of bucket reads from the file since construction (for tests and benchmarks).
  std::uint64_t BucketReads() const { return bucket_reads_; }

 private:
  // implementation detail owned by the database code
  struct Impl;
  std::string directory_;
  DatabaseLayout layout_ = kClassicLayout;
  std::string prefix_table_;
  std::unique_ptr<FileStream> stream_;
  std::string bucket_cache_;
  std::int64_t cached_bucket_start_ = -1;
  std::uint64_t bucket_reads_ = 0;
  std::shared_ptr<const WordLists> lists_;
};

}  // namespace tavimor
