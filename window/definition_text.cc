#include "window/definition_text.h"

#include <algorithm>
#include <charconv>

namespace tavimor {

namespace {

// Room that a search's text takes first: enough for most searches' texts.
constexpr std::size_t kFirstRoom = 4096;
// The most that a sense line's head " 12. " takes: a blank, the digits of any int with its
// sign, a full stop and a blank.
constexpr std::size_t kMostHead = 1 + 11 + 2;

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

void DefinitionText::AppendSenseLine(int n, std::string_view sense_text) {
  // The whole line is written where it goes, in room taken once; a number below 100 needs no
  // conversion.
  char* const start = Room(kMostHead + sense_text.size() + 2);
  char* at = start;
  *at++ = ' ';
  if (n >= 0 && n < 10) {
    *at++ = static_cast<char>('0' + n);
  } else if (n >= 10 && n < 100) {
    *at++ = static_cast<char>('0' + n / 10);
    *at++ = static_cast<char>('0' + n % 10);
  } else {
    at = std::to_chars(at, start + kMostHead - 2, n).ptr;
  }
  *at++ = '.';
  *at++ = ' ';
  if (!sense_text.empty()) std::memcpy(at, sense_text.data(), sense_text.size());
  at += sense_text.size();
  *at++ = '\r';
  *at++ = '\n';
  size_ += static_cast<std::size_t>(at - start);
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
