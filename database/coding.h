// Byte order of the database files: every number in TAVIMOR.IDX and TAVIMOR.DAT is unsigned
// little-endian, 16, 24 or 32 bits wide. The readers, the builder, the tests' fixtures and the
// fuzzers all code numbers through these functions and nowhere else; tools/helpmap uses them
// too, for the little-endian numbers of the help file.
//
// Encode/Decode work on raw bytes in place (the caller has the room); Put appends to a string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavimor {

namespace coding_detail {
inline void Encode(void* at, std::uint32_t value, int bytes) {
  auto* p = static_cast<unsigned char*>(at);
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}
}  // namespace coding_detail

inline void EncodeFixed16(void* at, std::uint16_t value) { coding_detail::Encode(at, value, 2); }
// Only the low 24 bits of value are written.
inline void EncodeFixed24(void* at, std::uint32_t value) { coding_detail::Encode(at, value, 3); }
inline void EncodeFixed32(void* at, std::uint32_t value) { coding_detail::Encode(at, value, 4); }

// Written out byte by byte rather than by a loop over the bytes: the compiler makes each of
// these one load where the machine is little-endian, as it does not for a loop.
inline std::uint16_t DecodeFixed16(const void* at) {
  const auto* p = static_cast<const unsigned char*>(at);
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t DecodeFixed24(const void* at) {
  const auto* p = static_cast<const unsigned char*>(at);
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
}
inline std::uint32_t DecodeFixed32(const void* at) {
  const auto* p = static_cast<const unsigned char*>(at);
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

inline void PutFixed16(std::string& out, std::uint16_t value) {
  char bytes[2];
  EncodeFixed16(bytes, value);
  out.append(bytes, 2);
}
inline void PutFixed24(std::string& out, std::uint32_t value) {
  char bytes[3];
  EncodeFixed24(bytes, value);
  out.append(bytes, 3);
}
inline void PutFixed32(std::string& out, std::uint32_t value) {
  char bytes[4];
  EncodeFixed32(bytes, value);
  out.append(bytes, 4);
}

}  // namespace tavimor
