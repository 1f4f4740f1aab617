// The scans of a record's bytes: every way of scanning that the build has gives what the scan a
// byte at a time gives, wherever the run lies against the blocks, and none reads past the page
// of a run that ends where a page does.
#include "database/byte_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tavimor::byte_scan {
namespace {

using Scan = FirstOf (*)(const std::uint8_t*, const std::uint8_t*, std::uint8_t, std::uint8_t,
                         std::uint8_t);

std::vector<std::pair<const char*, Scan>> Scans() {
  std::vector<std::pair<const char*, Scan>> scans = {{"as built", &FindFirstOf}};
#if TAVIMOR_BYTE_SCAN_BLOCKS
  scans.emplace_back("blocks of 16", &FindFirstOfBlocks);
#endif
#if TAVIMOR_BYTE_SCAN_WIDE_BLOCKS
  if (pair_scan::HasAvx2()) scans.emplace_back("blocks of 32", &FindFirstOfWideBlocks);
#endif
  return scans;
}

TEST(ByteScanTest, FindFirstOfAsTheScanByteByByte) {
  // With the scan that may read 64 bytes from every byte of a run on, which the buffer has.
  auto scans = Scans();
#if TAVIMOR_BYTE_SCAN_WIDE_BLOCKS
  if (pair_scan::HasAvx2()) scans.emplace_back("blocks of 32 within", &FindFirstOfWideBlocksWithin);
#endif
  // Runs with the stops and marks before, at and after block edges, none, and bytes equal to
  // them just outside the run (which must decide nothing).
  const std::string runs[] = {
      "",
      "a",
      "\xFF",
      "abc\x96"
      "de\xFF"
      "gh",
      "\x96\x96\x96",
      std::string(31, 'x') + "\x96" + std::string(40, 'y') + '\0' + "\x96",
      std::string(70, 'x') + "\xFF",
      std::string(33, 'x') + '\0' + std::string(20, '\x96'),
      std::string(100, 'x'),
      std::string(62, 'x') + '\0',
      std::string(63, 'x') + "\x96",
      std::string(64, 'x'),
      std::string(65, 'x'),
  };
  alignas(64) std::uint8_t buffer[256 + 64];
  for (const std::string& run : runs) {
    for (std::size_t at = 0; at < 64; ++at) {
      std::memset(buffer, 0x96, sizeof buffer);  // marks on both sides of the run
      buffer[at > 0 ? at - 1 : 0] = 0xFF;
      std::memcpy(buffer + at, run.data(), run.size());
      buffer[at + run.size()] = 0;  // a stop just after the run
      const std::uint8_t* from = buffer + at;
      const std::uint8_t* end = from + run.size();
      const FirstOf expected = FindFirstOfBytewise(from, end, 0xFF, 0, 0x96);
      for (const auto& [name, scan] : scans) {
        const FirstOf got = scan(from, end, 0xFF, 0, 0x96);
        ASSERT_EQ(got.At - from, expected.At - from) << name << " at " << at << ": " << run;
        ASSERT_EQ(got.Marked, expected.Marked) << name << " at " << at << ": " << run;
      }
    }
  }
}

TEST(ByteScanTest, ForEachEqualAsTheScanByteByByte) {
  alignas(64) char text[160];
  for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 40u, 96u}) {
    for (std::size_t at = 0; at < 32; ++at) {
      std::memset(text, 0, sizeof text);  // equal bytes outside the run count for nothing
      for (std::size_t i = 0; i < size; ++i) text[at + i] = (i * 7) % 5 == 0 ? '\0' : 'w';
      std::vector<std::size_t> expected;
      std::vector<std::size_t> got;
      ForEachEqualBytewise(text + at, size, '\0', [&](std::size_t i) { expected.push_back(i); });
      ForEachEqual(text + at, size, '\0', [&](std::size_t i) { got.push_back(i); });
      ASSERT_EQ(got, expected) << size << " bytes at " << at;
    }
  }
}

#ifndef _WIN32
TEST(ByteScanTest, AScanOfARunThatEndsWithItsPageReadsNothingPastIt) {
  // Two pages, the second unreadable: runs that end at the first page's end, of every length
  // up to a few blocks, with no stop in them, and with one as their last byte.
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  void* map = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(map, MAP_FAILED);
  auto* bytes = static_cast<std::uint8_t*>(map);
  ASSERT_EQ(::mprotect(bytes + page, page, PROT_NONE), 0);
  std::memset(bytes, 'x', page);
  const std::uint8_t* end = bytes + page;
  for (std::size_t length = 0; length <= 100; ++length) {
    for (const bool stop_last : {false, true}) {
      if (stop_last && length == 0) continue;
      bytes[page - 1] = stop_last ? 0xFF : 'x';
      for (const auto& [name, scan] : Scans()) {
        const FirstOf got = scan(end - length, end, 0xFF, 0, 0x96);
        EXPECT_EQ(got.At, stop_last ? end - 1 : end) << name << ", " << length << " bytes";
      }
    }
  }
  ::munmap(map, 2 * page);
}
#endif

}  // namespace
}  // namespace tavimor::byte_scan
