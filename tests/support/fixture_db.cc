/*
 * Builds the index file and the data file in memory from small pieces, writes them out, and opens
 * and queries an index made that way. FixtureDb gathers buckets, word lists, stems and data
 * sections as plain byte strings; nothing is laid out until the bytes are asked for, when Contents
 * and Layout derive everything afresh. IndexBytes and DataBytes take their positions from the same
 * Layout, which keeps the two files in step. Add everything before WriteTo, since later additions
 * do not reach files already written.
 */
#include "tests/support/fixture_db.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "database/coding.h"
#include "database/encoder.h"
#include "database/file_stream.h"
#include "database/key_compression.h"
#include "morphology/word_key.h"

namespace tavimor::fixture {

namespace {

std::string Item(char letter, std::string_view base) {
  std::string out;
  AppendInflectionItem(out, letter, base);
  return out;
}

std::string Encode(std::string_view text, bool compressed) {
  return compressed ? CompressKey(text) : std::string(text);
}

}  // namespace

std::string Offset24(std::uint32_t offset) {
  std::string out;
  PutFixed24(out, offset);
  return out;
}

// The letter's position in kMultiSenseItems is the slot number given to AppendSenseItem, so the
// order of that constant matters here. An empty list is refused along with unknown letters and
// lists over 255.
std::string Senses(char pos, const std::vector<std::uint32_t>& offsets) {
  const std::size_t slot = kMultiSenseItems.find(pos);
  if (slot == std::string_view::npos || offsets.empty() || offsets.size() > 255)
    throw std::invalid_argument("fixture: Senses needs 'n', 'v', 'a' or 'r' and 1..255 offsets");
  std::string out;
  AppendSenseItem(out, static_cast<int>(slot), offsets);
  return out;
}

std::string Plural(std::string_view base) { return Item(kPluralItem, base); }
std::string VerbForm(std::string_view base) { return Item(kVerbFormItem, base); }
std::string Compared(std::string_view base) { return Item(kCompareItem, base); }
std::string Direct(std::string_view text) {
  std::string out;
  AppendDirectItem(out, text);
  return out;
}

std::string EncodeRecord(const Record& record) {
  std::string words;
  for (std::size_t i = 0; i < record.Words.size(); ++i) {
    if (i > 0) words += ' ';
    // Blanks within a word are replaced before the text is compressed, because a blank is what
    // separates words: {"cat", "true cat"} becomes "cat true_cat".
    for (char c : record.Words[i]) words += c == ' ' ? '_' : c;
  }
  return tavimor::EncodeRecord(Encode(words, record.Compressed), record.Links,
                               Encode(record.Gloss, record.Compressed));
}

std::uint32_t FixtureDb::AddRecord(int pos, const Record& record) {
  return AddRawRecord(pos, EncodeRecord(record));
}

// The offset is the section's size before the append, so it counts from the start of the section
// and not of the file: after a first record of 20 bytes at 0, the second gets 20. A pos outside
// the array makes at() throw.
std::uint32_t FixtureDb::AddRawRecord(int pos, std::string_view bytes) {
  std::string& section = sections_.at(pos);
  const auto offset = static_cast<std::uint32_t>(section.size());
  section += bytes;
  return offset;
}

// A two-letter prefix gets '@' as its third character; letters after the third are ignored.
int PrefixBucket(std::string_view prefix) {
  if (prefix.size() < 2) throw std::invalid_argument("fixture: a prefix has 2 or 3 letters");
  return BucketNumber(prefix[0], prefix[1], prefix.size() > 2 ? prefix[2] : '@');
}

void FixtureDb::AddEntry(std::string_view key_text, std::string_view body) {
  const std::string key = WordKey(key_text);
  if (key.size() < 2) throw std::invalid_argument("fixture: a key has at least 2 letters");
  auto& bucket = entries_[PrefixBucket(key.substr(0, 3))];
  Entry entry{key, std::string(body)};
  // Two- and three-letter keys are looked for only at the start of their bucket.
  if (key.size() <= 3)
    bucket.insert(bucket.begin(), std::move(entry));
  else
    bucket.push_back(std::move(entry));
}

// Raw bytes win in BucketBytesOf whichever was set first, even when they are empty.
void FixtureDb::SetBucket(std::string_view prefix, std::string_view bytes) {
  raw_buckets_[PrefixBucket(prefix)] = std::string(bytes);
}

void FixtureDb::AddIrregular(IrregularList list, std::string_view key, std::string_view value) {
  std::string& text = lists_[static_cast<int>(list)];
  text += key;
  text += '\t';
  text += value;
  text += ';';
}

// Replaces what AddIrregular gathered so far; a later AddIrregular appends to these bytes.
void FixtureDb::SetListBytes(IrregularList list, std::string_view bytes) {
  lists_[static_cast<int>(list)] = std::string(bytes);
}

void FixtureDb::AddStem(std::string_view stem) {
  stems_ += stem;
  stems_ += ';';
}

void FixtureDb::SetStemBytes(std::string_view bytes) { stems_ = std::string(bytes); }

std::string FixtureDb::BucketBytes(std::string_view prefix) const {
  return BucketBytesOf(PrefixBucket(prefix));
}

std::string FixtureDb::BucketBytesOf(int number) const {
  if (auto raw = raw_buckets_.find(number); raw != raw_buckets_.end()) return raw->second;
  std::string out;
  auto it = entries_.find(number);
  if (it == entries_.end()) return out;
  for (const Entry& entry : it->second) AppendEntry(out, EncodeEntry(entry.Key, entry.Body));
  return out;
}

IndexContents FixtureDb::Contents() const {
  IndexContents contents;
  for (int i = 0; i < kPrefixCount; ++i) contents.Buckets[i] = BucketBytesOf(i);
  contents.Lists = lists_;
  contents.Stems = stems_;
  return contents;
}

// Sections are packed back to back in trailer mode: sizes 10, 0, 5 and 7 give starts 0, 10, 10 and
// 15, so an empty section shares its start with the next. The classic layout ignores the contents.
DatabaseLayout FixtureDb::Layout() const {
  if (mode_ == LayoutMode::kClassic) return kClassicLayout;
  DatabaseLayout layout = PackedLayout(Contents());
  std::uint32_t at = 0;
  for (int pos = 0; pos < kPosCount; ++pos) {
    layout.PosSectionStart[pos] = at;
    at += static_cast<std::uint32_t>(sections_[pos].size());
  }
  return layout;
}

std::string FixtureDb::IndexBytes() const {
  return EncodeIndexFile(Contents(), Layout(), mode_ == LayoutMode::kTrailer);
}

std::string FixtureDb::DataBytes() const {
  const DatabaseLayout layout = Layout();
  std::string out;
  for (int pos = 0; pos < kPosCount; ++pos) {
    // This must come before the resize, which would otherwise cut off the end of the previous
    // section when it runs past the fixed start. In trailer mode the size equals the start here,
    // so no padding is added.
    if (out.size() > layout.PosSectionStart[pos])
      throw std::length_error("fixture: a data section does not fit the classic layout");
    out.resize(layout.PosSectionStart[pos], '\0');
    out += sections_[pos];
  }
  return out;
}

void FixtureDb::WriteTo(const std::string& directory) const {
  WriteFileBytes(directory + kPathSeparator + kIndexFileName, IndexBytes());
  WriteFileBytes(directory + kPathSeparator + kDataFileName, DataBytes());
}

void SetPrefixEntry(std::string& index_bytes, int bucket, std::uint32_t offset) {
  const std::string bytes = Offset24(offset);
  // The table begins at byte 0 of the index, so an entry's position is its bucket number times the
  // entry size. The string must already hold a built index: replace throws when the position lies
  // past the end.
  index_bytes.replace(kPrefixEntrySize * static_cast<std::size_t>(bucket), kPrefixEntrySize,
                      bytes);
}

TempDir::TempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "tavimor-fixture-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("fixture: cannot create a temporary directory");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(std::string_view name) const {
  return path_ + kPathSeparator + std::string(name);
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("fixture: cannot write " + path);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("fixture: cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::unique_ptr<TIndex> LoadIndex(const std::string& directory) {
  return std::make_unique<TIndex>(
      directory, FileStream::OpenRead(directory + kPathSeparator + kIndexFileName));
}

LookupOutcome LookUp(TIndex& index, std::string_view typed, bool use_morphology) {
  LookupOutcome out;
  out.result.Clear();
  out.entry_inflection = 99;
  out.found = index.LookupWord(std::string(typed) + " ", out.result, out.direct, use_morphology,
                               out.entry_inflection);
  return out;
}

}  // namespace tavimor::fixture
