// The parts of the Windows Help (.HLP) format that tavimor-helpmap reads and writes: the file
// header, the internal files with their own headers, the B-trees of the directory and of
// |CONTEXT, and the context map |CTXOMAP. Shared by the reader, the writer and the tests;
// docs/FORMAT.md describes the same bytes in prose. All numbers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tavimor::helpmap {

// File header, at offset 0.
inline constexpr std::uint32_t kHelpFileMagic = 0x00035F3F;
inline constexpr std::size_t kHeaderMagicAt = 0;
inline constexpr std::size_t kHeaderDirectoryAt = 4;   // int32: offset of the directory
inline constexpr std::size_t kHeaderFreeListAt = 8;    // int32: first free block, -1 for none
inline constexpr std::size_t kHeaderFileSizeAt = 12;   // int32: size of the whole file
inline constexpr std::size_t kHelpFileHeaderSize = 16;

// Every internal file (the directory too) starts with this header. The reserved size counts
// the header itself; the used size counts only the bytes after it.
inline constexpr std::size_t kInternalReservedAt = 0;  // int32
inline constexpr std::size_t kInternalUsedAt = 4;      // int32
inline constexpr std::size_t kInternalFlagsAt = 8;     // byte
inline constexpr std::size_t kInternalHeaderSize = 9;

// B-tree header, at the start of an internal file's data.
inline constexpr std::uint16_t kBTreeMagic = 0x293B;
inline constexpr std::size_t kBTreeMagicAt = 0;
inline constexpr std::size_t kBTreePageSizeAt = 4;     // uint16
inline constexpr std::size_t kBTreeRootPageAt = 26;    // int16
inline constexpr std::size_t kBTreePageCountAt = 30;   // int16
inline constexpr std::size_t kBTreeLevelsAt = 32;      // int16: 1 when the root is a leaf
inline constexpr std::size_t kBTreeHeaderSize = 38;    // the pages follow, numbered from 0

// Pages. A leaf page: unused bytes, entry count, previous and next leaf (-1 for none), then
// the entries. An index page: unused bytes, entry count, the first child page, then entries
// of a key and the page number of the child that follows it.
inline constexpr std::size_t kPageEntryCountAt = 2;    // int16
inline constexpr std::size_t kIndexFirstChildAt = 4;   // int16
inline constexpr std::size_t kIndexPageHeaderSize = 6;
inline constexpr std::size_t kLeafNextAt = 6;          // int16
inline constexpr std::size_t kLeafPageHeaderSize = 8;
inline constexpr std::int16_t kNoPage = -1;

// The directory's keys are NUL-terminated file names, its values int32 file offsets.
// |CONTEXT's keys are the uint32 hashes of topic names, its values int32 topic offsets.
inline constexpr std::string_view kContextFileName = "|CONTEXT";
inline constexpr std::size_t kContextEntrySize = 8;

// |CTXOMAP: a uint16 count, then per entry the uint32 context number and the int32 topic
// offset (the value that |CONTEXT holds for the topic).
inline constexpr std::string_view kContextMapFileName = "|CTXOMAP";
inline constexpr std::size_t kContextMapCountSize = 2;
inline constexpr std::size_t kContextMapEntrySize = 8;

// The hash of a topic name: h = h * 43 + the value of each character, in 32 bits. Letters
// count alike in both cases.
inline constexpr std::uint32_t kHashFactor = 43;
// The value of a character in a topic name, or -1 for a character that names may not use.
constexpr int TopicCharValue(char c) {
  if (c >= 'A' && c <= 'Z') return 17 + (c - 'A');
  if (c >= 'a' && c <= 'z') return 17 + (c - 'a');
  if (c >= '1' && c <= '9') return c - '0';
  if (c == '0') return 10;
  if (c == '.') return 12;
  if (c == '_') return 13;
  return -1;
}

}  // namespace tavimor::helpmap
