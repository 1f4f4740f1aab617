// A small database builder for tests: describe a few index entries, sense records and word
// lists, and get TAVIMOR.IDX and TAVIMOR.DAT written into a temporary directory.
//
//   tavimor::fixture::FixtureDb db;
//   const auto cat = db.AddRecord(0, {{"cat", "true cat"}, {}, "feline mammal"});
//   db.AddEntry("CAT", fixture::Senses('n', {cat}));       // one noun sense
//   db.AddEntry("LEAVES", fixture::Plural("LEAF") + fixture::VerbForm("LEAVE"));
//   db.AddIrregular(tavimor::IrregularList::Verb, "RUN", "RAN");
//   fixture::TempDir dir;
//   db.WriteTo(dir.Path());
//   auto index = fixture::LoadIndex(dir.Path());           // as start-up constructs it
//
// Entries go into the bucket of their key's first three letters, the entry of a two- or
// three-letter key first, the others in the order added; entries are separated by 0xFF and
// the last entry of a bucket ends at the bucket's end. Records are appended to the section of
// their part of speech; AddRecord returns the record's SenseOffset. By default the index ends
// with a layout trailer that records where everything lies; LayoutMode::kClassic pads both
// files to the built-in classic layout instead (about 1.8 MB and 5 MB).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/encoder.h"
#include "database/format.h"
#include "database/index.h"
#include "morphology/word_lists.h"

namespace tavimor::fixture {

// Body items of an index entry.
// Senses of part of speech pos ('n', 'v', 'a' or 'r'): "N" + offset for one sense,
// "n" + count + offsets for several.
std::string Senses(char pos, const std::vector<std::uint32_t>& offsets);
std::string Plural(std::string_view base);    // "O" + base + NUL
std::string VerbForm(std::string_view base);  // "W" + base + NUL
std::string Compared(std::string_view base);  // "B" + base + NUL
std::string Direct(std::string_view text);    // "D" + text (class letter first)
std::string Offset24(std::uint32_t offset);   // three bytes, little-endian

// A sense record. Words are joined by blanks, blanks inside a word become underscores.
struct Record {
  std::vector<std::string> Words;
  std::vector<SenseLink> Links;
  std::string Gloss;
  // true: texts compressed with the key compressor; false: stored plain (bytes 32..122
  // stand for themselves).
  bool Compressed = true;
};
// The bytes of a record: words, NUL, link count, links, definition, 0xFF.
std::string EncodeRecord(const Record& record);

enum class LayoutMode { kTrailer, kClassic };

class FixtureDb {
 public:
  // TAVIMOR.DAT. pos is the part of speech 0..3; the result is the record's SenseOffset.
  std::uint32_t AddRecord(int pos, const Record& record);
  std::uint32_t AddRawRecord(int pos, std::string_view bytes);

  // TAVIMOR.IDX. key is made into its key form; body is the raw body bytes (items above).
  void AddEntry(std::string_view key, std::string_view body);
  // The raw bytes of one whole bucket ("CAT", or "OX" for the two-letter bucket), in place of
  // any entries added for it.
  void SetBucket(std::string_view prefix, std::string_view bytes);
  // Entries in key order: an index with a layout trailer searches its lists by key.
  void AddIrregular(IrregularList list, std::string_view key, std::string_view value);
  void SetListBytes(IrregularList list, std::string_view bytes);  // raw list bytes
  void AddStem(std::string_view stem);                            // appends stem + ";"
  void SetStemBytes(std::string_view bytes);
  void SetLayoutMode(LayoutMode mode) { mode_ = mode; }

  std::string BucketBytes(std::string_view prefix) const;
  std::string IndexBytes() const;
  std::string DataBytes() const;
  DatabaseLayout Layout() const;  // the layout both files follow
  // Writes TAVIMOR.IDX and TAVIMOR.DAT into directory.
  void WriteTo(const std::string& directory) const;

 private:
  std::string BucketBytesOf(int number) const;
  IndexContents Contents() const;

  struct Entry {
    std::string Key;
    std::string Body;
  };
  std::map<int, std::vector<Entry>> entries_;  // by bucket number
  std::map<int, std::string> raw_buckets_;
  std::array<std::string, 3> lists_;
  std::string stems_;
  std::array<std::string, kPosCount> sections_;
  LayoutMode mode_ = LayoutMode::kTrailer;
};

// Bucket number of a prefix as BucketBytes and SetBucket name it ("CAT", "OX").
int PrefixBucket(std::string_view prefix);
// Overwrites prefix-table entry bucket in the bytes of an index (tests of damaged tables).
void SetPrefixEntry(std::string& index_bytes, int bucket, std::uint32_t offset);

// A fresh directory under the system's temporary directory, removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const;  // Path() + separator + name

 private:
  std::string path_;
};

void WriteFileBytes(const std::string& path, std::string_view bytes);
std::string ReadFileBytes(const std::string& path);

// A TIndex over directory/TAVIMOR.IDX, constructed as start-up does it.
std::unique_ptr<TIndex> LoadIndex(const std::string& directory);

// What one lookup answered.
struct LookupOutcome {
  bool found = false;
  LookupResult result;
  std::optional<std::string> direct;
  std::uint8_t entry_inflection = 0;
};
// The window's call on an open search: the typed word with a blank appended, a cleared result,
// and an EntryInflection primed with 99 so that a test sees whether the lookup reset it.
LookupOutcome LookUp(TIndex& index, std::string_view typed, bool use_morphology = true);

}  // namespace tavimor::fixture
