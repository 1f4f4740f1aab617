/*
 * Builds the database's bytes in memory as strings, from single records and index items up to the
 * whole index file. On the index side, items are appended to a body, the body is joined to its
 * key's head, and the entries are gathered into buckets. A layout then fixes where buckets and
 * lists lie, and the final encoder writes to that layout or throws when the contents do not fit
 * it.
 */
#include "database/encoder.h"

#include <stdexcept>

#include "database/coding.h"
#include "database/index.h"

namespace tavimor {

std::string EncodeRecord(std::string_view words, std::span<const SenseLink> links,
                         std::string_view definition) {
  std::string out;
  out.reserve(words.size() + 2 + kLinkSize * links.size() + definition.size() + 1);
  out += words;
  out += '\0';
  // The count is one byte, so callers must keep to 255 links: 256 would be stored as 0 with the
  // links still following.
  out += static_cast<char>(links.size());
  for (const SenseLink& link : links) {
    std::uint8_t bytes[kLinkSize];
    EncodeLink(link, bytes);
    out.append(reinterpret_cast<const char*>(bytes), kLinkSize);
  }
  out += definition;
  out += static_cast<char>(kDefinitionEnd);
  return out;
}

void AppendSenseItem(std::string& body, int pos, std::span<const std::uint32_t> offsets) {
  // One offset needs no count byte and takes 4 bytes in all; two take 1 + 1 + 6 = 8. An empty span
  // takes the counted form with count 0.
  if (offsets.size() == 1) {
    body += kSingleSenseItems[pos];
  } else {
    body += kMultiSenseItems[pos];
    body += static_cast<char>(offsets.size());
  }
  for (const std::uint32_t offset : offsets) PutFixed24(body, offset);
}

void AppendInflectionItem(std::string& body, char letter, std::string_view base) {
  body += letter;
  body += base;
  body += '\0';
}

void AppendDirectItem(std::string& body, std::string_view text) {
  body += kDirectItem;
  // Nothing closes the text, unlike an inflection item's base, so an item appended after it would
  // run into it.
  body += text;
}

std::string EncodeEntry(std::string_view key, std::string_view body) {
  std::string out = EntryHead(key);
  out += body;
  return out;
}

void AppendEntry(std::string& bucket, std::string_view entry) {
  if (!bucket.empty()) bucket += static_cast<char>(kEntryEnd);
  bucket += entry;
}

namespace {

std::size_t BucketBytes(const IndexContents& contents) {
  std::size_t total = 0;
  for (const std::string& bucket : contents.Buckets) total += bucket.size();
  return total;
}

}  // namespace

DatabaseLayout PackedLayout(const IndexContents& contents) {
  DatabaseLayout layout;
  layout.ListStart = static_cast<std::uint32_t>(kPrefixTableSize + BucketBytes(contents));
  for (int i = 0; i < 3; ++i)
    layout.ListSizes[i] = static_cast<std::uint32_t>(contents.Lists[i].size());
  layout.StemListSize = static_cast<std::uint32_t>(contents.Stems.size());
  return layout;
}

std::string EncodeIndexFile(const IndexContents& contents, const DatabaseLayout& layout,
                            bool with_trailer) {
  if (contents.Buckets.size() != static_cast<std::size_t>(kPrefixCount))
    throw std::length_error("an index needs one bucket for each prefix");
  const std::size_t total = BucketBytes(contents);
  // Also keeps the unsigned subtraction below from wrapping, and leaves room for the prefix table
  // in the zero bytes.
  if (kPrefixTableSize + total > layout.ListStart)
    throw std::length_error("the buckets do not fit before the word lists");
  // The buckets end exactly where the lists begin, so the last bucket (which ends there)
  // holds only its own bytes; a layout with room to spare gets zero bytes before them.
  std::string out(layout.ListStart - total, '\0');
  out.reserve(layout.ListsEnd() + (with_trailer ? kTrailerSize : 0));
  for (int i = 0; i < kPrefixCount; ++i) {
    // Taken before the bucket is appended, so the size is the bucket's start. Buckets of 4, 0 and
    // 6 bytes from S get S, S + 4 and S + 4: an empty one shares its start with the next.
    EncodeFixed24(out.data() + kPrefixEntrySize * static_cast<std::size_t>(i),
                  static_cast<std::uint32_t>(out.size()));
    out += contents.Buckets[i];
  }
  auto put_list = [&](const std::string& list, std::uint32_t size) {
    if (list.size() > size) throw std::length_error("a word list does not fit its room");
    out += list;
    out.resize(out.size() + (size - list.size()), '\0');
  };
  for (int i = 0; i < 3; ++i) put_list(contents.Lists[i], layout.ListSizes[i]);
  put_list(contents.Stems, layout.StemListSize);
  if (with_trailer) {
    std::uint8_t trailer[kTrailerSize];
    EncodeTrailer(layout, trailer);
    out.append(reinterpret_cast<const char*>(trailer), kTrailerSize);
  }
  return out;
}

}  // namespace tavimor
