#include "database/format.h"

namespace tavimor {

const std::array<std::string_view, 13> RelationCaptions = {
    "An&tonyms", "Attri&bs",    "Ca&uses",   "&Derived",   "&Entails",
    "&Meronyms", "&Hypernyms",  "H&yponyms", "H&olonyms",  "&Participle",
    "See A&lso", "S&imilar",    "&Synonyms"};

const std::array<std::string_view, 32> SuffixTable = {
    "",       "isation ", "super", "ing ",  "ion ", "ed ",   "es ",   "ment ",
    "er ",    "ance ",    "ate ",  "ent ",  "ite ", "ck ",   "ic ",   "ly ",
    "er ",    "ght ",     "able ", "mis",   "out",  "over",  "under", "dis",
    "sub",    "con",      "ness ", "ist ",  "ingly ", "ive ", "ize ", "ise "};

const std::array<std::string_view, 104> BigramTable = {
    "er", "tr", "th", "ch", "sh", "ea", "ar", "tt", "re", "e ", "in", "le", "ll",
    "sp", "ie", "ff", "nn", "oa", "ou", "mm", "pp", "ee", "ai", "oo", "an", "pl",
    "ss", "y ", "d ", "t ", "es", "ai", "ei", "cr", "el", "or", "r ", ", ", "n ",
    "au", "st", "un", "en", "qu", "te", "ne", "ra", "na", "al", "at", "ta", "as",
    "is", "on", "ct", "pr", "am", "lt", "it", "em", "s ", "e_", "ti", "a_", "om",
    "me", "co", "no", "ic", "ly", "br", "sc", "gh", "et", "ph", "to", "cc", "ab",
    "fl", "bl", "ba", "be", "fo", "de", "di", "gr", "im", "sl", "ad", "dr", "cl",
    "ck", "ex", "il", "po", "ed", "so", "se", "si", "wo", "su", "ru", "mu", "ca"};

const std::array<std::string_view, 26> WordTable = {
    "the ",  "of ",  "with ", "in ",  "and ", "manner", "that ",   "to ",    "by ",
    "from ", "is ",  "a ",    "or ",  "on ",  "one ",   "it ",     "as ",    "its ",
    "act ",  "having ", "being ", "not ", "are ", "an ", "their ", "any "};

std::string_view CodeText(std::uint8_t b) {
  static const std::array<char, 256> plain = [] {
    std::array<char, 256> a{};
    for (int i = 0; i < 256; ++i) a[i] = static_cast<char>(i);
    return a;
  }();
  if (b == 0 || b == 255) return {};
  if (b <= kLastSuffixCode) return SuffixTable[b];
  if (b <= kLastPlainByte) return std::string_view(&plain[b], 1);
  if (b <= kLastWordCode) return WordTable[b - kFirstWordCode];
  if (b == kSomeoneCode) return kSomeoneText;
  if (b == kSomethingCode) return kSomethingText;
  return BigramTable[b - kFirstBigramCode];
}

void EncodeTrailer(const DatabaseLayout& layout, std::uint8_t* p) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(kTrailerMagic[i]);
  EncodeFixed32(p + 4, layout.ListStart);
  for (int i = 0; i < 3; ++i) EncodeFixed32(p + 8 + 4 * i, layout.ListSizes[i]);
  EncodeFixed32(p + 20, layout.StemListSize);
  for (int i = 0; i < kPosCount; ++i) EncodeFixed32(p + 24 + 4 * i, layout.PosSectionStart[i]);
  EncodeFixed16(p + 40, kTrailerVersion);
  EncodeFixed16(p + 42, static_cast<std::uint16_t>(kTrailerSize));
  for (int i = 0; i < 4; ++i) p[44 + i] = static_cast<std::uint8_t>(kTrailerMagic[i]);
}

DatabaseLayout DecodeTrailer(const std::uint8_t* p) {
  DatabaseLayout layout;
  layout.ListStart = DecodeFixed32(p + 4);
  for (int i = 0; i < 3; ++i) layout.ListSizes[i] = DecodeFixed32(p + 8 + 4 * i);
  layout.StemListSize = DecodeFixed32(p + 20);
  for (int i = 0; i < kPosCount; ++i) layout.PosSectionStart[i] = DecodeFixed32(p + 24 + 4 * i);
  return layout;
}

void EncodeLink(const SenseLink& link, std::uint8_t* p) {
  p[0] = link.Relation;
  EncodeFixed24(p + 1, link.TargetOffset);
  p[4] = static_cast<std::uint8_t>(link.TargetPos);
  p[5] = link.SourceWord;
  p[6] = link.TargetWord;
}

}  // namespace tavimor
