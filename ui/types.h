// Plain value types shared by every control of the window layer.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

// Pixels: left, top, width, height, relative to the parent's client area.
struct Rect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

// Colours as 0x00BBGGRR, the platform's order.
using Color = std::uint32_t;
inline constexpr Color kBlack = 0x000000;
inline constexpr Color kMaroon = 0x000080;
inline constexpr Color kDefaultColor = 0xFFFFFFFF;  // the control's own default

struct Font {
  std::string Name = "System";
  int Height = 13;  // pixels
  bool Bold = false;
  bool Italic = false;
  Color Colour = kDefaultColor;
};

// Key codes are the platform's virtual-key codes.
namespace keys {
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Tab = 9;
inline constexpr int F1 = 112;
inline constexpr int F4 = 115;
}  // namespace keys

struct ShiftState {
  bool Shift = false, Ctrl = false, Alt = false;
};

enum class MouseButton { Left, Right, Middle };

// Modal results, as the window library numbers them.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

// A menu shortcut: a key with modifiers (Alt+N is {'N', Alt}); Key 0 means none.
struct Shortcut {
  int Key = 0;
  bool Alt = false, Ctrl = false, Shift = false;
  std::string Text() const;  // "Alt+N", "F1", "" for none
};

// Pictures of buttons, drawn by each backend in a normal and a disabled image.
enum class Glyph { None, Books, Clipboard, Door, LetterN, LetterV, LetterA, LetterR, Ok, Cancel };

// What a form does after its close event (the close handler may change it).
enum class CloseAction { Hide, Free, None };

// Window creation parameters that a form may adjust each time its system window is created.
struct CreateParams {
  bool Popup = false;              // add the platform's pop-up style
  std::uintptr_t OwnerWindow = 0;  // owner (parent) window handle, 0 for none
};

}  // namespace ui
