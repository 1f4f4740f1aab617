// Forms on top-level system windows: creation with the form's creation parameters, the modal
// show, the keys a form sees before its controls, closing and freeing.
//
// Keys: a WH_GETMESSAGE hook of the thread takes every key message meant for one of the
// thread's forms out of the queue and hands it to the form's window instead, so that it works
// the same in the modal loop here, in a host's plain GetMessage/DispatchMessage loop and in any
// other loop. The form then handles menu shortcuts, Tab, Enter (default button), Escape (cancel
// button) and access keys, and passes the rest on to the control, whose subclassed window
// procedure gives the form's key preview and the control's own key handler their turn.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>

#include "ui/errors.h"
#include "ui/text.h"
#include "ui/win32/controls_win32.h"
#include "ui/win32/glyphs_win32.h"
#include "ui/win32/native.h"

namespace ui::win32 {
namespace {

const char* const kFormProperty = "TavimorForm";

HINSTANCE module_instance = nullptr;
std::vector<std::string> registered_classes;

// The keyboard hook of each thread while it has forms, with the number of its forms. Kept in
// one list for all threads, not in thread-local objects: a thread-local object with a
// destructor outlives the library when a host frees it on a thread that then ends (its
// destructor would run inside the unloaded library), and it keeps the library from unloading.
struct ThreadHook {
  DWORD Thread = 0;
  HHOOK Hook = nullptr;
  int Forms = 0;
};
std::vector<ThreadHook> thread_hooks;
LONG thread_hooks_busy = 0;

// Exports may run on several threads at once; the list is used only under this lock.
class ThreadHooksLock {
 public:
  ThreadHooksLock() {
    while (InterlockedExchange(&thread_hooks_busy, 1) != 0) Sleep(0);
  }
  ~ThreadHooksLock() { InterlockedExchange(&thread_hooks_busy, 0); }
  ThreadHooksLock(const ThreadHooksLock&) = delete;
  ThreadHooksLock& operator=(const ThreadHooksLock&) = delete;
};

std::vector<ThreadHook>::iterator HookOfThread(DWORD thread) {
  return std::find_if(thread_hooks.begin(), thread_hooks.end(),
                      [thread](const ThreadHook& h) { return h.Thread == thread; });
}

bool IsKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_CHAR ||
         message == WM_SYSCHAR;
}

LRESULT CALLBACK GetMessageHook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION && wparam == PM_REMOVE) {
    MSG* msg = reinterpret_cast<MSG*>(lparam);
    if (msg->hwnd && IsKeyMessage(msg->message)) {
      HWND root = GetAncestor(msg->hwnd, GA_ROOT);
      if (Win32Form* form = Win32Form::FromHwnd(root)) {
        // Redirect the message to the form; TranslateMessage and DispatchMessage of the loop
        // then deliver it to the form's window, in its place in the queue's order.
        MSG* copy = new (std::nothrow) MSG(*msg);
        if (!copy) return CallNextHookEx(nullptr, code, wparam, lparam);
        msg->hwnd = form->hwnd();
        msg->message = kRoutedKeyMessage;
        msg->wParam = reinterpret_cast<WPARAM>(copy);
        msg->lParam = 0;
      }
    }
  }
  // The hook handle is not needed to pass the message on.
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

void AddThreadForm() {
  const DWORD thread = GetCurrentThreadId();
  ThreadHooksLock lock;
  auto it = HookOfThread(thread);
  if (it == thread_hooks.end()) {
    ThreadHook hook;
    hook.Thread = thread;
    hook.Hook = SetWindowsHookExA(WH_GETMESSAGE, GetMessageHook, nullptr, thread);
    it = thread_hooks.insert(thread_hooks.end(), hook);
  }
  ++it->Forms;
}

void RemoveThreadForm() {
  const DWORD thread = GetCurrentThreadId();
  ThreadHooksLock lock;
  auto it = HookOfThread(thread);
  if (it == thread_hooks.end() || --it->Forms > 0) return;
  if (it->Hook) UnhookWindowsHookEx(it->Hook);
  thread_hooks.erase(it);
}

// The window class of a form: the form's name, as the window library names its windows'
// classes, so that tools and tests can find a form by its kind.
std::string ClassNameFor(const FormSpec& spec) {
  std::string name = spec.Name.empty() ? "TavimorForm" : spec.Name;
  if (std::find(registered_classes.begin(), registered_classes.end(), name) ==
      registered_classes.end()) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcA;  // replaced per window right after creation
    wc.hInstance = ModuleInstance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.lpszClassName = name.c_str();
    RegisterClassExA(&wc);
    registered_classes.push_back(name);
  }
  return name;
}

struct EnumState {
  HWND self;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectEnabledWindow(HWND hwnd, LPARAM lparam) {
  auto* state = reinterpret_cast<EnumState*>(lparam);
  if (hwnd != state->self && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd))
    state->windows.push_back(hwnd);
  return TRUE;
}

std::string FontKey(const ui::Font& font) {
  char key[64];
  std::snprintf(key, sizeof key, "|%d|%d|%d", font.Height, font.Bold ? 1 : 0, font.Italic ? 1 : 0);
  return font.Name + key;
}

}  // namespace

void ReportHandlerFailure() {
  try {
    throw;
  } catch (const EAbort&) {
  } catch (const std::exception& failure) {
    MessageBoxA(nullptr, failure.what(), "Tavimor", MB_OK | MB_ICONSTOP);
  } catch (...) {
    MessageBoxA(nullptr, "Unknown failure", "Tavimor", MB_OK | MB_ICONSTOP);
  }
}

HINSTANCE ModuleInstance() {
  return module_instance ? module_instance : GetModuleHandleA(nullptr);
}

ShiftState ShiftOfKeyMessage(UINT message, LPARAM lparam) {
  ShiftState shift;
  shift.Shift = GetKeyState(VK_SHIFT) < 0;
  shift.Ctrl = GetKeyState(VK_CONTROL) < 0;
  shift.Alt = ((message == WM_SYSKEYDOWN || message == WM_SYSCHAR) && (lparam & (1 << 29))) ||
              GetKeyState(VK_MENU) < 0;
  return shift;
}

void Initialize(void* instance) {
  module_instance = static_cast<HINSTANCE>(instance);
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  PanelImpl::RegisterWindowClass();
}

void Finalize() {
  {
    // No hook may stay behind the library's code, whichever thread set it.
    ThreadHooksLock lock;
    for (const ThreadHook& hook : thread_hooks)
      if (hook.Hook) UnhookWindowsHookEx(hook.Hook);
    thread_hooks.clear();
  }
  ReleaseGlyphs();
  for (const auto& name : registered_classes) UnregisterClassA(name.c_str(), ModuleInstance());
  registered_classes.clear();
  PanelImpl::UnregisterWindowClass();
}

// ---- Win32Form ----

Win32Form::Win32Form(const FormSpec& spec) : spec_(spec) {
  menu_ = std::make_unique<MenuItemImpl>(*this, nullptr, "MainMenu", "", Shortcut{}, 0);
  if (spec_.Position == Placement::Designed) {
    has_position_ = true;
    left_ = spec_.Left;
    top_ = spec_.Top;
  }
  AddThreadForm();
}

Win32Form::~Win32Form() {
  if (OnDestroy) {
    auto handler = OnDestroy;
    handler();
  }
  destroying_ = true;
  if (hwnd_) {
    SetMenu(hwnd_, nullptr);  // the menu tree destroys its own menus
    if (tooltip_) DestroyWindow(tooltip_);
    DestroyWindow(hwnd_);
  }
  controls_.clear();
  menu_.reset();
  for (auto& [key, font] : fonts_) DeleteObject(font);
  RemoveThreadForm();
}

Win32Form* Win32Form::FromHwnd(HWND hwnd) {
  if (!hwnd) return nullptr;
  return static_cast<Win32Form*>(GetPropA(hwnd, kFormProperty));
}

template <class T>
T& Win32Form::AddControl(std::unique_ptr<T> control) {
  T& ref = *control;
  controls_.push_back(std::move(control));
  if (hwnd_) {
    ref.CreateHandle();
    ApplyTabOrder();
    if (NativeControl* parent = ref.parent_control()) parent->LayoutChildren();
  }
  if (!ref.hint_.empty()) UpdateHint(&ref);
  return ref;
}

Label& Win32Form::AddLabel(const ControlSpec& spec, const std::string& caption) {
  return AddControl(std::make_unique<LabelImpl>(*this, spec, controls_.size(), caption));
}

Button& Win32Form::AddButton(const ControlSpec& spec, const std::string& caption, Glyph glyph) {
  return AddControl(std::make_unique<ButtonImpl>(*this, spec, controls_.size(), caption, glyph));
}

SpeedButton& Win32Form::AddSpeedButton(const ControlSpec& spec,
                                       const SpeedButtonOptions& options) {
  return AddControl(std::make_unique<SpeedButtonImpl>(*this, spec, controls_.size(), options));
}

ComboBox& Win32Form::AddComboBox(const ControlSpec& spec, const ComboBoxOptions& options) {
  return AddControl(std::make_unique<ComboBoxImpl>(*this, spec, controls_.size(), options));
}

Memo& Win32Form::AddMemo(const ControlSpec& spec, const MemoOptions& options) {
  return AddControl(std::make_unique<MemoImpl>(*this, spec, controls_.size(), options));
}

ListBox& Win32Form::AddListBox(const ControlSpec& spec, const ListBoxOptions& options) {
  return AddControl(std::make_unique<ListBoxImpl>(*this, spec, controls_.size(), options));
}

TabControl& Win32Form::AddTabControl(const ControlSpec& spec, const TabControlOptions& options) {
  return AddControl(std::make_unique<TabControlImpl>(*this, spec, controls_.size(), options));
}

Panel& Win32Form::AddPanel(const ControlSpec& spec, const PanelOptions& options) {
  return AddControl(std::make_unique<PanelImpl>(*this, spec, controls_.size(), options));
}

Edit& Win32Form::AddEdit(const ControlSpec& spec) {
  return AddControl(std::make_unique<EditImpl>(*this, spec, controls_.size()));
}

StaticText& Win32Form::AddStaticText(const ControlSpec& spec, const StaticTextOptions& options) {
  return AddControl(std::make_unique<StaticTextImpl>(*this, spec, controls_.size(), options));
}

HFONT Win32Form::FontFor(const ui::Font& font) {
  std::string key = FontKey(font);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  // A negative height asks for the character height in pixels, as the window library's font
  // heights mean.
  HFONT handle = CreateFontA(-font.Height, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL,
                             font.Italic ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, font.Name.c_str());
  fonts_[key] = handle;
  return handle;
}

HWND Win32Form::HandleNeeded() {
  if (!hwnd_ && !destroying_) CreateWindowNow();
  return hwnd_;
}

void Win32Form::CreateWindowNow() {
  CreateParams params;
  if (OnCreateParams) OnCreateParams(params);

  DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  DWORD ex_style = WS_EX_CONTROLPARENT;
  switch (spec_.Border) {
    case BorderStyle::Single: style |= WS_BORDER; break;
    case BorderStyle::Dialog:
      style |= DS_MODALFRAME;
      ex_style |= WS_EX_DLGMODALFRAME;
      break;
    case BorderStyle::Sizeable: style |= WS_THICKFRAME; break;
  }
  if (spec_.MinimizeBox) style |= WS_MINIMIZEBOX;
  if (params.Popup) style |= WS_POPUP;
  if (stay_on_top_) ex_style |= WS_EX_TOPMOST;
  bool has_menu = menu_->Count() > 0;

  int width = spec_.Width, height = spec_.Height;
  if (spec_.ClientWidth > 0 && spec_.ClientHeight > 0) {
    RECT r{0, 0, spec_.ClientWidth, spec_.ClientHeight};
    AdjustWindowRectEx(&r, style, has_menu, ex_style);
    width = r.right - r.left;
    height = r.bottom - r.top;
  }
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  if (has_position_) {
    x = left_;
    y = top_;
  } else if (spec_.Position == Placement::ScreenCenter || (style & WS_POPUP)) {
    // A pop-up window has no system placement of its own (it would open at the screen's
    // corner): it opens in the middle of the work area.
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    x = work.left + ((work.right - work.left) - width) / 2;
    y = work.top + ((work.bottom - work.top) - height) / 2;
  }

  std::string class_name = ClassNameFor(spec_);
  HWND hwnd = CreateWindowExA(ex_style, class_name.c_str(), spec_.Caption.c_str(), style, x, y,
                              width, height, reinterpret_cast<HWND>(params.OwnerWindow),
                              has_menu ? menu_->menu_handle() : nullptr, ModuleInstance(),
                              nullptr);
  if (!hwnd) return;
  hwnd_ = hwnd;
  SetPropA(hwnd, kFormProperty, this);
  SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Form::WndProc));
  SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FormFont()), FALSE);
  if (spec_.ClientWidth > 0 && spec_.ClientHeight > 0) FitClientSize();

  // The hint window has no owner: an owned stay-on-top pop-up keeps its owner from becoming
  // stay-on-top later (the form destroys it with itself).
  tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                             ModuleInstance(), nullptr);
  for (auto& control : controls_) control->CreateHandle();
  for (auto& control : controls_) control->LayoutChildren();
  ApplyTabOrder();
  for (auto& control : controls_)
    if (!control->hint_.empty()) UpdateHint(control.get());
  if (tooltip_) SendMessageA(tooltip_, TTM_ACTIVATE, show_hints_, 0);
}

// The menu bar may take more room than one line; the client area keeps the form's size.
void Win32Form::FitClientSize() {
  RECT client, window;
  GetClientRect(hwnd_, &client);
  GetWindowRect(hwnd_, &window);
  int dw = spec_.ClientWidth - (client.right - client.left);
  int dh = spec_.ClientHeight - (client.bottom - client.top);
  if (dw != 0 || dh != 0)
    SetWindowPos(hwnd_, nullptr, 0, 0, window.right - window.left + dw,
                 window.bottom - window.top + dh, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::ApplyTabOrder() {
  // Siblings in the order of their tab order (ties and unset ones in creation order); the
  // system walks the tab stops in this window order.
  std::map<HWND, std::vector<NativeControl*>> by_parent;
  for (auto& control : controls_)
    if (control->hwnd()) by_parent[control->parent_hwnd()].push_back(control.get());
  for (auto& [parent, children] : by_parent) {
    std::stable_sort(children.begin(), children.end(), [](NativeControl* a, NativeControl* b) {
      int ta = a->spec().TabOrder < 0 ? 1 << 20 : a->spec().TabOrder;
      int tb = b->spec().TabOrder < 0 ? 1 << 20 : b->spec().TabOrder;
      if (ta != tb) return ta < tb;
      return a->creation_index() < b->creation_index();
    });
    HWND after = HWND_TOP;
    for (NativeControl* child : children) {
      SetWindowPos(child->hwnd(), after, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
      after = child->hwnd();
    }
  }
}

void Win32Form::MenuChanged() {
  if (!hwnd_) return;
  bool has_menu = menu_->Count() > 0;
  if (has_menu && GetMenu(hwnd_) != menu_->menu_handle()) {
    SetMenu(hwnd_, menu_->menu_handle());
    if (spec_.ClientWidth > 0) FitClientSize();
  }
  DrawMenuBar(hwnd_);
}

NativeControl* Win32Form::ControlFromHwnd(HWND hwnd) const {
  for (HWND h = hwnd; h && h != hwnd_; h = GetParent(h)) {
    if (NativeControl* control = NativeControl::FromHwnd(h)) {
      if (&control->form() == this) return control;
    }
  }
  return nullptr;
}

std::vector<NativeControl*> Win32Form::ChildrenOf(const NativeControl* parent) const {
  std::vector<NativeControl*> children;
  for (const auto& control : controls_)
    if (control->parent_control() == parent) children.push_back(control.get());
  return children;
}

void Win32Form::SetCaption(const std::string& caption) {
  spec_.Caption = caption;
  if (hwnd_) SetWindowTextA(hwnd_, caption.c_str());
}

std::string Win32Form::Caption() const {
  if (!hwnd_) return spec_.Caption;
  char buffer[512];
  int n = GetWindowTextA(hwnd_, buffer, sizeof buffer);
  return std::string(buffer, n > 0 ? n : 0);
}

int Win32Form::Left() const {
  if (!hwnd_) return left_;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  if (IsIconic(hwnd_) && GetWindowPlacement(hwnd_, &placement))
    return placement.rcNormalPosition.left;
  RECT r;
  GetWindowRect(hwnd_, &r);
  return r.left;
}

int Win32Form::Top() const {
  if (!hwnd_) return top_;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  if (IsIconic(hwnd_) && GetWindowPlacement(hwnd_, &placement))
    return placement.rcNormalPosition.top;
  RECT r;
  GetWindowRect(hwnd_, &r);
  return r.top;
}

void Win32Form::SetPosition(int left, int top) {
  has_position_ = true;
  left_ = left;
  top_ = top;
  if (hwnd_)
    SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::SetStayOnTop(bool on_top) {
  stay_on_top_ = on_top;
  if (hwnd_)
    SetWindowPos(hwnd_, on_top ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Form::SetShowHints(bool show) {
  show_hints_ = show;
  if (tooltip_) SendMessageA(tooltip_, TTM_ACTIVATE, show, 0);
}

bool Win32Form::Minimised() const {
  if (hwnd_ && IsWindowVisible(hwnd_)) return IsIconic(hwnd_) != FALSE;
  return minimised_;
}

void Win32Form::SetMinimised(bool minimised) {
  minimised_ = minimised;
  if (!hwnd_ || !IsWindowVisible(hwnd_)) return;
  if (minimised && !IsIconic(hwnd_)) ShowWindow(hwnd_, SW_MINIMIZE);
  if (!minimised && IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
}

Control* Win32Form::ActiveControl() const {
  NativeControl* control = nullptr;
  if (hwnd_ && GetActiveWindow() == hwnd_) control = ControlFromHwnd(GetFocus());
  if (!control) control = active_control_;
  return control ? dynamic_cast<Control*>(control) : nullptr;
}

void Win32Form::FocusControl(NativeControl* control) {
  active_control_ = control;
  if (hwnd_ && control->hwnd() && GetActiveWindow() == hwnd_ && control->CanFocus()) {
    if (auto* combo = dynamic_cast<ComboBoxImpl*>(control); combo && combo->edit_hwnd())
      ::SetFocus(combo->edit_hwnd());
    else
      ::SetFocus(control->hwnd());
  }
}

void Win32Form::UpdateHint(NativeControl* control) {
  if (!tooltip_ || !control->hwnd()) return;
  for (HWND window : control->HintWindows()) {
    if (!window) continue;
    TOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = hwnd_;
    info.uId = reinterpret_cast<UINT_PTR>(window);
    SendMessageA(tooltip_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    if (control->hint_.empty()) continue;
    info.hinst = nullptr;
    info.lpszText = const_cast<char*>(control->hint_.c_str());
    SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
  }
}

void Win32Form::SetDefaultButton(ButtonImpl* button, bool is_default) {
  if (is_default) {
    ButtonImpl* old = default_button_;
    default_button_ = button;
    if (old && old != button && old->hwnd()) InvalidateRect(old->hwnd(), nullptr, TRUE);
  } else if (default_button_ == button) {
    default_button_ = nullptr;
  }
  if (button->hwnd()) InvalidateRect(button->hwnd(), nullptr, TRUE);
}

void Win32Form::SetCancelButton(ButtonImpl* button, bool is_cancel) {
  if (is_cancel)
    cancel_button_ = button;
  else if (cancel_button_ == button)
    cancel_button_ = nullptr;
}

std::vector<SpeedButton*> Win32Form::SpeedButtonGroup(int group) const {
  std::vector<SpeedButton*> members;
  for (const auto& control : controls_) {
    auto* speed = dynamic_cast<SpeedButtonImpl*>(control.get());
    if (speed && speed->Group() == group) members.push_back(speed);
  }
  return members;
}

bool Win32Form::PreviewKey(int key, ShiftState shift) {
  if (!spec_.KeyPreview || !OnKeyDown) return false;
  bool handled = false;
  auto handler = OnKeyDown;
  handler(key, shift, handled);
  return handled;
}

bool Win32Form::HandleAccelerator(char key) {
  if (key == 0) return false;
  for (auto& control : controls_) {
    if (!control->hwnd() || !IsWindowVisible(control->hwnd()) ||
        !IsWindowEnabled(control->hwnd()))
      continue;
    if (control->HandleAccelerator(key)) return true;
  }
  return false;
}

bool Win32Form::PreTranslate(const MSG& msg) {
  HWND focus = msg.hwnd;
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      int key = static_cast<int>(msg.wParam);
      ShiftState shift = ShiftOfKeyMessage(msg.message, msg.lParam);
      if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) return false;
      if (menu_->DispatchShortcut(key, shift)) return true;
      UINT code = static_cast<UINT>(SendMessageA(focus, WM_GETDLGCODE, msg.wParam, 0));
      NativeControl* control = ControlFromHwnd(focus);
      bool dropped = false;
      if (auto* combo = dynamic_cast<ComboBoxImpl*>(control))
        dropped = combo->hwnd() && SendMessageA(combo->hwnd(), CB_GETDROPPEDSTATE, 0, 0);
      if (key == VK_TAB && !shift.Ctrl && !shift.Alt && !(code & DLGC_WANTTAB)) {
        HWND next = GetNextDlgTabItem(hwnd_, focus, shift.Shift);
        if (next) {
          if (NativeControl* target = ControlFromHwnd(next))
            FocusControl(target);
          else
            ::SetFocus(next);
          // A single-line edit reached by Tab has its text selected, ready to be typed over.
          // A multi-line one (the definition box) keeps its selection: selecting all of it
          // would make the whole text what Copy takes.
          HWND now = GetFocus();
          if (now && (SendMessageA(now, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) &&
              !(GetWindowLongA(now, GWL_STYLE) & ES_MULTILINE))
            SendMessageA(now, EM_SETSEL, 0, -1);
        }
        return true;
      }
      bool plain = !shift.Ctrl && !shift.Alt && !shift.Shift;
      if (key == VK_RETURN && plain && !dropped && !(code & DLGC_WANTALLKEYS)) {
        ButtonImpl* button = control ? control->AsButton() : nullptr;
        if (!button) button = default_button_;
        if (button && button->Press()) return true;
      }
      if (key == VK_ESCAPE && plain && !dropped && !(code & DLGC_WANTALLKEYS)) {
        if (cancel_button_ && cancel_button_->Press()) return true;
      }
      return false;
    }
    case WM_SYSCHAR:
      return HandleAccelerator(AccessKeyOf(std::string("&") + static_cast<char>(msg.wParam)));
    case WM_CHAR: {
      // A plain letter works as an access key where the focused control takes no characters.
      UINT code = static_cast<UINT>(SendMessageA(focus, WM_GETDLGCODE, msg.wParam, 0));
      if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) return false;
      char c = static_cast<char>(msg.wParam);
      if (c < '0' || (c > '9' && c < 'A') || (c > 'Z' && c < 'a') || c > 'z') return false;
      return HandleAccelerator(AccessKeyOf(std::string("&") + c));
    }
  }
  return false;
}

void Win32Form::SetVisibleState(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  if (visible) {
    if (OnShow) {
      auto handler = OnShow;
      handler();
    }
  } else if (OnHide) {
    auto handler = OnHide;
    handler();
  }
}

void Win32Form::Show() {
  if (!HandleNeeded()) return;
  SetVisibleState(true);
  ShowWindow(hwnd_, minimised_ ? SW_SHOWMINIMIZED : SW_SHOWNORMAL);
  if (!minimised_) {
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(hwnd_);
    if (GetActiveWindow() == hwnd_ && active_control_) FocusControl(active_control_);
  }
}

void Win32Form::Hide() {
  if (hwnd_ && IsWindowVisible(hwnd_)) {
    if (GetActiveWindow() == hwnd_) {
      if (NativeControl* focused = ControlFromHwnd(GetFocus())) active_control_ = focused;
    }
    ShowWindow(hwnd_, SW_HIDE);
  }
  SetVisibleState(false);
}

void Win32Form::Close() {
  if (modal_depth_ > 0) {
    // The modal loop runs the close with its result.
    modal_result_ = mrCancel;
    return;
  }
  CloseAction action = CloseAction::Hide;
  if (OnClose) {
    auto handler = OnClose;
    handler(action);
  }
  switch (action) {
    case CloseAction::Hide: Hide(); break;
    case CloseAction::Free:
      Hide();
      Release();
      break;
    case CloseAction::None: break;
  }
}

void Win32Form::CloseModal() {
  CloseAction action = CloseAction::Hide;
  if (OnClose) {
    auto handler = OnClose;
    handler(action);
  }
  // A request to free the form is left to whoever ran the modal show: it frees the form as
  // soon as the show has returned, so the form is not freed twice.
  if (action == CloseAction::None) modal_result_ = mrNone;
}

void Win32Form::Release() {
  if (hwnd_) PostMessageA(hwnd_, kReleaseMessage, 0, 0);
}

int Win32Form::ShowModal() {
  if (!HandleNeeded()) return mrCancel;
  HWND previous_active = GetActiveWindow();
  EnumState state{hwnd_, {}};
  EnumThreadWindows(GetCurrentThreadId(), CollectEnabledWindow,
                    reinterpret_cast<LPARAM>(&state));
  for (HWND window : state.windows) EnableWindow(window, FALSE);

  ++modal_depth_;
  Show();
  modal_result_ = mrNone;
  bool quit = false;
  WPARAM quit_code = 0;
  for (;;) {
    if (modal_result_ != mrNone) {
      CloseModal();
      if (modal_result_ != mrNone) break;
    }
    if (!hwnd_ || !IsWindow(hwnd_)) {
      modal_result_ = mrCancel;
      break;
    }
    MSG msg;
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      quit = got == 0;
      quit_code = msg.wParam;
      modal_result_ = mrCancel;
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  int result = modal_result_;
  --modal_depth_;

  for (HWND window : state.windows)
    if (IsWindow(window)) EnableWindow(window, TRUE);
  if (hwnd_) {
    if (IsWindowVisible(hwnd_))
      SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetVisibleState(false);
  }
  if (previous_active && IsWindow(previous_active)) SetActiveWindow(previous_active);
  // The quit message is meant for the host's own loop.
  if (quit) PostQuitMessage(static_cast<int>(quit_code));
  return result;
}

LRESULT CALLBACK Win32Form::WndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Win32Form* form = FromHwnd(hwnd);
  if (!form || form->hwnd_ != hwnd) {
    if (message == kRoutedKeyMessage) delete reinterpret_cast<MSG*>(wparam);
    return DefWindowProcA(hwnd, message, wparam, lparam);
  }
  try {
    return form->HandleMessage(message, wparam, lparam);
  } catch (...) {
    ReportHandlerFailure();
    return 0;
  }
}

LRESULT Win32Form::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND hwnd = hwnd_;
  LRESULT routed = 0;
  if (NativeControl::RouteChildMessage(message, wparam, lparam, routed)) return routed;
  switch (message) {
    case kRoutedKeyMessage: {
      MSG original = *reinterpret_cast<MSG*>(wparam);
      delete reinterpret_cast<MSG*>(wparam);
      if (!IsWindow(original.hwnd)) return 0;
      if (PreTranslate(original)) return 0;
      if (!IsWindow(original.hwnd)) return 0;
      TranslateMessage(&original);
      DispatchMessageA(&original);
      return 0;
    }
    case kReleaseMessage: {
      // Not while a modal show of this form runs: its caller frees the form afterwards.
      if (modal_depth_ > 0 || !on_free_) return 0;
      auto hook = on_free_;  // the form, and this function object, are gone after the call
      hook();
      return 0;
    }
    case WM_COMMAND:
      if (lparam == 0 && HIWORD(wparam) == 0) {
        if (MenuItemImpl* item = menu_->FindCommand(LOWORD(wparam))) {
          if (item->Enabled()) item->Click();
        }
        return 0;
      }
      break;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        if (NativeControl* focused = ControlFromHwnd(GetFocus())) active_control_ = focused;
      } else {
        if (!HIWORD(wparam) && active_control_ && active_control_->CanFocus())
          FocusControl(active_control_);
        else if (!HIWORD(wparam) && !active_control_)
          ::SetFocus(GetNextDlgTabItem(hwnd, nullptr, FALSE));
        if (OnActivate) {
          auto handler = OnActivate;
          handler();
        }
      }
      return 0;
    case WM_SETFOCUS:
      if (active_control_ && active_control_->CanFocus()) FocusControl(active_control_);
      return 0;
    case WM_SIZE:
      if (wparam == SIZE_MINIMIZED) minimised_ = true;
      if (wparam == SIZE_RESTORED || wparam == SIZE_MAXIMIZED) minimised_ = false;
      break;
    case WM_HELP:
      return TRUE;
    case WM_DESTROY:
      if (!destroying_) {
        // Destroyed by the system (its owner went away): the form lives on without a window.
        if (tooltip_ && IsWindow(tooltip_)) DestroyWindow(tooltip_);
        tooltip_ = nullptr;
        SetMenu(hwnd, nullptr);
        for (auto& control : controls_) control->ForgetHandle();
        visible_ = false;
      }
      break;
    case WM_NCDESTROY:
      RemovePropA(hwnd, kFormProperty);
      hwnd_ = nullptr;
      tooltip_ = nullptr;
      break;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

}  // namespace ui::win32
