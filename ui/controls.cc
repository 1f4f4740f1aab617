// The rules of the window layer's controls, the same for every backend (ui/controls.h).
#include "ui/controls.h"

#include "ui/form.h"

namespace ui {

bool Control::Reachable() const {
  for (const Control* c = this; c != nullptr; c = c->Parent()) {
    if (!c->Visible() || !c->Enabled()) return false;
  }
  return true;
}

void Button::Click() {
  if (!Reachable()) return;
  SetFocus();
  Press();
}

bool Button::Press() {
  if (!Reachable()) return false;
  if (modal_result_ != mrNone) ParentForm().SetModalResult(modal_result_);
  if (OnClick) {
    const NotifyEvent handler = OnClick;  // the handler may replace the button's own
    handler();
  }
  return true;
}

void SpeedButton::SetDown(bool down) {
  if (Group() == 0) return;  // no group: never down
  if (down) {
    for (SpeedButton* other : GroupMembers(Group())) {
      if (other == this || !other->down_) continue;
      other->down_ = false;
      other->ShowDown();
    }
  }
  if (down_ == down) return;
  down_ = down;
  ShowDown();
}

void SpeedButton::Click() {
  if (!Reachable()) return;
  SetDown(!down_);
  if (OnClick) {
    const NotifyEvent handler = OnClick;
    handler();
  }
}

void TabControl::SelectTabByUser(int index) {
  if (!Reachable() || index < 0 || index >= static_cast<int>(Tabs().size())) return;
  if (index == TabIndex()) return;
  SetTabIndex(index);
  if (OnChange) {
    const NotifyEvent handler = OnChange;
    handler();
  }
}

bool MenuItem::Usable() const {
  for (const MenuItem* item = this; item != nullptr && item->Parent() != nullptr;
       item = item->Parent()) {
    if (!item->Enabled() || !item->Visible()) return false;
  }
  return !IsSeparator();
}

void MenuItem::Click() {
  if (!Usable()) return;
  if (OnClick) {
    const NotifyEvent handler = OnClick;  // the handler may replace the item's own
    handler();
  }
}

}  // namespace ui
