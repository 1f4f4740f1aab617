// The headless backend's forms and controls: the whole state of every control held in memory,
// so that tests and the command-line host can drive a window and read what it shows. Besides
// the window layer's interface, each class offers read access to the settings it was created
// with (places, fonts, tab order, default and cancel buttons, modal results) for tests.
//
// User actions (typing, clicks, keys) are in ui/headless/user_actions.h; they go through the
// same paths that a user's input takes on a real platform.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/headless/memo_wrap.h"
#include "ui/text.h"

namespace ui::headless {

class HeadlessForm;
class HeadlessPlatform;

enum class ControlKind { Label, Button, SpeedButton, ComboBox, Memo, ListBox, TabControl, Panel,
                         Edit, StaticText };

// What every headless control keeps besides the state of its own kind.
class ControlState {
 public:
  ControlState(HeadlessForm& form, const ControlSpec& spec, ControlKind kind)
      : form_(form), spec_(spec), kind_(kind), enabled_(spec.Enabled), hint_(spec.Hint) {}
  virtual ~ControlState() = default;

  virtual Control& AsControl() = 0;
  HeadlessForm& OwnerForm() const { return form_; }
  const ControlSpec& Spec() const { return spec_; }
  ControlKind Kind() const { return kind_; }
  Control* ParentControl() const { return spec_.Parent; }
  // The control's own font, or its parent's (up to the form's) when it has none.
  Font EffectiveFont() const;
  // Position among the controls of the same parent, 0 first.
  int TabOrder() const;
  bool TabStop() const { return spec_.TabStop; }
  // Labels and speed buttons are drawn on their parent and never take the focus.
  bool Focusable() const { return kind_ != ControlKind::Label && kind_ != ControlKind::SpeedButton; }

 protected:
  HeadlessForm& form_;
  ControlSpec spec_;
  ControlKind kind_;
  bool enabled_;
  bool visible_ = true;
  std::string hint_;

  friend class HeadlessForm;
};

// The operations that every control kind shares.
template <class Interface>
class ControlBase : public Interface, public ControlState {
 public:
  ControlBase(HeadlessForm& form, const ControlSpec& spec, ControlKind kind)
      : ControlState(form, spec, kind) {}
  Control& AsControl() override { return *this; }
  const std::string& Name() const override { return spec_.Name; }
  Rect Bounds() const override { return spec_.Bounds; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool Enabled() const override { return enabled_; }
  void SetVisible(bool visible) override { visible_ = visible; }
  bool Visible() const override { return visible_; }
  void SetFocus() override;
  bool Focused() const override;
  void SetHint(const std::string& hint) override { hint_ = hint; }
  const std::string& Hint() const override { return hint_; }
  Control* Parent() const override { return spec_.Parent; }
  Form& ParentForm() const override;
};

class HeadlessLabel : public ControlBase<Label> {
 public:
  HeadlessLabel(HeadlessForm& form, const ControlSpec& spec, const std::string& caption)
      : ControlBase(form, spec, ControlKind::Label), caption_(caption) {}
  void SetCaption(const std::string& caption) override { caption_ = caption; }
  std::string Caption() const override { return caption_; }
  void SetFocusControl(Control* control) override { focus_control_ = control; }
  Control* FocusControl() const { return focus_control_; }

 private:
  std::string caption_;
  Control* focus_control_ = nullptr;
};

class HeadlessButton : public ControlBase<Button> {
 public:
  HeadlessButton(HeadlessForm& form, const ControlSpec& spec, const std::string& caption,
                 Glyph glyph)
      : ControlBase(form, spec, ControlKind::Button), caption_(caption), glyph_(glyph) {}
  void SetCaption(const std::string& caption) override { caption_ = caption; }
  std::string Caption() const override { return caption_; }
  void SetGlyph(Glyph glyph) override { glyph_ = glyph; }
  void SetDefault(bool is_default) override { default_ = is_default; }
  void SetCancel(bool is_cancel) override { cancel_ = is_cancel; }

  Glyph GetGlyph() const { return glyph_; }
  bool IsDefault() const { return default_; }
  bool IsCancel() const { return cancel_; }

 private:
  std::string caption_;
  Glyph glyph_;
  bool default_ = false, cancel_ = false;
};

class HeadlessSpeedButton : public ControlBase<SpeedButton> {
 public:
  HeadlessSpeedButton(HeadlessForm& form, const ControlSpec& spec,
                      const SpeedButtonOptions& options)
      : ControlBase(form, spec, ControlKind::SpeedButton), glyph_(options.Picture),
        group_(options.Group) {}
  void SetGlyph(Glyph glyph) override { glyph_ = glyph; }
  int Group() const override { return group_; }

  Glyph GetGlyph() const { return glyph_; }

 protected:
  std::vector<SpeedButton*> GroupMembers(int group) const override;

 private:
  Glyph glyph_;
  int group_;
};

class HeadlessComboBox : public ControlBase<ComboBox> {
 public:
  HeadlessComboBox(HeadlessForm& form, const ControlSpec& spec, const ComboBoxOptions& options)
      : ControlBase(form, spec, ControlKind::ComboBox), item_height_(options.ItemHeight) {}
  void SetText(const std::string& text) override;
  std::string Text() const override { return text_; }
  void SelectAll() override;
  void SetMaxLength(int max_length) override { max_length_ = max_length; }
  void AddItem(const std::string& item) override { items_.push_back(item); }
  std::vector<std::string> Items() const override { return items_; }

  int MaxLength() const { return max_length_; }
  int ItemHeight() const { return item_height_; }
  int SelStart() const { return sel_start_; }
  int SelLength() const { return sel_length_; }
  void SetSelection(int start, int length);
  // The user types one character at the caret, replacing the selection; OnChange follows.
  // Refused (false, no event) when the typing limit would be passed.
  bool TypeChar(char c);
  // The user deletes the selection (or the character before the caret); OnChange follows.
  bool Backspace();
  // The user picks entry index of the history list: the text becomes the entry, OnChange.
  bool PickItem(int index);

 private:
  std::string text_;
  std::vector<std::string> items_;
  int max_length_ = 0;
  int item_height_;
  int sel_start_ = 0, sel_length_ = 0;
};

class HeadlessMemo : public ControlBase<Memo> {
 public:
  HeadlessMemo(HeadlessForm& form, const ControlSpec& spec, const MemoOptions& options);
  void SetText(const std::string& text) override;  // selection and scrolling go to the start
  void SetText(std::string&& text) override;       // swaps text with the box's own
  std::string Text() const override { return text_; }
  int SelStart() const override;
  int SelLength() const override;
  // length < 0 selects backwards from start; both ends are kept within the text.
  void SetSelection(int start, int length) override;
  std::string SelText() const override;
  int LineCount() const override { return static_cast<int>(Wrapped().size()); }
  // "" for a line that does not exist.
  std::string Line(int line) const override;
  // -1 for a line that does not exist; line -1 means the line of the caret.
  int LineIndex(int line) const override;
  // position -1 means the start of the selection; positions past the end give the last line.
  int LineFromChar(int position) const override;
  int FirstVisibleLine() const override { return first_visible_; }
  void ScrollLines(int count) override;
  void SetCaretVisible(bool visible) override { caret_visible_ = visible; }
  bool CaretVisible() const override { return caret_visible_; }

  int LineLength(int line) const;
  int Caret() const { return caret_; }
  const std::vector<LineSpan>& Lines() const { return Wrapped(); }
  const MemoOptions& Options() const { return options_; }
  // The edit control's own handling of a key nobody consumed: arrows move the caret (with
  // Shift they extend the selection) and keep it in view, Ctrl+C copies the selection.
  bool DefaultKey(int key, ShiftState shift);

 private:
  int ClampPosition(int position) const;
  void ScrollCaretIntoView();
  // The text's lines as the box wraps them, worked out when first asked for after a change of
  // the text: a search sets the text whether or not anything reads its lines.
  const std::vector<LineSpan>& Wrapped() const;

  std::string text_;
  mutable std::vector<LineSpan> lines_;
  mutable bool lines_stale_ = false;
  int anchor_ = 0, caret_ = 0;
  int first_visible_ = 0;
  bool caret_visible_ = true;
  MemoOptions options_;
};

// The texts of a list box or a tab control as views: of texts held elsewhere, which the caller
// keeps as they are until the texts are next set or cleared (AssignStable), or of copies one
// after the other in one buffer (Assign, Add). The list box and the tab control, given their
// items anew at every search, thus make no string for each item, and a search's synonyms, which
// stay as they are while the box shows them, are not copied at all. They hand out copies,
// never references.
class PackedTexts {
 public:
  std::size_t Size() const { return views_.size(); }
  bool Empty() const { return views_.empty(); }
  std::string_view operator[](std::size_t i) const { return views_[i]; }
  std::vector<std::string> Strings() const;
  void Clear() { views_.clear(); }
  void Add(std::string_view text);
  // The texts, copied, in place of those held (a range of strings or of string views).
  template <typename Texts>
  void Assign(const Texts& texts) {
    std::size_t total = 0;
    for (const auto& t : texts) total += t.size();
    // The buffer only grows: what lies after the last text belongs to none, and a buffer cut to
    // each list's length would be filled anew up to the next longer one's.
    if (text_.size() < total) text_.resize(total);
    views_.clear();
    views_.reserve(std::size(texts));  // one allocation, not a doubling, for a long list
    char* const buffer = text_.data();
    std::size_t at = 0;
    for (const auto& t : texts) {
      ui::CopyText(buffer + at, t.data(), t.size());
      views_.emplace_back(buffer + at, t.size());
      at += t.size();
    }
  }
  // The views themselves in place of the texts held: what they view must stay as it is until
  // the texts are next set or cleared.
  void AssignStable(std::span<const std::string_view> texts) {
    views_.assign(texts.begin(), texts.end());
  }

 private:
  std::string text_;  // the copied texts, one after the other, maybe more after them
  std::vector<std::string_view> views_;
};

class HeadlessListBox : public ControlBase<ListBox> {
 public:
  HeadlessListBox(HeadlessForm& form, const ControlSpec& spec, const ListBoxOptions& options)
      : ControlBase(form, spec, ControlKind::ListBox), item_height_(options.ItemHeight) {}
  void Clear() override;
  void SetItems(const std::vector<std::string>& items) override;  // no item selected after
  void SetItemViews(std::span<const std::string_view> items) override;
  void SetStableItemViews(std::span<const std::string_view> items) override;
  std::vector<std::string> Items() const override { return items_.Strings(); }
  int Count() const override { return static_cast<int>(items_.Size()); }
  std::string Item(int index) const override;
  // Item index as a view into the box's own text, valid until the items change: for readers
  // of every item (the host's output of a list of hundreds) that need no string of each.
  std::string_view ItemView(int index) const { return items_[static_cast<std::size_t>(index)]; }
  int ItemIndex() const override { return item_index_; }
  void SetItemIndex(int index) override;  // an index out of range selects none
  int ItemHeight() const { return item_height_; }
  // The list box's own handling of a key nobody consumed: Up, Down, Home and End move the
  // selection, and a change of selection is reported through OnClick as the platform does.
  bool DefaultKey(int key, ShiftState shift);

 private:
  PackedTexts items_;
  int item_index_ = -1;
  int item_height_;
};

// As the platform's tab control: adding the first tab to an empty control selects it;
// emptying the tabs selects none. Program changes never call OnChange.
class HeadlessTabControl : public ControlBase<TabControl> {
 public:
  HeadlessTabControl(HeadlessForm& form, const ControlSpec& spec,
                     const TabControlOptions& options)
      : ControlBase(form, spec, ControlKind::TabControl), multi_line_(options.MultiLine) {}
  void SetTabs(const std::vector<std::string>& captions) override;
  void SetTabViews(std::span<const std::string_view> captions) override;
  void SetStableTabViews(std::span<const std::string_view> captions) override;
  std::vector<std::string> Tabs() const override { return tabs_.Strings(); }
  void ClearTabs() override;
  void AddTab(const std::string& caption) override;
  int TabIndex() const override { return tab_index_; }
  void SetTabIndex(int index) override;  // an index out of range selects none
  void BeginUpdate() override { ++update_depth_; }
  void EndUpdate() override;

  bool MultiLine() const { return multi_line_; }
  // How often the tabs were redrawn at the end of an update (EndUpdate back to depth 0).
  int DeferredRedraws() const { return deferred_redraws_; }

 private:
  PackedTexts tabs_;
  int tab_index_ = -1;
  bool multi_line_;
  int update_depth_ = 0;
  int deferred_redraws_ = 0;
};

class HeadlessPanel : public ControlBase<Panel> {
 public:
  HeadlessPanel(HeadlessForm& form, const ControlSpec& spec, const PanelOptions& options)
      : ControlBase(form, spec, ControlKind::Panel), options_(options) {}
  const PanelOptions& Options() const { return options_; }

 private:
  PanelOptions options_;
};

class HeadlessEdit : public ControlBase<Edit> {
 public:
  HeadlessEdit(HeadlessForm& form, const ControlSpec& spec)
      : ControlBase(form, spec, ControlKind::Edit) {}
  void SetText(const std::string& text) override;  // no OnChange: only the user's edits report
  std::string Text() const override { return text_; }
  void SetMaxLength(int max_length) override { max_length_ = max_length; }

  int MaxLength() const { return max_length_; }
  int SelStart() const { return sel_start_; }
  int SelLength() const { return sel_length_; }
  void SetSelection(int start, int length);
  void SelectAll() { SetSelection(0, static_cast<int>(text_.size())); }
  bool TypeChar(char c);  // as HeadlessComboBox::TypeChar
  bool Backspace();

 private:
  std::string text_;
  int max_length_ = 0;
  int sel_start_ = 0, sel_length_ = 0;
};

class HeadlessStaticText : public ControlBase<StaticText> {
 public:
  HeadlessStaticText(HeadlessForm& form, const ControlSpec& spec,
                     const StaticTextOptions& options)
      : ControlBase(form, spec, ControlKind::StaticText), read_only_(options.ReadOnly) {}
  void SetLines(const std::vector<std::string>& lines) override { lines_ = lines; }
  std::vector<std::string> Lines() const override { return lines_; }
  bool ReadOnly() const { return read_only_; }

 private:
  std::vector<std::string> lines_;
  bool read_only_;
};

class HeadlessMenuItem : public MenuItem {
 public:
  HeadlessMenuItem(HeadlessForm& form, HeadlessMenuItem* parent, std::string name,
                   std::string caption, Shortcut shortcut, int help_context)
      : form_(form), parent_(parent), name_(std::move(name)), caption_(std::move(caption)),
        shortcut_(shortcut), help_context_(help_context) {}
  const std::string& Name() const override { return name_; }
  MenuItem& Add(const std::string& name, const std::string& caption, Shortcut shortcut = {},
                int help_context = 0) override;
  int Count() const override { return static_cast<int>(children_.size()); }
  MenuItem& Item(int index) override;
  int IndexOf(const MenuItem& child) const override;
  std::string Caption() const override { return caption_; }
  Shortcut GetShortcut() const override { return shortcut_; }
  int HelpContext() const override { return help_context_; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool Enabled() const override { return enabled_; }
  void SetVisible(bool visible) override { visible_ = visible; }
  bool Visible() const override { return visible_; }
  void SetChecked(bool checked) override { checked_ = checked; }
  bool Checked() const override { return checked_; }
  HeadlessMenuItem* Parent() const override { return parent_; }

  HeadlessForm& OwnerForm() const { return form_; }
  // Depth-first search of the items below this one.
  HeadlessMenuItem* Find(std::string_view name);
  // The first usable item below this one whose shortcut is shortcut, or nullptr.
  HeadlessMenuItem* FindShortcut(const Shortcut& shortcut);

 private:
  HeadlessForm& form_;
  HeadlessMenuItem* parent_;
  std::string name_, caption_;
  Shortcut shortcut_;
  int help_context_;
  bool enabled_ = true, visible_ = true, checked_ = false;
  std::vector<std::unique_ptr<HeadlessMenuItem>> children_;
};

// Default placement puts a form here on the headless screen, a screen of this size.
inline constexpr int kDefaultFormLeft = 24;
inline constexpr int kDefaultFormTop = 24;
inline constexpr int kScreenWidth = 1024;
inline constexpr int kScreenHeight = 768;

class HeadlessForm : public Form {
 public:
  HeadlessForm(HeadlessPlatform& platform, const FormSpec& spec);
  ~HeadlessForm() override;  // runs OnDestroy unless it has run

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

  void SetCaption(const std::string& caption) override { caption_ = caption; }
  std::string Caption() const override { return caption_; }
  int Left() const override { return left_; }
  int Top() const override { return top_; }
  void SetPosition(int left, int top) override { left_ = left; top_ = top; }
  void SetStayOnTop(bool on_top) override { stay_on_top_ = on_top; }
  bool StayOnTop() const override { return stay_on_top_; }
  void SetShowHints(bool show) override { show_hints_ = show; }
  bool ShowHints() const override { return show_hints_; }
  bool Visible() const override { return visible_; }
  bool Minimised() const override { return minimised_; }
  void SetMinimised(bool minimised) override { minimised_ = minimised; }
  // Makes the system window on first use: OnCreateParams then sees the parameters.
  std::uintptr_t Handle() override;
  Control* ActiveControl() const override { return active_; }

  // Visible, OnShow (when it was hidden), then the form becomes the active form (OnActivate).
  void Show() override;
  // Hidden, OnHide (when it was visible).
  void Hide() override;
  // In a modal show: ends it with the cancel result. Otherwise OnClose with CloseAction::Hide
  // as the default; Hide hides; Free hides and then calls the free hook, at once when no user
  // action is in progress, otherwise once the outermost user action has returned (as the
  // platform frees a released form from its message loop).
  void Close() override;
  // There is no message loop here: after OnShow and OnActivate, the platform's modal driver
  // (HeadlessPlatform::SetModalDriver) receives the form and plays the user's part. The show
  // then ends with the modal result the driver left; with none (or no driver), the form counts
  // as closed from its system menu: the cancel result. Ending runs OnClose (CloseAction::None
  // hands the form back to the driver); a Free action is not carried out, since whoever shows
  // a form modally frees it. A quit message posted meanwhile ends the show with the cancel
  // result. Raises std::logic_error for a form that is already visible.
  int ShowModal() override;
  void SetModalResult(int result) override { modal_result_ = result; }
  int ModalResult() const override { return modal_result_; }
  void SetOnFree(std::function<void()> on_free) override { on_free_ = std::move(on_free); }

  // ---- Headless extras ----
  const FormSpec& Spec() const { return spec_; }
  HeadlessPlatform& OwnerPlatform() const { return platform_; }
  const std::string& Name() const { return spec_.Name; }
  int Width() const { return width_; }    // outer size
  int Height() const { return height_; }
  bool HandleAllocated() const { return handle_ != 0; }
  const CreateParams& LastCreateParams() const { return create_params_; }
  bool Destroying() const { return destroying_; }
  // Every control, in the order of creation.
  const std::vector<ControlState*>& Controls() const { return controls_; }
  Control* FindControl(std::string_view name) const;
  HeadlessMenuItem* FindMenuItem(std::string_view name);
  // The controls whose parent is parent (nullptr: the form), in tab order.
  std::vector<ControlState*> Children(const Control* parent) const;
  // Every control, depth first in tab order: the order in which Tab visits them.
  std::vector<ControlState*> TabOrderList() const;
  bool CanFocus(const Control& control) const;
  // Gives control the focus; raises std::runtime_error when it cannot take it (disabled or
  // hidden, itself or a parent), as the platform does. An edit field or combo box focused this
  // way selects its whole text.
  void FocusControl(Control& control, bool by_mouse = false);
  // The same for a control whose state is at hand (a control focusing itself).
  void FocusControl(ControlState& state, Control& control, bool by_mouse = false);
  // Moves the focus to the next (or previous) control that Tab stops at.
  void FocusNext(bool forward);
  HeadlessButton* DefaultButton() const;
  HeadlessButton* CancelButton() const;
  std::vector<HeadlessSpeedButton*> SpeedButtonGroup(int group) const;
  // The free hook, as the owner set it; runs the pending free now.
  void RunFree();

 private:
  // CanFocus for a control whose state is known.
  bool CanFocusState(const ControlState& state, const Control& control) const;
  template <class T, class... Args>
  T& AddControl(const ControlSpec& spec, Args&&... args);
  void Destroy();
  void FocusFirst();

  HeadlessPlatform& platform_;
  FormSpec spec_;
  std::string caption_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool stay_on_top_ = false, show_hints_ = false, visible_ = false, minimised_ = false;
  std::uintptr_t handle_ = 0;
  CreateParams create_params_;
  Control* active_ = nullptr;
  int modal_result_ = mrNone;
  bool in_modal_ = false;
  bool destroying_ = false;
  std::function<void()> on_free_;
  std::vector<std::unique_ptr<ControlState>> owned_;
  std::vector<ControlState*> controls_;
  // Tab order per parent (nullptr: the form).
  std::map<const Control*, std::vector<ControlState*>> tab_lists_;
  std::unique_ptr<HeadlessMenuItem> menu_;
};

template <class Interface>
void ControlBase<Interface>::SetFocus() {
  form_.FocusControl(*this, *this);
}

template <class Interface>
Form& ControlBase<Interface>::ParentForm() const {
  return form_;
}

template <class Interface>
bool ControlBase<Interface>::Focused() const {
  return form_.ActiveControl() == static_cast<const Control*>(this);
}

// The headless state of a control of a headless form, or nullptr for any other control.
ControlState* StateOf(Control& control);
const ControlState* StateOf(const Control& control);

}  // namespace ui::headless
