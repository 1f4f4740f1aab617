#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/headless/headless_form.h"
#include "ui/headless/headless_platform.h"
#include "ui/headless/memo_wrap.h"
#include "ui/headless/user_actions.h"

namespace ui::headless {
namespace {

std::vector<std::string> Wrapped(const std::string& text, int columns) {
  std::vector<std::string> lines;
  for (const LineSpan& span : WrapText(text, columns)) {
    lines.push_back(text.substr(static_cast<std::size_t>(span.Start),
                                static_cast<std::size_t>(span.Length)));
  }
  return lines;
}

TEST(WrapTextTest, BreaksLikeAWordWrappingEditControl) {
  struct Case {
    std::string text;
    int columns;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", 10, {""}},
      {"short", 10, {"short"}},
      {"exactly 10", 10, {"exactly 10"}},
      // Break after the last blank that fits; the blank stays at the end of the line.
      {"one two three four", 10, {"one two ", "three four"}},
      // A blank right after a full line ends it.
      {"abcdefghij klm", 10, {"abcdefghij ", "klm"}},
      // Several blanks hang at the end of the line: the next line starts with a word.
      {"abcdefgh    ijk", 10, {"abcdefgh    ", "ijk"}},
      // A word longer than the line breaks inside.
      {"abcdefghijklmnopqrstuvwxyz", 10, {"abcdefghij", "klmnopqrst", "uvwxyz"}},
      {"ab abcdefghijklmnop", 10, {"ab ", "abcdefghij", "klmnop"}},
      // Only CR LF ends a logical line; each logical line wraps on its own.
      {"one two three\r\nfour", 10, {"one two ", "three", "four"}},
      {"a\r\n\r\nb", 10, {"a", "", "b"}},
      {"a\r\n", 10, {"a", ""}},
      // Trailing blanks after the last word stay on its line.
      {"abcdefghij   ", 10, {"abcdefghij   "}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Wrapped(c.text, c.columns), c.lines) << "text: " << c.text;
  }
}

TEST(WrapTextTest, ContinuationLinesNeverBeginWithABlankAndNothingIsLost) {
  const std::string text =
      " 1. a domesticated carnivorous mammal with thick soft fur and no ability to roar\r\n"
      " 2. an informal term for a youth or man;  \"a nice guy\"   \"the guy's only doing it for "
      "some doll\"";
  const auto spans = WrapText(text, kMemoWrapColumns);
  // The lines cover the text without gaps: each starts where the one before ended, or after
  // the CR LF that ended it.
  int expected_start = 0;
  for (const LineSpan& span : spans) {
    ASSERT_EQ(span.Start, expected_start);
    const bool logical_start = span.Start == 0 || text.compare(span.Start - 2, 2, "\r\n") == 0;
    if (!logical_start) {
      EXPECT_NE(text[static_cast<std::size_t>(span.Start)], ' ');
    }
    // Only hanging blanks go past the width.
    std::string line = text.substr(span.Start, span.Length);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    EXPECT_LE(static_cast<int>(line.size()), kMemoWrapColumns);
    expected_start = span.Start + span.Length;
    if (text.compare(static_cast<std::size_t>(expected_start), 2, "\r\n") == 0) {
      expected_start += 2;
    }
  }
  EXPECT_EQ(expected_start, static_cast<int>(text.size()));
  EXPECT_GT(spans.size(), 4u);
}

class MemoTest : public ::testing::Test {
 protected:
  MemoTest() {
    form_ = platform_.CreateForm(FormSpec{});
    ControlSpec spec;
    spec.Name = "DefBox";
    spec.Bounds = {8, 40, 329, 89};
    memo_ = &form_->AddMemo(spec, {.ReadOnly = true,
                                    .VerticalScroll = true,
                                    .WordWrap = true,
                                    .KeepSelectionVisible = true,
                                    .ArrowCursor = true});
  }
  HeadlessPlatform platform_;
  std::unique_ptr<Form> form_;
  Memo* memo_;
};

// Logical lines of 60 characters: each wraps once at 45 columns.
std::string LongLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += "\r\n";
    text += " " + std::to_string(i + 1) + ". " + std::string(20, 'a') + " " + std::string(33, 'b');
  }
  return text;
}

TEST_F(MemoTest, LineOperationsFollowTheDisplayedLines) {
  const std::string text = "Noun: cat\r\n 1. " + std::string(40, 'x') + " tail\r\n\r\nVerb: cat";
  memo_->SetText(text);
  ASSERT_EQ(memo_->LineCount(), 5);
  EXPECT_EQ(memo_->Line(0), "Noun: cat");
  EXPECT_EQ(memo_->Line(1), " 1. " + std::string(40, 'x') + " ");
  EXPECT_EQ(memo_->Line(2), "tail");  // the continuation line
  EXPECT_EQ(memo_->Line(3), "");
  EXPECT_EQ(memo_->Line(4), "Verb: cat");
  EXPECT_EQ(memo_->Line(5), "");
  const int sense = 11, tail = sense + 45, empty = tail + 6, verb = empty + 2;
  const struct {
    int line, index;
  } starts[] = {{0, 0}, {1, sense}, {2, tail}, {3, empty}, {4, verb}, {5, -1}, {-2, -1}};
  for (const auto& s : starts) EXPECT_EQ(memo_->LineIndex(s.line), s.index) << s.line;
  const struct {
    int position, line;
  } positions[] = {{0, 0},        {9, 0},         {10, 0},        {sense, 1}, {tail - 1, 1},
                   {tail, 2},     {tail + 4, 2},  {empty, 3},     {verb, 4},
                   {verb + 9, 4}, {verb + 100, 4}};
  for (const auto& p : positions) EXPECT_EQ(memo_->LineFromChar(p.position), p.line) << p.position;
  // -1: the line of the selection's start (and of the caret for LineIndex).
  memo_->SetSelection(tail + 1, 3);
  EXPECT_EQ(memo_->LineFromChar(-1), 2);
  EXPECT_EQ(memo_->LineIndex(-1), tail);
}

TEST_F(MemoTest, SelectionIsKeptInsideTheTextAndMayRunBackwards) {
  memo_->SetText("hello world");
  memo_->SetSelection(6, 5);
  EXPECT_EQ(memo_->SelText(), "world");
  memo_->SetSelection(5, -5);
  EXPECT_EQ(memo_->SelStart(), 0);
  EXPECT_EQ(memo_->SelLength(), 5);
  memo_->SetSelection(8, 100);
  EXPECT_EQ(memo_->SelText(), "rld");
  memo_->SetSelection(-3, 2);
  EXPECT_EQ(memo_->SelStart(), 0);
  EXPECT_EQ(memo_->SelLength(), 0);
  memo_->SetText("new");
  EXPECT_EQ(memo_->SelStart(), 0);
  EXPECT_EQ(memo_->SelLength(), 0);
}

TEST_F(MemoTest, ScrollingStopsWhenTheLastLineIsTheLowestVisibleOne) {
  memo_->SetText(LongLines(4));  // 8 displayed lines
  ASSERT_EQ(memo_->LineCount(), 8);
  const int last_top = 8 - kMemoVisibleLines;
  const struct {
    int scroll, first;
  } steps[] = {{1, 1}, {1, 2}, {10, last_top}, {-1, last_top - 1}, {-10, 0}, {-1, 0}};
  for (const auto& s : steps) {
    memo_->ScrollLines(s.scroll);
    EXPECT_EQ(memo_->FirstVisibleLine(), s.first);
  }
  memo_->ScrollLines(2);
  memo_->SetText("short");
  EXPECT_EQ(memo_->FirstVisibleLine(), 0);
  memo_->ScrollLines(3);  // nothing to scroll
  EXPECT_EQ(memo_->FirstVisibleLine(), 0);
}

TEST_F(MemoTest, ArrowKeysMoveTheCaretByDisplayedLinesAndScrollIt) {
  memo_->SetText(LongLines(4));
  memo_->SetFocus();
  memo_->SetSelection(3, 0);  // column 3 of line 0
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(PressKey(*form_, keys::Down));
  EXPECT_EQ(memo_->LineFromChar(-1), 6);
  EXPECT_EQ(memo_->SelStart() - memo_->LineIndex(6), 3);
  EXPECT_EQ(memo_->FirstVisibleLine(), 2);  // line 6 is the lowest visible one
  ASSERT_TRUE(PressKey(*form_, keys::Right, {.Shift = true}));
  ASSERT_TRUE(PressKey(*form_, keys::Right, {.Shift = true}));
  EXPECT_EQ(memo_->SelLength(), 2);
  ASSERT_TRUE(PressKey(*form_, keys::Left));  // collapses to the start
  EXPECT_EQ(memo_->SelLength(), 0);
  EXPECT_EQ(memo_->SelStart() - memo_->LineIndex(6), 3);
  // Left at a line start steps over the whole CR LF.
  memo_->SetText("ab\r\ncd");
  memo_->SetSelection(4, 0);
  PressKey(*form_, keys::Left);
  EXPECT_EQ(memo_->SelStart(), 2);
  PressKey(*form_, keys::Right);
  EXPECT_EQ(memo_->SelStart(), 4);
  // Ctrl+C copies the selection.
  memo_->SetSelection(4, 2);
  PressKey(*form_, 'C', {.Ctrl = true});
  EXPECT_EQ(platform_.ClipboardText(), "cd");
}

TEST_F(MemoTest, ClickPutsTheCaretThenReportsTheRelease) {
  memo_->SetText(LongLines(3));
  std::vector<std::string> events;
  memo_->OnMouseUp = [&](MouseButton button, ShiftState, int x, int y) {
    events.push_back(std::to_string(static_cast<int>(button)) + ":" +
                     std::to_string(memo_->SelStart()) + ":" + std::to_string(x) + "," +
                     std::to_string(y));
  };
  ASSERT_TRUE(ClickMemoAtLine(*memo_, 1, 2));
  const int position = memo_->LineIndex(1) + 2;
  EXPECT_EQ(events.back(), "0:" + std::to_string(position) + ":" +
                               std::to_string(2 * kMemoCharWidth + 1) + "," +
                               std::to_string(kMemoLineHeight + kMemoLineHeight / 2));
  EXPECT_TRUE(memo_->Focused());
  // The right button leaves the caret alone.
  ClickMemoAt(*memo_, 0, MouseButton::Right);
  EXPECT_EQ(memo_->SelStart(), position);
  ASSERT_TRUE(DragSelectMemo(*memo_, 4, 8));
  EXPECT_EQ(memo_->SelLength(), 8);
  EXPECT_EQ(events.size(), 3u);
  memo_->SetEnabled(false);
  EXPECT_FALSE(ClickMemoAt(*memo_, 0));
  EXPECT_EQ(events.size(), 3u);
}

}  // namespace
}  // namespace ui::headless
