// The on-disk format of TAVIMOR.IDX and TAVIMOR.DAT: every constant, code table and record
// layout that the readers in this directory and the builder in tools/mkdb share. Nothing here
// reads or writes a file; docs/FORMAT.md describes the same bytes in prose.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "database/coding.h"
#include "morphology/word_key.h"  // kMaxKeyLength, IsKeyLetter

namespace tavimor {

// The files of a database, fixed names in its directory.
inline constexpr const char* kIndexFileName = "TAVIMOR.IDX";
inline constexpr const char* kDataFileName = "TAVIMOR.DAT";
// How common the words are, for spelling suggestions (database/ranks.h); the lookup never
// reads it.
inline constexpr const char* kRankFileName = "TAVIMOR.RNK";

// ---------------------------------------------------------------------------------------------
// Parts of speech, in the order used everywhere (index slots, data sections, buttons, menus).
// ---------------------------------------------------------------------------------------------
inline constexpr int kPosCount = 4;
inline constexpr std::string_view kPosLetters = "nvar";  // letters of SenseLink::TargetPos
// Their names in lower case, as options, output for programs and reports name them.
inline constexpr std::array<const char*, kPosCount> kPosWords = {"noun", "verb", "adjective",
                                                                 "adverb"};

// ---------------------------------------------------------------------------------------------
// TAVIMOR.IDX
// ---------------------------------------------------------------------------------------------
inline constexpr int kPrefixCount = 18252;                     // 26 * 26 * 27 buckets
inline constexpr std::size_t kPrefixEntrySize = 3;             // unsigned 24-bit offsets
inline constexpr std::size_t kPrefixTableSize = kPrefixCount * kPrefixEntrySize;  // 54756
inline constexpr std::size_t kMaxBucketSize = 65535;           // entry search counts in 16 bits
inline constexpr int kMaxSenseCount = 101;                     // SenseOffsets slots per part
inline constexpr std::uint8_t kEntryEnd = 0xFF;                // closes an index entry
inline constexpr std::uint8_t kTailEnd = ' ';                  // closes an entry head

// Item letters of an index entry body.
inline constexpr char kDirectItem = 'D';
inline constexpr char kPluralItem = 'O';      // plural of a noun
inline constexpr char kVerbFormItem = 'W';    // inflected form of a verb
inline constexpr char kCompareItem = 'B';     // comparative or superlative of an adjective
// The longest chain of O, W and B items (form -> base -> its base ...) that readers follow.
inline constexpr int kMaxInflectionChain = 8;
inline constexpr std::string_view kSingleSenseItems = "NVAR";  // one SenseOffset follows
inline constexpr std::string_view kMultiSenseItems = "nvar";   // count byte, then offsets

// Bucket number of a key's first three characters (c3 is '@' for a two-letter key). Bucket i
// runs from prefix-table entry i up to entry i + 1; the last bucket (ZZZ) has no following
// entry and ends where the word lists begin (DatabaseLayout::ListStart).
constexpr int BucketNumber(char c1, char c2, char c3) {
  return ((c1 - 'A') * 26 + (c2 - 'A')) * 27 + (c3 - '@');
}
// Whether key has a bucket: at least two characters, the first three of them letters A to Z.
constexpr bool HasBucket(std::string_view key) {
  if (key.size() < 2) return false;
  for (std::size_t i = 0; i < key.size() && i < 3; ++i)
    if (!IsKeyLetter(key[i])) return false;
  return true;
}
// The bucket of a key that has one (HasBucket).
constexpr int BucketOfKey(std::string_view key) {
  return BucketNumber(key[0], key[1], key.size() > 2 ? key[2] : '@');
}

// Where the four word lists at the tail of the index lie, and where the four sections of the
// data file begin. One particular set of files uses the classic values; a database built by
// tools/mkdb records its own values in a trailer at the very end of TAVIMOR.IDX.
struct DatabaseLayout {
  std::uint32_t ListStart = 0;                 // file offset of the noun list
  std::array<std::uint32_t, 3> ListSizes{};    // noun, verb, adjective lists in bytes
  std::uint32_t StemListSize = 0;              // ErEstStems in bytes
  std::array<std::uint32_t, kPosCount> PosSectionStart{};  // data-file section starts

  // First byte after the stem list.
  std::uint64_t ListsEnd() const {
    return std::uint64_t{ListStart} + ListSizes[0] + ListSizes[1] + ListSizes[2] + StemListSize;
  }
  bool operator==(const DatabaseLayout&) const = default;
};

inline constexpr DatabaseLayout kClassicLayout{
    1795935, {35242, 31364, 1097}, 6276, {0, 3869794, 4358475, 5037131}};

// The layout trailer, little-endian, kTrailerSize bytes, the last bytes of TAVIMOR.IDX:
//   0  4  magic "TVLT"
//   4  4  ListStart
//   8 12  ListSizes (noun, verb, adjective)
//  20  4  StemListSize
//  24 16  PosSectionStart (noun, verb, adjective, adverb)
//  40  2  version (kTrailerVersion)
//  42  2  trailer size in bytes (kTrailerSize), so that later versions may grow it
//  44  4  magic "TVLT"
// A reader looks at the last 8 bytes first: version, size and the closing magic. A file whose
// last four bytes are not the magic has no trailer and is read with kClassicLayout. A trailer
// is accepted only when its version is known, its size is kTrailerSize, it begins with the
// magic too, the lists lie between the end of the prefix table and the trailer, the noun
// section begins at 0 and the section starts do not descend.
inline constexpr std::string_view kTrailerMagic = "TVLT";
inline constexpr std::uint16_t kTrailerVersion = 1;
inline constexpr std::size_t kTrailerSize = 48;

// Writes the kTrailerSize bytes of the trailer (current version) that records layout, at p.
void EncodeTrailer(const DatabaseLayout& layout, std::uint8_t* p);
// Reads the layout fields of the trailer at p (kTrailerSize bytes). Checks nothing: the index
// loader validates the magic, version, size and values.
DatabaseLayout DecodeTrailer(const std::uint8_t* p);

// ---------------------------------------------------------------------------------------------
// TAVIMOR.DAT
// ---------------------------------------------------------------------------------------------
inline constexpr std::size_t kMaxRecordSize = 1600;   // a record, and each expanded text
inline constexpr std::size_t kLinkSize = 7;
inline constexpr int kMaxLinks = 255;
inline constexpr std::uint8_t kDefinitionEnd = 0xFF;  // closes a record's definition
inline constexpr std::uint32_t kMaxSenseOffset = 0xFFFFFF;

// A link of a sense record, 7 bytes on disk.
struct SenseLink {
  std::uint8_t Relation = 0;       // RelationCode 0..11
  std::uint32_t TargetOffset = 0;  // 24-bit SenseOffset within the section of TargetPos
  char TargetPos = 'n';            // 'n', 'v', 'a' or 'r'
  std::uint8_t SourceWord = 0;     // 0: whole sense; k: only the k-th word of this sense
  std::uint8_t TargetWord = 0;     // 0: all words of the target; k: only its k-th word
};

// Where the fields of a link lie in its kLinkSize bytes.
inline constexpr std::size_t kLinkRelationAt = 0;
inline constexpr std::size_t kLinkOffsetAt = 1;  // 3 bytes
inline constexpr std::size_t kLinkPosAt = 4;
inline constexpr std::size_t kLinkSourceWordAt = 5;
inline constexpr std::size_t kLinkTargetWordAt = 6;
static_assert(kLinkTargetWordAt + 1 == kLinkSize);

// Decodes / encodes one link at p (kLinkSize bytes). Decoding is inline: the records keep their
// links as stored, and a link is decoded where it is looked at.
inline SenseLink DecodeLink(const std::uint8_t* p) {
  SenseLink link;
  link.Relation = p[kLinkRelationAt];
  // The offset's three bytes read with the part of speech after them, which is then dropped:
  // one load of four bytes where the compiler makes three of one from a number of three.
  link.TargetOffset = DecodeFixed32(p + kLinkOffsetAt) & kMaxSenseOffset;
  link.TargetPos = static_cast<char>(p[kLinkPosAt]);
  link.SourceWord = p[kLinkSourceWordAt];
  link.TargetWord = p[kLinkTargetWordAt];
  return link;
}
void EncodeLink(const SenseLink& link, std::uint8_t* p);

// Relation codes of the links; 12 names the synonyms view and never occurs in a link.
enum RelationCode : std::uint8_t {
  kAntonym = 0,
  kAttribute = 1,
  kCause = 2,
  kDerived = 3,
  kEntails = 4,
  kMeronym = 5,
  kHypernym = 6,
  kHyponym = 7,
  kHolonym = 8,
  kParticiple = 9,
  kSeeAlso = 10,
  kSimilar = 11,
  kSynonymsView = 12,
};
inline constexpr int kRelationCount = 12;

// Captions of the Words menu items and tabs, by relation code ("&" marks the access key).
extern const std::array<std::string_view, 13> RelationCaptions;

// ---------------------------------------------------------------------------------------------
// Code bytes of compressed texts, shared by index keys and data-file texts.
// ---------------------------------------------------------------------------------------------
inline constexpr std::uint8_t kFirstSuffixCode = 1;    // 1..31: SuffixTable
inline constexpr std::uint8_t kLastSuffixCode = 31;
inline constexpr std::uint8_t kFirstPlainByte = 32;    // 32..122: the character itself
inline constexpr std::uint8_t kLastPlainByte = 122;
inline constexpr std::uint8_t kFirstWordCode = 123;    // 123..148: WordTable
inline constexpr std::uint8_t kLastWordCode = 148;
inline constexpr std::uint8_t kSomeoneCode = 149;
inline constexpr std::uint8_t kSomethingCode = 150;
inline constexpr std::uint8_t kFirstBigramCode = 151;  // 151..254: BigramTable
inline constexpr std::uint8_t kLastBigramCode = 254;

// The tables are constants of the program (known when it is compiled), so that the expansion
// tables built from them are too.
// SuffixTable[c] for c in 1..31 (entry 0 is empty). Codes 8 and 16 hold the same piece.
inline constexpr std::array<std::string_view, 32> SuffixTable = {
    "",       "isation ", "super", "ing ",  "ion ", "ed ",   "es ",   "ment ",
    "er ",    "ance ",    "ate ",  "ent ",  "ite ", "ck ",   "ic ",   "ly ",
    "er ",    "ght ",     "able ", "mis",   "out",  "over",  "under", "dis",
    "sub",    "con",      "ness ", "ist ",  "ingly ", "ive ", "ize ", "ise "};
// BigramTable[c - kFirstBigramCode] for c in 151..254. Codes 173 and 182 hold the same pair.
inline constexpr std::array<std::string_view, 104> BigramTable = {
    "er", "tr", "th", "ch", "sh", "ea", "ar", "tt", "re", "e ", "in", "le", "ll",
    "sp", "ie", "ff", "nn", "oa", "ou", "mm", "pp", "ee", "ai", "oo", "an", "pl",
    "ss", "y ", "d ", "t ", "es", "ai", "ei", "cr", "el", "or", "r ", ", ", "n ",
    "au", "st", "un", "en", "qu", "te", "ne", "ra", "na", "al", "at", "ta", "as",
    "is", "on", "ct", "pr", "am", "lt", "it", "em", "s ", "e_", "ti", "a_", "om",
    "me", "co", "no", "ic", "ly", "br", "sc", "gh", "et", "ph", "to", "cc", "ab",
    "fl", "bl", "ba", "be", "fo", "de", "di", "gr", "im", "sl", "ad", "dr", "cl",
    "ck", "ex", "il", "po", "ed", "so", "se", "si", "wo", "su", "ru", "mu", "ca"};
// WordTable[c - kFirstWordCode] for c in 123..148. Code 142 reads its 7-byte slot as the
// seven characters "having ", and the builder compresses "having " to it.
inline constexpr std::array<std::string_view, 26> WordTable = {
    "the ",  "of ",  "with ", "in ",  "and ", "manner", "that ",   "to ",    "by ",
    "from ", "is ",  "a ",    "or ",  "on ",  "one ",   "it ",     "as ",    "its ",
    "act ",  "having ", "being ", "not ", "are ", "an ", "their ", "any "};
inline constexpr std::string_view kSomeoneText = "someone ";
inline constexpr std::string_view kSomethingText = "something ";

namespace format_detail {
// Every byte value as a character, for the bytes that stand for themselves.
inline constexpr std::array<char, 256> kPlainBytes = [] {
  std::array<char, 256> a{};
  for (int i = 0; i < 256; ++i) a[static_cast<std::size_t>(i)] = static_cast<char>(i);
  return a;
}();
}  // namespace format_detail

// What byte b expands to (empty for 0 and 255).
constexpr std::string_view CodeText(std::uint8_t b) {
  if (b == 0 || b == 255) return {};
  if (b <= kLastSuffixCode) return SuffixTable[b];
  if (b <= kLastPlainByte) return std::string_view(&format_detail::kPlainBytes[b], 1);
  if (b <= kLastWordCode) return WordTable[b - kFirstWordCode];
  if (b == kSomeoneCode) return kSomeoneText;
  if (b == kSomethingCode) return kSomethingText;
  return BigramTable[b - kFirstBigramCode];
}

}  // namespace tavimor
