// How the headless memo lays its text out in lines, the way a word-wrapping edit control does.
#pragma once

#include <string_view>
#include <vector>

namespace ui::headless {

// A memo is 329 pixels wide in the program's windows. Less its frame and vertical scroll bar
// about 310 pixels are left for text, and the 13-pixel System font averages 7 pixels a
// character: 45 columns. The headless memo wraps every text at this width, whatever its size.
inline constexpr int kMemoWrapColumns = 45;
// The lookup window's definition box is 89 pixels high and the System font's lines are 16
// pixels apart: 5 whole lines are visible. Scrolling stops when the last line is the lowest
// visible one.
inline constexpr int kMemoVisibleLines = 5;
// Pixel size of a character cell, for the mouse coordinates that a click reports.
inline constexpr int kMemoCharWidth = 7;
inline constexpr int kMemoLineHeight = 16;

// A displayed line: its first character's position in the text and its length (without the
// CR LF that ends a logical line).
struct LineSpan {
  int Start = 0;
  int Length = 0;
};

// Lays text out in displayed lines of at most columns characters. Only CR LF ends a logical
// line. A logical line longer than columns breaks after the last blank that still fits (blanks
// that follow it hang at the end of the line, so a continuation line never begins with a
// blank); a word longer than a whole line breaks inside the word. An empty text, and the empty
// last line after a final CR LF, are displayed lines too.
std::vector<LineSpan> WrapText(std::string_view text, int columns = kMemoWrapColumns);

}  // namespace ui::headless
