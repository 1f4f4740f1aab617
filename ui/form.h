// A top-level window of the window layer, and the factory of its controls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "ui/controls.h"
#include "ui/types.h"

namespace ui {

enum class BorderStyle { Single, Dialog, Sizeable };
enum class Placement { Default, ScreenCenter, Designed };

// Settings of a form, given when it is created.
struct FormSpec {
  std::string Name;
  std::string Caption;
  BorderStyle Border = BorderStyle::Single;
  bool MinimizeBox = false;  // the title bar offers minimise besides the system menu
  Placement Position = Placement::Default;
  int Left = 0, Top = 0;     // used with Placement::Designed
  int ClientWidth = 0, ClientHeight = 0;  // used when non-zero
  int Width = 0, Height = 0;              // outer size, used when the client size is zero
  Font FormFont;
  bool Ctl3D = false;
  int HelpContext = 0;
  bool KeyPreview = false;
};

// Settings that every control takes at creation. Parent nullptr means the form itself.
// A layout writes one in a line: Place gives the name, the place and the position in the tab
// order, and the chained steps set the few settings that a control commonly changes:
//   form.AddLabel(ui::Place("Label1", {8, 8, 63, 16}).In(panel).WithFont(arial), "Name:");
struct ControlSpec {
  std::string Name;
  Rect Bounds;
  Control* Parent = nullptr;
  bool HasFont = false;
  Font ControlFont;  // used when HasFont; otherwise the parent's font
  std::string Hint;
  int TabOrder = -1;      // -1: after the controls created before it
  bool TabStop = true;
  int HelpContext = 0;
  bool Ctl3D = false;
  bool Border = true;     // memo and list box: draw a border
  bool Enabled = true;

  ControlSpec& In(Control* parent) {
    Parent = parent;
    return *this;
  }
  ControlSpec& WithFont(const Font& font) {
    HasFont = true;
    ControlFont = font;
    return *this;
  }
  // Tab passes the control by.
  ControlSpec& SkippedByTab() {
    TabStop = false;
    return *this;
  }
};

// A control spec with its name, its place and its position in the tab order (-1: after the
// controls created before it); every other setting keeps its default.
inline ControlSpec Place(std::string name, Rect bounds, int tab_order = -1) {
  ControlSpec spec;
  spec.Name = std::move(name);
  spec.Bounds = bounds;
  spec.TabOrder = tab_order;
  return spec;
}

// The settings of each control kind, given when it is created, besides those of ControlSpec.
// Written with designated initialisers, they name what they set:
//   form.AddMemo(spec, {.ReadOnly = true, .VerticalScroll = true});
struct SpeedButtonOptions {
  Glyph Picture = Glyph::None;
  // Buttons with the same group number form one group in which all may be up; 0 is no group.
  int Group = 0;
};
struct ComboBoxOptions {
  int ItemHeight = 16;  // pixels, of the drop-down history
};
struct MemoOptions {
  bool ReadOnly = false;
  bool VerticalScroll = false;
  bool WordWrap = true;
  bool KeepSelectionVisible = false;  // also while another control has the focus
  bool ArrowCursor = false;           // the mouse cursor is the arrow, not the text beam
};
struct ListBoxOptions {
  int ItemHeight = 16;  // pixels
};
struct TabControlOptions {
  bool MultiLine = false;  // tabs in several rows, rather than one row that scrolls
};
struct PanelOptions {
  bool RaisedInner = false;   // inner bevel raised
  bool LoweredOuter = false;  // outer bevel lowered
};
struct StaticTextOptions {
  bool ReadOnly = false;  // read-only and enabled (selectable), rather than disabled
};

class Form {
 public:
  virtual ~Form() = default;

  // Events.
  KeyEvent OnKeyDown;   // with key preview: sees keys before the focused control
  NotifyEvent OnShow;   // first and every later show
  NotifyEvent OnHide;
  NotifyEvent OnActivate;
  std::function<void(CloseAction& action)> OnClose;  // may change the action
  NotifyEvent OnDestroy;  // the form is being destroyed (called once, before its controls go)
  std::function<void(CreateParams& params)> OnCreateParams;  // each time the system window is made

  // Control factory; the form owns what it creates.
  virtual Label& AddLabel(const ControlSpec& spec, const std::string& caption) = 0;
  virtual Button& AddButton(const ControlSpec& spec, const std::string& caption, Glyph glyph) = 0;
  virtual SpeedButton& AddSpeedButton(const ControlSpec& spec,
                                      const SpeedButtonOptions& options) = 0;
  virtual ComboBox& AddComboBox(const ControlSpec& spec, const ComboBoxOptions& options) = 0;
  virtual Memo& AddMemo(const ControlSpec& spec, const MemoOptions& options) = 0;
  virtual ListBox& AddListBox(const ControlSpec& spec, const ListBoxOptions& options) = 0;
  virtual TabControl& AddTabControl(const ControlSpec& spec, const TabControlOptions& options) = 0;
  virtual Panel& AddPanel(const ControlSpec& spec, const PanelOptions& options) = 0;
  virtual Edit& AddEdit(const ControlSpec& spec) = 0;
  virtual StaticText& AddStaticText(const ControlSpec& spec, const StaticTextOptions& options) = 0;
  // The menu bar; its children are the top-level menus.
  virtual MenuItem& MainMenu() = 0;

  // Properties.
  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string Caption() const = 0;
  virtual int Left() const = 0;
  virtual int Top() const = 0;
  virtual void SetPosition(int left, int top) = 0;  // screen pixels
  virtual void SetStayOnTop(bool on_top) = 0;
  virtual bool StayOnTop() const = 0;
  virtual void SetShowHints(bool show) = 0;
  virtual bool ShowHints() const = 0;
  virtual bool Visible() const = 0;
  virtual bool Minimised() const = 0;
  virtual void SetMinimised(bool minimised) = 0;  // the window state, before or after showing
  // The system window's handle; creates the system window when it does not exist yet.
  virtual std::uintptr_t Handle() = 0;
  virtual Control* ActiveControl() const = 0;

  // Showing and closing.
  virtual void Show() = 0;          // modeless, brought to the front
  virtual void Hide() = 0;
  virtual void Close() = 0;         // runs OnClose; Hide hides, Free frees (see SetOnFree)
  // Shows the form modally and returns its modal result. Other windows of the thread are
  // disabled meanwhile; the show ends when a modal result is set or the form is closed (cancel
  // result); a quit message arriving meanwhile ends it with the cancel result and is posted
  // again for the host.
  virtual int ShowModal() = 0;
  virtual void SetModalResult(int result) = 0;  // non-zero ends a running modal show
  virtual int ModalResult() const = 0;
  // Called when a close with CloseAction::Free has completed, at a point where no handler of
  // the form is running; the owner of the form then destroys it (and itself).
  virtual void SetOnFree(std::function<void()> on_free) = 0;
};

}  // namespace ui
