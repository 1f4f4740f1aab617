/*
 * Turns the layout trailer and sense links into their stored bytes, reads the trailer back, and
 * holds the relation captions.
 */
#include "database/format.h"

namespace tavimor {

// The position is the RelationCode, so reordering would mislabel relations: entry 6 is the
// hypernyms, as kHypernym is 6.
const std::array<std::string_view, 13> RelationCaptions = {
    "An&tonyms", "Attri&bs",    "Ca&uses",   "&Derived",   "&Entails",
    "&Meronyms", "&Hypernyms",  "H&yponyms", "H&olonyms",  "&Participle",
    "See A&lso", "S&imilar",    "&Synonyms"};

void EncodeTrailer(const DatabaseLayout& layout, std::uint8_t* p) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(kTrailerMagic[i]);
  EncodeFixed32(p + 4, layout.ListStart);
  for (int i = 0; i < 3; ++i) EncodeFixed32(p + 8 + 4 * i, layout.ListSizes[i]);
  EncodeFixed32(p + 20, layout.StemListSize);
  // Four starts of 4 bytes fill offsets 24 to 39, so the version follows at 40.
  for (int i = 0; i < kPosCount; ++i) EncodeFixed32(p + 24 + 4 * i, layout.PosSectionStart[i]);
  EncodeFixed16(p + 40, kTrailerVersion);
  EncodeFixed16(p + 42, static_cast<std::uint16_t>(kTrailerSize));
  for (int i = 0; i < 4; ++i) p[44 + i] = static_cast<std::uint8_t>(kTrailerMagic[i]);
}

// ReadLayout checks both magics, the version and the size before this call, and the decoded values
// after it.
DatabaseLayout DecodeTrailer(const std::uint8_t* p) {
  DatabaseLayout layout;
  layout.ListStart = DecodeFixed32(p + 4);
  for (int i = 0; i < 3; ++i) layout.ListSizes[i] = DecodeFixed32(p + 8 + 4 * i);
  layout.StemListSize = DecodeFixed32(p + 20);
  for (int i = 0; i < kPosCount; ++i) layout.PosSectionStart[i] = DecodeFixed32(p + 24 + 4 * i);
  return layout;
}

void EncodeLink(const SenseLink& link, std::uint8_t* p) {
  p[kLinkRelationAt] = link.Relation;
  // The field has 24 bits: a target offset above kMaxSenseOffset would not come back whole from
  // DecodeLink.
  EncodeFixed24(p + kLinkOffsetAt, link.TargetOffset);
  p[kLinkPosAt] = static_cast<std::uint8_t>(link.TargetPos);
  p[kLinkSourceWordAt] = link.SourceWord;
  p[kLinkTargetWordAt] = link.TargetWord;
}

}  // namespace tavimor
