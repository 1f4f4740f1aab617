// The small allocations of a host process, served from one block of fixed size.
//
// A one-word process makes about three hundred allocations, most of them small and made once
// (the window's controls, menu items and strings, the search's words): a general heap spends
// about a fifth of such a process's instructions on them, and its bookkeeping beside each one
// spreads them over more pages, each of which costs the process a page fault. FirstHeap hands
// out its block in order, rounded to kAlignment, with nothing between the pieces; a piece given
// back is kept by its size for the next allocation of that size. Once the block is used up it
// serves nothing more and operator new goes to malloc (cli/first_heap_new.cc), so that a long
// batch or interactive run costs at most the block's size more than malloc alone would.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace tavimor::cli {

class FirstHeap {
 public:
  // What operator new promises for any object that is not over-aligned.
  static constexpr std::size_t kAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
  // Larger allocations are left to malloc, which reuses and joins freed room of any size.
  static constexpr std::size_t kLargest = 1024;

  // block (aligned to kAlignment, or nullptr for a heap that serves nothing) holds size bytes.
  FirstHeap(char* block, std::size_t size) : block_(block), size_(block ? size : 0) {}
  FirstHeap(const FirstHeap&) = delete;
  FirstHeap& operator=(const FirstHeap&) = delete;

  // Room for n bytes, aligned to kAlignment; nullptr when n is larger than kLargest or the
  // block has no room left.
  void* Allocate(std::size_t n) noexcept;
  // Whether p lies in the block (was handed out by Allocate).
  bool Holds(const void* p) const noexcept {
    const char* c = static_cast<const char*>(p);
    return size_ > 0 && c >= block_ && c < block_ + size_;
  }
  // Takes back p, handed out for n bytes, for the next allocation of its rounded size.
  void Free(void* p, std::size_t n) noexcept;

 private:
  static constexpr std::size_t Class(std::size_t n) {
    return n == 0 ? 0 : (n - 1) / kAlignment;  // 0..16 bytes: 0, 17..32: 1, ...
  }
  // A piece given back, kept in the list of its size.
  struct Piece {
    Piece* Next;
  };

  // Held while the heap changes: another thread may allocate meanwhile.
  class Lock {
   public:
    explicit Lock(std::atomic_flag& busy) : busy_(busy) {
      while (busy_.test_and_set(std::memory_order_acquire)) {
      }
    }
    ~Lock() { busy_.clear(std::memory_order_release); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    std::atomic_flag& busy_;
  };

  static_assert(kLargest % kAlignment == 0);

  char* const block_;
  const std::size_t size_;
  std::atomic_flag busy_;
  std::size_t used_ = 0;
  std::array<Piece*, kLargest / kAlignment> freed_{};  // by size: 16, 32, ... kLargest
};

}  // namespace tavimor::cli
