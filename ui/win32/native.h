// The inner workings of the Win32 backend: a control's system window and its messages, the
// form's window, the main menu. Nothing outside ui/win32 includes this header.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/win32/win32.h"

namespace ui::win32 {

class Win32Form;
class ButtonImpl;
class SpeedButtonImpl;
class LabelImpl;

// The module whose window classes the backend registered.
HINSTANCE ModuleInstance();

// Messages of the backend's own, posted or sent to a form's window.
// A key message for a form, redirected from the thread's queue so that the form sees it before
// its controls (wParam: a heap copy of the original MSG, owned by the receiver).
inline constexpr UINT kRoutedKeyMessage = WM_APP + 0x240;
// A close that asked for the form to be freed has completed: call the form's free hook.
inline constexpr UINT kReleaseMessage = WM_APP + 0x241;

// The shift state of a key message: Alt from the message itself (so that keys posted by another
// program carry it), Shift and Ctrl from the keyboard state.
ShiftState ShiftOfKeyMessage(UINT message, LPARAM lparam);

// What happens to a failure that leaves an event handler: the window library's default
// handling, a message box with the failure's text (none for the silent-abort failure). Called
// from a catch block at the boundary of a window procedure, which no failure may cross.
void ReportHandlerFailure();

// The part of every control that owns its system window and receives its messages. The state
// that the program sets is kept here too, so that a control can be set up before its form's
// window exists; it is applied when the window is made.
class NativeControl {
 public:
  NativeControl(Win32Form& form, const ControlSpec& spec, int creation_index);
  virtual ~NativeControl();
  NativeControl(const NativeControl&) = delete;
  NativeControl& operator=(const NativeControl&) = delete;

  static NativeControl* FromHwnd(HWND hwnd);
  // Notifications that children send to their parent window (WM_COMMAND, WM_NOTIFY,
  // WM_DRAWITEM, WM_CTLCOLOR*) go to the control they come from. Returns true when handled.
  static bool RouteChildMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);

  HWND hwnd() const { return hwnd_; }
  Win32Form& form() const { return form_; }
  const ControlSpec& spec() const { return spec_; }
  int creation_index() const { return creation_index_; }
  int id() const { return 100 + creation_index_; }
  NativeControl* parent_control() const { return parent_; }
  HWND parent_hwnd() const;

  // Makes the system window (the form's and the parent's windows exist by then).
  void CreateHandle();
  // The system window was destroyed together with its form's.
  void ForgetHandle();

  // Whether the window contains the focus (itself or an inner window, as the combo's edit).
  bool HasFocus() const;
  bool CanFocus() const;
  void ApplyFont();

  // Events of the parent window that concern this control.
  virtual void OnCommand(WORD code) {}
  virtual bool OnNotify(NMHDR& header, LRESULT& result) { return false; }
  virtual bool OnDrawItem(const DRAWITEMSTRUCT& item) { return false; }
  virtual HBRUSH OnCtlColor(HDC dc);
  // A push button that Enter clicks while it has the focus.
  virtual ButtonImpl* AsButton() { return nullptr; }
  // The access key of the control's caption was pressed (Alt+letter); true when taken.
  virtual bool HandleAccelerator(char key) { return false; }
  // Places the windows of the control's children (a tab control fits its list to the area
  // below its tabs, which grows with the rows of tabs).
  virtual void LayoutChildren() {}
  // The hint window should show this hint over these windows.
  virtual std::vector<HWND> HintWindows() const { return {hwnd_}; }

  // Common state, applied to the window when it exists.
  std::string name_;
  std::string hint_;
  bool enabled_ = true;
  bool visible_ = true;

 protected:
  // Creates the window of the control's kind; the base class then subclasses it and applies
  // the common state and the font.
  virtual HWND CreateWindowNow(HWND parent, const RECT& bounds) = 0;
  // Applies the kind's own state once the window exists.
  virtual void AfterCreate() {}
  // The control's own key handler (its OnKeyDown event); true when the key was consumed.
  virtual bool ControlKeyDown(int key, ShiftState shift) { return false; }
  // The subclassed window procedure of the control's windows.
  virtual LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT CallOriginal(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  // Subclasses a window that belongs to this control (its own, or an inner one).
  void Subclass(HWND hwnd);
  // Fixed style bits of the kind besides the common ones.
  DWORD CommonStyle() const;
  HFONT Font() const;

  Win32Form& form_;
  ControlSpec spec_;
  int creation_index_;
  NativeControl* parent_ = nullptr;
  HWND hwnd_ = nullptr;

 private:
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  std::map<HWND, WNDPROC> original_procs_;
};

// The operations every control offers, on top of the interface of its kind.
template <class Interface>
class ControlImpl : public Interface, public NativeControl {
 public:
  ControlImpl(Win32Form& form, const ControlSpec& spec, int creation_index)
      : NativeControl(form, spec, creation_index) {}

  const std::string& Name() const override { return name_; }
  Rect Bounds() const override {
    if (!hwnd_) return spec_.Bounds;
    RECT r;
    GetWindowRect(hwnd_, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
    return Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
  }
  void SetEnabled(bool enabled) override {
    enabled_ = enabled;
    if (hwnd_) {
      EnableWindow(hwnd_, enabled);
      InvalidateRect(hwnd_, nullptr, TRUE);
    }
  }
  bool Enabled() const override { return enabled_; }
  void SetVisible(bool visible) override {
    visible_ = visible;
    if (hwnd_) ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
  }
  bool Visible() const override { return visible_; }
  void SetFocus() override;
  bool Focused() const override { return HasFocus(); }
  void SetHint(const std::string& hint) override;
  const std::string& Hint() const override { return hint_; }
  Control* Parent() const override { return spec_.Parent; }
  Form& ParentForm() const override;
};

// The main menu: the bar and its items. Hidden items are taken out of the system menu, which
// knows no hidden state; the menu that holds them is rebuilt when an item's visibility changes.
class MenuItemImpl : public MenuItem {
 public:
  MenuItemImpl(Win32Form& form, MenuItemImpl* parent, std::string name, std::string caption,
               Shortcut shortcut, int help_context);
  ~MenuItemImpl() override;

  const std::string& Name() const override { return name_; }
  MenuItem& Add(const std::string& name, const std::string& caption, Shortcut shortcut,
                int help_context) override;
  int Count() const override { return static_cast<int>(children_.size()); }
  MenuItem& Item(int index) override;
  int IndexOf(const MenuItem& child) const override;
  std::string Caption() const override { return caption_; }
  Shortcut GetShortcut() const override { return shortcut_; }
  int HelpContext() const override { return help_context_; }
  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return enabled_; }
  void SetVisible(bool visible) override;
  bool Visible() const override { return visible_; }
  void SetChecked(bool checked) override;
  bool Checked() const override { return checked_; }
  MenuItemImpl* Parent() const override { return parent_; }

  bool is_bar() const { return parent_ == nullptr; }
  // The system menu of the bar or of a submenu (nullptr for a plain item).
  HMENU menu_handle() const { return menu_; }
  // The item with this command identifier, in this item or below it.
  MenuItemImpl* FindCommand(UINT id);
  // Finds an item whose shortcut is this key with these modifiers and that can be chosen (it and
  // every menu above it enabled and visible), and chooses it. True when one was found.
  bool DispatchShortcut(int key, ShiftState shift);
  // Fills the system menu from the visible children.
  void Rebuild();

 private:
  std::string MenuText() const;
  void ParentChanged();

  Win32Form& form_;
  MenuItemImpl* parent_;
  std::string name_, caption_;
  Shortcut shortcut_;
  int help_context_;
  bool enabled_ = true, visible_ = true, checked_ = false;
  UINT command_id_;
  HMENU menu_ = nullptr;
  std::vector<std::unique_ptr<MenuItemImpl>> children_;
};

// A top-level window of the window layer.
class Win32Form : public Form {
 public:
  explicit Win32Form(const FormSpec& spec);
  ~Win32Form() override;

  static Win32Form* FromHwnd(HWND hwnd);

  Label& AddLabel(const ControlSpec& spec, const std::string& caption) override;
  Button& AddButton(const ControlSpec& spec, const std::string& caption, Glyph glyph) override;
  SpeedButton& AddSpeedButton(const ControlSpec& spec, const SpeedButtonOptions& options) override;
  ComboBox& AddComboBox(const ControlSpec& spec, const ComboBoxOptions& options) override;
  Memo& AddMemo(const ControlSpec& spec, const MemoOptions& options) override;
  ListBox& AddListBox(const ControlSpec& spec, const ListBoxOptions& options) override;
  TabControl& AddTabControl(const ControlSpec& spec, const TabControlOptions& options) override;
  Panel& AddPanel(const ControlSpec& spec, const PanelOptions& options) override;
  Edit& AddEdit(const ControlSpec& spec) override;
  StaticText& AddStaticText(const ControlSpec& spec, const StaticTextOptions& options) override;
  MenuItem& MainMenu() override { return *menu_; }

  void SetCaption(const std::string& caption) override;
  std::string Caption() const override;
  int Left() const override;
  int Top() const override;
  void SetPosition(int left, int top) override;
  void SetStayOnTop(bool on_top) override;
  bool StayOnTop() const override { return stay_on_top_; }
  void SetShowHints(bool show) override;
  bool ShowHints() const override { return show_hints_; }
  bool Visible() const override { return visible_; }
  bool Minimised() const override;
  void SetMinimised(bool minimised) override;
  std::uintptr_t Handle() override { return reinterpret_cast<std::uintptr_t>(HandleNeeded()); }
  Control* ActiveControl() const override;

  void Show() override;
  void Hide() override;
  void Close() override;
  int ShowModal() override;
  void SetModalResult(int result) override { modal_result_ = result; }
  int ModalResult() const override { return modal_result_; }
  void SetOnFree(std::function<void()> on_free) override { on_free_ = std::move(on_free); }

  // For the controls and the menu.
  HWND hwnd() const { return hwnd_; }
  HWND HandleNeeded();
  HFONT FontFor(const ui::Font& font);
  HFONT FormFont() { return FontFor(spec_.FormFont); }
  const FormSpec& spec() const { return spec_; }
  // The form's key preview: OnKeyDown before the focused control; true when consumed.
  bool PreviewKey(int key, ShiftState shift);
  // Moves the focus to a control now, or when the form is next activated.
  void FocusControl(NativeControl* control);
  void UpdateHint(NativeControl* control);
  void SetDefaultButton(ButtonImpl* button, bool is_default);
  void SetCancelButton(ButtonImpl* button, bool is_cancel);
  // The speed buttons of the form in a group.
  std::vector<SpeedButton*> SpeedButtonGroup(int group) const;
  void MenuChanged();
  UINT NextCommandId() { return next_command_id_++; }
  NativeControl* ControlFromHwnd(HWND hwnd) const;
  std::vector<NativeControl*> ChildrenOf(const NativeControl* parent) const;
  // Orders the windows of the controls by their tab order.
  void ApplyTabOrder();

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void CreateWindowNow();
  void FitClientSize();
  // The dialogue keys and shortcuts of a key message before its control sees it (Tab, Enter,
  // Escape, menu shortcuts, access keys); true when the message was consumed.
  bool PreTranslate(const MSG& msg);
  bool HandleAccelerator(char key);
  void CloseModal();
  void Release();
  void SetVisibleState(bool visible);
  template <class T>
  T& AddControl(std::unique_ptr<T> control);

  FormSpec spec_;
  HWND hwnd_ = nullptr;
  HWND tooltip_ = nullptr;
  bool destroying_ = false;
  bool visible_ = false;
  bool stay_on_top_ = false;
  bool show_hints_ = true;
  bool minimised_ = false;
  bool has_position_ = false;
  int left_ = 0, top_ = 0;
  int modal_result_ = mrNone;
  int modal_depth_ = 0;
  UINT next_command_id_ = 1000;
  std::function<void()> on_free_;
  std::unique_ptr<MenuItemImpl> menu_;
  std::vector<std::unique_ptr<NativeControl>> controls_;
  std::map<std::string, HFONT> fonts_;
  ButtonImpl* default_button_ = nullptr;
  ButtonImpl* cancel_button_ = nullptr;
  NativeControl* active_control_ = nullptr;
};

template <class Interface>
void ControlImpl<Interface>::SetFocus() {
  form_.FocusControl(this);
}

template <class Interface>
Form& ControlImpl<Interface>::ParentForm() const {
  return form_;
}

template <class Interface>
void ControlImpl<Interface>::SetHint(const std::string& hint) {
  hint_ = hint;
  form_.UpdateHint(this);
}

}  // namespace ui::win32
