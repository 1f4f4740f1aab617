/*
 * Builds the form that asks for the database directory and leaves all decisions to its caller.
 * AskForDirectory in startup.cc fills Edit1, runs the form and reads the text back only on
 * ui::mrOk. The typed directory is not checked here; FindDatabase tests it on its next pass.
 */
#include "library/error_form.h"

#include "ui/platform.h"
#include "ui/types.h"

namespace tavimor {

// Empty strings stand for blank lines; a null pointer would break the conversion to std::string.
const std::array<const char*, 7> kErrorFormLines = {
    "Tavimor couldn't find its database files.",
    "",
    "If you have moved them to a new directory (folder)",
    "please enter the new directory in the line below. ",
    "",
    "The directory for the Tavimor files is stored in ",
    "the KPZ.INI file in your WINDOWS directory.",
};

TErrorForm::TErrorForm() {
  form_ = ui::CurrentPlatform().CreateForm({.Name = kErrorFormName,
                                            .Caption = "Error opening Tavimor",
                                            .Border = ui::BorderStyle::Sizeable,
                                            .MinimizeBox = false,
                                            .Position = ui::Placement::Designed,
                                            .Left = 200,
                                            .Top = 91,
                                            .Width = 361,
                                            .Height = 238,
                                            .FormFont = ui::Font{"System", 13},
                                            .Ctl3D = false});
  ui::Form& f = *form_;

  // Tab order: Edit1, BitBtn1, BitBtn2, Memo1.
  ui::ControlSpec memo = ui::Place("Memo1", {8, 8, 329, 129}, 3);
  memo.Border = false;
  memo.Enabled = false;
  memo.Ctl3D = false;
  Memo1 = &f.AddStaticText(memo, {.ReadOnly = true});
  Memo1->SetLines(std::vector<std::string>(kErrorFormLines.begin(), kErrorFormLines.end()));

  Label1 = &f.AddLabel(ui::Place("Label1", {8, 152, 63, 16}), "Directory:");

  Edit1 = &f.AddEdit(ui::Place("Edit1", {80, 144, 265, 22}, 0));
  // Zero means no limit, so a long path is not cut while typed; PathsFit judges its length later.
  Edit1->SetMaxLength(0);

  BitBtn1 = &f.AddButton(ui::Place("BitBtn1", {160, 176, 89, 33}, 1), "OK", ui::Glyph::Ok);
  BitBtn1->SetDefault(true);
  BitBtn1->SetModalResult(ui::mrOk);

  BitBtn2 = &f.AddButton(ui::Place("BitBtn2", {256, 176, 89, 33}, 2), "Cancel", ui::Glyph::Cancel);
  BitBtn2->SetCancel(true);
  // Any result but ui::mrOk makes AskForDirectory post a quit message and throw ui::EAbort, which
  // ends start-up.
  BitBtn2->SetModalResult(ui::mrCancel);
}

// No handler captures this object, so destroying the form needs no disconnecting first, unlike in
// TAboutBox.
TErrorForm::~TErrorForm() = default;

}  // namespace tavimor
