#include "database/byte_scan.h"

#if TAVIMOR_BYTE_SCAN_WIDE_BLOCKS

#include <immintrin.h>

namespace tavimor::byte_scan {

// Compiled for AVX2 alone: called only where pair_scan::HasAvx2() says the processor has it.
namespace {
__attribute__((target("avx2"), always_inline)) inline std::uint32_t Equal(__m256i bytes,
                                                                          __m256i value) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, value)));
}
}  // namespace

// The masks of a block are 32 bits, and the run's end, which counts as a stop in the block it
// falls in, may be bit 32: the stops are held in 64 bits. The first block is the 32 bytes from
// the run's first byte on, where they lie within its page (they nearly always do), so that a
// run that ends within them (the words of a record, most definitions) costs one block.
__attribute__((target("avx2"))) FirstOf FindFirstOfWideBlocks(const std::uint8_t* from,
                                                              const std::uint8_t* end,
                                                              std::uint8_t stop,
                                                              std::uint8_t other_stop,
                                                              std::uint8_t mark) {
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
    std::uint64_t found = (Equal(bytes, stops) | Equal(bytes, other_stops)) & own;
    const std::uint32_t marked_here = Equal(bytes, marks) & own;
    const std::size_t left = static_cast<std::size_t>(end - base);
    if (left <= kWideBlockSize) found |= std::uint64_t{1} << left;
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

}  // namespace tavimor::byte_scan

#endif
