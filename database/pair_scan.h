// The scan of an index bucket for the places where two given bytes stand next to each other:
// the entry search looks for 0xFF followed by the first byte of an entry head and compares the
// rest of the head only there.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__x86_64__) && !defined(_WIN32) && (defined(__GNUC__) || defined(__clang__)) && \
    __has_include(<sys/platform/x86.h>)
// 32-byte vectors, chosen when the processor has them (most x86-64 processors since 2013);
// not on Windows, whose compilers do not align the stack for them. Whether it has them is
// asked of the C library, which found out at start-up: asking the processor again (the
// compiler's __builtin_cpu_supports) cost every process about 50 µs on a virtual machine,
// where each CPUID instruction is answered by the host.
#define TAVIMOR_PAIR_SCAN_AVX2 1
#include <immintrin.h>
#ifdef __clang__
// The C library's header is C, whose boolean type clang's C++ does not take by that name.
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif

#include <cstdint>
#endif

namespace tavimor::pair_scan {

// The first place of a group (as ScanPairs gives them: bit k of places is the place at + k) at
// which answers(place) is true, or npos.
template <typename Answers>
std::size_t FirstOf(std::uint64_t places, std::size_t at, Answers&& answers) {
  for (; places != 0; places &= places - 1) {
    const std::size_t i = at + static_cast<std::size_t>(std::countr_zero(places));
    if (answers(i)) return i;
  }
  return std::string_view::npos;
}

// Gives found the places i from `from` to `last` at which data[i] is first and data[i + 1] is
// second, in ascending order and in groups: found(places, at) is given a group as the set bits
// of places (bit k: the place at + k), and returns the place of the group that answers, or npos
// to go on. Returns the first answer, or npos when no group answers. data holds at least
// last + 2 bytes. (In groups, so that the one who looks at the places keeps what it counts in
// registers for a group rather than in memory for every place.)
//
// This form goes from one occurrence of the second byte to the next: an 0xFF ends every entry,
// so looking for it would stop at each of a bucket's hundreds of entries, while the byte after
// it, the first of the wanted head, occurs far less often.
template <typename Found>
std::size_t ScanWithMemchr(const char* data, std::size_t from, std::size_t last, char first,
                           char second, Found&& found) {
  const char* at = data + from + 1;  // the second byte of a pair at i lies at i + 1
  const char* const end = data + last + 2;
  while (at < end) {
    at = static_cast<const char*>(std::memchr(at, second, static_cast<std::size_t>(end - at)));
    if (at == nullptr) break;
    if (at[-1] == first) {
      const auto i = static_cast<std::size_t>(at - 1 - data);
      if (const std::size_t answer = found(std::uint64_t{1}, i);
          answer != std::string_view::npos)
        return answer;
    }
    ++at;
  }
  return std::string_view::npos;
}

#ifdef TAVIMOR_PAIR_SCAN_AVX2
// The vector of the 32 positions from p at which first and second begin a pair: 0xFF bytes at
// them, zeros elsewhere (reads the 33 bytes from p).
__attribute__((target("avx2"), always_inline)) inline __m256i PairVector(const char* p,
                                                                        __m256i firsts,
                                                                        __m256i seconds) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
  return _mm256_and_si256(_mm256_cmpeq_epi8(a, firsts), _mm256_cmpeq_epi8(b, seconds));
}
// A bit for each byte of a PairVector (bit k: byte k).
__attribute__((target("avx2"), always_inline)) inline std::uint32_t BitsOf(__m256i pairs) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(pairs));
}
// A bit for each of the 32 positions from p at which first and second begin a pair.
__attribute__((target("avx2"), always_inline)) inline std::uint32_t PairBits(
    const char* p, __m256i firsts, __m256i seconds) {
  return BitsOf(PairVector(p, firsts, seconds));
}

// The same scan, 128 positions a step: both bytes are compared at once, so that it stops only
// at the places of the pair. The heads of a bucket's entries often begin with the same byte,
// which the form above stops at wherever it occurs. Most steps hold no place of the pair: the
// four vectors of a step are tested together, and their bits made only in a step that has one.
template <typename Found>
__attribute__((target("avx2"))) std::size_t ScanWithAvx2(const char* data, std::size_t from,
                                                          std::size_t last, char first,
                                                          char second, Found&& found) {
  if (last < from) return std::string_view::npos;
  if (last - from < 31) {  // fewer positions than one vector holds
    std::uint64_t places = 0;
    for (std::size_t i = from; i <= last; ++i)
      if (data[i] == first && data[i + 1] == second) places |= std::uint64_t{1} << (i - from);
    return places != 0 ? found(places, from) : std::string_view::npos;
  }
  const __m256i firsts = _mm256_set1_epi8(first), seconds = _mm256_set1_epi8(second);
  // Gives found the places of mask (bit k: position at + k), if any; true when one answered.
  std::size_t answer = std::string_view::npos;
  auto visit = [&](std::uint64_t mask, std::size_t at) {
    if (mask == 0) return false;
    answer = found(mask, at);
    return answer != std::string_view::npos;
  };
  std::size_t i = from;  // the positions from i on are still to be looked at
  for (; last + 1 - i >= 128; i += 128) {
    const __m256i v0 = PairVector(data + i, firsts, seconds);
    const __m256i v1 = PairVector(data + i + 32, firsts, seconds);
    const __m256i v2 = PairVector(data + i + 64, firsts, seconds);
    const __m256i v3 = PairVector(data + i + 96, firsts, seconds);
    const __m256i any = _mm256_or_si256(_mm256_or_si256(v0, v1), _mm256_or_si256(v2, v3));
    if (_mm256_testz_si256(any, any)) continue;
    if (visit(BitsOf(v0) | std::uint64_t{BitsOf(v1)} << 32, i)) return answer;
    if (visit(BitsOf(v2) | std::uint64_t{BitsOf(v3)} << 32, i + 64)) return answer;
  }
  if (last + 1 - i >= 64) {
    const std::uint32_t low = PairBits(data + i, firsts, seconds);
    const std::uint32_t high = PairBits(data + i + 32, firsts, seconds);
    if (visit(low | std::uint64_t{high} << 32, i)) return answer;
    i += 64;
  }
  if (last + 1 - i >= 32) {
    if (visit(PairBits(data + i, firsts, seconds), i)) return answer;
    i += 32;
  }
  if (i <= last) {
    // The 32 positions that end at last, of which those before i were looked at already.
    const std::size_t window = last - 31, seen = i - window;
    if (visit(PairBits(data + window, firsts, seconds) >> seen << seen, window)) return answer;
  }
  return std::string_view::npos;
}

// Whether the processor runs ScanWithAvx2, and the system keeps its registers (asked once).
inline bool HasAvx2() {
  static const bool has = CPU_FEATURE_ACTIVE(AVX2);
  return has;
}
#endif

// The scan of the bucket, as ScanWithMemchr describes it, in the fastest form the processor
// runs.
template <typename Found>
std::size_t ScanPairs(const char* data, std::size_t from, std::size_t last, char first,
                      char second, Found&& found) {
#ifdef TAVIMOR_PAIR_SCAN_AVX2
  if (HasAvx2()) return ScanWithAvx2(data, from, last, first, second, found);
#endif
  return ScanWithMemchr(data, from, last, first, second, found);
}

}  // namespace tavimor::pair_scan
