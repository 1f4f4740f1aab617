#include "window/definition_text.h"

#include <algorithm>

namespace tavimor {

namespace {

// Room that a search's text takes first: enough for most searches' texts.
constexpr std::size_t kFirstRoom = 4096;

}  // namespace

void DefinitionText::Grow(std::size_t more) {
  // Doubled as often as needed: a long text is never cut.
  std::size_t capacity = std::max(capacity_ * 2, kFirstRoom);
  while (capacity - size_ < more) capacity *= 2;
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

void DefinitionText::CopyWithoutLastLineEnd(std::string& into) const {
  std::size_t size = size_;
  if (size >= 2 && data_[size - 2] == '\r' && data_[size - 1] == '\n') size -= 2;
  // Emptied and appended to rather than assigned: the text is never the string's own, and
  // appending has no overlap to allow for.
  into.clear();
  if (size > 0) into.append(data_.get(), size);
}

}  // namespace tavimor
