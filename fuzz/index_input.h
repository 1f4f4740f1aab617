// How fuzz_index turns its input into the bytes of TAVIMOR.IDX, shared with the corpus
// generator so that seeds can name offsets of the file they describe (section boundaries).
//
// Chunks (see chunks.h):
//   'R'  raw: the file is exactly these bytes (several R chunks are joined); every chunk below
//        that builds a file is then ignored, patches and cuts still apply
//   'E'  an entry: key text, NUL, then the raw body bytes (items), added to its bucket
//   'B'  a bucket's raw bytes: three prefix bytes (mapped onto "A".."Z", "@".."Z"), then bytes;
//        several B chunks of one prefix are joined, so a bucket can pass 65535 bytes
//   'F'  a filled bucket: three prefix bytes, a 32-bit count, then a pattern that is appended
//        to the bucket count times (at most 70000 bytes in all), for buckets past 65535 bytes
//   'L'  a word list: one byte (mod 4: noun, verb, adjective list, stem list), then its bytes
//   'C'  classic layout: no trailer, both files padded to the built-in classic sizes
//   'P'  a patch: 32-bit offset (mod the file size), then bytes that overwrite the file there
//   'T'  a patch counted from the end: 32-bit distance (mod size + 1), then bytes
//   'X'  a cut: 32-bit length (mod size + 1) that the file is cut to
//   'W'  a word to look up (the target also looks up words found in the entries, see below)
// Patches and cuts apply in input order after the file is built.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "fuzz/chunks.h"

namespace tavimor::fuzz {

struct IndexInput {
  std::string File;                // TAVIMOR.IDX
  std::vector<std::string> Words;  // to look up, in order
};

// The prefix that a B chunk names: "A".."Z" twice, then "@".."Z" ("@" for the two-letter
// bucket, written as a two-letter prefix).
std::string BucketPrefix(std::string_view three_bytes);

IndexInput AssembleIndex(const std::vector<Chunk>& chunks);

}  // namespace tavimor::fuzz
