#include "ui/headless/memo_wrap.h"

namespace ui::headless {

namespace {

void WrapLogicalLine(std::string_view text, int start, int end, int columns,
                     std::vector<LineSpan>& lines) {
  int pos = start;
  while (end - pos > columns) {
    // The last blank among the first columns + 1 characters: a blank right after a full line
    // still ends that line, since trailing blanks need no room.
    int blank = -1;
    for (int i = pos + columns; i >= pos; --i) {
      if (text[static_cast<std::size_t>(i)] == ' ') {
        blank = i;
        break;
      }
    }
    int next;
    if (blank >= 0) {
      next = blank + 1;
      while (next < end && text[static_cast<std::size_t>(next)] == ' ') ++next;
    } else {
      next = pos + columns;  // one word wider than the box breaks inside
    }
    if (next >= end) break;  // only blanks are left: they hang on this line
    lines.push_back({pos, next - pos});
    pos = next;
  }
  lines.push_back({pos, end - pos});
}

}  // namespace

std::vector<LineSpan> WrapText(std::string_view text, int columns) {
  if (columns < 1) columns = 1;
  std::vector<LineSpan> lines;
  // Room for a text of full lines at once (a definition text has dozens).
  lines.reserve(text.size() / static_cast<std::size_t>(columns) + 8);
  const int size = static_cast<int>(text.size());
  int start = 0;
  for (;;) {
    const std::size_t crlf = text.find("\r\n", static_cast<std::size_t>(start));
    const int end = crlf == std::string_view::npos ? size : static_cast<int>(crlf);
    WrapLogicalLine(text, start, end, columns, lines);
    if (crlf == std::string_view::npos) break;
    start = end + 2;
  }
  return lines;
}

}  // namespace ui::headless
