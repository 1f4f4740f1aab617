// The host's heap of small allocations: pieces that never overlap, room reused by size, and
// nothing served beyond the block, so that operator new goes to malloc.
#include "cli/first_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace tavimor::cli {
namespace {

constexpr std::size_t kA = FirstHeap::kAlignment;

struct Block {
  explicit Block(std::size_t size) : Bytes(size + kA) {}
  char* Data() {
    auto at = reinterpret_cast<std::uintptr_t>(Bytes.data());
    return Bytes.data() + (kA - at % kA) % kA;
  }
  std::vector<char> Bytes;
};

TEST(FirstHeapTest, PiecesLieInTheBlockAlignedAndApart) {
  Block block(4096);
  FirstHeap heap(block.Data(), 4096);
  std::vector<std::pair<char*, std::size_t>> pieces;
  for (std::size_t n : {0, 1, 15, 16, 17, 100, 255, 256, 3, 32}) {
    auto* p = static_cast<char*>(heap.Allocate(n));
    ASSERT_NE(p, nullptr) << n;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % kA, 0u) << n;
    EXPECT_TRUE(heap.Holds(p)) << n;
    EXPECT_TRUE(heap.Holds(p + std::max<std::size_t>(n, 1) - 1)) << n;
    std::memset(p, static_cast<int>(n), n);
    pieces.emplace_back(p, std::max<std::size_t>(n, 1));
  }
  std::sort(pieces.begin(), pieces.end());
  for (std::size_t i = 1; i < pieces.size(); ++i)
    EXPECT_LE(pieces[i - 1].first + pieces[i - 1].second, pieces[i].first);
  // Larger allocations are malloc's; pointers outside the block are not the heap's.
  EXPECT_EQ(heap.Allocate(FirstHeap::kLargest + 1), nullptr);
  int outside = 0;
  EXPECT_FALSE(heap.Holds(&outside));
  EXPECT_FALSE(heap.Holds(block.Data() + 4096));
}

TEST(FirstHeapTest, RoomGivenBackServesTheSameSizeOnly) {
  Block block(4096);
  FirstHeap heap(block.Data(), 4096);
  void* a = heap.Allocate(40);  // rounded to 48
  void* b = heap.Allocate(40);
  heap.Free(a, 40);
  EXPECT_NE(heap.Allocate(16), a);  // another size does not take it
  EXPECT_NE(heap.Allocate(64), a);
  EXPECT_EQ(heap.Allocate(33), a);  // the same rounded size does
  heap.Free(b, 48);
  heap.Free(a, 48);
  EXPECT_EQ(heap.Allocate(48), a);  // the last given back first
  EXPECT_EQ(heap.Allocate(48), b);
}

TEST(FirstHeapTest, AFullBlockServesNothingUntilRoomIsGivenBack) {
  Block block(256);
  FirstHeap heap(block.Data(), 256);
  std::vector<void*> pieces;
  while (void* p = heap.Allocate(32)) pieces.push_back(p);
  EXPECT_EQ(pieces.size(), 8u);
  EXPECT_EQ(heap.Allocate(1), nullptr);
  heap.Free(pieces[3], 32);
  EXPECT_EQ(heap.Allocate(16), nullptr);
  EXPECT_EQ(heap.Allocate(32), pieces[3]);
  // Without a block nothing is served and nothing is held.
  FirstHeap none(nullptr, 4096);
  EXPECT_EQ(none.Allocate(8), nullptr);
  EXPECT_FALSE(none.Holds(nullptr));
}

// Threads that allocate and give back at once never get the same piece.
TEST(FirstHeapTest, ThreadsGetPiecesOfTheirOwn) {
  constexpr std::size_t kSize = 64 * 1024;
  Block block(kSize);
  FirstHeap heap(block.Data(), kSize);
  constexpr int kThreads = 4;
  std::vector<std::vector<char*>> kept(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&heap, &kept, t] {
      for (int round = 0; round < 2000; ++round) {
        const std::size_t n = 16 + static_cast<std::size_t>(round % 3) * 16;
        auto* p = static_cast<char*>(heap.Allocate(n));
        if (p == nullptr) break;
        std::memset(p, t + 1, n);
        if (round % 2 == 0) {
          kept[static_cast<std::size_t>(t)].push_back(p);
        } else {
          for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(p[i], t + 1);
          heap.Free(p, n);
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::vector<char*> all;
  for (int t = 0; t < kThreads; ++t) {
    for (char* p : kept[static_cast<std::size_t>(t)]) {
      EXPECT_EQ(p[0], t + 1);  // no other thread wrote over it
      all.push_back(p);
    }
  }
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

}  // namespace
}  // namespace tavimor::cli
