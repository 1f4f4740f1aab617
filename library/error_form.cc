#include "library/error_form.h"

#include "ui/platform.h"
#include "ui/types.h"

namespace tavimor {

const std::array<const char*, 7> kErrorFormLines = {
    "Tavimor couldn't find its database files.",
    "",
    "If you have moved them to a new directory (folder)",
    "please enter the new directory in the line below. ",
    "",
    "The directory for the Tavimor files is stored in ",
    "the KPZ.INI file in your WINDOWS directory.",
};

namespace {

ui::ControlSpec Place(const char* name, ui::Rect bounds, int tab_order) {
  ui::ControlSpec spec;
  spec.Name = name;
  spec.Bounds = bounds;
  spec.TabOrder = tab_order;
  return spec;
}

}  // namespace

TErrorForm::TErrorForm() {
  ui::FormSpec spec;
  spec.Name = kErrorFormName;
  spec.Caption = "Error opening Tavimor";
  spec.Border = ui::BorderStyle::Sizeable;
  spec.MinimizeBox = false;
  spec.Position = ui::Placement::Designed;
  spec.Left = 200;
  spec.Top = 91;
  spec.Width = 361;
  spec.Height = 238;
  spec.FormFont.Name = "System";
  spec.FormFont.Height = 13;
  spec.Ctl3D = false;
  form_ = ui::CurrentPlatform().CreateForm(spec);
  ui::Form& f = *form_;

  // Tab order: Edit1, BitBtn1, BitBtn2, Memo1.
  ui::ControlSpec memo = Place("Memo1", {8, 8, 329, 129}, 3);
  memo.Border = false;
  memo.Enabled = false;
  memo.Ctl3D = false;
  Memo1 = &f.AddStaticText(memo, {.ReadOnly = true});
  Memo1->SetLines(std::vector<std::string>(kErrorFormLines.begin(), kErrorFormLines.end()));

  Label1 = &f.AddLabel(Place("Label1", {8, 152, 63, 16}, -1), "Directory:");

  Edit1 = &f.AddEdit(Place("Edit1", {80, 144, 265, 22}, 0));
  Edit1->SetMaxLength(0);

  BitBtn1 = &f.AddButton(Place("BitBtn1", {160, 176, 89, 33}, 1), "OK", ui::Glyph::Ok);
  BitBtn1->SetDefault(true);
  BitBtn1->SetModalResult(ui::mrOk);

  BitBtn2 = &f.AddButton(Place("BitBtn2", {256, 176, 89, 33}, 2), "Cancel", ui::Glyph::Cancel);
  BitBtn2->SetCancel(true);
  BitBtn2->SetModalResult(ui::mrCancel);
}

TErrorForm::~TErrorForm() = default;

}  // namespace tavimor
