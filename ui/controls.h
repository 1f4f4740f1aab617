// The controls of the window layer: one abstract type per control kind, with the few
// operations the program needs. Each backend (ui/headless, ui/win32) implements them; the
// window logic sees only these types, never a window message.
//
// Events are plain callbacks that a backend calls when the user acts (and never when the
// program itself changes a value, unless a comment says so). Setting a callback to empty
// disconnects it.
//
// The rules that hold for every backend are written here once (controls.cc): what a user's
// click or pick does, on a control a user can reach and on one that cannot be reached, and what
// the down state of a speed button means. A backend only maps them onto its controls: it turns
// the native click into Click(), and keeps the native control in step with the state.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/types.h"

namespace ui {

class Form;

using NotifyEvent = std::function<void()>;
// key: virtual-key code; set handled to true to consume the key.
using KeyEvent = std::function<void(int key, ShiftState shift, bool& handled)>;
using MouseEvent = std::function<void(MouseButton button, ShiftState shift, int x, int y)>;

// What every control has. Names identify controls in tests and in the command-line host.
class Control {
 public:
  virtual ~Control() = default;
  virtual const std::string& Name() const = 0;
  virtual Rect Bounds() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool Visible() const = 0;
  virtual void SetFocus() = 0;
  virtual bool Focused() const = 0;
  virtual void SetHint(const std::string& hint) = 0;
  virtual const std::string& Hint() const = 0;
  // The control this one sits on; nullptr when it sits on the form itself.
  virtual Control* Parent() const = 0;
  virtual Form& ParentForm() const = 0;
  // The control and every control it sits on are visible and enabled: a user can reach it.
  // A user's click or pick on a control that cannot be reached does nothing.
  bool Reachable() const;
};

class Label : public Control {
 public:
  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string Caption() const = 0;
  // The control that gets the focus when the label's access key is pressed.
  virtual void SetFocusControl(Control* control) = 0;
};

// A button with a picture (normal and disabled image).
class Button : public Control {
 public:
  NotifyEvent OnClick;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string Caption() const = 0;
  virtual void SetGlyph(Glyph glyph) = 0;
  virtual void SetDefault(bool is_default) = 0;  // Enter presses it
  virtual void SetCancel(bool is_cancel) = 0;    // Escape presses it
  // A non-zero modal result ends the modal show of the form with that result when clicked.
  void SetModalResult(int result) { modal_result_ = result; }
  int ModalResult() const { return modal_result_; }
  // A user's click (the mouse, or the native button's own click): the button takes the focus,
  // then Press(). Nothing happens when a user cannot reach the button.
  void Click();
  // The button pressed without moving the focus (Enter on the default button, Escape on the
  // cancel button, its access key): the form takes the button's modal result, then OnClick.
  // False, and nothing happens, when a user cannot reach the button.
  bool Press();

 private:
  int modal_result_ = mrNone;
};

// A speed button. Group 0 is no group: such a button never stays down, and SetDown leaves it
// up. In any other group at most one button is down and all may be up; putting one down
// releases the others of its group. SetDown changes the state without calling OnClick.
class SpeedButton : public Control {
 public:
  NotifyEvent OnClick;
  virtual void SetGlyph(Glyph glyph) = 0;
  virtual int Group() const = 0;
  void SetDown(bool down);
  bool Down() const { return down_; }
  // A user's click: toggles the down state as SetDown does, then OnClick. A speed button takes
  // no focus. Nothing happens when a user cannot reach the button.
  void Click();

 protected:
  // The speed buttons of the form in the given group, this one among them.
  virtual std::vector<SpeedButton*> GroupMembers(int group) const = 0;
  // The down state changed: the native control shows it.
  virtual void ShowDown() {}

 private:
  bool down_ = false;
};

// An edit field with a drop-down history list.
class ComboBox : public Control {
 public:
  NotifyEvent OnChange;  // every change of the text by the user (typing, picking history)
  virtual void SetText(const std::string& text) = 0;  // does not call OnChange
  virtual std::string Text() const = 0;
  virtual void SelectAll() = 0;
  virtual void SetMaxLength(int max_length) = 0;  // typing limit; 0 means none
  virtual void AddItem(const std::string& item) = 0;
  virtual std::vector<std::string> Items() const = 0;
};

// A read-only multi-line text box with wrapping. Text uses CR LF line ends; positions count
// bytes of Text(), CR and LF included. Lines are the lines as displayed: a long logical line
// wraps onto continuation lines.
class Memo : public Control {
 public:
  KeyEvent OnKeyDown;
  MouseEvent OnMouseUp;
  virtual void SetText(const std::string& text) = 0;
  // The same with a text the caller gives up in exchange for an unspecified one: a backend
  // that keeps the text may take it over and hand back its own room.
  virtual void SetText(std::string&& text) { SetText(static_cast<const std::string&>(text)); }
  virtual std::string Text() const = 0;
  virtual int SelStart() const = 0;
  virtual int SelLength() const = 0;
  virtual void SetSelection(int start, int length) = 0;
  virtual std::string SelText() const = 0;
  virtual int LineCount() const = 0;
  virtual std::string Line(int line) const = 0;   // displayed text of the line, no CR LF
  virtual int LineIndex(int line) const = 0;      // position of the line's first character
  virtual int LineFromChar(int position) const = 0;
  virtual int FirstVisibleLine() const = 0;
  virtual void ScrollLines(int count) = 0;        // vertical scroll by count lines (may be < 0)
  virtual void SetCaretVisible(bool visible) = 0;
  virtual bool CaretVisible() const = 0;
};

// A list of text items; the program fills it (it does not sort by itself).
class ListBox : public Control {
 public:
  NotifyEvent OnClick;
  NotifyEvent OnDoubleClick;
  KeyEvent OnKeyDown;
  virtual void Clear() = 0;
  virtual void SetItems(const std::vector<std::string>& items) = 0;
  // The same with items the caller gives up: a backend that keeps the strings takes them over.
  virtual void SetItems(std::vector<std::string>&& items) {
    SetItems(static_cast<const std::vector<std::string>&>(items));
  }
  // The same from views of texts held elsewhere, which the box copies: a list filled anew and
  // again (a search's synonyms) need make no strings of its own for it.
  virtual void SetItemViews(std::span<const std::string_view> items) {
    SetItems(std::vector<std::string>(items.begin(), items.end()));
  }
  // The same from views of texts that stay where they are, as they are, until the box's items
  // are next set or cleared: a backend may show them without a copy of its own (the headless
  // box keeps the views; the native box copies the texts, as it copies any items).
  virtual void SetStableItemViews(std::span<const std::string_view> items) { SetItemViews(items); }
  virtual std::vector<std::string> Items() const = 0;
  virtual int Count() const = 0;
  virtual std::string Item(int index) const = 0;  // raises EListError when out of range
  virtual int ItemIndex() const = 0;              // -1 when no item is selected
  virtual void SetItemIndex(int index) = 0;
};

// Tabs in several rows; the list sits on it. Changing tabs or TabIndex from the program does
// not call OnChange; a user's pick does.
class TabControl : public Control {
 public:
  NotifyEvent OnChange;
  virtual void SetTabs(const std::vector<std::string>& captions) = 0;
  // The same from views of captions held elsewhere, which the control copies.
  virtual void SetTabViews(std::span<const std::string_view> captions) {
    SetTabs(std::vector<std::string>(captions.begin(), captions.end()));
  }
  // The same from views of captions that stay where they are, as they are, until the tabs are
  // next set or cleared (captions of static storage): a backend may keep the views.
  virtual void SetStableTabViews(std::span<const std::string_view> captions) {
    SetTabViews(captions);
  }
  virtual std::vector<std::string> Tabs() const = 0;
  virtual void ClearTabs() = 0;
  virtual void AddTab(const std::string& caption) = 0;
  virtual int TabIndex() const = 0;          // -1 for none
  virtual void SetTabIndex(int index) = 0;   // -1 selects none
  virtual void BeginUpdate() = 0;            // defer redrawing until the matching EndUpdate
  virtual void EndUpdate() = 0;
  // A user's pick of tab index: selects it, then OnChange. Picking the selected tab again, a
  // tab that does not exist, or a tab of a control that cannot be reached does nothing.
  void SelectTabByUser(int index);
};

class Panel : public Control {};

class Edit : public Control {
 public:
  NotifyEvent OnChange;
  virtual void SetText(const std::string& text) = 0;
  virtual std::string Text() const = 0;
  virtual void SetMaxLength(int max_length) = 0;  // 0 means none
};

// A multi-line static text (the About box's and the error form's notices).
class StaticText : public Control {
 public:
  virtual void SetLines(const std::vector<std::string>& lines) = 0;
  virtual std::vector<std::string> Lines() const = 0;
};

// An item of the main menu (or the menu bar itself, whose items are the top-level menus).
class MenuItem {
 public:
  virtual ~MenuItem() = default;
  NotifyEvent OnClick;
  virtual const std::string& Name() const = 0;
  // Adds a child item; caption "-" makes a separator.
  virtual MenuItem& Add(const std::string& name, const std::string& caption,
                        Shortcut shortcut = {}, int help_context = 0) = 0;
  virtual int Count() const = 0;
  virtual MenuItem& Item(int index) = 0;  // raises EListError when out of range
  virtual int IndexOf(const MenuItem& child) const = 0;
  virtual std::string Caption() const = 0;
  virtual Shortcut GetShortcut() const = 0;
  virtual int HelpContext() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool Visible() const = 0;
  virtual void SetChecked(bool checked) = 0;
  virtual bool Checked() const = 0;
  // The menu that holds the item; nullptr for the menu bar.
  virtual MenuItem* Parent() const = 0;
  bool IsSeparator() const { return Caption() == "-"; }
  // The item and every menu above it (up to the bar) are enabled and visible, and it is not a
  // separator: a user can choose it.
  bool Usable() const;
  // The user's choice of the item: OnClick, when a user can choose it.
  void Click();
};

}  // namespace ui
