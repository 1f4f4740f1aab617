// TAVIMOR.DAT: the sense records, read one at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/file_stream.h"
#include "database/format.h"
#include "morphology/inflection_kind.h"

namespace tavimor {

// One sense in memory.
class TDatItem {
 public:
  TDatItem() = default;
  virtual ~TDatItem() = default;

  std::vector<std::string> Words;           // stored order, blanks restored
  std::uint16_t LinkCount = 0;
  std::vector<SenseLink> Links;             // LinkCount links
  std::string Gloss;                        // expanded definition, empty when none
  std::uint8_t KeyWordNumber = 0;           // 1-based number of the looked-up word; 0 none
  std::uint8_t PosIndex = 0;
  InflectionKind Inflection = Base;
  std::array<bool, kRelationCount> HasRelation{};
  std::uint8_t FilterPos = 0;

  // Stores count links decoded from 7 * count bytes at source.
  void SetLinks(std::uint8_t count, const std::uint8_t* source);
  // Sets HasRelation[r] for every link that belongs to the whole sense or to KeyWordNumber.
  void SetLinksFrom();
};

// The related-sense note of the relation view.
class TRelSynDat {
 public:
  std::uint8_t TargetWord = 0;
  std::uint32_t TargetOffset = 0;
};

class TDictData {
 public:
  // Opens the data file exclusively; raises FileOpenError.
  explicit TDictData(const std::string& path);
  explicit TDictData(std::unique_ptr<FileStream> stream);  // tests
  virtual ~TDictData() = default;

  // The record at an absolute position (section start + SenseOffset). Raises FormatError for a
  // position at or past the end, a record without its closing 0xFF, or texts that expand past
  // 1600 characters; StreamReadError for a short read.
  std::unique_ptr<TDatItem> ReadItem(std::uint64_t position);

  std::int64_t FileSize() const { return file_size_; }
  // Number of records read since construction (tests and benchmarks). A record is read once,
  // in one file read, or two for a record longer than the usual.
  std::uint64_t RecordReads() const { return record_reads_; }

 private:
  std::int64_t file_size_ = 0;
  std::uint64_t record_reads_ = 0;
  std::unique_ptr<FileStream> stream_;
};

// Code of the first of RelationCaptions[0..11] equal to caption; -1 when none is.
int RelationFromCaption(std::string_view caption);

}  // namespace tavimor
