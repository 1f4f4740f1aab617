/*
 * Serves a request from its size's list of returned pieces first, and cuts new room from the block
 * only when that list is empty.
 */
#include "cli/first_heap.h"

#include <new>

namespace tavimor::cli {

void* FirstHeap::Allocate(std::size_t n) noexcept {
  if (n > kLargest) return nullptr;
  const std::size_t c = Class(n);
  Lock lock(busy_);
  if (Piece* p = freed_[c]) {
    freed_[c] = p->Next;
    return p;
  }
  const std::size_t room = (c + 1) * kAlignment;
  if (room > size_ - used_) return nullptr;
  void* p = block_ + used_;
  used_ += room;
  return p;
}

void FirstHeap::Free(void* p, std::size_t n) noexcept {
  if (n > kLargest) return;  // not one of the block's sizes: the piece stays unused
  Piece*& freed = freed_[Class(n)];
  Lock lock(busy_);
  // The link is written into the returned piece itself, overwriting its first bytes.
  freed = new (p) Piece{freed};
}

}  // namespace tavimor::cli
