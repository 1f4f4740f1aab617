// Scans of short runs of bytes for a few byte values at once, for the reader of sense records:
// a record's texts are a few dozen bytes, and a library search (memchr) for each value a record
// ends a part with costs a fixed amount several times that of looking at a block of 16 bytes.
// Where the processor has 16-byte vector compares (SSE2: every x86-64 processor, and 32-bit
// builds that ask for it) the bytes are looked at a block at a time, elsewhere one at a time;
// where the index's bucket scan takes 32-byte vectors (pair_scan.h: x86-64 processors with
// AVX2, asked once) the record scan takes blocks of 32.
//
// A block scan reads the whole aligned blocks that hold bytes of the run, or a block from the
// run's first byte on where that lies within the first byte's page, and nothing else: no block
// reaches into a page that holds no byte of the run, so the scan of a run that ends where
// readable memory ends reads nothing past it. The bytes of those blocks outside the run are
// read but never decide anything. Memory that is scanned must therefore lie in allocations that
// begin at a multiple of kAlignment and end kAlignment bytes past one (the reader's stretches
// and expansion buffers are made so), so that the memory checkers of the sanitizer builds see
// no read outside them. One scan, FindFirstOfWideBlocksWithin, is for memory known to have
// two blocks' bytes readable after every byte of the run (the reader's stretches), and reads
// them without a look at where pages end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "database/pair_scan.h"

#ifdef __SSE2__
#include <emmintrin.h>
#define TAVIMOR_BYTE_SCAN_BLOCKS 1
#else
#define TAVIMOR_BYTE_SCAN_BLOCKS 0
#endif

namespace tavimor::byte_scan {

inline constexpr std::size_t kBlockSize = 16;
inline constexpr std::size_t kWideBlockSize = 32;
inline constexpr std::size_t kAlignment = kWideBlockSize;
inline constexpr std::size_t kPageSize = 4096;  // the smallest page of the processors served

// What FindFirstOf finds in a run of bytes.
struct FirstOf {
  const std::uint8_t* At;  // the first byte equal to one of the two stops; the run's end if none
  bool Marked;             // whether a byte before At equals the mark
};

// The scan a byte at a time, which every build has; the block scan gives the same.
inline FirstOf FindFirstOfBytewise(const std::uint8_t* from, const std::uint8_t* end,
                                   std::uint8_t stop, std::uint8_t other_stop,
                                   std::uint8_t mark) {
  bool marked = false;
  for (; from != end && *from != stop && *from != other_stop; ++from) marked |= *from == mark;
  return {from, marked};
}

// Calls found(i) for the index i of every byte of the size bytes at text equal to value, in
// order, a byte at a time.
template <typename Found>
void ForEachEqualBytewise(const char* text, std::size_t size, char value, Found found) {
  for (std::size_t i = 0; i < size; ++i)
    if (text[i] == value) found(i);
}

#if TAVIMOR_BYTE_SCAN_BLOCKS

namespace detail {
inline unsigned Lowest(std::uint32_t bits) { return static_cast<unsigned>(__builtin_ctz(bits)); }
inline std::uint32_t Equal(__m128i block, __m128i value) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, value)));
}
inline const __m128i* BlockOf(const void* p) {
  return reinterpret_cast<const __m128i*>(reinterpret_cast<std::uintptr_t>(p) &
                                          ~std::uintptr_t{kBlockSize - 1});
}
}  // namespace detail

// The scan a block at a time: the masks of each block's stops and marks, from its first byte
// of the run on; the run's end counts as a stop in the block it falls in.
inline FirstOf FindFirstOfBlocks(const std::uint8_t* from, const std::uint8_t* end,
                                 std::uint8_t stop, std::uint8_t other_stop, std::uint8_t mark) {
  if (from == end) return {end, false};  // the block at end may not be readable
  const __m128i stops = _mm_set1_epi8(static_cast<char>(stop));
  const __m128i other_stops = _mm_set1_epi8(static_cast<char>(other_stop));
  const __m128i marks = _mm_set1_epi8(static_cast<char>(mark));
  const __m128i* block = detail::BlockOf(from);
  const auto* base = reinterpret_cast<const std::uint8_t*>(block);
  // The bytes of the first block before the run are none of its own.
  std::uint32_t own = ~std::uint32_t{0} << (from - base);
  std::uint32_t marked = 0;
  for (;;) {
    const __m128i bytes = _mm_load_si128(block);
    std::uint32_t found = (detail::Equal(bytes, stops) | detail::Equal(bytes, other_stops)) & own;
    const std::uint32_t marked_here = detail::Equal(bytes, marks) & own;
    const std::size_t left = static_cast<std::size_t>(end - base);
    // Bit 16 at most; told without a branch, as the others are (see FindFirstOfWideBlocks).
    found |= std::uint32_t{left <= kBlockSize} << (left <= kBlockSize ? left : 0);
    if (found != 0) {
      const unsigned at = detail::Lowest(found);
      marked |= marked_here & ((std::uint32_t{1} << at) - 1);
      return {base + at, marked != 0};
    }
    marked |= marked_here;
    own = ~std::uint32_t{0};
    ++block;
    base += kBlockSize;
  }
}

// The same as ForEachEqualBytewise, a block at a time.
template <typename Found>
void ForEachEqualBlocks(const char* text, std::size_t size, char value, Found found) {
  if (size == 0) return;
  const __m128i values = _mm_set1_epi8(value);
  const __m128i* block = detail::BlockOf(text);
  const char* base = reinterpret_cast<const char*>(block);
  const char* const end = text + size;
  std::uint32_t own = ~std::uint32_t{0} << (text - base);
  for (;;) {
    std::uint32_t equal = detail::Equal(_mm_load_si128(block), values) & own;
    const std::size_t left = static_cast<std::size_t>(end - base);
    // The bytes past the text's end are none of its own: masked without a branch, which would
    // go a different way from text to text.
    equal &= (std::uint32_t{1} << (left < kBlockSize ? left : kBlockSize)) - 1;
    for (; equal != 0; equal &= equal - 1)
      found(static_cast<std::size_t>((base - text) + detail::Lowest(equal)));
    if (left <= kBlockSize) return;
    own = ~std::uint32_t{0};
    ++block;
    base += kBlockSize;
  }
}

#ifdef TAVIMOR_PAIR_SCAN_AVX2
#define TAVIMOR_BYTE_SCAN_WIDE_BLOCKS 1

namespace detail {
__attribute__((target("avx2"), always_inline)) inline std::uint32_t WideEqual(__m256i bytes,
                                                                              __m256i value) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, value)));
}
}  // namespace detail

// The same as FindFirstOfBlocks, 32 bytes a block; only where pair_scan::HasAvx2(). Compiled for
// AVX2 alone, and inline, so that a caller compiled for AVX2 too (the reader's scan of a record's
// parts) has its scans without a call each.
//
// The masks of a block are 32 bits, and the run's end, which counts as a stop in the block it
// falls in, may be bit 32: the stops are held in 64 bits. The end is added to them without a
// branch on whether it falls in the block, which goes a different way from run to run. The
// first block is the 32 bytes from the run's first byte on, where they lie within its page
// (they nearly always do), so that a run that ends within them (the words of a record, most
// definitions) costs one block.
__attribute__((target("avx2"))) inline FirstOf FindFirstOfWideBlocks(const std::uint8_t* from,
                                                                     const std::uint8_t* end,
                                                                     std::uint8_t stop,
                                                                     std::uint8_t other_stop,
                                                                     std::uint8_t mark) {
  using detail::WideEqual;
  if (from == end) return {end, false};  // the block at end may not be readable
  const __m256i stops = _mm256_set1_epi8(static_cast<char>(stop));
  const __m256i other_stops = _mm256_set1_epi8(static_cast<char>(other_stop));
  const __m256i marks = _mm256_set1_epi8(static_cast<char>(mark));
  const auto* base = from;
  std::uint32_t own = ~std::uint32_t{0};
  if ((reinterpret_cast<std::uintptr_t>(from) & (kPageSize - 1)) > kPageSize - kWideBlockSize) {
    // The aligned block that holds the first byte, without the bytes before it.
    base = reinterpret_cast<const std::uint8_t*>(reinterpret_cast<std::uintptr_t>(from) &
                                                 ~std::uintptr_t{kWideBlockSize - 1});
    own <<= from - base;
  }
  std::uint32_t marked = 0;
  for (;;) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base));
    std::uint64_t found = (WideEqual(bytes, stops) | WideEqual(bytes, other_stops)) & own;
    const std::uint32_t marked_here = WideEqual(bytes, marks) & own;
    const std::size_t left = static_cast<std::size_t>(end - base);
    found |= std::uint64_t{left <= kWideBlockSize} << (left <= kWideBlockSize ? left : 0);
    if (found != 0) {
      const auto at = static_cast<unsigned>(__builtin_ctzll(found));
      marked |= static_cast<std::uint32_t>(marked_here & ((std::uint64_t{1} << at) - 1));
      return {base + at, marked != 0};
    }
    marked |= marked_here;
    own = ~std::uint32_t{0};
    // On from the next aligned block: the bytes it shares with this one hold no stop.
    base = reinterpret_cast<const std::uint8_t*>(
        (reinterpret_cast<std::uintptr_t>(base) + kWideBlockSize) &
        ~std::uintptr_t{kWideBlockSize - 1});
  }
}
// The same for a run whose memory has kWithinRead readable bytes from its first byte and
// from each of its bytes on (the reader's stretches of the data file have that much slack
// after them): two blocks of 32 a round from the run's first byte on, with no look at where
// pages end, so that a run of up to 63 bytes (the words of a record, most definitions) ends in
// the first round and the loop's end goes the same way from record to record. The run's end
// counts as a stop in the round it falls in, as bit 0 of the next where it is the round's end.
inline constexpr std::size_t kWithinRead = 2 * kWideBlockSize;
__attribute__((target("avx2"))) inline FirstOf FindFirstOfWideBlocksWithin(
    const std::uint8_t* from, const std::uint8_t* end, std::uint8_t stop,
    std::uint8_t other_stop, std::uint8_t mark) {
  using detail::WideEqual;
  const __m256i stops = _mm256_set1_epi8(static_cast<char>(stop));
  const __m256i other_stops = _mm256_set1_epi8(static_cast<char>(other_stop));
  const __m256i marks = _mm256_set1_epi8(static_cast<char>(mark));
  std::uint64_t marked = 0;
  for (const std::uint8_t* base = from;; base += kWithinRead) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base));
    const __m256i high =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + kWideBlockSize));
    std::uint64_t found = (WideEqual(low, stops) | WideEqual(low, other_stops)) |
                          std::uint64_t{WideEqual(high, stops) | WideEqual(high, other_stops)}
                              << 32;
    const std::uint64_t marked_here =
        WideEqual(low, marks) | std::uint64_t{WideEqual(high, marks)} << 32;
    const std::size_t left = static_cast<std::size_t>(end - base);
    found |= std::uint64_t{left < kWithinRead} << (left < kWithinRead ? left : 0);
    if (found != 0) {
      const auto at = static_cast<unsigned>(__builtin_ctzll(found));
      marked |= marked_here & ((std::uint64_t{1} << at) - 1);
      return {base + at, marked != 0};
    }
    marked |= marked_here;
  }
}
#else
#define TAVIMOR_BYTE_SCAN_WIDE_BLOCKS 0
#endif

inline FirstOf FindFirstOf(const std::uint8_t* from, const std::uint8_t* end, std::uint8_t stop,
                           std::uint8_t other_stop, std::uint8_t mark) {
#if TAVIMOR_BYTE_SCAN_WIDE_BLOCKS
  if (pair_scan::HasAvx2()) return FindFirstOfWideBlocks(from, end, stop, other_stop, mark);
#endif
  return FindFirstOfBlocks(from, end, stop, other_stop, mark);
}
template <typename Found>
void ForEachEqual(const char* text, std::size_t size, char value, Found found) {
  ForEachEqualBlocks(text, size, value, found);
}

#else

inline FirstOf FindFirstOf(const std::uint8_t* from, const std::uint8_t* end, std::uint8_t stop,
                           std::uint8_t other_stop, std::uint8_t mark) {
  return FindFirstOfBytewise(from, end, stop, other_stop, mark);
}
template <typename Found>
void ForEachEqual(const char* text, std::size_t size, char value, Found found) {
  ForEachEqualBytewise(text, size, value, found);
}

#endif

}  // namespace tavimor::byte_scan
