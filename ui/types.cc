#include "ui/types.h"

namespace ui {

namespace {

// Names of the keys that are not a printable character, as a menu shows them.
std::string KeyName(int key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, char(key));
  // Appended rather than added to a literal: GCC 12 warns falsely (-Wrestrict) on a literal
  // added to a temporary string where it inlines the addition.
  if (key >= keys::F1 && key < keys::F1 + 24) return std::string("F").append(std::to_string(key - keys::F1 + 1));
  switch (key) {
    case keys::Enter: return "Enter";
    case keys::Escape: return "Esc";
    case keys::Tab: return "Tab";
    case keys::Left: return "Left";
    case keys::Up: return "Up";
    case keys::Right: return "Right";
    case keys::Down: return "Down";
    case 8: return "BkSp";
    case 32: return "Space";
    case 33: return "PgUp";
    case 34: return "PgDn";
    case 35: return "End";
    case 36: return "Home";
    case 45: return "Ins";
    case 46: return "Del";
    default: return std::string("#").append(std::to_string(key));
  }
}

}  // namespace

std::string Shortcut::Text() const {
  if (Key == 0) return "";
  std::string text;
  // With all three modifiers, key 46 reads "Shift+Ctrl+Alt+Del".
  if (Shift) text += "Shift+";
  if (Ctrl) text += "Ctrl+";
  if (Alt) text += "Alt+";
  return text + KeyName(Key);
}

}  // namespace ui
