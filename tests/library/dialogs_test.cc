/*
 * Tests the about box and the error form on the headless platform that LibraryTest installs.
 * Layout tests build a dialog without showing it and compare its controls with a table of expected
 * values through ExpectLayout, then check tab order and captions. Behaviour tests hand the
 * platform a modal driver that plays the user while ShowModal runs, and afterwards check the modal
 * result. The driver has to be installed before ShowModal, and it captures the dialog by
 * reference, so each dialog gets a driver of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/about_box.h"
#include "library/error_form.h"
#include "library/state.h"
#include "library_env.h"
#include "ui/headless/headless_form.h"
#include "ui/headless/user_actions.h"

namespace tavimor::testing {
namespace {

using ui::headless::AsHeadless;
using ui::headless::ControlKind;
using ui::headless::ControlState;
using ui::headless::HeadlessButton;
using ui::headless::HeadlessForm;
using ui::headless::StateOf;

// One row of a layout table. The four numbers of bounds are read as left, top, width and height.
struct Expected {
  const char* name;
  ControlKind kind;
  ui::Rect bounds;
  const char* parent;  // "" for the form
  const char* font;
  int font_height;
  bool bold, italic;
  ui::Color colour;
  bool enabled;
};

// Controls are looked up by name, so the order of rows doesn't matter. The size check makes an
// extra control on the form fail, not just a missing one. A failed ASSERT leaves only this helper:
// the remaining rows are skipped, but the calling test goes on.
void ExpectLayout(HeadlessForm& form, const std::vector<Expected>& table) {
  ASSERT_EQ(form.Controls().size(), table.size());
  for (const Expected& e : table) {
    SCOPED_TRACE(e.name);
    ui::Control* control = form.FindControl(e.name);
    ASSERT_NE(control, nullptr);
    const ControlState* state = StateOf(*control);
    EXPECT_EQ(state->Kind(), e.kind);
    const ui::Rect b = control->Bounds();
    // Compared as vectors so that a failure prints all four numbers together.
    EXPECT_EQ(std::vector<int>({b.Left, b.Top, b.Width, b.Height}),
              std::vector<int>({e.bounds.Left, e.bounds.Top, e.bounds.Width, e.bounds.Height}));
    // A control directly on the form has no parent control; that null becomes "" to match the
    // table.
    EXPECT_EQ(state->ParentControl() ? state->ParentControl()->Name() : std::string(), e.parent);
    const ui::Font font = state->EffectiveFont();
    EXPECT_EQ(font.Name, e.font);
    EXPECT_EQ(font.Height, e.font_height);
    EXPECT_EQ(font.Bold, e.bold);
    EXPECT_EQ(font.Italic, e.italic);
    EXPECT_EQ(font.Colour, e.colour);
    EXPECT_EQ(control->Enabled(), e.enabled);
  }
}

// Lists only the controls directly on the form, in the order Children gives them: Panel1 appears
// for the about box, but not the labels inside it. The error form's Label1 is absent as well,
// although it sits directly on the form.
std::vector<std::string> TabOrder(HeadlessForm& form) {
  std::vector<std::string> names;
  for (ControlState* c : form.Children(nullptr)) names.push_back(c->Spec().Name);
  return names;
}

// GoogleTest builds a new fixture for each test, so help calls recorded by platform_ start from
// none every time.
class DialogsTest : public LibraryTest {};

TEST_F(DialogsTest, AboutBoxLayout) {
  TAboutBox box;
  HeadlessForm& form = AsHeadless(box.Form());
  const ui::FormSpec& spec = form.Spec();
  EXPECT_EQ(form.Caption(), "About");
  EXPECT_EQ(spec.ClientWidth, 479);
  EXPECT_EQ(spec.ClientHeight, 275);
  EXPECT_EQ(spec.Border, ui::BorderStyle::Dialog);
  EXPECT_FALSE(spec.MinimizeBox);
  EXPECT_EQ(spec.Position, ui::Placement::ScreenCenter);
  EXPECT_FALSE(spec.Ctl3D);
  EXPECT_EQ(spec.FormFont.Name, "System");
  EXPECT_EQ(spec.FormFont.Height, 13);

  // d marks a font colour left at the default, k one set explicitly to black.
  const ui::Color d = ui::kDefaultColor, k = ui::kBlack;
  using K = ControlKind;
  ExpectLayout(form, {
      {"Panel1", K::Panel, {8, 8, 465, 225}, "", "System", 13, false, false, d, true},
      {"OKButton", K::Button, {391, 242, 77, 27}, "", "MS Sans Serif", 11, true, false, k, true},
      {"BitBtn1", K::Button, {232, 242, 153, 27}, "", "System", 13, false, false, d, true},
      {"ProductName", K::Label, {3, 8, 310, 46}, "Panel1", "MS Sans Serif", 40, true, true,
       ui::kMaroon, true},
      {"Is32bit", K::Label, {304, 16, 63, 14}, "Panel1", "Arial", 11, false, false, k, true},
      {"Label3", K::Label, {371, 16, 89, 14}, "Panel1", "Arial", 11, false, false, k, true},
      {"Label1", K::Label, {301, 32, 158, 14}, "Panel1", "System", 13, false, false, d, true},
      {"Label4", K::Label, {12, 56, 205, 14}, "Panel1", "Arial", 11, false, false, k, true},
      {"Label2", K::Label, {8, 72, 384, 14}, "Panel1", "System", 13, false, false, d, true},
      {"Memo1", K::StaticText, {4, 88, 457, 129}, "Panel1", "Arial", 12, false, false, k, false},
  });
  EXPECT_EQ(TabOrder(form), (std::vector<std::string>{"Panel1", "OKButton", "BitBtn1"}));
  auto& panel = *dynamic_cast<ui::headless::HeadlessPanel*>(box.Panel1);
  EXPECT_TRUE(panel.Options().RaisedInner);
  EXPECT_TRUE(panel.Options().LoweredOuter);
  EXPECT_EQ(box.OKButton->Caption(), "OK");
  EXPECT_EQ(box.BitBtn1->Caption(), "&Riradiv Eru...");
  EXPECT_EQ(box.ProductName->Caption(), "");
  EXPECT_EQ(box.Is32bit->Caption(), "32 bit edition.");
  EXPECT_EQ(box.Label3->Caption(), "");
  // For these three labels only the presence of a text is checked, so their wording can change
  // without touching this test.
  EXPECT_FALSE(box.Label1->Caption().empty());
  EXPECT_FALSE(box.Label4->Caption().empty());
  EXPECT_FALSE(box.Label2->Caption().empty());
  EXPECT_EQ(box.Memo1->Lines().size(), 8u);
  EXPECT_FALSE(StateOf(*box.Memo1)->Spec().Ctl3D);
  auto& ok = *dynamic_cast<HeadlessButton*>(box.OKButton);
  EXPECT_TRUE(ok.IsDefault());
  // OK yields mrCancel here, so the result of ShowModal can't tell OK from closing the box.
  EXPECT_EQ(ok.ModalResult(), ui::mrCancel);
}

TEST_F(DialogsTest, AboutBoxHelpButtonOpensTopicFiveAndTheBoxStaysOpen) {
  // Set by hand because this test never runs Startup, which would otherwise fill in the path.
  Library().HelpFilePath = "/db/TAVIMOR.HLP";
  // The user opens help, then leaves by OKButton or by the system menu.
  for (bool by_ok_button : {true, false}) {
    TAboutBox box;
    // Starts false, so the check after ShowModal also fails if the driver never ran.
    bool open_after_help = false;
    platform_.SetModalDriver([&](ui::Form& form) {
      ASSERT_EQ(AsHeadless(form).Name(), kAboutBoxName);
      EXPECT_TRUE(box.OKButton->Focused());  // the panel is passed by
      ui::headless::ClickButton(*box.BitBtn1);
      // Sampled right after the help click and before OK is pressed: a result other than mrNone
      // would mean that help had ended the dialog.
      open_after_help = form.Visible() && form.ModalResult() == ui::mrNone;
      if (by_ok_button) ui::headless::ClickButton(*box.OKButton);
    });
    // In the second pass the driver returns with no result set, and ShowModal still reports
    // mrCancel.
    EXPECT_EQ(box.ShowModal(), ui::mrCancel);
    EXPECT_TRUE(open_after_help);
  }
  {
    TAboutBox box;  // Enter presses the default button
    platform_.SetModalDriver([&](ui::Form& form) {
      ui::headless::PressKey(form, ui::keys::Enter);
      EXPECT_EQ(form.ModalResult(), ui::mrCancel);
    });
    EXPECT_EQ(box.ShowModal(), ui::mrCancel);
  }
  // One call for each of the two loop passes; the box closed with Enter adds none. ASSERT protects
  // the indexing below.
  ASSERT_EQ(platform_.HelpCalls().size(), 2u);
  EXPECT_EQ(platform_.HelpCalls()[0].HelpFile, "/db/TAVIMOR.HLP");
  EXPECT_EQ(platform_.HelpCalls()[0].Command, ui::kHelpContext);
  EXPECT_EQ(platform_.HelpCalls()[0].Context, 5u);
  // Closing it changes nothing: no settings were written.
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

TEST_F(DialogsTest, ErrorFormLayout) {
  TErrorForm error;
  HeadlessForm& form = AsHeadless(error.Form());
  const ui::FormSpec& spec = form.Spec();
  EXPECT_EQ(form.Caption(), "Error opening Tavimor");
  // The form's own size is checked here, where the about box test checks the client area.
  EXPECT_EQ(form.Width(), 361);
  EXPECT_EQ(form.Height(), 238);
  EXPECT_EQ(form.Left(), 200);
  EXPECT_EQ(form.Top(), 91);
  EXPECT_EQ(spec.Border, ui::BorderStyle::Sizeable);
  EXPECT_FALSE(spec.MinimizeBox);
  EXPECT_FALSE(spec.Ctl3D);
  EXPECT_EQ(spec.FormFont.Name, "System");

  const ui::Color d = ui::kDefaultColor;
  using K = ControlKind;
  ExpectLayout(form, {
      {"Memo1", K::StaticText, {8, 8, 329, 129}, "", "System", 13, false, false, d, false},
      {"Label1", K::Label, {8, 152, 63, 16}, "", "System", 13, false, false, d, true},
      {"Edit1", K::Edit, {80, 144, 265, 22}, "", "System", 13, false, false, d, true},
      {"BitBtn1", K::Button, {160, 176, 89, 33}, "", "System", 13, false, false, d, true},
      {"BitBtn2", K::Button, {256, 176, 89, 33}, "", "System", 13, false, false, d, true},
  });
  // Memo1 comes last here although it stands at the top of the form, so Edit1 is the first stop.
  EXPECT_EQ(TabOrder(form),
            (std::vector<std::string>{"Edit1", "BitBtn1", "BitBtn2", "Memo1"}));
  EXPECT_FALSE(StateOf(*error.Memo1)->Spec().Border);
  // The text is compared exactly, including the empty lines and the trailing space on two of the
  // lines.
  EXPECT_EQ(error.Memo1->Lines(),
            (std::vector<std::string>{"Tavimor couldn't find its database files.", "",
                                      "If you have moved them to a new directory (folder)",
                                      "please enter the new directory in the line below. ", "",
                                      "The directory for the Tavimor files is stored in ",
                                      "the KPZ.INI file in your WINDOWS directory."}));
  EXPECT_EQ(error.Label1->Caption(), "Directory:");
  EXPECT_EQ(dynamic_cast<ui::headless::HeadlessEdit*>(error.Edit1)->MaxLength(), 0);
  auto& ok = *dynamic_cast<HeadlessButton*>(error.BitBtn1);
  auto& cancel = *dynamic_cast<HeadlessButton*>(error.BitBtn2);
  EXPECT_EQ(ok.Caption(), "OK");
  EXPECT_EQ(ok.GetGlyph(), ui::Glyph::Ok);
  EXPECT_TRUE(ok.IsDefault());
  EXPECT_EQ(ok.ModalResult(), ui::mrOk);
  EXPECT_EQ(cancel.Caption(), "Cancel");
  EXPECT_EQ(cancel.GetGlyph(), ui::Glyph::Cancel);
  EXPECT_TRUE(cancel.IsCancel());
  EXPECT_EQ(cancel.ModalResult(), ui::mrCancel);
}

TEST_F(DialogsTest, ErrorFormEnterConfirmsAndEscapeOrClosingCancels) {
  // Each row names a user action and the result it must give; two confirm and four cancel.
  const struct {
    const char* how;
    int expected;
  } cases[] = {{"enter", ui::mrOk},    {"ok", ui::mrOk},         {"escape", ui::mrCancel},
               {"cancel", ui::mrCancel}, {"close", ui::mrCancel}, {"alt-f4", ui::mrCancel}};
  for (const auto& c : cases) {
    TErrorForm error;
    platform_.SetModalDriver([&](ui::Form& form) {
      EXPECT_TRUE(error.Edit1->Focused());
      ui::headless::TypeText(*error.Edit1, "/words");
      // Copied into a string so that the comparisons below test the characters, not the pointers.
      // Exactly one of them matches in each pass.
      const std::string how = c.how;
      if (how == "enter") ui::headless::PressKey(form, ui::keys::Enter);
      if (how == "ok") ui::headless::ClickButton(*error.BitBtn1);
      if (how == "escape") ui::headless::PressKey(form, ui::keys::Escape);
      if (how == "cancel") ui::headless::ClickButton(*error.BitBtn2);
      if (how == "close") ui::headless::CloseByUser(form);
      if (how == "alt-f4") ui::headless::PressKey(form, ui::keys::F4, {.Alt = true});
    });
    // The action's name is added to the failure message, since the six passes share this line.
    EXPECT_EQ(error.ShowModal(), c.expected) << c.how;
    // The typed text stays readable after the form closes, even when cancelled. An exact match
    // also shows that the field started out empty.
    EXPECT_EQ(error.Edit1->Text(), "/words");
  }
}

}  // namespace
}  // namespace tavimor::testing
