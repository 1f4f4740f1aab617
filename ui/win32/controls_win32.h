// The controls of the Win32 backend, one thin type per kind over the native control.
#pragma once

#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/win32/native.h"

namespace ui::win32 {

// A static text with an access key that focuses another control.
class LabelImpl : public ControlImpl<Label> {
 public:
  // The form passes the number of controls it already holds as index, so the first control added
  // gets 0, the next 1, and so on.
  LabelImpl(Win32Form& form, const ControlSpec& spec, int index, std::string caption);
  void SetCaption(const std::string& caption) override;
  std::string Caption() const override { return caption_; }
  void SetFocusControl(Control* control) override { focus_control_ = control; }
  // The form offers an access key to its controls in creation order, skipping those without a
  // window or that are hidden or disabled, and stops at the first that returns true. Of two
  // controls with the same key, the one added earlier wins.
  bool HandleAccelerator(char key) override;
  // The system paints with the returned brush after the call and does not free it, so the brush
  // has to outlive the call.
  HBRUSH OnCtlColor(HDC dc) override;

 protected:
  HWND CreateWindowNow(HWND parent, const RECT& bounds) override;

 private:
  std::string caption_;
  // Borrowed, not owned: the form holds its controls in unique_ptrs. Null means no control has
  // been set.
  Control* focus_control_ = nullptr;
};

// A push button with a picture, drawn by the backend (owner-drawn BUTTON).
class ButtonImpl : public ControlImpl<Button> {
 public:
  ButtonImpl(Win32Form& form, const ControlSpec& spec, int index, std::string caption,
             Glyph glyph);
  // Runs from controls_.clear() in the form's destructor, when DestroyWindow on the form has
  // already taken the native button with it.
  ~ButtonImpl() override;
  void SetCaption(const std::string& caption) override;
  std::string Caption() const override { return caption_; }
  void SetGlyph(Glyph glyph) override;
  // A form has one default button. Win32Form::SetDefaultButton replaces the former one and
  // repaints both; clearing counts only for the button that is the current default.
  void SetDefault(bool is_default) override;
  // Escape reaches the cancel button only without Shift, Ctrl or Alt, with no combo list dropped,
  // and if the focused window does not claim all keys.
  void SetCancel(bool is_cancel) override;

  // Lets Enter press the focused button instead of the default one; PreTranslate falls back to
  // default_button_ where a control returns null here.
  ButtonImpl* AsButton() override { return this; }
  bool HandleAccelerator(char key) override;
  void OnCommand(WORD code) override;
  bool OnDrawItem(const DRAWITEMSTRUCT& item) override;

 protected:
  HWND CreateWindowNow(HWND parent, const RECT& bounds) override;

 private:
  std::string caption_;
  Glyph glyph_;
  // Enter follows the form's default_button_ pointer, not this flag.
  bool is_default_ = false;
  bool is_cancel_ = false;
};

// A speed button: an owner-drawn BUTTON that never takes the focus and draws the down state
// that the layer keeps.
class SpeedButtonImpl : public ControlImpl<SpeedButton> {
 public:
  SpeedButtonImpl(Win32Form& form, const ControlSpec& spec, int index,
                  const SpeedButtonOptions& options);
  void SetGlyph(Glyph glyph) override;
  // Win32Form::SpeedButtonGroup selects by equality with this number: with buttons in groups 1, 2
  // and 1, asking for 1 yields the first and third, the asking button included.
  int Group() const override { return group_; }

  void OnCommand(WORD code) override;
  bool OnDrawItem(const DRAWITEMSTRUCT& item) override;

 protected:
  HWND CreateWindowNow(HWND parent, const RECT& bounds) override;
  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
  std::vector<SpeedButton*> GroupMembers(int group) const override;
  void ShowDown() override;

 private:
  Glyph glyph_;
  int group_;
  HWND focus_before_press_ = nullptr;
};

// A drop-down combo box (CBS_DROPDOWN): an edit field with its history list.
class ComboBoxImpl : public ControlImpl<ComboBox> {
 public:
  ComboBoxImpl(Win32Form& form, const ControlSpec& spec, int index,
               const ComboBoxOptions& options);
  void SetText(const std::string& text) override;
  std::string Text() const override;
  void SelectAll() override;
  void SetMaxLength(int max_length) override;
  void AddItem(const std::string& item) override;
  // Answers from the stored list, so it works before the form has a window and after the system
  // has destroyed one.
  std::vector<std::string> Items() const override { return items_; }

  void OnCommand(WORD code) override;
  // The edit field is a child window that gets the mouse itself, so a hint tied to the combo alone
  // would not show over it. UpdateHint registers a tool per handle and skips null ones.
  std::vector<HWND> HintWindows() const override;
  // FocusControl gives the focus straight to this window, or to the combo itself while this is
  // null.
  HWND edit_hwnd() const { return edit_; }

 protected:
  HWND CreateWindowNow(HWND parent, const RECT& bounds) override;
  void AfterCreate() override;

 private:
  int item_height_;
  int max_length_ = 0;
  std::string text_;
  std::vector<std::string> items_;
  HWND edit_ = nullptr;
  bool setting_text_ = false;
};

// A multi-line EDIT: the read-only definition box.
class MemoImpl : public ControlImpl<Memo> {
 public:
  MemoImpl(Win32Form& form, const ControlSpec& spec, int index, const MemoOptions& options);
  void SetText(const std::string& text) override;
  std::string Text() const override;
  int SelStart() const override;
  int SelLength() const override;
  // Takes a length where EM_SETSEL takes an end: start 5 with length 3 covers positions 5, 6 and
  // 7.
  void SetSelection(int start, int length) override;
  std::string SelText() const override;
  int LineCount() const override;
  std::string Line(int line) const override;
  int LineIndex(int line) const override;
  int LineFromChar(int position) const override;
  int FirstVisibleLine() const override;
  void ScrollLines(int count) override;
  void SetCaretVisible(bool visible) override;
  bool CaretVisible() const override { return caret_visible_; }

  HBRUSH OnCtlColor(HDC dc) override;

 protected:
  HWND CreateWindowNow(HWND parent, const RECT& bounds) override;
  void AfterCreate() override;
  bool ControlKeyDown(int key, ShiftState shift) override;
  // The reply to WM_GETDLGCODE steers PreTranslate: DLGC_WANTALLKEYS withholds Enter and Escape
  // from the default and cancel buttons, and DLGC_WANTTAB keeps Tab from moving the focus.
  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  HWND Needed() const;
  MemoOptions options_;
  std::string text_;
  bool caret_visible_ = true;
  // HideCaret calls add up, and each needs its own ShowCaret, so the state in force is kept apart
  // from the wish in caret_visible_.
  bool caret_hidden_ = false;  // HideCaret is in force on the focused window
};

// A LISTBOX of text items, in the program's order.
class ListBoxImpl : public ControlImpl<ListBox> {
 public:
  ListBoxImpl(Win32Form& form, const ControlSpec& spec, int index, const ListBoxOptions& options);
  void Clear() override;
  void SetItems(const std::vector<std::string>& items) override;
  std::vector<std::string> Items() const override { return items_; }
  int Count() const override { return static_cast<int>(items_.size()); }
  std::string Item(int index) const override;
  int ItemIndex() const override;
  void SetItemIndex(int index) override;

  void OnCommand(WORD code) override;

 protected:
  HWND CreateWindowNow(HWND parent, const RECT& bounds) override;
  void AfterCreate() override;
  bool ControlKeyDown(int key, ShiftState shift) override;

 private:
  void Fill();
  int item_height_;
  std::vector<std::string> items_;
  // -1 stands for no selection, as LB_ERR does in the native list box.
  int item_index_ = -1;
};

// A SysTabControl32 with tabs in several rows; its children (the list) sit on it.
class TabControlImpl : public ControlImpl<TabControl> {
 public:
  TabControlImpl(Win32Form& form, const ControlSpec& spec, int index,
                 const TabControlOptions& options);
  void SetTabs(const std::vector<std::string>& captions) override;
  std::vector<std::string> Tabs() const override { return tabs_; }
  void ClearTabs() override;
  void AddTab(const std::string& caption) override;
  int TabIndex() const override;
  void SetTabIndex(int index) override;
  void BeginUpdate() override;
  void EndUpdate() override;

  bool OnNotify(NMHDR& header, LRESULT& result) override;
  // The form calls this after every control has had CreateHandle, and again on the parent when a
  // control is added to a live window, so the children's windows can be placed.
  void LayoutChildren() override;

 protected:
  HWND CreateWindowNow(HWND parent, const RECT& bounds) override;
  void AfterCreate() override;
  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void Fill();
  bool multi_line_;
  std::vector<std::string> tabs_;
  int tab_index_ = -1;
  int update_depth_ = 0;
};

// A panel with bevels, a window class of the backend's own that passes its children's
// notifications on.
class PanelImpl : public ControlImpl<Panel> {
 public:
  PanelImpl(Win32Form& form, const ControlSpec& spec, int index, const PanelOptions& options);
  // Initialize calls this before a panel can be created. Finalize calls the counterpart, which
  // needs the panels' windows gone, since Windows refuses to unregister a class still in use.
  static void RegisterWindowClass();
  static void UnregisterWindowClass();

 protected:
  HWND CreateWindowNow(HWND parent, const RECT& bounds) override;
  // Native controls send WM_COMMAND, WM_NOTIFY and WM_DRAWITEM to their direct parent, so those of
  // a button on a panel arrive here and not at the form.
  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  PanelOptions options_;
};

// A single-line EDIT.
class EditImpl : public ControlImpl<Edit> {
 public:
  EditImpl(Win32Form& form, const ControlSpec& spec, int index);
  void SetText(const std::string& text) override;
  std::string Text() const override;
  void SetMaxLength(int max_length) override;
  // A single-line EDIT sends EN_CHANGE when the program sets its text as well as when the user
  // types.
  void OnCommand(WORD code) override;

 protected:
  HWND CreateWindowNow(HWND parent, const RECT& bounds) override;

 private:
  std::string text_;
  int max_length_ = 0;
  bool setting_text_ = false;
};

// A multi-line text that the user does not edit (a read-only or disabled multi-line EDIT).
class StaticTextImpl : public ControlImpl<StaticText> {
 public:
  StaticTextImpl(Win32Form& form, const ControlSpec& spec, int index,
                 const StaticTextOptions& options);
  void SetLines(const std::vector<std::string>& lines) override;
  // Returns the lines as they were given, not as the control wraps them.
  std::vector<std::string> Lines() const override { return lines_; }
  // A read-only or disabled EDIT asks for its colours with WM_CTLCOLORSTATIC, not WM_CTLCOLOREDIT.
  HBRUSH OnCtlColor(HDC dc) override;

 protected:
  HWND CreateWindowNow(HWND parent, const RECT& bounds) override;

 private:
  // The native control takes one string, and by default breaks it at CR LF pairs, not at a lone
  // LF.
  std::string JoinedText() const;
  bool read_only_;
  std::vector<std::string> lines_;
};

}  // namespace ui::win32
