// The definition text of a search as the window writes it: its header lines, its numbered sense
// lines and the empty lines between its blocks, appended piece by piece and handed to the
// definition box as one string at the end.
//
// The pieces go into a buffer of the text's own, which keeps its room from one search to the
// next and, unlike a std::string, is neither measured nor closed after every piece: a search
// appends a few pieces for each of its senses, and the string is filled once, by one copy.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "ui/text.h"

namespace tavimor {

class DefinitionText {
 public:
  bool Empty() const { return size_ == 0; }
  std::string_view View() const { return {data_.get(), size_}; }
  // Emptied, keeping its room.
  void Clear() { size_ = 0; }

  // The end of a line.
  void EndLine() {
    char* at = Room(2);
    at[0] = '\r';
    at[1] = '\n';
    size_ += 2;
  }
  // A header line: the name of what the lines under it are (a part of speech, a word class)
  // and ": " when there is a name, the word, then the note (empty, or what the header adds
  // after its word), then the end of the line. Written where it goes, in room taken once.
  void AppendHeaderLine(std::string_view name, std::string_view word, std::string_view note) {
    char* const start = Room(name.size() + 2 + word.size() + note.size() + 2);
    char* at = start;
    if (!name.empty()) {
      ui::CopyText(at, name.data(), name.size());
      at += name.size();
      *at++ = ':';
      *at++ = ' ';
    }
    ui::CopyText(at, word.data(), word.size());
    at += word.size();
    if (!note.empty()) std::memcpy(at, note.data(), note.size());
    at += note.size();
    *at++ = '\r';
    *at++ = '\n';
    size_ += static_cast<std::size_t>(at - start);
  }
  // A numbered sense line: " 12. " and the text, then the end of the line.
  void AppendSenseLine(int n, std::string_view sense_text) {
    // The whole line is written where it goes, in room taken once; a number below 100 needs
    // no conversion.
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

  // The text into the string, without the end of its last line (the box shows no empty line
  // after the text).
  void CopyWithoutLastLineEnd(std::string& into) const;

 private:
  // The most that a sense line's head " 12. " takes: a blank, the digits of any int with its
  // sign, a full stop and a blank.
  static constexpr std::size_t kMostHead = 1 + 11 + 2;

  // Room for more bytes at the end of the text.
  char* Room(std::size_t more) {
    if (capacity_ - size_ < more) Grow(more);
    return data_.get() + size_;
  }
  void Grow(std::size_t more);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace tavimor
