// fuzz_data: the bytes of TAVIMOR.DAT from the input, records read at positions from the input,
// and arbitrary texts expanded.
//
// Chunks (see chunks.h):
//   'D'  bytes appended to the data file
//   'R'  a record appended to the data file; its start is read
//   'Q'  positions to read: 32-bit numbers, each taken mod (file size + 8), so that positions
//        at and past the end come up too
//   'E'  a text to expand
//   'K'  key-word numbers to flag the links of every record read with
// An input without D and R chunks is itself the data file, read at 0 and after every 0xFF.
// The whole input is always expanded as a text as well.
//
// Every record read, and every refusal, is compared with a reading of the record as the format
// defines it, and every expansion with the code table.
//
// ReadItem may refuse a damaged record (FormatError, StreamReadError); anything else escaping,
// a sanitizer report, or a record or text that breaks its bounds is a finding.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/dict_data.h"
#include "database/errors.h"
#include "database/file_stream.h"
#include "database/format.h"
#include "database/text_expansion.h"
#include "fuzz/chunks.h"
#include "morphology/sense_label.h"

namespace tavimor::fuzz {
namespace {

// The expansion as the format defines it: each byte up to the first NUL by the code table.
std::string ReferenceExpansion(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\0') break;
    out += CodeText(static_cast<std::uint8_t>(c));
  }
  return out;
}

void CheckExpansion(std::string_view text) {
  const std::string out = ExpandText(text);
  const std::size_t nul = text.find('\0');
  const std::string_view used = text.substr(0, nul);
  const std::string reference = ReferenceExpansion(text);
  if (out != reference) Fail("ExpandText differs from the code table", text);
  if (ExpandedLength(text) != reference.size()) Fail("ExpandedLength differs from the expansion", text);
  // Into a buffer, with the mappings that ReadItem uses (from the second character on).
  std::vector<char> buffer(kMaxExpansion * used.size() + kExpansionSlack);
  for (const TextKind kind : {TextKind::Plain, TextKind::Definition, TextKind::Words}) {
    std::string mapped = reference;
    for (std::size_t i = 1; i < mapped.size(); ++i) {
      if (kind == TextKind::Words && mapped[i] == ' ')
        mapped[i] = '\0';
      else if (kind != TextKind::Plain && mapped[i] == '_')
        mapped[i] = ' ';
    }
    const std::size_t n = ExpandTextTo(text, buffer.data(), kind);
    if (std::string_view(buffer.data(), n) != mapped) Fail("ExpandTextTo differs from the expansion", text);
  }
  if (out.find('\0') != std::string::npos) Fail("an expanded text holds a NUL", text);
  if (out.size() > 10 * used.size()) Fail("a text expands to more than 10 bytes a byte", text);
  // The expansion is context-free: byte by byte it gives the same text.
  std::string pieces;
  for (char c : used) pieces += ExpandText(std::string_view(&c, 1));
  if (pieces != out) Fail("the expansion depends on neighbouring bytes", text);
}

// A sense record as the format defines it, read from the file's bytes at position; nullopt
// where the reader refuses it (no NUL after the words within the bytes read, links or the
// definition's 0xFF past them, a text that expands past 1600 characters).
struct Reference {
  std::vector<std::string> Words;
  std::vector<SenseLink> Links;
  std::string Gloss;
};
std::optional<Reference> ReferenceRecord(const std::string& file, std::uint64_t position) {
  if (position >= file.size()) return std::nullopt;
  const std::string record = file.substr(position, kMaxRecordSize);
  const std::size_t words_end = record.find('\0');
  if (words_end == std::string::npos || words_end + 1 >= record.size()) return std::nullopt;
  std::string words = ReferenceExpansion(record.substr(0, words_end));
  if (words.size() > kMaxRecordSize) return std::nullopt;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i] == ' ')
      words[i] = '\0';
    else if (words[i] == '_')
      words[i] = ' ';
  }
  Reference r;
  for (std::size_t begin = 0; begin < words.size();) {
    std::size_t stop = words.find('\0', begin);
    if (stop == std::string::npos) stop = words.size();
    r.Words.push_back(words.substr(begin, stop - begin));
    begin = stop + 1;
  }
  const auto count = static_cast<std::uint8_t>(record[words_end + 1]);
  const std::size_t links_at = words_end + 2;
  if (links_at + kLinkSize * count > record.size()) return std::nullopt;
  for (std::size_t i = 0; i < count; ++i)
    r.Links.push_back(DecodeLink(reinterpret_cast<const std::uint8_t*>(record.data()) + links_at + kLinkSize * i));
  const std::size_t gloss_at = links_at + kLinkSize * count;
  const std::size_t gloss_end = record.find('\xFF', gloss_at);
  if (gloss_end == std::string::npos) return std::nullopt;
  r.Gloss = ReferenceExpansion(record.substr(gloss_at, gloss_end - gloss_at));
  if (r.Gloss.size() > kMaxRecordSize) return std::nullopt;
  for (std::size_t i = 1; i < r.Gloss.size(); ++i)
    if (r.Gloss[i] == '_') r.Gloss[i] = ' ';
  return r;
}

bool SameLinks(const std::vector<SenseLink>& a, const std::vector<SenseLink>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].Relation != b[i].Relation || a[i].TargetOffset != b[i].TargetOffset ||
        a[i].TargetPos != b[i].TargetPos || a[i].SourceWord != b[i].SourceWord ||
        a[i].TargetWord != b[i].TargetWord)
      return false;
  return true;
}

void CheckItem(TDatItem& item, const std::vector<std::uint8_t>& key_numbers) {
  if (item.LinkCount != item.Links.size()) Fail("LinkCount differs from the links held");
  std::size_t words = 0;
  for (const std::string_view w : item.Words) {
    if (w.find('\0') != std::string::npos) Fail("a word holds a NUL", w);
    words += w.size() + 1;
  }
  if (words > kMaxRecordSize + 1) Fail("the words pass 1600 characters");
  if (item.Gloss.size() > kMaxRecordSize) Fail("the gloss passes 1600 characters", item.Gloss);
  if (item.Gloss.find('\0') != std::string::npos) Fail("the gloss holds a NUL", item.Gloss);

  for (std::uint8_t number : key_numbers) {
    item.HasRelation.fill(false);
    item.KeyWordNumber = number;
    item.SetLinksFrom();
    std::uint32_t expected = 0;
    for (int r = 0; r < kRelationCount; ++r) {
      bool flagged = false;
      for (const SenseLink& link : item.Links)
        flagged = flagged || (link.Relation == r &&
                              (link.SourceWord == 0 || link.SourceWord == number));
      if (item.HasRelation[r] != flagged) Fail("SetLinksFrom flags the wrong relations");
      if (flagged) expected |= std::uint32_t{1} << r;
    }
    if (item.RelationMask() != expected) Fail("RelationMask differs from the flags");
  }
  for (const std::string_view w : item.Words) {
    const int code = RelationFromCaption(w);
    if (code != -1 && (code < 0 || code >= kRelationCount || RelationCaptions[code] != w))
      Fail("RelationFromCaption names the wrong caption", w);
  }
  if (!item.Words.empty()) {
    const std::string label = ChooseSenseLabel(item.Words, item.Words.back());
    if (std::find(item.Words.begin(), item.Words.end(), label) == item.Words.end())
      Fail("the sense label is none of the sense's words", label);
  }
}

}  // namespace
}  // namespace tavimor::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavimor;
  using namespace tavimor::fuzz;
  const std::string whole(reinterpret_cast<const char*>(data), size);
  CheckExpansion(whole);

  std::string file;
  bool built = false;
  std::vector<std::uint64_t> positions;
  std::vector<std::uint32_t> wanted;
  std::vector<std::uint8_t> key_numbers = {0, 1, 2};
  for (const Chunk& c : ParseChunks(data, size)) {
    switch (c.Tag) {
      case 'D':
        built = true;
        file += c.Bytes;
        break;
      case 'R':
        built = true;
        positions.push_back(file.size());
        file += c.Bytes;
        break;
      case 'Q':
        for (std::size_t i = 0; i < c.Bytes.size(); i += 4) wanted.push_back(Get32(c.Bytes, i));
        break;
      case 'E':
        CheckExpansion(c.Bytes);
        break;
      case 'K':
        for (char k : c.Bytes) key_numbers.push_back(static_cast<std::uint8_t>(k));
        break;
      default:
        break;
    }
  }
  if (!built) {
    file = whole;
    positions.push_back(0);
    for (std::size_t i = 0; i + 1 < file.size() && positions.size() < 64; ++i)
      if (file[i] == '\xFF') positions.push_back(i + 1);
  }
  for (std::uint32_t w : wanted) positions.push_back(w % (file.size() + 8));
  if (positions.size() > 256) positions.resize(256);
  if (key_numbers.size() > 8) key_numbers.resize(8);

  TDictData reader(FileStream::FromBytes(file));
  for (std::uint64_t position : positions) {
    const std::optional<Reference> expected = ReferenceRecord(file, position);
    std::unique_ptr<TDatItem> item;
    try {
      item = reader.ReadItem(position);
    } catch (const FormatError&) {
    } catch (const StreamReadError&) {
    }
    if (expected.has_value() != (item != nullptr))
      Fail(expected ? "a well-formed record was refused" : "a damaged record was read");
    if (!item) continue;
    if (WordStrings(*item) != expected->Words) Fail("a record's words differ from the format's");
    if (!SameLinks(item->Links.Decoded(), expected->Links)) Fail("a record's links differ from the format's");
    if (item->Gloss != expected->Gloss) Fail("a record's gloss differs from the format's", item->Gloss);
    CheckItem(*item, key_numbers);
  }
  return 0;
}
