// What a user does with a headless window, for tests and the command-line host. Each action
// takes the path that the user's input takes on a real platform: it is refused (returns false)
// when a user could not reach the control (disabled or hidden, itself or a parent), it fires
// the events the platform fires, in the platform's order, and a failure that an event handler
// lets escape is handled as the window library handles it: shown in a message box (title
// kUnhandledErrorTitle, stop icon) unless it is the silent-abort failure ui::EAbort, which is
// dropped. A form whose close asked to be freed is freed when the outermost action returns.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/headless/headless_form.h"

namespace ui::headless {

inline constexpr const char* kUnhandledErrorTitle = "Tavimor";
inline constexpr unsigned kMbIconStop = 0x10;

// ---- Finding controls ----
// The control or menu item of form with that name; nullptr when there is none.
Control* FindControl(Form& form, std::string_view name);
MenuItem* FindMenuItem(Form& form, std::string_view name);
// The same, as the expected kind; raises std::invalid_argument when it is missing or another
// kind.
template <class T>
T& Find(Form& form, std::string_view name) {
  T* found = dynamic_cast<T*>(FindControl(form, name));
  if (found == nullptr) {
    throw std::invalid_argument("No control named " + std::string(name) + " of that kind");
  }
  return *found;
}
MenuItem& FindMenu(Form& form, std::string_view name);
// The headless form behind a form of the headless platform; raises std::invalid_argument for
// any other form.
HeadlessForm& AsHeadless(Form& form);
// The same for a list box.
const HeadlessListBox& AsHeadless(const ListBox& box);

// ---- Typing ----
// Types text character by character into the field: the field takes the focus first if it does
// not have it (its whole text is then selected, as when the user tabs to it), each character
// replaces the selection, and OnChange follows each one. Characters beyond the typing limit
// are refused as the field refuses them. Returns the number of characters that went in.
int TypeText(ComboBox& combo, std::string_view text);
int TypeText(Edit& edit, std::string_view text);
// Selects the whole text and types text over it (an empty text deletes it: one OnChange when
// there was text). Returns the number of characters that went in.
int ReplaceText(ComboBox& combo, std::string_view text);
int ReplaceText(Edit& edit, std::string_view text);
// Picks entry index of the combo box's history list.
bool PickHistoryItem(ComboBox& combo, int index);

// ---- Clicks ----
bool ClickButton(Button& button);            // takes the focus, then clicks
bool ClickSpeedButton(SpeedButton& button);  // toggles (see SpeedButton), then OnClick
bool ChooseMenuItem(MenuItem& item);         // the item and the menus above it must be usable
bool PickTab(TabControl& tabs, int index);
// The first tab whose caption without its "&" equals caption, ignoring case.
bool PickTab(TabControl& tabs, std::string_view caption);
bool ClickListItem(ListBox& list, int index);        // focus, select, OnClick
bool DoubleClickListItem(ListBox& list, int index);  // the click, then OnDoubleClick
// A click in the memo at text position: the memo takes the focus; the left button puts the
// caret there (nothing selected), then OnMouseUp with the button and the position's pixel
// coordinates within the memo. Other buttons leave the caret where it is.
bool ClickMemoAt(Memo& memo, int position, MouseButton button = MouseButton::Left,
                 ShiftState shift = {});
// Same, at a column of a displayed line.
bool ClickMemoAtLine(Memo& memo, int line, int column, MouseButton button = MouseButton::Left);
// Drags the left button over the text from start for length characters (negative: backwards),
// then releases it (OnMouseUp).
bool DragSelectMemo(Memo& memo, int start, int length);
// Closes the form as its system menu (or Alt+F4) does.
bool CloseByUser(Form& form);

// ---- Keys ----
// A key pressed while form is active, delivered to the focused control. In order:
//  1. a usable main-menu item with that shortcut is chosen, and that is all;
//  2. with key preview on, the form's OnKeyDown sees the key and may consume it;
//  3. the focused control's own key handler (memo, list box) may consume it;
//  4. the platform's handling: Alt+F4 closes the form; Tab and Shift+Tab move the focus; the
//     memo moves its caret on arrows (Shift extends the selection), a read-only memo to the
//     start of the next line on Enter, and copies on Ctrl+C; the
//     list box moves its selection on Up, Down, Home and End; in other controls Enter presses
//     the focused button or else the default button, Escape the cancel button, Space the
//     focused button; Alt with a letter presses the button or focuses the control of the label
//     whose caption marks that letter with "&".
// Returns true when something acted on the key.
bool PressKey(Form& form, int key, ShiftState shift = {});

}  // namespace ui::headless
