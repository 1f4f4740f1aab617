// The byte order of the files: little-endian numbers of 16, 24 and 32 bits, as the readers,
// the builder and the fixtures code them.
#include "database/coding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "database/format.h"

namespace tavimor {
namespace {

using namespace std::string_literals;

TEST(CodingTest, LittleEndianOfEachWidth) {
  // One number and its coded form, checked in both directions. For example 70000 is 0x011170, so
  // its 24-bit form is 70 11 01, lowest byte first.
  struct Case {
    int width;
    std::uint32_t value;
    // The s suffix on the literals keeps their NUL bytes, so size() is the true width: 2, 3 or 4
    // bytes.
    std::string bytes;
  };
  const Case cases[] = {
      {16, 0, "\x00\x00"s},
      {16, 0x1234, "\x34\x12"s},
      {16, 0xFFFF, "\xFF\xFF"s},
      {24, 0x010203, "\x03\x02\x01"s},
      {24, kMaxSenseOffset, "\xFF\xFF\xFF"s},
      {24, 70000, "\x70\x11\x01"s},
      {32, 0x89ABCDEF, "\xEF\xCD\xAB\x89"s},
      {32, 0xFFFFFFFF, "\xFF\xFF\xFF\xFF"s},
  };
  for (const Case& c : cases) {
    std::string put = "x";  // Put appends after what is there
    // The question marks are sentinels that show which bytes Encode has written.
    char raw[4] = {'?', '?', '?', '?'};
    std::uint32_t decoded = 0;
    switch (c.width) {
      case 16:
        PutFixed16(put, static_cast<std::uint16_t>(c.value));
        EncodeFixed16(raw, static_cast<std::uint16_t>(c.value));
        decoded = DecodeFixed16(c.bytes.data());
        break;
      case 24:
        PutFixed24(put, c.value);
        EncodeFixed24(raw, c.value);
        decoded = DecodeFixed24(c.bytes.data());
        break;
      // Width 32 lands here.
      default:
        PutFixed32(put, c.value);
        EncodeFixed32(raw, c.value);
        decoded = DecodeFixed32(c.bytes.data());
    }
    const std::size_t n = c.bytes.size();
    EXPECT_EQ(put, "x" + c.bytes) << c.value;
    EXPECT_EQ(std::string(raw, n), c.bytes) << c.value;
    // At 32 bits the number fills raw, and raw[4] would lie outside the array.
    if (n < 4) {
      EXPECT_EQ(raw[n], '?') << "wrote past its " << n << " bytes";
    }
    EXPECT_EQ(decoded, c.value);
  }
}

TEST(CodingTest, TwentyFourBitsKeepTheLowBytesOnly) {
  char raw[4] = {'?', '?', '?', '?'};
  EncodeFixed24(raw, 0x12345678);
  // The top byte 0x12 is dropped without an error, and the fourth byte of raw stays untouched.
  EXPECT_EQ(std::string(raw, 4), "\x78\x56\x34?"s);
  // Only three bytes are read: 0x78 + (0x56 << 8) + (0x34 << 16) is 0x345678, and the 0x12 after
  // them does not count.
  EXPECT_EQ(DecodeFixed24("\x78\x56\x34\x12"), 0x345678u);
}

}  // namespace
}  // namespace tavimor
