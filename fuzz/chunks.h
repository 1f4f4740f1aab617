// The input layout that the fuzz targets and the corpus generator share: a run of chunks, each
// one tag byte, a 16-bit little-endian length and that many payload bytes (a chunk whose length
// runs past the end of the input takes what is there). Every target gives its own meaning to
// the tags; chunks with tags it does not know are skipped, so any byte string is an input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/coding.h"

namespace tavimor::fuzz {

struct Chunk {
  char Tag = 0;
  std::string Bytes;
};

inline std::vector<Chunk> ParseChunks(const std::uint8_t* data, std::size_t size) {
  std::vector<Chunk> chunks;
  std::size_t i = 0;
  while (i < size) {
    Chunk chunk;
    chunk.Tag = static_cast<char>(data[i++]);
    std::uint8_t length_bytes[2] = {};
    for (std::uint8_t& b : length_bytes)
      if (i < size) b = data[i++];
    std::size_t length = DecodeFixed16(length_bytes);
    if (length > size - i) length = size - i;
    chunk.Bytes.assign(reinterpret_cast<const char*>(data + i), length);
    i += length;
    chunks.push_back(std::move(chunk));
  }
  return chunks;
}

// The generator's side: appends one chunk to out.
inline void PutChunk(std::string& out, char tag, std::string_view bytes) {
  if (bytes.size() > 0xFFFF) bytes = bytes.substr(0, 0xFFFF);
  out += tag;
  PutFixed16(out, static_cast<std::uint16_t>(bytes.size()));
  out += bytes;
}

// Little-endian numbers inside a payload; missing bytes read as 0.
inline std::uint32_t Get32(std::string_view bytes, std::size_t at = 0) {
  char four[4] = {};
  for (std::size_t i = 0; i < 4; ++i)
    if (at + i < bytes.size()) four[i] = bytes[at + i];
  return DecodeFixed32(four);
}

inline std::string Le32(std::uint32_t value) {
  std::string out;
  PutFixed32(out, value);
  return out;
}

// A new directory under dir (or /tmp), removed with its contents when the process ends.
std::string TemporaryDirectory(const char* dir = nullptr);

// Stops the run: the state that the target checks does not hold.
[[noreturn]] void Fail(const char* what, std::string_view detail = {});

}  // namespace tavimor::fuzz
