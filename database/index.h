// TIndex: the in-memory face of TAVIMOR.IDX and the word lookup over it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/file_stream.h"
#include "database/format.h"
#include "morphology/base_candidates.h"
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
  // When the word's own senses fill the slot in place of those of another word it is a form of
  // (bore, a form of bear: the entry's own item after its inflection item): that word's key
  // form, how the looked-up word relates to it, and its first sense, so that the window can
  // name it as that sense spells it. Empty FormOfKey: the slot replaced no such word.
  std::string FormOfKey;
  InflectionKind FormOfInflection = Base;
  std::uint32_t FormOfFirstSense = 0;

  bool Empty() const { return SenseCount == kEmpty; }
  bool IsAlsoAForm() const { return !FormOfKey.empty(); }
  // Keeps the senses, forgets the other word: a lookup that reaches this slot from another
  // word (bored from bore) shows bore's senses, and bored is no form of bear.
  void ForgetFormOf() {
    FormOfKey.clear();
    FormOfInflection = Base;
    FormOfFirstSense = 0;
  }
};

// Four slots: noun, verb, adjective, adverb.
struct LookupResult {
  std::array<PosSenses, kPosCount> Slots;
  // Every slot empty with kind Base, as the caller prepares it before each lookup.
  void Clear();
};

// The first position at which pattern occurs in bucket, comparing at the positions 0 to
// bucket length - pattern length in this order; npos when there is none, and always when the
// bucket is not longer than the pattern or the pattern shorter than two bytes. The lookup
// searches a bucket for 0xFF followed by an entry head with it.
std::size_t FindInBucket(std::string_view bucket, std::string_view pattern);

// FindInBucket for patterns that begin with the same two bytes, looked for one after another
// in the same bucket: the places at which those two bytes occur are remembered as far as the
// bucket has been scanned, so that a later pattern is compared at them first and the bucket
// scanned on only past them. Each Find gives what FindInBucket gives. The lookups of one
// search look for a word and its base-form candidates, mostly in the same bucket and with
// heads that begin alike (walked, walke, walk): each part of the bucket is scanned once.
class PairPlaces {
 public:
  PairPlaces(char first, char second) { Reset(first, second); }
  // Forgets the places: for the two bytes given, in a bucket that may be another.
  void Reset(char first, char second) {
    first_ = first;
    second_ = second;
    count_ = next_ = 0;
    full_ = false;
  }
  bool IsFor(char first, char second) const { return first == first_ && second == second_; }
  // FindInBucket(bucket, pattern) for a pattern that begins with this object's two bytes, in
  // the bucket that every Find of this object is given (at most kMaxBucketSize bytes).
  std::size_t Find(std::string_view bucket, std::string_view pattern);

 private:
  static constexpr std::size_t kMaxPlaces = 64;
  char first_ = 0, second_ = 0;
  // Ascending, the first count_ set (a bucket's offsets fit); the rest is never read.
  std::array<std::uint16_t, kMaxPlaces> places_;
  std::size_t count_ = 0;
  // Every place before next_ is in places_; once places_ is full, later places are scanned
  // for on every Find.
  std::size_t next_ = 0;
  bool full_ = false;
};

// The head that the entry of key begins with: the compressed tail of the key (its characters
// from the fourth on, lower-cased; none for a key of two or three) and kTailEnd.
std::string EntryHead(std::string_view key);
// Where the lookup finds the entry of key in bucket: the offset of its head, or npos. The entry
// of a two- or three-letter key is looked for only at the start of the bucket; a longer key's
// at the start, then after the first 0xFF that is followed by its head (the first match wins,
// also a false one inside another entry's offsets, which the builder avoids).
std::size_t FindIndexEntry(std::string_view bucket, std::string_view key);

class TIndex {
 public:
  // Takes over the open stream on TAVIMOR.IDX, reads the prefix table and the word lists
  // (installing them as the library-wide lists), and releases the stream before it returns,
  // also when a read fails. Raises FormatError for a bad layout trailer or a short file.
  TIndex(std::string directory, std::unique_ptr<FileStream> stream);
  virtual ~TIndex();
  TIndex(const TIndex&) = delete;
  TIndex& operator=(const TIndex&) = delete;

  // Opens directory + separator + kIndexFileName; raises FileOpenError. When the file is no
  // longer the one this index was loaded from (the database was rebuilt and replaced), its
  // table and lists are loaded anew first; FormatError or StreamReadError if that fails, and
  // the index stays as it was.
  void OpenIndex();
  void CloseIndex();  // safe after a failed OpenIndex

  // Looks a word up and fills the slots of result that its entry, its inflection items or
  // (with use_morphology) the base-form fallback concern; other slots keep what the caller put
  // there. word is the typed word followed by one extra character that the lookup drops (the
  // window appends a blank). direct_text receives the definitions of a direct entry;
  // entry_inflection how the word relates to that entry's headword when a base-form candidate
  // reached it. Requires an open search (OpenIndex). Returns whether the word was found.
  // A damaged index gives "not found" for the parts it damages, never a read outside the file.
  bool LookupWord(std::string_view word, LookupResult& result,
                  std::optional<std::string>& direct_text, bool use_morphology,
                  std::uint8_t& entry_inflection);

  // Starts a search over a stream that is already open (tests, fuzzing): the same state as
  // after OpenIndex, with an empty bucket cache.
  void OpenIndexFrom(std::unique_ptr<FileStream> stream);
  bool IsOpen() const { return stream_ != nullptr; }

  const DatabaseLayout& Layout() const { return layout_; }
  const std::string& IndexDirectory() const { return directory_; }
  // Number of bucket reads from the file since construction (for tests and benchmarks).
  std::uint64_t BucketReads() const { return bucket_reads_; }

 private:
  struct Search;  // the state that one top-level lookup shares with its recursive calls
  // Room for a bucket's bytes, kept from search to search; during a search it may hold one of
  // the buckets of its cache. A lookup that reads the bytes holds the slot, which keeps them
  // while it does, also when the cache has let the bucket go meanwhile.
  struct BucketSlot {
    std::unique_ptr<char[]> Bytes;
    std::uint32_t Room = 0;  // the bytes of Bytes
    std::uint32_t Start = 0;
    std::uint32_t Length = 0;  // at most Room
    bool Cached = false;       // a bucket of the open search's cache
    int Holders = 0;           // lookups reading its bytes now
    std::string_view View() const { return {Bytes.get(), Length}; }
  };

  bool Lookup(std::string_view word, LookupResult& result,
              std::optional<std::string>& direct_text, bool use_morphology,
              std::uint8_t& entry_inflection, Search& search);
  // word: the looked-up word as it came (its letters in either case).
  void ReadItems(std::string_view bucket, std::size_t body, std::string_view key,
                 std::string_view word, LookupResult& result,
                 std::optional<std::string>& direct_text, std::uint8_t& entry_inflection,
                 Search& search, bool& found);
  void Fallback(std::string_view key, std::string_view working_word, LookupResult& result,
                std::optional<std::string>& direct_text, std::uint8_t& entry_inflection,
                Search& search, bool& found);
  // The places of bucket (at start in the file) for pattern's first two bytes, kept for the
  // lookups of the current LookupWord; nullptr when there is no room for them.
  PairPlaces* PlacesFor(std::uint32_t start, std::string_view bucket, std::string_view pattern);
  // The bucket's bytes from the cache of this search, or read from the file into it.
  BucketSlot& FetchBucket(std::uint32_t start, std::uint32_t length);
  // The bucket read from the file into the cache (FetchBucket, when the cache does not hold it).
  BucketSlot& ReadBucket(std::uint32_t start, std::uint32_t length);
  // The prefix table and the word lists, from the mapped file or read from the stream.
  void LoadMapped(std::unique_ptr<MappedFile> mapped, bool sorted);
  void LoadRead(FileStream& in, bool sorted);
  // Reads the layout, the prefix table and the word lists from in, and installs the lists; on
  // a failure nothing changes.
  void Load(FileStream& in);
  std::uint32_t PrefixEntry(int bucket) const;
  LookupResult& ItemResult(std::size_t depth);
  const std::string& IndexPath() const { return index_path_; }

  std::string directory_;
  std::string index_path_;  // made once: every search opens it
  std::optional<FileIdentity> identity_;     // of the TAVIMOR.IDX the tables came from
  DatabaseLayout layout_ = kClassicLayout;
  std::string_view prefix_table_;            // kPrefixTableSize bytes, in storage_
  std::shared_ptr<const void> storage_;      // the mapped file, or the table read from it
  std::unique_ptr<FileStream> stream_;       // open between OpenIndex and CloseIndex only
  // Every slot made so far (a deque: a slot stays where it is while others are added).
  std::deque<BucketSlot> slots_;
  // The slots of the buckets read during the open search, the oldest first.
  std::vector<BucketSlot*> bucket_cache_;
  std::uint64_t bucket_reads_ = 0;
  // What the lookups of the current LookupWord found in the buckets they scanned, each for
  // the first two bytes of the patterns it was scanned for (a search scans one to three).
  struct ScannedBucket {
    std::uint32_t Start = 0, Length = 0;
    PairPlaces Places{'\0', '\0'};
  };
  std::array<ScannedBucket, 4> scanned_;
  std::size_t scanned_count_ = 0;
  // The base-form candidates of the fallback's stage, in room that the searches before made.
  CandidateList candidates_;
  // What the lookup of the base that an inflection item names finds, one result for each
  // place on the chain of items being followed (offsets past a slot's count are never read);
  // made when a chain first reaches that place (ItemResult).
  std::vector<LookupResult> item_results_;
  // The fallback's temporary (Fallback), kept from search to search for its room; made when a
  // fallback first has candidates.
  std::unique_ptr<LookupResult> fallback_result_;
  std::string last_candidate_;  // the fallback's candidate looked up last (Fallback)
  std::shared_ptr<const WordLists> lists_;   // the lists this index loaded and installed
};

}  // namespace tavimor
