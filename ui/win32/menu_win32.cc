// The main menu on the system's menus. An item with children is a submenu; the bar is the
// form's menu. Hidden items are left out of the system menu, so the menu that holds an item is
// filled again whenever the item's visibility changes.
#include <algorithm>

#include "ui/errors.h"
#include "ui/win32/native.h"

namespace ui::win32 {

// Keeps a tree of menu items in step with the system menus that show it. The tree owns the
// children and holds the real state; a changed flag makes the parent refill its system menu from
// that state. The bar has a menu handle from the start, any other item only once its first child
// is added. Commands and shortcuts go the other way, searching the tree depth first for their
// item.
MenuItemImpl::MenuItemImpl(Win32Form& form, MenuItemImpl* parent, std::string name,
                           std::string caption, Shortcut shortcut, int help_context)
    : form_(form),
      parent_(parent),
      name_(std::move(name)),
      caption_(std::move(caption)),
      shortcut_(shortcut),
      help_context_(help_context),
      command_id_(form.NextCommandId()) {
  if (is_bar()) menu_ = CreateMenu();
}

MenuItemImpl::~MenuItemImpl() {
  // DestroyMenu also destroys submenus still attached, which would leave the children with dead
  // handles to destroy again.
  if (menu_) {
    // Detach the submenus first: each child destroys its own.
    while (GetMenuItemCount(menu_) > 0) RemoveMenu(menu_, 0, MF_BYPOSITION);
  }
  children_.clear();
  if (menu_) DestroyMenu(menu_);
}

MenuItem& MenuItemImpl::Add(const std::string& name, const std::string& caption,
                            Shortcut shortcut, int help_context) {
  bool was_plain = menu_ == nullptr;
  if (was_plain) menu_ = CreatePopupMenu();
  children_.push_back(
      std::make_unique<MenuItemImpl>(form_, this, name, caption, shortcut, help_context));
  Rebuild();
  // The parent still lists this item as a plain command; refilling it turns the entry into a
  // popup.
  if (was_plain) ParentChanged();
  return *children_.back();
}

MenuItem& MenuItemImpl::Item(int index) {
  if (index < 0 || index >= Count()) throw EListError();
  return *children_[index];
}

int MenuItemImpl::IndexOf(const MenuItem& child) const {
  for (int i = 0; i < Count(); ++i)
    if (children_[i].get() == &child) return i;
  return -1;
}

void MenuItemImpl::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  ParentChanged();
}

void MenuItemImpl::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  ParentChanged();
}

void MenuItemImpl::SetChecked(bool checked) {
  if (checked_ == checked) return;
  checked_ = checked;
  ParentChanged();
}

void MenuItemImpl::ParentChanged() {
  if (!parent_) return;
  parent_->Rebuild();
}

std::string MenuItemImpl::MenuText() const {
  std::string text = caption_;
  std::string keys = shortcut_.Text();
  // The tab puts the keys in a column of their own: "Open" with keys "F3" becomes "Open\tF3".
  if (!keys.empty()) text += "\t" + keys;
  return text;
}

void MenuItemImpl::Rebuild() {
  if (!menu_) return;
  while (GetMenuItemCount(menu_) > 0) RemoveMenu(menu_, 0, MF_BYPOSITION);
  for (const auto& child : children_) {
    if (!child->visible_) continue;
    // A separator is appended with identifier 0, so its own command identifier, enabled and
    // checked states have no effect here.
    if (child->caption_ == "-") {
      AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING | (child->enabled_ ? MF_ENABLED : MF_GRAYED) |
                 (child->checked_ ? MF_CHECKED : MF_UNCHECKED);
    std::string text = child->MenuText();
    if (child->menu_) {
      // With MF_POPUP this parameter carries the submenu's handle, so the command identifier of an
      // item with children is not used; FindCommand skips such items too.
      AppendMenuA(menu_, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(child->menu_), text.c_str());
    } else {
      AppendMenuA(menu_, flags, child->command_id_, text.c_str());
    }
  }
  // Menus nested deeper are refilled under the same handle without telling the form.
  if (is_bar() || (parent_ && parent_->is_bar())) form_.MenuChanged();
}

MenuItemImpl* MenuItemImpl::FindCommand(UINT id) {
  if (!is_bar() && !menu_ && command_id_ == id) return this;
  for (auto& child : children_)
    if (MenuItemImpl* found = child->FindCommand(id)) return found;
  return nullptr;
}

bool MenuItemImpl::DispatchShortcut(int key, ShiftState shift) {
  for (auto& child : children_) {
    if (!child->visible_ || !child->enabled_) continue;  // and so all items below it
    const Shortcut& s = child->shortcut_;
    // Key 0 means no shortcut. Modifiers must match exactly, so Ctrl+Shift+S does not choose an
    // item set to Ctrl+S.
    if (s.Key != 0 && s.Key == key && s.Alt == shift.Alt && s.Ctrl == shift.Ctrl &&
        s.Shift == shift.Shift) {
      child->Click();
      return true;
    }
    if (child->DispatchShortcut(key, shift)) return true;
  }
  return false;
}

}  // namespace ui::win32
