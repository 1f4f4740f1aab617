/*
 * Turns simulated user input into calls on the headless controls. Most actions cast the abstract
 * control to its headless class, raising std::invalid_argument when that fails, and then work
 * inside RunAction, which brackets them with BeginUserAction and EndUserAction. Within the bracket
 * the usual order is to test that the control can be reached, move the focus, change the state and
 * call the event handler last, so that the handler sees the new state. Actions may nest. PressKey
 * offers a key to the menu, the form and the focused control in turn and leaves the rest to
 * DefaultKey.
 */
#include "ui/headless/user_actions.h"

#include <cctype>
#include <functional>

#include "ui/errors.h"
#include "ui/headless/headless_platform.h"
#include "ui/text.h"

namespace ui::headless {

namespace {

HeadlessPlatform& PlatformOf(Control& control) {
  ControlState* state = StateOf(control);
  if (state == nullptr) throw std::invalid_argument("Not a control of a headless form");
  return state->OwnerForm().OwnerPlatform();
}

template <class T>
T& Headless(Control& control) {
  T* result = dynamic_cast<T*>(&control);
  if (result == nullptr) throw std::invalid_argument("Not a control of a headless form");
  return *result;
}

// One user action as the platform's message loop runs it: failures that escape the handlers
// are shown the way the window library shows them, and forms released meanwhile are freed
// when the outermost action is over. An action whose handler failed still took place.
template <class R, class F>
R RunAction(HeadlessPlatform& platform, R failed_result, F&& action) {
  // Begin and End must pair up, since actions nest; the catch clauses below therefore set a result
  // rather than return, and control reaches EndUserAction after them.
  platform.BeginUserAction();
  R result = failed_result;
  try {
    result = action();
  } catch (const EAbort&) {
    result = R{true};
  } catch (const std::exception& e) {
    result = R{true};
    // Shown before EndUserAction, so forms released by the failed handler still exist while the
    // box is up.
    platform.MessageBox(e.what(), kUnhandledErrorTitle, kMbIconStop);
  }
  platform.EndUserAction();
  return result;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter: std::toupper is undefined for a negative char other than EOF, which a byte
    // from 0x80 up can be.
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Shared by combo boxes and edits, which need only offer the same member names. The result counts
// accepted characters: five characters of which the field refuses two give 3.
template <class Field>
int TypeInto(Field& field, std::string_view text, bool replace) {
  HeadlessPlatform& platform = PlatformOf(field);
  return RunAction(platform, 0, [&] {
    if (!field.Reachable()) return 0;
    if (!field.Focused()) field.OwnerForm().FocusControl(field);
    if (replace) {
      field.SetSelection(0, static_cast<int>(field.Text().size()));
      // With an empty text the loop below types nothing, so the selection has to be deleted here;
      // otherwise the first typed character replaces it.
      if (text.empty()) field.Backspace();
    }
    int typed = 0;
    for (char c : text) typed += field.TypeChar(c) ? 1 : 0;
    return typed;
  });
}

// Handles a key that no menu shortcut or handler consumed. The order of the tests is the
// precedence: closing, Tab and access keys come before the focused control's own handling, so Tab
// leaves a memo rather than being offered to it.
bool DefaultKey(HeadlessForm& form, Control* focused, int key, ShiftState shift) {
  if (shift.Alt && !shift.Ctrl && key == keys::F4) {
    form.Close();
    return true;
  }
  if (key == keys::Tab && !shift.Alt && !shift.Ctrl) {
    form.FocusNext(!shift.Shift);
    return true;
  }
  if (shift.Alt && !shift.Ctrl && std::isalnum(key)) {
    for (ControlState* c : form.Controls()) {
      if (auto* b = dynamic_cast<HeadlessButton*>(c); b && AccessKeyOf(b->Caption()) == key) {
        // A button that refuses the press does not end the search; a later control with the same
        // access key still gets its chance.
        if (b->Press()) return true;
      }
      if (auto* l = dynamic_cast<HeadlessLabel*>(c); l && AccessKeyOf(l->Caption()) == key) {
        Control* target = l->FocusControl();
        if (l->Visible() && target != nullptr && form.CanFocus(*target)) {
          form.FocusControl(*target);
          return true;
        }
      }
    }
    // Alt with a letter or digit stops here even without a match, so the memo and the list box are
    // not offered it.
    return false;
  }
  // A memo's answer is final, even false: Enter and Escape in a memo do not reach the default and
  // cancel buttons. A list box passes on what it does not use, so Enter there can press the
  // default button.
  if (auto* memo = dynamic_cast<HeadlessMemo*>(focused)) return memo->DefaultKey(key, shift);
  if (auto* list = dynamic_cast<HeadlessListBox*>(focused)) {
    if (list->DefaultKey(key, shift)) return true;
  }
  if (shift.Alt || shift.Ctrl) return false;
  auto* focused_button = dynamic_cast<HeadlessButton*>(focused);
  switch (key) {
    case keys::Enter:
      // The focused button takes Enter even if its press is refused; the default button is not
      // tried after it.
      if (focused_button != nullptr) return focused_button->Press();
      if (HeadlessButton* b = form.DefaultButton()) return b->Press();
      return false;
    case keys::Escape:
      if (HeadlessButton* b = form.CancelButton()) return b->Press();
      return false;
    case ' ':
      return focused_button != nullptr && focused_button->Press();
    default:
      return false;
  }
}

}  // namespace

Control* FindControl(Form& form, std::string_view name) {
  return AsHeadless(form).FindControl(name);
}

MenuItem* FindMenuItem(Form& form, std::string_view name) {
  return AsHeadless(form).FindMenuItem(name);
}

MenuItem& FindMenu(Form& form, std::string_view name) {
  MenuItem* item = FindMenuItem(form, name);
  if (item == nullptr) throw std::invalid_argument("No menu item named " + std::string(name));
  return *item;
}

const HeadlessListBox& AsHeadless(const ListBox& box) {
  const auto* headless = dynamic_cast<const HeadlessListBox*>(&box);
  if (headless == nullptr) throw std::invalid_argument("Not a list box of the headless platform");
  return *headless;
}

HeadlessForm& AsHeadless(Form& form) {
  auto* headless = dynamic_cast<HeadlessForm*>(&form);
  if (headless == nullptr) throw std::invalid_argument("Not a form of the headless platform");
  return *headless;
}

int TypeText(ComboBox& combo, std::string_view text) {
  return TypeInto(Headless<HeadlessComboBox>(combo), text, false);
}
int TypeText(Edit& edit, std::string_view text) {
  return TypeInto(Headless<HeadlessEdit>(edit), text, false);
}
int ReplaceText(ComboBox& combo, std::string_view text) {
  return TypeInto(Headless<HeadlessComboBox>(combo), text, true);
}
int ReplaceText(Edit& edit, std::string_view text) {
  return TypeInto(Headless<HeadlessEdit>(edit), text, true);
}

bool PickHistoryItem(ComboBox& combo, int index) {
  auto& c = Headless<HeadlessComboBox>(combo);
  return RunAction(PlatformOf(c), false, [&] {
    if (!c.Reachable()) return false;
    if (!c.Focused()) c.OwnerForm().FocusControl(c, /*by_mouse=*/true);
    return c.PickItem(index);
  });
}

bool ClickButton(Button& button) {
  auto& b = Headless<HeadlessButton>(button);
  return RunAction(PlatformOf(b), false, [&] {
    if (!b.Reachable()) return false;
    b.Click();
    return true;
  });
}

bool ClickSpeedButton(SpeedButton& button) {
  auto& b = Headless<HeadlessSpeedButton>(button);
  return RunAction(PlatformOf(b), false, [&] {
    if (!b.Reachable()) return false;
    b.Click();
    return true;
  });
}

bool ChooseMenuItem(MenuItem& item) {
  auto* headless = dynamic_cast<HeadlessMenuItem*>(&item);
  if (headless == nullptr) throw std::invalid_argument("Not a menu item of a headless form");
  // Tested before RunAction, so a refused item starts no user action at all.
  if (!headless->Usable()) return false;
  return RunAction(headless->OwnerForm().OwnerPlatform(), false, [&] {
    headless->Click();
    return true;
  });
}

bool PickTab(TabControl& tabs, int index) {
  auto& t = Headless<HeadlessTabControl>(tabs);
  return RunAction(PlatformOf(t), false, [&] {
    if (!t.Reachable() || index < 0 || index >= static_cast<int>(t.Tabs().size())) return false;
    t.SelectTabByUser(index);
    return true;
  });
}

// Both captions lose their access marks before comparing, so "&Notes" matches "notes". Only the
// first match is tried: if it cannot be picked, the result is false.
bool PickTab(TabControl& tabs, std::string_view caption) {
  const auto captions = tabs.Tabs();
  for (std::size_t i = 0; i < captions.size(); ++i) {
    if (EqualNoCase(WithoutAccessMark(captions[i]), WithoutAccessMark(caption))) {
      return PickTab(tabs, static_cast<int>(i));
    }
  }
  return false;
}

bool ClickListItem(ListBox& list, int index) {
  auto& l = Headless<HeadlessListBox>(list);
  return RunAction(PlatformOf(l), false, [&] {
    if (!l.Reachable() || index < 0 || index >= l.Count()) return false;
    l.OwnerForm().FocusControl(l, /*by_mouse=*/true);
    // The index is set before OnClick, so the handler reads the new selection.
    l.SetItemIndex(index);
    if (l.OnClick) l.OnClick();
    return true;
  });
}

bool DoubleClickListItem(ListBox& list, int index) {
  auto& l = Headless<HeadlessListBox>(list);
  return RunAction(PlatformOf(l), false, [&] {
    // The click is a nested action: a failure in OnClick is shown there and still counts as a
    // click, so OnDoubleClick follows. Forms released by OnClick live until the outer action ends,
    // which keeps l usable here.
    if (!ClickListItem(l, index)) return false;
    if (l.OnDoubleClick) l.OnDoubleClick();
    return true;
  });
}

namespace {

bool MouseUpAt(HeadlessMemo& m, int position, MouseButton button, ShiftState shift) {
  const int line = m.LineFromChar(position);
  const int column = position - m.LineIndex(line);
  const int x = column * kMemoCharWidth + 1;
  const int y = (line - m.FirstVisibleLine()) * kMemoLineHeight + kMemoLineHeight / 2;
  if (m.OnMouseUp) m.OnMouseUp(button, shift, x, y);
  return true;
}

}  // namespace

bool ClickMemoAt(Memo& memo, int position, MouseButton button, ShiftState shift) {
  auto& m = Headless<HeadlessMemo>(memo);
  return RunAction(PlatformOf(m), false, [&] {
    if (!m.Reachable()) return false;
    // The text's size itself is allowed: it is the caret place after the last character.
    position = std::clamp(position, 0, static_cast<int>(m.Text().size()));
    m.OwnerForm().FocusControl(m, /*by_mouse=*/true);
    if (button == MouseButton::Left) m.SetSelection(position, 0);
    return MouseUpAt(m, position, button, shift);
  });
}

bool ClickMemoAtLine(Memo& memo, int line, int column, MouseButton button) {
  const int start = memo.LineIndex(line);
  // A negative start means there is no such line. The column is then held within the line, so
  // column 99 on a line of 10 characters clicks at its end and not on a later line.
  if (start < 0) return false;
  const int length = static_cast<int>(memo.Line(line).size());
  return ClickMemoAt(memo, start + std::clamp(column, 0, length), button);
}

bool DragSelectMemo(Memo& memo, int start, int length) {
  auto& m = Headless<HeadlessMemo>(memo);
  return RunAction(PlatformOf(m), false, [&] {
    if (!m.Reachable()) return false;
    m.OwnerForm().FocusControl(m, /*by_mouse=*/true);
    m.SetSelection(start, length);
    // The button is released where SetSelection left the caret, not necessarily at start + length
    // as given.
    return MouseUpAt(m, m.Caret(), MouseButton::Left, {});
  });
}

// True means that the close was asked for, not that the form closed: the outcome of Close is not
// looked at.
bool CloseByUser(Form& form) {
  HeadlessForm& f = AsHeadless(form);
  return RunAction(f.OwnerPlatform(), false, [&] {
    f.Close();
    return true;
  });
}

bool PressKey(Form& f, int key, ShiftState shift) {
  HeadlessForm& form = AsHeadless(f);
  return RunAction(form.OwnerPlatform(), false, [&] {
    const Shortcut shortcut{key, shift.Alt, shift.Ctrl, shift.Shift};
    if (auto* root = dynamic_cast<HeadlessMenuItem*>(&form.MainMenu())) {
      if (HeadlessMenuItem* item = root->FindShortcut(shortcut)) {
        item->Click();
        return true;
      }
    }
    bool handled = false;
    // Without a focused control the form gets the key even when key preview is off.
    if ((form.Spec().KeyPreview || form.ActiveControl() == nullptr) && form.OnKeyDown) {
      // A copy is called, so a handler that replaces or clears form.OnKeyDown does not destroy the
      // function while it runs.
      KeyEvent handler = form.OnKeyDown;
      handler(key, shift, handled);
      if (handled) return true;
    }
    // Read only after the form's handler, which may have moved the focus. The last line asks again
    // for the same reason, as the control's handler may move it too.
    Control* focused = form.ActiveControl();
    KeyEvent control_handler;
    if (auto* memo = dynamic_cast<HeadlessMemo*>(focused)) control_handler = memo->OnKeyDown;
    if (auto* list = dynamic_cast<HeadlessListBox*>(focused)) control_handler = list->OnKeyDown;
    if (control_handler) {
      control_handler(key, shift, handled);
      if (handled) return true;
    }
    return DefaultKey(form, form.ActiveControl(), key, shift);
  });
}

}  // namespace ui::headless
