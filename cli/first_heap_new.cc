// The host program's operator new and delete: small allocations come from a FirstHeap block,
// the rest from malloc. Linked into the host program alone, and only where no sanitizer
// replaces the allocator, so that the sanitizer builds still check every allocation and
// release and report leaks.
#include <cstdlib>
#include <new>
#include <type_traits>

#include "cli/first_heap.h"

namespace {

using tavimor::cli::FirstHeap;

// About what a one-word process asks of it (the allocations of a common word come to about
// 70 KB in all); its pages come into memory only as they are used.
constexpr std::size_t kBlockSize = 64 * 1024;

// Made at the first allocation, whenever that comes (static objects may allocate while they
// are built); it has nothing to destroy, so objects freed at the program's end still find it.
static_assert(std::is_trivially_destructible_v<FirstHeap>);
FirstHeap& Heap() {
  static FirstHeap heap(static_cast<char*>(std::malloc(kBlockSize)), kBlockSize);
  return heap;
}

void* FromMalloc(std::size_t n) {
  for (;;) {
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* Allocate(std::size_t n) {
  if (void* p = Heap().Allocate(n)) return p;
  return FromMalloc(n);
}

void* AllocateNoThrow(std::size_t n) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}

// Without its size a piece of the block cannot be kept for reuse: it stays unused. (The
// compiler passes the size wherever the type is known, which is nearly everywhere.)
void Release(void* p) noexcept {
  if (!Heap().Holds(p)) std::free(p);
}

void Release(void* p, std::size_t n) noexcept {
  if (Heap().Holds(p)) {
    Heap().Free(p, n);
  } else {
    std::free(p);
  }
}

}  // namespace

// The over-aligned forms are left to the C++ library: they never reach the block.
void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return AllocateNoThrow(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return AllocateNoThrow(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t n) noexcept { Release(p, n); }
void operator delete[](void* p, std::size_t n) noexcept { Release(p, n); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
