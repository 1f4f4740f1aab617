/*
 * Keeps the controls, menus and forms of the window layer in memory, with no system window behind
 * them. A form creates and owns its controls, and sorts the focusable ones into one list per
 * parent, from which focus moves are worked out. Simulated input (typed characters, picks, default
 * keys) changes the state first and then calls the callback, while the program's setters change it
 * silently. The platform object holds what forms share: the active form, the modal stack, the
 * clipboard, the quit state and the forms waiting to be freed. A modal show is a loop that hands
 * control to the platform's driver and then asks OnClose whether it may end.
 */
#include "ui/headless/headless_form.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "ui/errors.h"
#include "ui/headless/headless_platform.h"
#include "ui/scope_exit.h"

namespace ui::headless {

// ---------------------------------------------------------------------------------------------
// ControlState
// ---------------------------------------------------------------------------------------------

ControlState* StateOf(Control& control) { return dynamic_cast<ControlState*>(&control); }
// The cast is checked at run time and gives nullptr for a control that has no ControlState in it,
// so callers test the result.
const ControlState* StateOf(const Control& control) {
  return dynamic_cast<const ControlState*>(&control);
}

// Climbs the parent chain to the nearest control with a font of its own and ends at the form's
// font. The font is looked up on each call, so nothing is cached here that could go stale.
Font ControlState::EffectiveFont() const {
  if (spec_.HasFont) return spec_.ControlFont;
  if (spec_.Parent != nullptr) {
    if (const ControlState* parent = StateOf(*spec_.Parent)) return parent->EffectiveFont();
  }
  return form_.Spec().FormFont;
}

// The rank among the siblings in the sorted list, not the number that was requested: siblings that
// asked for 5 and 9 report 0 and 1. A control that cannot take the focus is not in the list and
// gets -1.
int ControlState::TabOrder() const {
  const auto children = form_.Children(spec_.Parent);
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (children[i] == this) return static_cast<int>(i);
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Speed buttons
// ---------------------------------------------------------------------------------------------

std::vector<SpeedButton*> HeadlessSpeedButton::GroupMembers(int group) const {
  const std::vector<HeadlessSpeedButton*> members = form_.SpeedButtonGroup(group);
  // Copied pointer by pointer, because a vector of derived pointers does not convert to a vector
  // of base pointers.
  return {members.begin(), members.end()};
}

// ---------------------------------------------------------------------------------------------
// Edit fields
// ---------------------------------------------------------------------------------------------

namespace {

// Typing into an edit field's text with its selection: the shared part of edit and combo box.
bool TypeInto(std::string& text, int& sel_start, int& sel_length, int max_length, char c) {
  const int size = static_cast<int>(text.size());
  // The selected characters are about to be replaced, so they do not count. With a limit of 5 and
  // 5 characters of which 2 are selected, 5 - 2 + 1 = 4 passes; with none selected, 6 is refused.
  if (max_length > 0 && size - sel_length + 1 > max_length) return false;
  // With an empty selection this is a plain insertion at the caret. The start must lie within the
  // text, or replace throws; that is why the setters reset or clamp the selection.
  text.replace(static_cast<std::size_t>(sel_start), static_cast<std::size_t>(sel_length), 1, c);
  sel_start += 1;
  sel_length = 0;
  return true;
}

// Removes the selection if there is one, otherwise the byte before the caret. False means that the
// text is unchanged, and the callers then skip OnChange.
bool BackspaceInto(std::string& text, int& sel_start, int& sel_length) {
  if (sel_length > 0) {
    text.erase(static_cast<std::size_t>(sel_start), static_cast<std::size_t>(sel_length));
  } else if (sel_start > 0) {
    text.erase(static_cast<std::size_t>(sel_start - 1), 1);
    sel_start -= 1;
  } else {
    return false;
  }
  sel_length = 0;
  return true;
}

void ClampSelection(const std::string& text, int& start, int& length) {
  const int size = static_cast<int>(text.size());
  // The end is taken before the start is clamped. Start -2 with length 4 ends at 2 and so selects
  // 0 to 2; clamping first would stretch it to 4.
  int end = start + length;
  start = std::clamp(start, 0, size);
  end = std::clamp(end, 0, size);
  // A negative length selects backwards: start 4 with length -3 gives an end of 1, and the swap
  // makes it start 1, length 3.
  if (end < start) std::swap(start, end);
  length = end - start;
}

}  // namespace

void HeadlessComboBox::SetText(const std::string& text) {
  text_ = text;
  // The old selection may lie beyond the end of the new text, so it goes back to the start.
  sel_start_ = 0;
  sel_length_ = 0;
}

void HeadlessComboBox::SelectAll() { SetSelection(0, static_cast<int>(text_.size())); }

void HeadlessComboBox::SetSelection(int start, int length) {
  ClampSelection(text_, start, length);
  sel_start_ = start;
  sel_length_ = length;
}

bool HeadlessComboBox::TypeChar(char c) {
  // A character refused by the length limit raises no event.
  if (!TypeInto(text_, sel_start_, sel_length_, max_length_, c)) return false;
  if (OnChange) OnChange();
  return true;
}

bool HeadlessComboBox::Backspace() {
  if (!BackspaceInto(text_, sel_start_, sel_length_)) return false;
  if (OnChange) OnChange();
  return true;
}

bool HeadlessComboBox::PickItem(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return false;
  // The typing limit is not applied to a picked item. The whole text ends up selected, so the next
  // typed character replaces it.
  text_ = items_[static_cast<std::size_t>(index)];
  SelectAll();
  if (OnChange) OnChange();
  return true;
}

void HeadlessEdit::SetText(const std::string& text) {
  text_ = text;
  sel_start_ = 0;
  sel_length_ = 0;
}

void HeadlessEdit::SetSelection(int start, int length) {
  ClampSelection(text_, start, length);
  sel_start_ = start;
  sel_length_ = length;
}

bool HeadlessEdit::TypeChar(char c) {
  if (!TypeInto(text_, sel_start_, sel_length_, max_length_, c)) return false;
  if (OnChange) OnChange();
  return true;
}

bool HeadlessEdit::Backspace() {
  if (!BackspaceInto(text_, sel_start_, sel_length_)) return false;
  if (OnChange) OnChange();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Memo
// ---------------------------------------------------------------------------------------------

HeadlessMemo::HeadlessMemo(HeadlessForm& form, const ControlSpec& spec, const MemoOptions& options)
    : ControlBase(form, spec, ControlKind::Memo), lines_(WrapText("")), options_(options) {}

void HeadlessMemo::SetText(const std::string& text) {
  text_ = text;
  // Wrapping is put off until a line is asked for, so setting the text several times in a row does
  // not wrap it each time.
  lines_stale_ = true;
  anchor_ = caret_ = 0;
  first_visible_ = 0;
}

void HeadlessMemo::SetText(std::string&& text) {
  // The swap hands the old text and its buffer back to the caller, who can fill that buffer again
  // without a new allocation.
  text_.swap(text);
  lines_stale_ = true;
  anchor_ = caret_ = 0;
  first_visible_ = 0;
}

// Wraps again on the first request after a change of text, which is why a const method updates the
// cached lines. Without word wrap the width is one more than the whole text, so no line can reach
// it. The returned lines describe the text as it is now; do not hold on to them across SetText.
const std::vector<LineSpan>& HeadlessMemo::Wrapped() const {
  if (lines_stale_) {
    // Without word wrap a logical line is never broken.
    lines_ =
        WrapText(text_, options_.WordWrap ? kMemoWrapColumns : static_cast<int>(text_.size()) + 1);
    lines_stale_ = false;
  }
  return lines_;
}

int HeadlessMemo::ClampPosition(int position) const {
  // The text's size is itself a valid position: the caret after the last byte.
  return std::clamp(position, 0, static_cast<int>(text_.size()));
}

// The anchor is the end that stays put and the caret the end that moves, so the caret may come
// first. These two methods give the range in text order.
int HeadlessMemo::SelStart() const { return std::min(anchor_, caret_); }
int HeadlessMemo::SelLength() const { return std::abs(caret_ - anchor_); }

void HeadlessMemo::SetSelection(int start, int length) {
  anchor_ = ClampPosition(start);
  // The caret goes to the far end, so a negative length leaves it before the anchor: start 5 with
  // length -2 gives anchor 5, caret 3 and a SelStart of 3. The view does not scroll.
  caret_ = ClampPosition(start + length);
}

std::string HeadlessMemo::SelText() const {
  return text_.substr(static_cast<std::size_t>(SelStart()), static_cast<std::size_t>(SelLength()));
}

std::string HeadlessMemo::Line(int line) const {
  if (line < 0 || line >= LineCount()) return "";
  const LineSpan& span = Wrapped()[static_cast<std::size_t>(line)];
  return text_.substr(static_cast<std::size_t>(span.Start), static_cast<std::size_t>(span.Length));
}

int HeadlessMemo::LineLength(int line) const {
  if (line < 0 || line >= LineCount()) return 0;
  return Wrapped()[static_cast<std::size_t>(line)].Length;
}

int HeadlessMemo::LineIndex(int line) const {
  // Line -1 stands for the line that holds the caret; other lines out of range give -1 as the
  // result.
  if (line == -1) line = LineFromChar(caret_);
  if (line < 0 || line >= LineCount()) return -1;
  return Wrapped()[static_cast<std::size_t>(line)].Start;
}

int HeadlessMemo::LineFromChar(int position) const {
  // A negative position stands for the start of the selection.
  if (position < 0) position = SelStart();
  // The last line that starts at or before position.
  const std::vector<LineSpan>& lines = Wrapped();
  // Finds the first line that starts after the position; the line before it is the answer. With
  // starts 0, 10 and 25, position 12 finds the third line and gives 1, and so does position 10.
  // The search relies on the starts being in ascending order.
  auto it = std::upper_bound(lines.begin(), lines.end(), position,
                             [](int pos, const LineSpan& span) { return pos < span.Start; });
  if (it == lines.begin()) return 0;
  return static_cast<int>(it - lines.begin()) - 1;
}

void HeadlessMemo::ScrollLines(int count) {
  // The last full page stays in view: 30 lines with room for 10 give a last top line of 20. For a
  // text shorter than the box, max keeps the upper bound at 0, as clamp needs bounds in order.
  const int last_top = std::max(0, LineCount() - kMemoVisibleLines);
  first_visible_ = std::clamp(first_visible_ + count, 0, last_top);
}

void HeadlessMemo::ScrollCaretIntoView() {
  const int line = LineFromChar(caret_);
  if (line < first_visible_) {
    ScrollLines(line - first_visible_);
  } else if (line >= first_visible_ + kMemoVisibleLines) {
    ScrollLines(line - (first_visible_ + kMemoVisibleLines - 1));
  }
}

bool HeadlessMemo::DefaultKey(int key, ShiftState shift) {
  if (shift.Ctrl && !shift.Alt && (key == 'C' || key == 45 /* Insert */)) {
    // With nothing selected the clipboard keeps its contents, yet the key still counts as handled.
    if (SelLength() > 0) form_.OwnerPlatform().SetClipboardText(SelText());
    return true;
  }
  if (shift.Ctrl || shift.Alt) return false;
  const int size = static_cast<int>(text_.size());
  int caret = caret_;
  const bool had_selection = anchor_ != caret_;
  switch (key) {
    case keys::Left:
      if (had_selection && !shift.Shift) {
        // Without Shift, an arrow key first collapses the selection to the end it points to and
        // moves no further.
        caret = SelStart();
      } else if (caret > 0) {
        // CR LF counts as one step, so the caret does not stop between the two. In "a", CR, LF,
        // "b", Left goes from 3 to 1 and Right from 1 to 3.
        caret -= (caret >= 2 && text_[caret - 2] == '\r' && text_[caret - 1] == '\n') ? 2 : 1;
      }
      break;
    case keys::Right:
      if (had_selection && !shift.Shift) {
        caret = SelStart() + SelLength();
      } else if (caret < size) {
        caret += (caret + 1 < size && text_[caret] == '\r' && text_[caret + 1] == '\n') ? 2 : 1;
      }
      break;
    case keys::Up:
    case keys::Down: {
      const int line = LineFromChar(caret);
      const int column = caret - LineIndex(line);
      const int target = std::clamp(line + (key == keys::Up ? -1 : 1), 0, LineCount() - 1);
      // The column is cut to the target line's length: from column 12 onto a line of 5 characters,
      // the caret lands at 5. The old column is not remembered for the next move.
      caret = LineIndex(target) + std::min(column, LineLength(target));
      break;
    }
    case keys::Enter:
      // A read-only box takes Enter as a move to the start of the next line, as the
      // platform's edit control does.
      if (!options_.ReadOnly || shift.Shift) return false;
      // On the last line, min keeps the target there, so the caret goes to the start of that same
      // line.
      caret = LineIndex(std::min(LineFromChar(caret) + 1, LineCount() - 1));
      break;
    default:
      return false;
  }
  caret_ = caret;
  // With Shift the anchor stays behind and the selection grows or shrinks; without it the
  // selection becomes empty.
  if (!shift.Shift) anchor_ = caret_;
  ScrollCaretIntoView();
  return true;
}

// ---------------------------------------------------------------------------------------------
// List box
// ---------------------------------------------------------------------------------------------

std::vector<std::string> PackedTexts::Strings() const {
  return std::vector<std::string>(views_.begin(), views_.end());
}

void PackedTexts::Add(std::string_view text) {
  // All the texts copied anew, the added one after them: only a tab added by hand comes here,
  // never a search's items, and the texts held may be views of texts elsewhere.
  std::vector<std::string> texts = Strings();
  texts.emplace_back(text);
  // The strings are copies of their own, so replacing the held storage cannot pull the source away
  // from under Assign.
  Assign(texts);
}

void HeadlessListBox::Clear() {
  items_.Clear();
  item_index_ = -1;
}

void HeadlessListBox::SetItems(const std::vector<std::string>& items) {
  items_.Assign(items);
  // A selection does not carry over to new items, and dropping it raises no OnClick.
  item_index_ = -1;
}

void HeadlessListBox::SetItemViews(std::span<const std::string_view> items) {
  items_.Assign(items);
  item_index_ = -1;
}

void HeadlessListBox::SetStableItemViews(std::span<const std::string_view> items) {
  items_.AssignStable(items);
  item_index_ = -1;
}

std::string HeadlessListBox::Item(int index) const {
  if (index < 0 || index >= Count()) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return std::string(items_[static_cast<std::size_t>(index)]);
}

void HeadlessListBox::SetItemIndex(int index) {
  // An index out of range clears the selection, where Item throws for it.
  item_index_ = (index >= 0 && index < Count()) ? index : -1;
}

bool HeadlessListBox::DefaultKey(int key, ShiftState shift) {
  // Leaving on an empty list lets the steps below count on at least one item; otherwise End would
  // work out an index of -1.
  if (shift.Ctrl || shift.Alt || items_.Empty()) return false;
  int index = item_index_;
  switch (key) {
    // With no selection (-1), both Up and Down pick item 0.
    case keys::Up: index = index <= 0 ? 0 : index - 1; break;
    case keys::Down: index = index < 0 ? 0 : std::min(index + 1, Count() - 1); break;
    case 36 /* Home */: index = 0; break;
    case 35 /* End */: index = Count() - 1; break;
    default: return false;
  }
  // A key that cannot move the selection, such as Down on the last item, is consumed without an
  // event.
  if (index != item_index_) {
    item_index_ = index;
    if (OnClick) OnClick();
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Tab control
// ---------------------------------------------------------------------------------------------

void HeadlessTabControl::SetTabs(const std::vector<std::string>& captions) {
  tabs_.Assign(captions);
  // New tabs start with the first one selected, and no OnChange is raised.
  tab_index_ = tabs_.Empty() ? -1 : 0;
}

void HeadlessTabControl::SetTabViews(std::span<const std::string_view> captions) {
  tabs_.Assign(captions);
  tab_index_ = tabs_.Empty() ? -1 : 0;
}

void HeadlessTabControl::SetStableTabViews(std::span<const std::string_view> captions) {
  tabs_.AssignStable(captions);
  tab_index_ = tabs_.Empty() ? -1 : 0;
}

void HeadlessTabControl::ClearTabs() {
  tabs_.Clear();
  tab_index_ = -1;
}

void HeadlessTabControl::AddTab(const std::string& caption) {
  tabs_.Add(caption);
  // The first tab added to an empty control becomes the selected one; later additions leave the
  // selection alone, even when it is -1.
  if (tabs_.Size() == 1) tab_index_ = 0;
}

void HeadlessTabControl::SetTabIndex(int index) {
  tab_index_ = (index >= 0 && index < static_cast<int>(tabs_.Size())) ? index : -1;
}

void HeadlessTabControl::EndUpdate() {
  // An EndUpdate without its BeginUpdate is ignored, so the depth cannot drop below zero.
  if (update_depth_ == 0) return;
  // Nested updates count as one redraw, made when the outermost one ends.
  if (--update_depth_ == 0) ++deferred_redraws_;
}


// ---------------------------------------------------------------------------------------------
// Menu items
// ---------------------------------------------------------------------------------------------

MenuItem& HeadlessMenuItem::Add(const std::string& name, const std::string& caption,
                                Shortcut shortcut, int help_context) {
  // Children are held by pointer, so a reference returned earlier stays valid when the vector
  // grows.
  children_.push_back(
      std::make_unique<HeadlessMenuItem>(form_, this, name, caption, shortcut, help_context));
  return *children_.back();
}

MenuItem& HeadlessMenuItem::Item(int index) {
  if (index < 0 || index >= Count()) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return *children_[static_cast<std::size_t>(index)];
}

int HeadlessMenuItem::IndexOf(const MenuItem& child) const {
  for (std::size_t i = 0; i < children_.size(); ++i) {
    // Compares identity, not names, and looks at direct children, not deeper ones.
    if (children_[i].get() == &child) return static_cast<int>(i);
  }
  return -1;
}


// Searches depth first: a child, then everything below it, then the next child. The first match
// wins when names repeat. The item itself is not tested, so FindMenuItem checks the bar
// separately.
HeadlessMenuItem* HeadlessMenuItem::Find(std::string_view name) {
  for (auto& child : children_) {
    if (child->name_ == name) return child.get();
    if (HeadlessMenuItem* found = child->Find(name)) return found;
  }
  return nullptr;
}

HeadlessMenuItem* HeadlessMenuItem::FindShortcut(const Shortcut& s) {
  // Key 0 means no shortcut; without this test it would match items that have none.
  if (s.Key == 0) return nullptr;
  for (auto& child : children_) {
    const Shortcut& c = child->shortcut_;
    // A match that a user cannot choose is passed over, so a later item with the same keys can
    // still answer.
    if (c.Key == s.Key && c.Alt == s.Alt && c.Ctrl == s.Ctrl && c.Shift == s.Shift &&
        child->Usable()) {
      return child.get();
    }
    if (HeadlessMenuItem* found = child->FindShortcut(s)) return found;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Form
// ---------------------------------------------------------------------------------------------

namespace {
// The frame that the platform adds around a client area of a form with a title bar.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 27;
}  // namespace

HeadlessForm::HeadlessForm(HeadlessPlatform& platform, const FormSpec& spec)
    : platform_(platform),
      spec_(spec),
      caption_(spec.Caption),
      menu_(std::make_unique<HeadlessMenuItem>(*this, nullptr, "MainMenu", "", Shortcut{}, 0)) {
  // One non-zero client dimension is enough to size both from the client area. A client area of
  // 400 by 300 gives an outer size of 408 by 327.
  if (spec.ClientWidth != 0 || spec.ClientHeight != 0) {
    width_ = spec.ClientWidth + kFrameWidth;
    height_ = spec.ClientHeight + kFrameHeight;
  } else {
    width_ = spec.Width;
    height_ = spec.Height;
  }
  switch (spec.Position) {
    case Placement::Default:
      left_ = kDefaultFormLeft;
      top_ = kDefaultFormTop;
      break;
    case Placement::ScreenCenter:
      // Needs the outer size worked out above. A form wider than the screen gets a negative left
      // edge.
      left_ = (kScreenWidth - width_) / 2;
      top_ = (kScreenHeight - height_) / 2;
      break;
    case Placement::Designed:
      left_ = spec.Left;
      top_ = spec.Top;
      break;
  }
  platform_.RegisterForm(this);
}

// The body of a destructor runs before the members go, so OnDestroy can still use the form's
// controls.
HeadlessForm::~HeadlessForm() { Destroy(); }

void HeadlessForm::Destroy() {
  if (destroying_) return;
  // Set before the handler runs, so a nested call, or the destructor after an explicit Destroy,
  // does not raise OnDestroy again.
  destroying_ = true;
  if (OnDestroy) {
    // A failure here cannot leave a destructor; the platform shows it as it shows any failure
    // that an event handler does not handle.
    try {
      OnDestroy();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
      platform_.MessageBox(e.what(), "Tavimor", 0x10);
    }
  }
  // Reached after a caught failure too, so the platform does not keep a pointer to a form that is
  // going away.
  platform_.UnregisterForm(this);
}

template <class T, class... Args>
T& HeadlessForm::AddControl(const ControlSpec& spec, Args&&... args) {
  auto control = std::make_unique<T>(*this, spec, std::forward<Args>(args)...);
  T& result = *control;
  // This list is in creation order, which decides the first match in FindControl, DefaultButton
  // and CancelButton.
  controls_.push_back(control.get());
  if (control->Focusable()) {
    // Tab order: the requested position, or after the siblings created before it; the list is
    // kept sorted by the requested positions, so they may be given in any order.
    auto& list = tab_lists_[spec.Parent];
    auto requested = [](const ControlState* c) { return c->Spec().TabOrder; };
    ControlState* added = control.get();
    if (spec.TabOrder < 0) {
      int last = -1;
      for (ControlState* c : list) last = std::max(last, requested(c));
      // Goes after the highest position so far: siblings at 0 and 7 give 8. The list's size
      // matters when positions repeat: three siblings at 0 give 3, not 1. The result is stored in
      // the control's own spec, where later insertions compare against it.
      added->spec_.TabOrder = std::max(last + 1, static_cast<int>(list.size()));
    }
    // upper_bound places the control after siblings with an equal position, so ties keep their
    // creation order.
    auto at = std::upper_bound(list.begin(), list.end(), added,
                               [&](const ControlState* a, const ControlState* b) {
                                 return requested(a) < requested(b);
                               });
    list.insert(at, added);
  }
  // Moving the owner does not move the control, so the raw pointers stored above stay valid.
  owned_.push_back(std::move(control));
  return result;
}

Label& HeadlessForm::AddLabel(const ControlSpec& spec, const std::string& caption) {
  return AddControl<HeadlessLabel>(spec, caption);
}
Button& HeadlessForm::AddButton(const ControlSpec& spec, const std::string& caption,
                                Glyph glyph) {
  return AddControl<HeadlessButton>(spec, caption, glyph);
}
SpeedButton& HeadlessForm::AddSpeedButton(const ControlSpec& spec,
                                          const SpeedButtonOptions& options) {
  return AddControl<HeadlessSpeedButton>(spec, options);
}
ComboBox& HeadlessForm::AddComboBox(const ControlSpec& spec, const ComboBoxOptions& options) {
  return AddControl<HeadlessComboBox>(spec, options);
}
Memo& HeadlessForm::AddMemo(const ControlSpec& spec, const MemoOptions& options) {
  return AddControl<HeadlessMemo>(spec, options);
}
ListBox& HeadlessForm::AddListBox(const ControlSpec& spec, const ListBoxOptions& options) {
  return AddControl<HeadlessListBox>(spec, options);
}
TabControl& HeadlessForm::AddTabControl(const ControlSpec& spec,
                                        const TabControlOptions& options) {
  return AddControl<HeadlessTabControl>(spec, options);
}
Panel& HeadlessForm::AddPanel(const ControlSpec& spec, const PanelOptions& options) {
  return AddControl<HeadlessPanel>(spec, options);
}
Edit& HeadlessForm::AddEdit(const ControlSpec& spec) { return AddControl<HeadlessEdit>(spec); }
StaticText& HeadlessForm::AddStaticText(const ControlSpec& spec,
                                        const StaticTextOptions& options) {
  return AddControl<HeadlessStaticText>(spec, options);
}

std::uintptr_t HeadlessForm::Handle() {
  if (handle_ == 0) {
    // The handle is stored before the callback runs, so a handler that asks for it gets this one
    // and does not start a second creation.
    handle_ = platform_.NewHandle();
    CreateParams params;
    if (OnCreateParams) OnCreateParams(params);
    create_params_ = params;
  }
  return handle_;
}

void HeadlessForm::FocusFirst() {
  // A focus set before the show is kept as long as that control can still take it.
  if (active_ != nullptr && CanFocus(*active_)) return;
  for (ControlState* c : TabOrderList()) {
    if (c->TabStop() && CanFocus(c->AsControl())) {
      FocusControl(c->AsControl());
      return;
    }
  }
}

void HeadlessForm::Show() {
  Handle();
  if (!visible_) {
    // Set before OnShow, so a Show from inside the handler does not raise it again. Showing a form
    // that is already visible just activates it.
    visible_ = true;
    FocusFirst();
    if (OnShow) OnShow();
  }
  platform_.Activate(this);
}

void HeadlessForm::Hide() {
  if (!visible_) return;
  visible_ = false;
  platform_.Deactivate(this);
  if (OnHide) OnHide();
}

void HeadlessForm::Close() {
  if (in_modal_) {
    // During a modal show this merely records the result; the loop in ShowModal then runs OnClose,
    // which would otherwise be asked twice.
    modal_result_ = mrCancel;
    return;
  }
  CloseAction action = CloseAction::Hide;
  if (OnClose) OnClose(action);
  switch (action) {
    case CloseAction::None:
      return;
    case CloseAction::Hide:
      Hide();
      return;
    case CloseAction::Free:
      Hide();
      // During a user action, handlers of this form may still be on the call stack, so the freeing
      // is queued. Otherwise it happens at once, and nothing may touch the form after RunFree
      // returns.
      if (platform_.InUserAction()) {
        platform_.QueueFree(this);
      } else {
        RunFree();
      }
      return;
  }
}

void HeadlessForm::RunFree() {
  // The hook destroys this form; nothing of it may be touched afterwards.
  std::function<void()> hook = on_free_;
  // Called through a local copy, as destroying the form also destroys on_free_, the function that
  // would be running.
  if (hook) hook();
}

int HeadlessForm::ShowModal() {
  if (visible_) throw std::logic_error("Cannot make a visible window modal");
  if (in_modal_) throw std::logic_error("The form is already shown modally");
  Handle();
  // A result left from an earlier show would end this one before the driver is asked.
  modal_result_ = mrNone;
  in_modal_ = true;
  platform_.PushModal(this);
  // Runs on a return and on an exception alike, and is set up before OnShow so that a failing
  // handler is undone too. The returned result is copied before this runs, so an OnHide handler
  // cannot alter it.
  const ScopeExit end_modal([this] {
    in_modal_ = false;
    Hide();
    platform_.PopModal(this);
  });

  visible_ = true;
  FocusFirst();
  if (OnShow) OnShow();
  platform_.Activate(this);

  // A handler that keeps refusing to close would hang a real modal loop; here it is a fault of
  // the test or driver, reported after this many rounds.
  constexpr int kMaxRounds = 1000;
  for (int round = 0;; ++round) {
    if (round == kMaxRounds) throw std::logic_error("A modal form refused to close");
    const HeadlessPlatform::ModalDriver& driver = platform_.GetModalDriver();
    // OnShow may already have set a result, and then the driver is not asked.
    if (modal_result_ == mrNone && !platform_.QuitPosted() && driver) {
      HeadlessPlatform::ModalDriver copy = driver;  // the driver may replace itself
      copy(*this);
    }
    // A posted quit overrides even a result that the driver has set. A driver that returns without
    // setting one counts as a cancel.
    if (platform_.QuitPosted() || modal_result_ == mrNone) modal_result_ = mrCancel;
    CloseAction action = CloseAction::Hide;
    if (OnClose) OnClose(action);
    if (action == CloseAction::None) {
      // A refused close clears the result, so the next round asks the driver again. Once a quit is
      // posted, the refusal no longer holds the form open.
      modal_result_ = mrNone;
      if (platform_.QuitPosted()) return mrCancel;
      continue;
    }
    // Hide and Free end alike here: the form is hidden by end_modal and not freed.
    return modal_result_;
  }
}

Control* HeadlessForm::FindControl(std::string_view name) const {
  for (ControlState* c : controls_) {
    if (c->Spec().Name == name) return &c->AsControl();
  }
  return nullptr;
}

HeadlessMenuItem* HeadlessForm::FindMenuItem(std::string_view name) {
  if (name == menu_->Name()) return menu_.get();
  return menu_->Find(name);
}

// The key nullptr holds the controls that sit on the form itself. The result is a copy and lists
// just the controls that can take the focus.
std::vector<ControlState*> HeadlessForm::Children(const Control* parent) const {
  auto it = tab_lists_.find(parent);
  std::vector<ControlState*> result;
  if (it != tab_lists_.end()) result = it->second;
  return result;
}

std::vector<ControlState*> HeadlessForm::TabOrderList() const {
  std::vector<ControlState*> result;
  // A control comes before those that sit on it, and they come before its next sibling: A holding
  // A1, followed by B, gives A, A1, B. The lambda calls itself, hence the std::function.
  std::function<void(const Control*)> walk = [&](const Control* parent) {
    for (ControlState* c : Children(parent)) {
      result.push_back(c);
      walk(&c->AsControl());
    }
  };
  walk(nullptr);
  return result;
}

bool HeadlessForm::CanFocus(const Control& control) const {
  const ControlState* state = StateOf(control);
  return state != nullptr && CanFocusState(*state, control);
}

bool HeadlessForm::CanFocusState(const ControlState& state, const Control& control) const {
  // Reachable looks at the control and its parents, not at the form, so a control can be given the
  // focus while the form is still hidden.
  return &state.OwnerForm() == this && state.Focusable() && control.Reachable();
}

void HeadlessForm::FocusControl(Control& control, bool by_mouse) {
  ControlState* state = StateOf(control);
  if (state != nullptr) FocusControl(*state, control, by_mouse);
}

void HeadlessForm::FocusControl(ControlState& state, Control& control, bool by_mouse) {
  // Without a look-up of the state: a search focuses the look-up field every time.
  if (!state.Focusable()) return;
  // A control of a kind that takes no focus is ignored above, but a focusable one that is hidden
  // or disabled raises an error. Callers that are unsure test CanFocus first.
  if (!CanFocusState(state, control))
    throw std::runtime_error("Cannot focus a disabled or invisible window");
  active_ = &control;
  // Focus by key or by the program selects the whole text, so typing replaces it; a mouse click
  // leaves the selection alone.
  if (!by_mouse) {
    // The kind says which control it is.
    if (state.Kind() == ControlKind::ComboBox) static_cast<HeadlessComboBox&>(state).SelectAll();
    if (state.Kind() == ControlKind::Edit) static_cast<HeadlessEdit&>(state).SelectAll();
  }
}

void HeadlessForm::FocusNext(bool forward) {
  std::vector<ControlState*> stops;
  for (ControlState* c : TabOrderList()) {
    if (c->TabStop() && CanFocus(c->AsControl())) stops.push_back(c);
  }
  if (stops.empty()) return;
  int current = -1;
  for (std::size_t i = 0; i < stops.size(); ++i) {
    if (&stops[i]->AsControl() == active_) current = static_cast<int>(i);
  }
  const int n = static_cast<int>(stops.size());
  int next;
  // When the active control is not among the stops, the move enters at the first one going forward
  // or the last one going back.
  if (current < 0) {
    next = forward ? 0 : n - 1;
  } else {
    // Adding n - 1 steps back without going negative: with 3 stops, going back from 0 gives (0 +
    // 2) % 3 = 2.
    next = (current + (forward ? 1 : n - 1)) % n;
  }
  FocusControl(stops[static_cast<std::size_t>(next)]->AsControl());
}

HeadlessButton* HeadlessForm::DefaultButton() const {
  for (ControlState* c : controls_) {
    auto* b = dynamic_cast<HeadlessButton*>(c);
    // Whether a user can reach the button is not checked here; Press tests that.
    if (b != nullptr && b->IsDefault()) return b;
  }
  return nullptr;
}

HeadlessButton* HeadlessForm::CancelButton() const {
  for (ControlState* c : controls_) {
    auto* b = dynamic_cast<HeadlessButton*>(c);
    if (b != nullptr && b->IsCancel()) return b;
  }
  return nullptr;
}

std::vector<HeadlessSpeedButton*> HeadlessForm::SpeedButtonGroup(int group) const {
  std::vector<HeadlessSpeedButton*> result;
  for (ControlState* c : controls_) {
    auto* b = dynamic_cast<HeadlessSpeedButton*>(c);
    if (b != nullptr && b->Group() == group) result.push_back(b);
  }
  return result;
}

}  // namespace ui::headless
