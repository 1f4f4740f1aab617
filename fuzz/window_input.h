// The input of fuzz_window: a program of user actions on one lookup window, shared with the
// corpus generator. Each action is one byte (taken mod kActionCount) and the operand bytes it
// reads; operands missing at the end of the input read as 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "database/coding.h"

namespace tavimor::fuzz {

enum WindowAction : std::uint8_t {
  kType = 0,          // n, then n bytes typed into the look-up field (as the user types)
  kReplace,           // n, then n bytes typed over the field's whole text
  kSearch,            // click Search
  kHostWord,          // n (16 bits), then n bytes: the host's word, put in the field and searched
  kHostRepeat,        // byte b, count (24 bits, mod 100001): a host word of count times b
  kPickTab,           // i: the user picks tab i (mod the number of tabs + 1)
  kWordsItem,         // i: Words menu item i (mod 14, the Anagrams item included)
  kPartItem,          // i: View menu item i (mod 4)
  kPosButton,         // i: part-of-speech button i (mod 4)
  kClickText,         // position (16 bits, mod text length + 2), button (mod 3)
  kClickLine,         // line (mod line count + 1), column (mod 8)
  kDragText,          // start (16 bits), length (signed 8 bits)
  kKey,               // k: Enter, Up, Down, Escape, Left, Right, Shift+Up, Shift+Down, Tab,
                      //    Ctrl+C (mod 10), to the focused control
  kFocus,             // i: focus the look-up field, the definition box, the list (mod 3)
  kCopy,              // click Copy
  kRootsOnly,         // toggle Show roots only
  kListClick,         // i: click list item i (mod count + 1)
  kListDoubleClick,   // i: double-click list item i (mod count + 1)
  kHistory,           // i: pick history entry i (mod count + 1)
  kListEnter,         // Enter in the list
  kActionCount
};

inline constexpr int kWindowKeyCount = 10;

// The generator's side: one action with its operand bytes.
inline std::string Act(WindowAction action, std::string_view operands = {}) {
  std::string out(1, static_cast<char>(action));
  out += operands;
  return out;
}
inline std::string ActText(WindowAction action, std::string_view text) {
  std::string out(1, static_cast<char>(action));
  if (action == kHostWord) {
    PutFixed16(out, static_cast<std::uint16_t>(text.size()));
  } else {
    out += static_cast<char>(text.size() & 0xFF);
  }
  out += text;
  return out;
}

}  // namespace tavimor::fuzz
