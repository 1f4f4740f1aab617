// The writing side of the two file formats (format.h): the bytes of sense records, index
// entries and their items, buckets and the whole index file. The builder in tools/mkdb writes
// the real database with these functions, and the tests' fixture builder and the fuzzers write
// theirs with them too, so that every writer lays the bytes down alike (the fixtures add only
// their deliberate damage on top). The encoders check nothing beyond what is noted: the
// builder checks the format's limits before it encodes, and fixtures may write what no builder
// would.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/format.h"

namespace tavimor {

// ---- TAVIMOR.DAT ---------------------------------------------------------------------------

// One sense record: the (compressed) words, NUL, the link count, the links, the (compressed)
// definition and kDefinitionEnd.
std::string EncodeRecord(std::string_view words, std::span<const SenseLink> links,
                         std::string_view definition);

// ---- TAVIMOR.IDX ---------------------------------------------------------------------------

// Items of an entry body, appended to body. A sense item of part of speech pos (0..3) is its
// letter of kSingleSenseItems and the one offset, or its letter of kMultiSenseItems, the count
// byte and the offsets (24 bits each).
void AppendSenseItem(std::string& body, int pos, std::span<const std::uint32_t> offsets);
// An inflection item: kPluralItem, kVerbFormItem or kCompareItem, the base's text and NUL.
void AppendInflectionItem(std::string& body, char letter, std::string_view base);
// A direct entry's item: kDirectItem and the text.
void AppendDirectItem(std::string& body, std::string_view text);

// The bytes of key's entry: EntryHead(key) and body.
std::string EncodeEntry(std::string_view key, std::string_view body);
// Appends an entry's bytes to a bucket, after a kEntryEnd when the bucket holds one already.
void AppendEntry(std::string& bucket, std::string_view entry);

// What an index file holds: the buckets by number (kPrefixCount of them, empty ones
// included), the noun, verb and adjective lists and the stem list, as their bytes.
struct IndexContents {
  std::vector<std::string> Buckets = std::vector<std::string>(kPrefixCount);
  std::array<std::string, 3> Lists;
  std::string Stems;
};

// The layout of an index file that holds contents back to back: the buckets right after the
// prefix table, then the lists at their sizes. The data-file section starts are left 0.
DatabaseLayout PackedLayout(const IndexContents& contents);

// The bytes of TAVIMOR.IDX that hold contents in layout: the prefix table; zero bytes up to
// where the buckets must begin so that the last one ends at layout.ListStart; the buckets back
// to back; each list padded with zero bytes to its size in layout; and, with_trailer, the
// layout trailer recording layout. Throws std::length_error when contents do not fit layout.
std::string EncodeIndexFile(const IndexContents& contents, const DatabaseLayout& layout,
                            bool with_trailer);

}  // namespace tavimor
