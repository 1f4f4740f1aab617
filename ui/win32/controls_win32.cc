// The controls: each owns its system window (made when its form's window is), keeps the state
// the program set, and turns the window's notifications into the control's events. Events fire
// for the user's actions only: changes the program makes are kept from firing them.
#include "ui/win32/controls_win32.h"

#include <algorithm>

#include "ui/errors.h"
#include "ui/text.h"
#include "ui/win32/glyphs_win32.h"

namespace ui::win32 {
namespace {

// The window property that holds the control's address: Subclass sets it, FromHwnd reads it and
// SubclassProc removes it when the window goes.
const char* const kControlProperty = "TavimorControl";
const char* const kPanelClass = "TavimorPanel";

std::string WindowText(HWND hwnd) {
  int length = GetWindowTextLengthA(hwnd);
  if (length <= 0) return {};
  // GetWindowTextA counts the terminator in its buffer size, so a text of 5 characters gets a
  // buffer of 6; the resize to the copied count then cuts the spare one off. A failed call gives
  // an empty string.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  int n = GetWindowTextA(hwnd, text.data(), length + 1);
  text.resize(n > 0 ? n : 0);
  return text;
}

COLORREF TextColourOf(const ui::Font& font, int fallback_system_colour) {
  // kDefaultColor is 0xFFFFFFFF, outside the 0x00BBGGRR range, so it can't be mistaken for a real
  // colour.
  return font.Colour == kDefaultColor ? GetSysColor(fallback_system_colour)
                                      : static_cast<COLORREF>(font.Colour);
}

// The border of a memo, list box or edit: a 3-D client edge, or a flat line without 3-D look.
void BorderStyles(const ControlSpec& spec, DWORD& style, DWORD& ex_style) {
  if (!spec.Border) return;
  if (spec.Ctl3D)
    ex_style |= WS_EX_CLIENTEDGE;
  else
    style |= WS_BORDER;
}

// The rectangle holds edges while the system call takes sizes: left 10 and right 85 make a width
// of 75. For a child window the menu parameter carries the control's id, hence the cast.
HWND MakeWindow(DWORD ex_style, const char* class_name, const std::string& text, DWORD style,
                const RECT& r, HWND parent, int id) {
  return CreateWindowExA(ex_style, class_name, text.c_str(), style, r.left, r.top,
                         r.right - r.left, r.bottom - r.top, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ModuleInstance(),
                         nullptr);
}

// A brush of alternating face and highlight pixels, for a speed button that is down.
HBRUSH DitherBrush() {
  // Made at the first call and shared by the later ones, so a caller must not delete it.
  static HBRUSH brush = nullptr;
  if (!brush) {
    WORD pattern[8];
    // The rows alternate 10101010 and 01010101, a chequerboard. With one bit per pixel the brush
    // has no colours of its own: it takes the text and background colours of the device context it
    // fills.
    for (int i = 0; i < 8; ++i) pattern[i] = (i % 2) ? 0x55 : 0xAA;
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, pattern);
    brush = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);
  }
  return brush;
}

}  // namespace

// ---- NativeControl ----

NativeControl::NativeControl(Win32Form& form, const ControlSpec& spec, int creation_index)
    : name_(spec.Name),
      hint_(spec.Hint),
      enabled_(spec.Enabled),
      form_(form),
      spec_(spec),
      creation_index_(creation_index) {
  // A null parent_ means that the control sits directly on the form; parent_hwnd and Font both
  // take it so.
  if (spec.Parent) parent_ = dynamic_cast<NativeControl*>(spec.Parent);
}

NativeControl::~NativeControl() {
  // DestroyWindow sends WM_NCDESTROY before it returns, and SubclassProc then still needs
  // original_procs_ and hwnd_, which live until this body ends. The derived part is already gone,
  // so messages sent here reach NativeControl's own WindowProc and not an override.
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

// Null for a null handle and for a window that no control has subclassed.
NativeControl* NativeControl::FromHwnd(HWND hwnd) {
  if (!hwnd) return nullptr;
  return static_cast<NativeControl*>(GetPropA(hwnd, kControlProperty));
}

HWND NativeControl::parent_hwnd() const {
  return parent_ ? parent_->hwnd() : form_.hwnd();
}

// A second call returns at once. Without a parent window nothing happens, so parents need their
// windows before their children. The order at the end matters: Subclass enters the window in
// original_procs_, which ApplyFont walks, and AfterCreate then works on a window that has its
// font.
void NativeControl::CreateHandle() {
  if (hwnd_) return;
  HWND parent = parent_hwnd();
  if (!parent) return;
  const Rect& b = spec_.Bounds;
  RECT r{b.Left, b.Top, b.Left + b.Width, b.Top + b.Height};
  hwnd_ = CreateWindowNow(parent, r);
  if (!hwnd_) return;
  Subclass(hwnd_);
  ApplyFont();
  AfterCreate();
}

// Destroys nothing; with hwnd_ null the next CreateHandle makes a new window.
void NativeControl::ForgetHandle() {
  hwnd_ = nullptr;
}

// Built from the current visible_ and enabled_ and not from the spec, so that a window made later
// starts in the state the control has by then.
DWORD NativeControl::CommonStyle() const {
  DWORD style = WS_CHILD;
  if (visible_) style |= WS_VISIBLE;
  if (!enabled_) style |= WS_DISABLED;
  return style;
}

// The nearest font wins: the control's own, else that of the closest parent that has one, else the
// form's.
HFONT NativeControl::Font() const {
  if (spec_.HasFont) return form_.FontFor(spec_.ControlFont);
  if (parent_) return parent_->Font();
  return form_.FormFont();
}

void NativeControl::ApplyFont() {
  HFONT font = Font();
  // The map holds the inner windows too, so a combo box's edit part gets the font once AfterCreate
  // has subclassed it.
  for (auto& [window, proc] : original_procs_)
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

bool NativeControl::HasFocus() const {
  if (!hwnd_) return false;
  HWND focus = GetFocus();
  // The focus can lie on a child window, as with the edit part of a combo box, so children count
  // as well.
  return focus && (focus == hwnd_ || IsChild(hwnd_, focus));
}

bool NativeControl::CanFocus() const {
  // IsWindowVisible looks at the parents too: a control on a hidden panel can't take the focus.
  if (!hwnd_ || !IsWindowVisible(hwnd_) || !IsWindowEnabled(hwnd_)) return false;
  return true;
}

// Without a brush RouteChildMessage reports the message as not handled, which leaves the colours
// to the caller's normal handling.
HBRUSH NativeControl::OnCtlColor(HDC dc) {
  return nullptr;
}

// The property goes on before the procedure is swapped, because SubclassProc finds the control
// through it and hands the message to DefWindowProcA when it is missing. Can be called for more
// than one window of a control; each keeps its own old procedure.
void NativeControl::Subclass(HWND hwnd) {
  SetPropA(hwnd, kControlProperty, this);
  auto original = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
  original_procs_[hwnd] = original;
}

LRESULT NativeControl::CallOriginal(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto it = original_procs_.find(hwnd);
  if (it == original_procs_.end()) return DefWindowProcA(hwnd, message, wparam, lparam);
  // The old procedure has to be called through CallWindowProcA, since the value SetWindowLongPtrA
  // returned may be a handle that only this function understands, not an address.
  return CallWindowProcA(it->second, hwnd, message, wparam, lparam);
}

LRESULT CALLBACK NativeControl::SubclassProc(HWND hwnd, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
  NativeControl* control = FromHwnd(hwnd);
  if (!control) return DefWindowProcA(hwnd, message, wparam, lparam);
  // The last message a window gets. The old procedure is read before its entry is erased, and it
  // sees the message after the window has been put back as it was. When an inner window goes, such
  // as a combo box's edit part, hwnd_ stays, as it names another window.
  if (message == WM_NCDESTROY) {
    WNDPROC original = control->original_procs_[hwnd];
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    RemovePropA(hwnd, kControlProperty);
    control->original_procs_.erase(hwnd);
    if (control->hwnd_ == hwnd) control->hwnd_ = nullptr;
    return CallWindowProcA(original, hwnd, message, wparam, lparam);
  }
  try {
    return control->WindowProc(hwnd, message, wparam, lparam);
  } catch (...) {
    // An exception must not leave a window procedure, as it would have to pass through the
    // system's own frames. It is reported here and the message counts as handled.
    ReportHandlerFailure();
    return 0;
  }
}

// A key goes to the form first, then to the control's own handler, and the native control gets it
// if neither took it. Returning 0 withholds the key-down message alone; the WM_CHAR that
// TranslateMessage makes of the key is a separate message.
LRESULT NativeControl::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
    int key = static_cast<int>(wparam);
    ShiftState shift = ShiftOfKeyMessage(message, lparam);
    if (form_.PreviewKey(key, shift)) return 0;
    if (ControlKeyDown(key, shift)) return 0;
  }
  return CallOriginal(hwnd, message, wparam, lparam);
}

// Native controls notify their parent window, so the parent's procedure calls this to hand the
// message back to the control it came from. False means that no control took it: the caller goes
// on with its normal handling and must not use result.
bool NativeControl::RouteChildMessage(UINT message, WPARAM wparam, LPARAM lparam,
                                      LRESULT& result) {
  switch (message) {
    case WM_COMMAND: {
      // Menus and accelerators send WM_COMMAND with a zero lparam; these are not for a control.
      if (!lparam) return false;
      NativeControl* control = FromHwnd(reinterpret_cast<HWND>(lparam));
      if (!control) return false;
      control->OnCommand(HIWORD(wparam));
      result = 0;
      return true;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lparam);
      NativeControl* control = FromHwnd(header->hwndFrom);
      return control && control->OnNotify(*header, result);
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
      // For a menu item hwndItem holds a menu handle, not a window.
      if (item->CtlType == ODT_MENU) return false;
      NativeControl* control = FromHwnd(item->hwndItem);
      if (!control || !control->OnDrawItem(*item)) return false;
      result = TRUE;
      return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN: {
      NativeControl* control = FromHwnd(reinterpret_cast<HWND>(lparam));
      if (!control) return false;
      HBRUSH brush = control->OnCtlColor(reinterpret_cast<HDC>(wparam));
      if (!brush) return false;
      result = reinterpret_cast<LRESULT>(brush);
      return true;
    }
  }
  return false;
}

// ---- Label ----

LabelImpl::LabelImpl(Win32Form& form, const ControlSpec& spec, int index, std::string caption)
    : ControlImpl(form, spec, index), caption_(std::move(caption)) {}

HWND LabelImpl::CreateWindowNow(HWND parent, const RECT& bounds) {
  // A label is at least one line of its font high, as the window library sizes its labels to
  // their text; a smaller design height would cut the letters off.
  RECT r = bounds;
  HDC dc = GetDC(parent);
  // The metrics are those of the font selected in the device context. With a tmHeight of 16 a
  // design height of 13 grows to 16, while one of 20 stays. The old font goes back in before the
  // context is released.
  HGDIOBJ old = SelectObject(dc, Font());
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(parent, dc);
  if (r.bottom - r.top < metrics.tmHeight) r.bottom = r.top + metrics.tmHeight;
  return MakeWindow(0, "STATIC", caption_, CommonStyle() | SS_LEFT, r, parent, id());
}

void LabelImpl::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (hwnd_) SetWindowTextA(hwnd_, caption.c_str());
}

// Expects key in upper case, as AccessKeyOf returns it. The result is true only when the focus was
// passed on: with no target, or with one that is hidden or disabled, the key stays unused.
bool LabelImpl::HandleAccelerator(char key) {
  if (!focus_control_ || AccessKeyOf(caption_) != key) return false;
  auto* target = dynamic_cast<NativeControl*>(focus_control_);
  if (!target || !target->CanFocus()) return false;
  form_.FocusControl(target);
  // Selecting the text lets the user's typing replace it.
  if (auto* combo = dynamic_cast<ComboBoxImpl*>(target)) combo->SelectAll();
  return true;
}

HBRUSH LabelImpl::OnCtlColor(HDC dc) {
  ui::Font font = spec_.HasFont ? spec_.ControlFont : form_.spec().FormFont;
  SetTextColor(dc, TextColourOf(font, COLOR_BTNTEXT));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  // The brush belongs to the system, so nothing has to be deleted; the transparent mode above lets
  // it show behind the letters.
  return GetSysColorBrush(COLOR_BTNFACE);
}

// ---- Button ----

ButtonImpl::ButtonImpl(Win32Form& form, const ControlSpec& spec, int index, std::string caption,
                       Glyph glyph)
    : ControlImpl(form, spec, index), caption_(std::move(caption)), glyph_(glyph) {}

// Gives up the form's default and cancel roles while the button still exists, so that the form
// isn't left with a pointer to a deleted one.
ButtonImpl::~ButtonImpl() {
  if (is_default_) form_.SetDefaultButton(this, false);
  if (is_cancel_) form_.SetCancelButton(this, false);
}

HWND ButtonImpl::CreateWindowNow(HWND parent, const RECT& bounds) {
  // BS_OWNERDRAW makes the native button send WM_DRAWITEM to its parent, from where
  // RouteChildMessage brings it back to OnDrawItem.
  DWORD style = CommonStyle() | BS_OWNERDRAW | (spec_.TabStop ? WS_TABSTOP : 0);
  return MakeWindow(0, "BUTTON", caption_, style, bounds, parent, id());
}

void ButtonImpl::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (hwnd_) SetWindowTextA(hwnd_, caption.c_str());
}

void ButtonImpl::SetGlyph(Glyph glyph) {
  glyph_ = glyph;
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

void ButtonImpl::SetDefault(bool is_default) {
  is_default_ = is_default;
  form_.SetDefaultButton(this, is_default);
}

void ButtonImpl::SetCancel(bool is_cancel) {
  is_cancel_ = is_cancel;
  form_.SetCancelButton(this, is_cancel);
}

bool ButtonImpl::HandleAccelerator(char key) {
  // Press runs only after the mark has matched, and its result tells whether the key was used.
  return AccessKeyOf(caption_) == key && Press();
}

void ButtonImpl::OnCommand(WORD code) {
  // An owner-drawn button reports the second of two quick clicks as BN_DOUBLECLICKED; counting
  // both codes keeps that click from being lost.
  if (code == BN_CLICKED || code == BN_DOUBLECLICKED) Click();
}

bool ButtonImpl::OnDrawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  bool pressed = item.itemState & ODS_SELECTED;
  bool focused = item.itemState & ODS_FOCUS;
  bool disabled = item.itemState & ODS_DISABLED;

  // The default frame: on the focused button, or on the default button while no other button
  // has the focus.
  NativeControl* focus = form_.ControlFromHwnd(GetFocus());
  bool other_button_focused = focus && focus != this && focus->AsButton();
  bool framed = focused || (is_default_ && !other_button_focused);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (framed) {
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // All later positions are taken from the smaller rectangle, so the button face doesn't cover
    // the black frame.
    InflateRect(&r, -1, -1);
  }
  DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));

  HGDIOBJ old_font = SelectObject(dc, Font());
  // DT_CALCRECT measures without drawing. With an empty caption the size stays zero, which drops
  // both the text and the gap before it.
  RECT text_size{0, 0, 0, 0};
  if (!caption_.empty())
    DrawTextA(dc, caption_.c_str(), -1, &text_size, DT_CALCRECT | DT_SINGLELINE);
  int text_width = text_size.right - text_size.left;
  int text_height = text_size.bottom - text_size.top;
  int glyph_width = glyph_ == Glyph::None ? 0 : kGlyphSize;
  int spacing = (glyph_width && text_width) ? 4 : 0;
  int total = glyph_width + spacing + text_width;
  int offset = pressed ? 1 : 0;
  // Picture, gap and text are centred as one block. A caption 31 wide without a picture, in an
  // unframed button 75 wide, starts at (75 - 31) / 2 = 22, and at 23 while pressed.
  int x = r.left + ((r.right - r.left) - total) / 2 + offset;
  int mid = r.top + (r.bottom - r.top) / 2 + offset;
  if (glyph_width) DrawGlyph(dc, glyph_, x, mid - kGlyphSize / 2, !disabled);
  if (text_width) {
    RECT t{x + glyph_width + spacing, mid - text_height / 2, 0, 0};
    t.right = t.left + text_width;
    t.bottom = t.top + text_height;
    SetBkMode(dc, TRANSPARENT);
    // Disabled text looks engraved: a highlight copy one pixel right and down, then the
    // shadow-coloured text over it. In the other order the highlight would cover the text.
    if (disabled) {
      RECT shadow = t;
      OffsetRect(&shadow, 1, 1);
      SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
      DrawTextA(dc, caption_.c_str(), -1, &shadow, DT_SINGLELINE);
      SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    } else {
      ui::Font font = spec_.HasFont ? spec_.ControlFont : form_.spec().FormFont;
      SetTextColor(dc, TextColourOf(font, COLOR_BTNTEXT));
    }
    DrawTextA(dc, caption_.c_str(), -1, &t, DT_SINGLELINE);
  }
  SelectObject(dc, old_font);
  if (focused) {
    RECT f = r;
    InflateRect(&f, -3, -3);
    DrawFocusRect(dc, &f);
  }
  return true;
}

// ---- SpeedButton ----

SpeedButtonImpl::SpeedButtonImpl(Win32Form& form, const ControlSpec& spec, int index,
                                 const SpeedButtonOptions& options)
    : ControlImpl(form, spec, index), glyph_(options.Picture), group_(options.Group) {}

namespace {
const char* GlyphLetter(Glyph glyph) {
  switch (glyph) {
    case Glyph::LetterN: return "N";
    case Glyph::LetterV: return "V";
    case Glyph::LetterA: return "A";
    case Glyph::LetterR: return "R";
    default: return "";
  }
}
}  // namespace

// Without WS_TABSTOP the Tab key passes the button by.
HWND SpeedButtonImpl::CreateWindowNow(HWND parent, const RECT& bounds) {
  // The window text names the picture, for tools that look for the button.
  return MakeWindow(0, "BUTTON", GlyphLetter(glyph_), CommonStyle() | BS_OWNERDRAW, bounds,
                    parent, id());
}

void SpeedButtonImpl::SetGlyph(Glyph glyph) {
  glyph_ = glyph;
  if (hwnd_) {
    SetWindowTextA(hwnd_, GlyphLetter(glyph));
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
}

std::vector<SpeedButton*> SpeedButtonImpl::GroupMembers(int group) const {
  return form_.SpeedButtonGroup(group);
}

// Only asks for a repaint: OnDrawItem reads Down() itself when it runs.
void SpeedButtonImpl::ShowDown() {
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

void SpeedButtonImpl::OnCommand(WORD code) {
  if (code == BN_CLICKED || code == BN_DOUBLECLICKED) Click();
}

LRESULT SpeedButtonImpl::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Noted before the native button sees the press, since that moves the focus to the button.
      // The second press of a double-click is noted too, because the release before it has cleared
      // the field.
      focus_before_press_ = GetFocus();
      return CallOriginal(hwnd, message, wparam, lparam);
    case WM_LBUTTONUP: {
      // The button proper takes the focus while pressed; a speed button gives it back.
      LRESULT result = CallOriginal(hwnd, message, wparam, lparam);
      // The click is reported inside CallOriginal, so its handler may have destroyed the window or
      // moved the focus by now. The focus goes back only if this button still has it and the
      // earlier window still exists.
      if (hwnd_ && GetFocus() == hwnd_ && focus_before_press_ && IsWindow(focus_before_press_) &&
          focus_before_press_ != hwnd_)
        ::SetFocus(focus_before_press_);
      focus_before_press_ = nullptr;
      return result;
    }
  }
  return ControlImpl::WindowProc(hwnd, message, wparam, lparam);
}

bool SpeedButtonImpl::OnDrawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  bool pressed = item.itemState & ODS_SELECTED;
  bool disabled = item.itemState & ODS_DISABLED;
  // pressed lasts while the mouse holds the button, Down() is the state it keeps afterwards.
  // Either one sinks the face and shifts the picture by a pixel; the dither pattern marks the kept
  // state alone.
  bool sunken = pressed || Down();
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (sunken ? DFCS_PUSHED : 0));
  if (Down() && !pressed) {
    RECT inner = r;
    InflateRect(&inner, -2, -2);
    // These two colours are what the dither brush paints with: 0 bits take the text colour, 1 bits
    // the background colour. The old ones go back afterwards, as the context belongs to the sender
    // of the message.
    COLORREF old_text = SetTextColor(dc, GetSysColor(COLOR_BTNFACE));
    COLORREF old_back = SetBkColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    FillRect(dc, &inner, DitherBrush());
    SetTextColor(dc, old_text);
    SetBkColor(dc, old_back);
  }
  int offset = sunken ? 1 : 0;
  int x = r.left + ((r.right - r.left) - kGlyphSize) / 2 + offset;
  int y = r.top + ((r.bottom - r.top) - kGlyphSize) / 2 + offset;
  DrawGlyph(dc, glyph_, x, y, !disabled);
  return true;
}

// ---- ComboBox ----

ComboBoxImpl::ComboBoxImpl(Win32Form& form, const ControlSpec& spec, int index,
                           const ComboBoxOptions& options)
    : ControlImpl(form, spec, index), item_height_(options.ItemHeight) {}

HWND ComboBoxImpl::CreateWindowNow(HWND parent, const RECT& bounds) {
  RECT r = bounds;
  // The height given to a drop-down combo box includes its list. Eight items and two pixels are
  // added: 106 for an item height of 13, and 130 for the 16 assumed when none is set.
  r.bottom += (item_height_ > 0 ? item_height_ : 16) * 8 + 2;  // room for the drop-down list
  DWORD style = CommonStyle() | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL |
                (spec_.TabStop ? WS_TABSTOP : 0);
  return MakeWindow(0, "COMBOBOX", "", style, r, parent, id());
}

// Runs after ApplyFont, which could not reach the edit part yet, so that part is sent the font
// here. It is subclassed because the keyboard focus lies on it and not on the combo box: without
// this its keys would miss WindowProc.
void ComboBoxImpl::AfterCreate() {
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  if (GetComboBoxInfo(hwnd_, &info)) edit_ = info.hwndItem;
  // When the call above gives no edit window, the first child is taken for it.
  if (!edit_) edit_ = GetWindow(hwnd_, GW_CHILD);
  if (edit_) {
    Subclass(edit_);
    SendMessageA(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
  }
  if (item_height_ > 0) SendMessageA(hwnd_, CB_SETITEMHEIGHT, 0, item_height_);
  // The edit part takes the height the form gives the combo box.
  RECT window;
  GetWindowRect(hwnd_, &window);
  // Item -1 stands for the edit field. The field grows by what the closed box lacks: bounds 24
  // high, a window of 21 and a field of 15 give grow 3 and a field of 18. A sum of zero or less is
  // not sent.
  int field = static_cast<int>(SendMessageA(hwnd_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  int grow = spec_.Bounds.Height - (window.bottom - window.top);
  if (field > 0 && grow != 0 && field + grow > 0)
    SendMessageA(hwnd_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field + grow);
  for (const auto& item : items_) SendMessageA(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  SendMessageA(hwnd_, CB_LIMITTEXT, max_length_, 0);
  // A new window starts from items_ and text_; the flag keeps OnCommand from taking the text for
  // typing.
  setting_text_ = true;
  SetWindowTextA(hwnd_, text_.c_str());
  setting_text_ = false;
}

std::vector<HWND> ComboBoxImpl::HintWindows() const {
  // The edit part is a window of its own and gets the mouse messages over it, so the combo box
  // alone would not be enough.
  return {hwnd_, edit_};
}

void ComboBoxImpl::SetText(const std::string& text) {
  text_ = text;
  if (!hwnd_) return;
  // The native control reports the new text while SetWindowTextA is still running, so the flag has
  // to be up for exactly this call.
  setting_text_ = true;
  SetWindowTextA(hwnd_, text.c_str());
  setting_text_ = false;
}

// text_ holds what the program set last and doesn't follow typing, so an existing window is asked
// instead.
std::string ComboBoxImpl::Text() const {
  if (!hwnd_) return text_;
  return WindowText(hwnd_);
}

void ComboBoxImpl::SelectAll() {
  // Start 0 with end -1 stands for the whole text.
  if (hwnd_) SendMessageA(hwnd_, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

// Limits what the user can type, not what the program sets; 0 stands for the greatest length the
// native control allows.
void ComboBoxImpl::SetMaxLength(int max_length) {
  max_length_ = max_length;
  if (hwnd_) SendMessageA(hwnd_, CB_LIMITTEXT, max_length, 0);
}

// The box has no CBS_SORT, so the native list keeps the order of items_. OnCommand relies on this
// when it uses a native index to look up items_; an item added to one side alone would break it.
void ComboBoxImpl::AddItem(const std::string& item) {
  items_.push_back(item);
  if (hwnd_) SendMessageA(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

void ComboBoxImpl::OnCommand(WORD code) {
  if (setting_text_) return;
  if (code == CBN_SELCHANGE) {
    // The edit shows the picked entry only after this notification; the handler sees it now.
    int index = static_cast<int>(SendMessageA(hwnd_, CB_GETCURSEL, 0, 0));
    // CB_GETCURSEL gives -1 when nothing is picked.
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    setting_text_ = true;
    SetWindowTextA(hwnd_, items_[index].c_str());
    setting_text_ = false;
  } else if (code != CBN_EDITCHANGE) {
    return;
  }
  if (OnChange) {
    // The call runs on a copy, so that a handler which replaces OnChange doesn't destroy the
    // function it is running in. The other events in this file are called the same way.
    auto handler = OnChange;
    handler();
  }
}

// ---- Memo ----

MemoImpl::MemoImpl(Win32Form& form, const ControlSpec& spec, int index,
                   const MemoOptions& options)
    : ControlImpl(form, spec, index), options_(options) {}

HWND MemoImpl::CreateWindowNow(HWND parent, const RECT& bounds) {
  DWORD style = CommonStyle() | ES_MULTILINE | ES_AUTOVSCROLL | (spec_.TabStop ? WS_TABSTOP : 0);
  DWORD ex_style = 0;
  if (options_.ReadOnly) style |= ES_READONLY;
  if (options_.VerticalScroll) style |= WS_VSCROLL;
  if (options_.KeepSelectionVisible) style |= ES_NOHIDESEL;
  // A multi-line edit wraps at its width unless it has ES_AUTOHSCROLL, so this style is what turns
  // wrapping off.
  if (!options_.WordWrap) style |= ES_AUTOHSCROLL | WS_HSCROLL;
  BorderStyles(spec_, style, ex_style);
  return MakeWindow(ex_style, "EDIT", "", style, bounds, parent, id());
}

void MemoImpl::AfterCreate() {
  // 0 replaces the default limit on typed text with the greatest one the edit allows.
  SendMessageA(hwnd_, EM_LIMITTEXT, 0, 0);
  SetWindowTextA(hwnd_, text_.c_str());
}

// Selection, lines and scrolling exist only in the native edit, so asking for them makes the form
// create its windows if they are missing. The result can still be null, and the callers then
// return a neutral value or do nothing.
HWND MemoImpl::Needed() const {
  if (!hwnd_) form_.HandleNeeded();
  return hwnd_;
}

void MemoImpl::SetText(const std::string& text) {
  // Stored first: if Needed creates the window now, AfterCreate fills it from text_.
  text_ = text;
  if (HWND h = Needed()) SetWindowTextA(h, text.c_str());
}

std::string MemoImpl::Text() const {
  if (HWND h = Needed()) return WindowText(h);
  return text_;
}

int MemoImpl::SelStart() const {
  HWND h = Needed();
  if (!h) return 0;
  DWORD start = 0, end = 0;
  // The ends come back through the pointers, because the message's return value has just 16 bits
  // for each. Positions count from the start of the text, and a line end counts as two characters,
  // CR and LF.
  SendMessageA(h, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(start);
}

int MemoImpl::SelLength() const {
  HWND h = Needed();
  if (!h) return 0;
  DWORD start = 0, end = 0;
  SendMessageA(h, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(end - start);
}

void MemoImpl::SetSelection(int start, int length) {
  // The end is exclusive: start 3 and length 4 select characters 3 to 6. Length 0 just places the
  // caret, and start 0 with length -1 gives end -1, which selects everything.
  if (HWND h = Needed()) SendMessageA(h, EM_SETSEL, start, start + length);
}

std::string MemoImpl::SelText() const {
  std::string text = Text();
  // Text, start and length come from separate calls, so the range is clamped to the text: with 10
  // characters, start 8 and length 5 become 8 and 2. A start of 10 is still valid for substr and
  // gives an empty string.
  int start = std::clamp(SelStart(), 0, static_cast<int>(text.size()));
  int length = std::clamp(SelLength(), 0, static_cast<int>(text.size()) - start);
  return text.substr(start, length);
}

int MemoImpl::LineCount() const {
  HWND h = Needed();
  return h ? static_cast<int>(SendMessageA(h, EM_GETLINECOUNT, 0, 0)) : 0;
}

std::string MemoImpl::Line(int line) const {
  HWND h = Needed();
  if (!h) return {};
  // EM_LINELENGTH wants a character position, not a line number, so the line's first position is
  // looked up before it. A line past the end gives -1 and reads as empty.
  int index = static_cast<int>(SendMessageA(h, EM_LINEINDEX, line, 0));
  if (index < 0) return {};
  int length = static_cast<int>(SendMessageA(h, EM_LINELENGTH, index, 0));
  if (length <= 0) return {};
  // EM_GETLINE takes the buffer size in the buffer's first word and writes no terminator.
  std::string buffer(static_cast<std::size_t>(std::max(length, 2)) + 1, '\0');
  *reinterpret_cast<WORD*>(buffer.data()) = static_cast<WORD>(buffer.size());
  // A line of 1 character gets a buffer of 3 bytes, enough for the size word. The resize cuts it
  // back to what was copied, at most length.
  int copied = static_cast<int>(
      SendMessageA(h, EM_GETLINE, line, reinterpret_cast<LPARAM>(buffer.data())));
  buffer.resize(std::clamp(copied, 0, length));
  return buffer;
}

int MemoImpl::LineIndex(int line) const {
  HWND h = Needed();
  // Without a window the answer is -1, the same as the edit gives for a line past the end.
  return h ? static_cast<int>(SendMessageA(h, EM_LINEINDEX, line, 0)) : -1;
}

int MemoImpl::LineFromChar(int position) const {
  HWND h = Needed();
  return h ? static_cast<int>(SendMessageA(h, EM_LINEFROMCHAR, position, 0)) : 0;
}

int MemoImpl::FirstVisibleLine() const {
  HWND h = Needed();
  return h ? static_cast<int>(SendMessageA(h, EM_GETFIRSTVISIBLELINE, 0, 0)) : 0;
}

void MemoImpl::ScrollLines(int count) {
  // A positive count scrolls towards the end of the text, a negative one back; the 0 is the
  // horizontal distance.
  if (HWND h = Needed()) SendMessageA(h, EM_LINESCROLL, 0, count);
}

// HideCaret calls add up and each needs its own ShowCaret, so caret_hidden_ records the one made
// here. An edit without the focus has no caret: the wish then waits in caret_visible_ until
// WM_SETFOCUS carries it out.
void MemoImpl::SetCaretVisible(bool visible) {
  caret_visible_ = visible;
  if (!hwnd_ || GetFocus() != hwnd_) return;
  if (!visible && !caret_hidden_) {
    HideCaret(hwnd_);
    caret_hidden_ = true;
  } else if (visible && caret_hidden_) {
    ShowCaret(hwnd_);
    caret_hidden_ = false;
  }
}

// handled starts as false, so a handler that leaves it alone lets the key through to the edit.
bool MemoImpl::ControlKeyDown(int key, ShiftState shift) {
  if (!OnKeyDown) return false;
  bool handled = false;
  auto handler = OnKeyDown;
  handler(key, shift, handled);
  return handled;
}

LRESULT MemoImpl::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_KEYDOWN: {
      int key = static_cast<int>(wparam);
      ShiftState shift = ShiftOfKeyMessage(message, lparam);
      // The same order as in NativeControl::WindowProc, repeated because the read-only check has
      // to come after both handlers. Going straight to CallOriginal keeps them from being asked
      // twice. WM_SYSKEYDOWN has no case here and takes the inherited way.
      if (form_.PreviewKey(key, shift)) return 0;
      if (ControlKeyDown(key, shift)) return 0;
      // A read-only box has no use for Enter and Escape; the edit would hand them to its
      // parent as dialogue keys.
      if (options_.ReadOnly && (key == VK_RETURN || key == VK_ESCAPE)) return 0;
      return CallOriginal(hwnd, message, wparam, lparam);
    }
    case WM_CHAR:
      // Nor for their characters: a read-only edit takes Enter's for a move to the next line,
      // which would undo the selection that the key's handler has just made.
      if (options_.ReadOnly && (wparam == '\r' || wparam == '\n' || wparam == 27)) return 0;
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      // The edit goes first, so that the handler finds the selection as the release leaves it.
      LRESULT result = CallOriginal(hwnd, message, wparam, lparam);
      if (OnMouseUp) {
        MouseButton button = message == WM_LBUTTONUP   ? MouseButton::Left
                             : message == WM_RBUTTONUP ? MouseButton::Right
                                                       : MouseButton::Middle;
        ShiftState shift;
        shift.Shift = (wparam & MK_SHIFT) != 0;
        shift.Ctrl = (wparam & MK_CONTROL) != 0;
        // wparam has no bit for Alt; a negative GetKeyState means that the key is down.
        shift.Alt = GetKeyState(VK_MENU) < 0;
        auto handler = OnMouseUp;
        // The edit holds the mouse during a drag, so the release can lie outside it and the
        // coordinates must be read as signed: a low word of 0xFFFB is -5.
        handler(button, shift, static_cast<short>(LOWORD(lparam)),
                static_cast<short>(HIWORD(lparam)));
      }
      return result;
    }
    case WM_SETCURSOR:
      // Limited to the client area, so the scroll bars and borders keep their usual cursors. TRUE
      // stops the edit from setting its text cursor afterwards.
      if (options_.ArrowCursor && LOWORD(lparam) == HTCLIENT) {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
      }
      break;
    case WM_SETFOCUS: {
      // The edit makes and shows a new caret here, so hiding has to come after it, and the record
      // of an earlier hide no longer holds.
      LRESULT result = CallOriginal(hwnd, message, wparam, lparam);
      caret_hidden_ = false;
      if (!caret_visible_) {
        HideCaret(hwnd);
        caret_hidden_ = true;
      }
      return result;
    }
    case WM_KILLFOCUS:
      caret_hidden_ = false;  // the edit destroys its caret
      break;
  }
  return ControlImpl::WindowProc(hwnd, message, wparam, lparam);
}

HBRUSH MemoImpl::OnCtlColor(HDC dc) {
  // A read-only edit asks for the colours of a static text; the definition box keeps the
  // window colour of a text box.
  ui::Font font = spec_.HasFont ? spec_.ControlFont : form_.spec().FormFont;
  SetTextColor(dc, TextColourOf(font, COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return GetSysColorBrush(COLOR_WINDOW);
}

// ---- ListBox ----

ListBoxImpl::ListBoxImpl(Win32Form& form, const ControlSpec& spec, int index,
                         const ListBoxOptions& options)
    : ControlImpl(form, spec, index), item_height_(options.ItemHeight) {}

HWND ListBoxImpl::CreateWindowNow(HWND parent, const RECT& bounds) {
  // LBS_NOTIFY is needed for the selection and double-click codes that OnCommand reads. Without
  // LBS_SORT a native index is also the index in items_.
  DWORD style = CommonStyle() | LBS_NOTIFY | WS_VSCROLL | (spec_.TabStop ? WS_TABSTOP : 0);
  DWORD ex_style = 0;
  BorderStyles(spec_, style, ex_style);
  return MakeWindow(ex_style, "LISTBOX", "", style, bounds, parent, id());
}

void ListBoxImpl::AfterCreate() {
  if (item_height_ > 0) {
    SendMessageA(hwnd_, LB_SETITEMHEIGHT, 0, item_height_);
    // The list keeps a height of whole items: sizing it again applies that to the new height.
    SetWindowPos(hwnd_, nullptr, 0, 0, spec_.Bounds.Width, spec_.Bounds.Height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Fill();
}

// Rebuilds the native list from items_. Redrawing is off meanwhile, so the box doesn't flicker
// through the steps. The selection is set after the items, which must exist for it; -1 clears it.
// LB_SETCURSEL sends no LBN_SELCHANGE, so OnClick doesn't fire.
void ListBoxImpl::Fill() {
  if (!hwnd_) return;
  SendMessageA(hwnd_, WM_SETREDRAW, FALSE, 0);
  SendMessageA(hwnd_, LB_RESETCONTENT, 0, 0);
  for (const auto& item : items_)
    SendMessageA(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  SendMessageA(hwnd_, LB_SETCURSEL, item_index_, 0);
  SendMessageA(hwnd_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void ListBoxImpl::Clear() {
  items_.clear();
  item_index_ = -1;
  Fill();
}

void ListBoxImpl::SetItems(const std::vector<std::string>& items) {
  items_ = items;
  // Dropped before Fill, which would otherwise select whatever item now stands at the old index.
  item_index_ = -1;
  Fill();
}

std::string ListBoxImpl::Item(int index) const {
  // A bad index throws here, while SetItemIndex turns one into -1, no selection.
  if (index < 0 || index >= Count()) throw EListError();
  return items_[index];
}

int ListBoxImpl::ItemIndex() const {
  if (!hwnd_) return item_index_;
  return static_cast<int>(SendMessageA(hwnd_, LB_GETCURSEL, 0, 0));
}

void ListBoxImpl::SetItemIndex(int index) {
  if (index < -1 || index >= Count()) index = -1;
  item_index_ = index;
  if (hwnd_) SendMessageA(hwnd_, LB_SETCURSEL, index, 0);
}

void ListBoxImpl::OnCommand(WORD code) {
  if (code == LBN_SELCHANGE) {
    // Arrow keys change the selection too and arrive here, so OnClick fires for them as well. The
    // index is stored first, so it is up to date when the handler runs.
    item_index_ = static_cast<int>(SendMessageA(hwnd_, LB_GETCURSEL, 0, 0));
    if (OnClick) {
      auto handler = OnClick;
      handler();
    }
  } else if (code == LBN_DBLCLK) {
    if (OnDoubleClick) {
      auto handler = OnDoubleClick;
      handler();
    }
  }
}

bool ListBoxImpl::ControlKeyDown(int key, ShiftState shift) {
  if (!OnKeyDown) return false;
  bool handled = false;
  auto handler = OnKeyDown;
  handler(key, shift, handled);
  return handled;
}

// ---- TabControl ----

TabControlImpl::TabControlImpl(Win32Form& form, const ControlSpec& spec, int index,
                               const TabControlOptions& options)
    : ControlImpl(form, spec, index), multi_line_(options.MultiLine) {}

HWND TabControlImpl::CreateWindowNow(HWND parent, const RECT& bounds) {
  // WS_CLIPCHILDREN keeps the tab control from painting over the controls that lie on it;
  // WS_EX_CONTROLPARENT below lets the Tab key reach them.
  DWORD style = CommonStyle() | WS_CLIPCHILDREN | WS_CLIPSIBLINGS |
                (multi_line_ ? TCS_MULTILINE : 0) | (spec_.TabStop ? WS_TABSTOP : 0);
  return MakeWindow(WS_EX_CONTROLPARENT, WC_TABCONTROLA, "", style, bounds, parent, id());
}

void TabControlImpl::AfterCreate() {
  Fill();
}

void TabControlImpl::Fill() {
  if (!hwnd_) return;
  SendMessageA(hwnd_, TCM_DELETEALLITEMS, 0, 0);
  for (std::size_t i = 0; i < tabs_.size(); ++i) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    // The native control copies the caption, so the pointer has to last only for the message; the
    // cast is there because the structure's field isn't const.
    item.pszText = const_cast<char*>(tabs_[i].c_str());
    SendMessageA(hwnd_, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageA(hwnd_, TCM_SETCURSEL, tab_index_, 0);
  // Comes after the last tab is in, since the number of rows decides where the children start.
  LayoutChildren();
  if (update_depth_ == 0) InvalidateRect(hwnd_, nullptr, TRUE);
}

void TabControlImpl::LayoutChildren() {
  if (!hwnd_) return;
  // The list keeps its designed place below one row of tabs; with more rows it starts below
  // the last row, keeping its bottom edge.
  RECT area;
  GetClientRect(hwnd_, &area);
  SendMessageA(hwnd_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  for (NativeControl* child : form_.ChildrenOf(this)) {
    if (!child->hwnd()) continue;
    const Rect& design = child->spec().Bounds;
    // With a design top of 30, a height of 200 and two rows ending at 48, the child runs from 48
    // to 230, 182 high; with one row ending at 24 it is back at 30 and 200 high. Working from the
    // design each time keeps shifts from adding up. The bottom is held below the top, so the
    // height is at least 1.
    int top = std::max<int>(design.Top, area.top);
    int bottom = std::max(design.Top + design.Height, top + 1);
    SetWindowPos(child->hwnd(), nullptr, design.Left, top, design.Width, bottom - top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TabControlImpl::SetTabs(const std::vector<std::string>& captions) {
  tabs_ = captions;
  // As the native control does: the first tab of a filled control is selected.
  tab_index_ = tabs_.empty() ? -1 : 0;
  Fill();
}

void TabControlImpl::ClearTabs() {
  tabs_.clear();
  tab_index_ = -1;
  Fill();
}

// Adds one tab without refilling the others. The first one in an empty control becomes the
// selected one, and the layout follows because the new tab may open another row.
void TabControlImpl::AddTab(const std::string& caption) {
  tabs_.push_back(caption);
  if (tab_index_ < 0) tab_index_ = 0;
  if (!hwnd_) return;
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<char*>(caption.c_str());
  SendMessageA(hwnd_, TCM_INSERTITEMA, tabs_.size() - 1, reinterpret_cast<LPARAM>(&item));
  SendMessageA(hwnd_, TCM_SETCURSEL, tab_index_, 0);
  LayoutChildren();
}

int TabControlImpl::TabIndex() const {
  if (!hwnd_) return tab_index_;
  return static_cast<int>(SendMessageA(hwnd_, TCM_GETCURSEL, 0, 0));
}

void TabControlImpl::SetTabIndex(int index) {
  if (index < -1 || index >= static_cast<int>(tabs_.size())) index = -1;
  tab_index_ = index;
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so OnChange doesn't fire for the program's own choice.
  if (hwnd_) SendMessageA(hwnd_, TCM_SETCURSEL, index, 0);
}

// Calls nest: with two pairs the depth goes 1, 2, 1, 0, and drawing stops at the first BeginUpdate
// and starts again at the last EndUpdate.
void TabControlImpl::BeginUpdate() {
  if (update_depth_++ == 0 && hwnd_) SendMessageA(hwnd_, WM_SETREDRAW, FALSE, 0);
}

void TabControlImpl::EndUpdate() {
  // An EndUpdate without a BeginUpdate is ignored, so the depth can't fall below zero.
  if (update_depth_ == 0) return;
  if (--update_depth_ == 0 && hwnd_) {
    SendMessageA(hwnd_, WM_SETREDRAW, TRUE, 0);
    // Nothing was painted meanwhile, so frame, background and children are all marked for
    // repainting.
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
  }
}

bool TabControlImpl::OnNotify(NMHDR& header, LRESULT& result) {
  if (header.code == TCN_SELCHANGING) {
    // FALSE lets the change go ahead; TRUE would keep the old tab.
    result = FALSE;
    return true;
  }
  if (header.code != TCN_SELCHANGE) return false;
  // Stored before the handler runs, so tab_index_ already names the new tab when the handler
  // refills or adds tabs.
  tab_index_ = static_cast<int>(SendMessageA(hwnd_, TCM_GETCURSEL, 0, 0));
  if (OnChange) {
    auto handler = OnChange;
    handler();
  }
  result = 0;
  return true;
}

LRESULT TabControlImpl::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // The list on the tab control sends its notifications here.
  LRESULT routed = 0;
  // Messages that no control takes go on to the inherited handling and from there to the native
  // tab control.
  if (hwnd == hwnd_ && RouteChildMessage(message, wparam, lparam, routed)) return routed;
  return ControlImpl::WindowProc(hwnd, message, wparam, lparam);
}

// ---- Panel ----

PanelImpl::PanelImpl(Win32Form& form, const ControlSpec& spec, int index,
                     const PanelOptions& options)
    : ControlImpl(form, spec, index), options_(options) {}

// Has to run before the first panel window is made. The class has no behaviour of its own, as its
// procedure is DefWindowProcA; the panel's comes in when CreateHandle subclasses the window.
void PanelImpl::RegisterWindowClass() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = ModuleInstance();
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // A system colour index plus one stands in for a brush here, so there is none to delete.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kPanelClass;
  RegisterClassExA(&wc);
}

void PanelImpl::UnregisterWindowClass() {
  // The system refuses this while a window of the class exists, so the panels' windows have to be
  // gone first.
  UnregisterClassA(kPanelClass, ModuleInstance());
}

HWND PanelImpl::CreateWindowNow(HWND parent, const RECT& bounds) {
  return MakeWindow(WS_EX_CONTROLPARENT, kPanelClass, "", CommonStyle() | WS_CLIPCHILDREN, bounds,
                    parent, id());
}

LRESULT PanelImpl::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT routed = 0;
  if (RouteChildMessage(message, wparam, lparam, routed)) return routed;
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    // BeginPaint erases with the class brush and marks the area as painted; without the pair the
    // system would go on sending WM_PAINT.
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    // The two edges combine: with both options the outer line is sunken and the inner one raised,
    // with neither nothing is drawn.
    UINT edge = (options_.RaisedInner ? BDR_RAISEDINNER : 0) |
                (options_.LoweredOuter ? BDR_SUNKENOUTER : 0);
    if (edge) DrawEdge(dc, &r, edge, BF_RECT);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return ControlImpl::WindowProc(hwnd, message, wparam, lparam);
}

// ---- Edit ----

EditImpl::EditImpl(Win32Form& form, const ControlSpec& spec, int index)
    : ControlImpl(form, spec, index) {}

HWND EditImpl::CreateWindowNow(HWND parent, const RECT& bounds) {
  DWORD style = CommonStyle() | ES_AUTOHSCROLL | (spec_.TabStop ? WS_TABSTOP : 0);
  DWORD ex_style = 0;
  BorderStyles(spec_, style, ex_style);
  setting_text_ = true;
  HWND hwnd = MakeWindow(ex_style, "EDIT", text_, style, bounds, parent, id());
  setting_text_ = false;
  // The limit applies to typing, so a longer text set at creation isn't cut.
  if (hwnd) SendMessageA(hwnd, EM_LIMITTEXT, max_length_, 0);
  return hwnd;
}

void EditImpl::SetText(const std::string& text) {
  text_ = text;
  if (!hwnd_) return;
  setting_text_ = true;
  SetWindowTextA(hwnd_, text.c_str());
  setting_text_ = false;
}

std::string EditImpl::Text() const {
  return hwnd_ ? WindowText(hwnd_) : text_;
}

void EditImpl::SetMaxLength(int max_length) {
  max_length_ = max_length;
  if (hwnd_) SendMessageA(hwnd_, EM_LIMITTEXT, max_length, 0);
}

void EditImpl::OnCommand(WORD code) {
  // EN_CHANGE follows SetWindowTextA as well as typing; the flag tells the two apart.
  if (code != EN_CHANGE || setting_text_ || !OnChange) return;
  auto handler = OnChange;
  handler();
}

// ---- StaticText ----

StaticTextImpl::StaticTextImpl(Win32Form& form, const ControlSpec& spec, int index,
                               const StaticTextOptions& options)
    : ControlImpl(form, spec, index), read_only_(options.ReadOnly) {}

// A multi-line edit breaks lines at CR LF, so "a" and "b" become four characters; no break follows
// the last line.
std::string StaticTextImpl::JoinedText() const { return Join(lines_, "\r\n"); }

HWND StaticTextImpl::CreateWindowNow(HWND parent, const RECT& bounds) {
  DWORD style = CommonStyle() | ES_MULTILINE | (read_only_ ? ES_READONLY : 0);
  DWORD ex_style = 0;
  BorderStyles(spec_, style, ex_style);
  return MakeWindow(ex_style, "EDIT", JoinedText(), style, bounds, parent, id());
}

void StaticTextImpl::SetLines(const std::vector<std::string>& lines) {
  // Kept so that a window made later starts with the same lines.
  lines_ = lines;
  if (hwnd_) SetWindowTextA(hwnd_, JoinedText().c_str());
}

HBRUSH StaticTextImpl::OnCtlColor(HDC dc) {
  // With a border it looks like a text box; without one it reads as part of the form.
  int background = spec_.Border ? COLOR_WINDOW : COLOR_BTNFACE;
  ui::Font font = spec_.HasFont ? spec_.ControlFont : form_.spec().FormFont;
  SetTextColor(dc, TextColourOf(font, COLOR_WINDOWTEXT));
  // The same colour as the brush returned below, or the letters would stand in boxes of another
  // shade.
  SetBkColor(dc, GetSysColor(background));
  return GetSysColorBrush(background);
}

}  // namespace ui::win32
