/*
 * Parses a Windows Help file held as one string, looks up topics by hash and replaces the context
 * map inside that string. The constructor checks the header and walks the directory B-tree, which
 * fills files_ and entries_ in step; lookups by name then go through files_. Reads use a
 * bounds-checked reader that throws HelpFileError. SetContextMap changes bytes_ and then brings
 * the directory value, the header's file size and the files_ record into line with it. Views
 * handed out earlier point into bytes_ and must not be used after that call.
 */
#include "tools/helpmap/help_file.h"

#include <cstring>

#include "database/coding.h"
#include "tools/helpmap/help_format.h"

namespace tavimor::helpmap {

namespace {

// Little-endian numbers at a position of a byte range; a read past its end is a damaged file.
class ByteReader {
 public:
  // Keeps only a view and a pointer, so both the bytes and the text naming them in errors must
  // outlive the reader.
  ByteReader(std::string_view data, const char* what) : data_(data), what_(what) {}

  std::uint32_t U32(std::size_t at) const {
    Need(at, 4);
    return DecodeFixed32(data_.data() + at);
  }
  std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  std::uint16_t U16(std::size_t at) const {
    Need(at, 2);
    return DecodeFixed16(data_.data() + at);
  }
  std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint8_t U8(std::size_t at) const {
    Need(at, 1);
    return Byte(at);
  }
  // The NUL-terminated text at a position.
  std::string_view Text(std::size_t at) const {
    Need(at, 1);
    const std::size_t end = data_.find('\0', at);
    if (end == std::string_view::npos) Fail("a name runs past the end");
    return data_.substr(at, end - at);
  }
  std::string_view Range(std::size_t at, std::size_t size) const {
    Need(at, size);
    return data_.substr(at, size);
  }
  [[noreturn]] void Fail(const std::string& why) const {
    throw HelpFileError(std::string(what_) + ": " + why);
  }

 private:
  std::uint8_t Byte(std::size_t at) const { return static_cast<std::uint8_t>(data_[at]); }
  void Need(std::size_t at, std::size_t size) const {
    // Compares by subtraction because at + size could wrap around. With 10 bytes, a read of 4 at 8
    // fails since 4 > 2; the first test keeps the subtraction from going below zero.
    if (at > data_.size() || size > data_.size() - at) Fail("damaged (a read past its end)");
  }

  std::string_view data_;
  const char* what_;
};

}  // namespace

std::uint32_t TopicHash(std::string_view name) {
  if (name.empty()) throw HelpFileError("an empty topic name");
  std::uint32_t hash = 0;
  for (char c : name) {
    const int value = TopicCharValue(c);
    if (value < 0)
      throw HelpFileError("topic name '" + std::string(name) +
                          "': only letters, digits, '.' and '_' may be used");
    // Unsigned arithmetic, so a long name wraps modulo 2^32 instead of overflowing.
    hash = hash * kHashFactor + static_cast<std::uint32_t>(value);
  }
  return hash;
}

HelpFile::HelpFile(std::string bytes) : bytes_(std::move(bytes)) {
  const ByteReader file(bytes_, "help file");
  // The length is tested first, so a file too short for a header is reported as no help file and
  // not as a damaged one.
  if (bytes_.size() < kHelpFileHeaderSize || file.U32(kHeaderMagicAt) != kHelpFileMagic)
    file.Fail("not a Windows Help file (no help file header)");
  if (file.U32(kHeaderFileSizeAt) != bytes_.size())
    file.Fail("the header's file size is not the file's size (cut short?)");
  ReadDirectory();
}

HelpFile::InternalFile HelpFile::ReadInternalFile(const std::string& name,
                                                  std::uint32_t offset) const {
  const ByteReader file(bytes_, "help file");
  InternalFile f;
  f.Name = name;
  f.Offset = offset;
  f.Reserved = file.U32(offset + kInternalReservedAt);
  f.Used = file.U32(offset + kInternalUsedAt);
  f.Flags = file.U8(offset + kInternalFlagsAt);
  // The sums are taken in 64 bits: a Used near 2^32 plus the header would wrap to a small number
  // and pass. Data relies on this check when it cuts its range out of bytes_.
  if (f.Reserved < std::uint64_t{f.Used} + kInternalHeaderSize ||
      std::uint64_t{offset} + f.Reserved > bytes_.size())
    file.Fail("internal file " + name + " does not fit its room or the file");
  return f;
}

template <typename Visit>
void HelpFile::ForEachLeaf(std::string_view tree, const char* what, Visit visit) const {
  const ByteReader t(tree, what);
  if (t.U16(kBTreeMagicAt) != kBTreeMagic) t.Fail("not a B-tree");
  const std::size_t page_size = t.U16(kBTreePageSizeAt);
  const int pages = t.I16(kBTreePageCountAt);
  const int levels = t.I16(kBTreeLevelsAt);
  std::int16_t page = t.I16(kBTreeRootPageAt);
  // Since levels cannot exceed pages, the descent below takes fewer steps than there are pages,
  // even in a damaged tree.
  if (page_size < kLeafPageHeaderSize || pages < 1 || levels < 1 || levels > pages)
    t.Fail("a B-tree header out of range");
  auto page_at = [&](std::int16_t n) {
    if (n < 0 || n >= pages) t.Fail("a page number out of range");
    return kBTreeHeaderSize + static_cast<std::size_t>(n) * page_size;
  };
  auto page_bytes = [&](std::int16_t n) { return t.Range(page_at(n), page_size); };
  // Down the first children to the first leaf, then along the leaves.
  for (int level = 1; level < levels; ++level)
    page = ByteReader(page_bytes(page), what).I16(kIndexFirstChildAt);
  for (int seen = 0; page != kNoPage; ++seen) {
    // A sound chain visits a page at most once, so with 3 pages a fourth round proves a loop.
    if (seen >= pages) t.Fail("the leaf pages form a loop");
    const std::string_view bytes = page_bytes(page);
    const ByteReader p(bytes, what);
    const int count = p.I16(kPageEntryCountAt);
    if (count < 0) t.Fail("a negative entry count");
    // The visitor's reader covers this page alone, so a wrong entry count fails at the page's end
    // instead of running into the next page.
    visit(p, count, page_at(page));
    page = p.I16(kLeafNextAt);
  }
}

void HelpFile::ReadDirectory() {
  const ByteReader file(bytes_, "help file");
  const std::uint32_t at = file.U32(kHeaderDirectoryAt);
  const InternalFile directory = ReadInternalFile("directory", at);
  const std::size_t tree_at = at + kInternalHeaderSize;
  ForEachLeaf(std::string_view(bytes_).substr(tree_at, directory.Used), "help file directory",
              [&](const ByteReader& page, int count, std::size_t page_in_tree) {
                // Turns a position in the tree into one in bytes_, which SetContextMap needs to
                // patch the entry. With the tree at 1000, the page at 50 in it and the value at 20
                // in the page, ValueAt is 1070.
                const std::size_t page_at = tree_at + page_in_tree;
                std::size_t pos = kLeafPageHeaderSize;
                for (int i = 0; i < count; ++i) {
                  const std::string name(page.Text(pos));
                  // Steps over the name and its NUL: a three-letter name at 8 has its offset at
                  // 12, and the next entry starts at 16.
                  pos += name.size() + 1;
                  const std::uint32_t offset = page.U32(pos);
                  // Checks each listed file's header at once, so one bad entry makes the
                  // constructor throw. The two push_back calls must stay paired, as SetContextMap
                  // uses one index for both vectors.
                  files_.push_back(ReadInternalFile(name, offset));
                  entries_.push_back({page_at + pos});
                  pos += 4;
                }
              });
}

// Returns a copy, which keeps the old offset and sizes after SetContextMap. The first of equal
// names wins.
std::optional<HelpFile::InternalFile> HelpFile::Find(std::string_view name) const {
  for (const InternalFile& f : files_)
    if (f.Name == name) return f;
  return std::nullopt;
}

std::string_view HelpFile::Data(std::string_view name) const {
  const std::optional<InternalFile> f = Find(name);
  if (!f) throw HelpFileError("help file: no internal file " + std::string(name));
  return std::string_view(bytes_).substr(f->Offset + kInternalHeaderSize, f->Used);
}

std::optional<std::int32_t> HelpFile::TopicOffset(std::string_view topic_name) const {
  const std::uint32_t hash = TopicHash(topic_name);
  std::optional<std::int32_t> found;
  // Scans the leaves from the first instead of descending by key, so it does not depend on the
  // order of the hashes. Once found is set, later pages are still walked but their entries are
  // skipped.
  ForEachLeaf(Data(kContextFileName), "help file |CONTEXT", [&](const ByteReader& page, int count, std::size_t) {
    for (int i = 0; i < count && !found; ++i) {
      const std::size_t at = kLeafPageHeaderSize + static_cast<std::size_t>(i) * kContextEntrySize;
      // Only hashes are compared, so two names with the same hash get the same topic offset.
      if (page.U32(at) == hash) found = page.I32(at + 4);
    }
  });
  return found;
}

std::vector<ContextMapEntry> HelpFile::ContextMap() const {
  const ByteReader map(Data(kContextMapFileName), "help file |CTXOMAP");
  const std::size_t count = map.U16(0);
  std::vector<ContextMapEntry> entries;
  // A count larger than the data holds ends in HelpFileError from the reader; bytes after the
  // counted entries are ignored.
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kContextMapCountSize + i * kContextMapEntrySize;
    entries.push_back({map.U32(at), map.I32(at + 4)});
  }
  return entries;
}

void HelpFile::SetContextMap(const std::vector<ContextMapEntry>& entries) {
  // The map stores its count in 16 bits. This test and the search below come before any change, so
  // either failure leaves the object as it was.
  if (entries.size() > 0xFFFF) throw HelpFileError("more than 65535 context numbers");
  std::size_t index = 0;
  while (index < files_.size() && files_[index].Name != kContextMapFileName) ++index;
  if (index == files_.size())
    throw HelpFileError("help file: no internal file " + std::string(kContextMapFileName));
  // A reference, so the assignments at the end update the record in files_ itself.
  InternalFile& map = files_[index];

  std::string body;
  PutFixed16(body, static_cast<std::uint16_t>(entries.size()));
  for (const ContextMapEntry& e : entries) {
    PutFixed32(body, e.Number);
    PutFixed32(body, static_cast<std::uint32_t>(e.TopicOffset));
  }
  // The body is 2 bytes for the count and 8 for each entry, so three entries take 26 bytes plus
  // the header.
  const std::uint32_t needed = static_cast<std::uint32_t>(kInternalHeaderSize + body.size());

  // Where the new map goes: its own room, the end of the file if it lies there already, or
  // appended after everything else.
  std::uint32_t at = map.Offset;
  std::uint32_t reserved = map.Reserved;
  // As the last thing in the file, the old map can be cut off and the file may grow or shrink to
  // fit the new one exactly.
  if (std::uint64_t{map.Offset} + map.Reserved == bytes_.size()) {
    bytes_.resize(map.Offset);
    reserved = needed;
  } else if (needed > map.Reserved) {
    // The old room stays in the file, but the directory no longer points to it.
    at = static_cast<std::uint32_t>(bytes_.size());
    reserved = needed;
  }
  std::string file_header;
  PutFixed32(file_header, reserved);
  PutFixed32(file_header, static_cast<std::uint32_t>(body.size()));
  file_header.push_back(static_cast<char>(map.Flags));
  std::string content = file_header + body;
  // Zeros fill the room left over, so no old entries remain there and the replace below swaps
  // equal lengths without shifting what follows.
  content.resize(reserved, '\0');
  if (at + std::size_t{reserved} > bytes_.size()) bytes_.resize(at + std::size_t{reserved});
  bytes_.replace(at, reserved, content);

  // Bytes outside the map's room have not moved, so ValueAt still marks the directory value.
  EncodeFixed32(bytes_.data() + entries_[index].ValueAt, at);
  // The constructor refuses a file whose header size differs from its length, so this must follow
  // the last resize.
  EncodeFixed32(bytes_.data() + kHeaderFileSizeAt, static_cast<std::uint32_t>(bytes_.size()));
  // Without these updates, ContextMap and a second SetContextMap would work from the old place and
  // sizes.
  map.Offset = at;
  map.Reserved = reserved;
  map.Used = static_cast<std::uint32_t>(body.size());
}

std::vector<ContextMapEntry> ResolveContexts(const HelpFile& file,
                                             const std::vector<NumberedTopic>& topics) {
  std::vector<ContextMapEntry> entries;
  // Order and repeated numbers are kept as given. One unknown topic throws before any result is
  // returned, so a caller gets a full list or none.
  for (const NumberedTopic& t : topics) {
    const std::optional<std::int32_t> offset = file.TopicOffset(t.Topic);
    if (!offset) throw HelpFileError("the help file has no topic named '" + t.Topic + "'");
    entries.push_back({t.Number, *offset});
  }
  return entries;
}

std::optional<NumberedTopic> ParseNumberedTopic(std::string_view text) {
  const std::size_t eq = text.find('=');
  // At most nine digits are allowed, so the number stays within 999999999 and fits 32 bits. "=x",
  // "5=" and "5" give none.
  if (eq == 0 || eq == std::string_view::npos || eq > 9 || eq + 1 == text.size())
    return std::nullopt;
  std::uint64_t number = 0;
  for (char c : text.substr(0, eq)) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // The first '=' splits the text: "12=intro" gives 12 and "intro", while "5=a=b" gives the topic
  // "a=b". The topic's characters are not checked here but in TopicHash.
  return NumberedTopic{static_cast<std::uint32_t>(number), std::string(text.substr(eq + 1))};
}

}  // namespace tavimor::helpmap
