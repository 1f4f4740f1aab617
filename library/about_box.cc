#include "library/about_box.h"

#include "library/state.h"
#include "ui/platform.h"
#include "ui/types.h"

namespace tavimor {

const char* const kAboutAuthorNotice = "By the Tavimor team.";
const char* const kAboutContactLine = "Contact: see the Tavimor README.";
const char* const kAboutDatabaseRights = "WordNet 3.0 Copyright 2006 Princeton University.";
const std::array<const char*, 8> kAboutDatabaseDisclaimer = {
    "The senses and definitions come from WordNet 3.0 by Princeton University,",
    "used under its licence, which lets anyone use, copy, modify and distribute",
    "WordNet for any purpose without fee, provided that the copyright notice and",
    "this notice appear in every copy. Princeton University makes no warranties",
    "or representations, express or implied, about WordNet: none of",
    "merchantability or of fitness for any particular purpose, and none that its",
    "use will not infringe any patent, copyright, trademark or other right. Its",
    "name may not be used in advertising or publicity about Tavimor.",
};

namespace {

ui::Font MakeFont(const char* name, int height, bool bold, bool italic, ui::Color colour) {
  ui::Font font;
  font.Name = name;
  font.Height = height;
  font.Bold = bold;
  font.Italic = italic;
  font.Colour = colour;
  return font;
}

ui::ControlSpec Place(const char* name, ui::Rect bounds, ui::Control* parent = nullptr) {
  ui::ControlSpec spec;
  spec.Name = name;
  spec.Bounds = bounds;
  spec.Parent = parent;
  return spec;
}

ui::ControlSpec WithFont(ui::ControlSpec spec, const ui::Font& font) {
  spec.HasFont = true;
  spec.ControlFont = font;
  return spec;
}

}  // namespace

TAboutBox::TAboutBox() {
  ui::FormSpec spec;
  spec.Name = kAboutBoxName;
  spec.Caption = "About";
  spec.Border = ui::BorderStyle::Dialog;
  spec.MinimizeBox = false;
  spec.Position = ui::Placement::ScreenCenter;
  spec.ClientWidth = 479;
  spec.ClientHeight = 275;
  spec.FormFont = MakeFont("System", 13, false, false, ui::kDefaultColor);
  spec.Ctl3D = false;
  form_ = ui::CurrentPlatform().CreateForm(spec);
  ui::Form& f = *form_;

  const ui::Font arial11 = MakeFont("Arial", 11, false, false, ui::kBlack);

  // Tab order: Panel1, OKButton, BitBtn1. The panel only holds the texts; Tab passes it by.
  ui::ControlSpec panel = Place("Panel1", {8, 8, 465, 225});
  panel.TabOrder = 0;
  panel.TabStop = false;
  Panel1 = &f.AddPanel(panel, {.RaisedInner = true, .LoweredOuter = true});

  ui::ControlSpec ok = WithFont(Place("OKButton", {391, 242, 77, 27}),
                                MakeFont("MS Sans Serif", 11, true, false, ui::kBlack));
  ok.TabOrder = 1;
  OKButton = &f.AddButton(ok, "OK", ui::Glyph::Ok);
  OKButton->SetDefault(true);
  OKButton->SetModalResult(ui::mrCancel);

  ui::ControlSpec pro = Place("BitBtn1", {232, 242, 153, 27});
  pro.TabOrder = 2;
  BitBtn1 = &f.AddButton(pro, "&Riradiv Eru...", ui::Glyph::None);
  BitBtn1->OnClick = [this] { ShowPro(); };

  ProductName = &f.AddLabel(
      WithFont(Place("ProductName", {3, 8, 310, 46}, Panel1),
               MakeFont("MS Sans Serif", 40, true, true, ui::kMaroon)),
      "");
  Is32bit = &f.AddLabel(WithFont(Place("Is32bit", {304, 16, 63, 14}, Panel1), arial11),
                        "32 bit edition.");
  Label3 = &f.AddLabel(WithFont(Place("Label3", {371, 16, 89, 14}, Panel1), arial11), "");
  Label1 = &f.AddLabel(Place("Label1", {301, 32, 158, 14}, Panel1), kAboutAuthorNotice);
  Label4 = &f.AddLabel(WithFont(Place("Label4", {12, 56, 205, 14}, Panel1), arial11),
                       kAboutContactLine);
  Label2 = &f.AddLabel(Place("Label2", {8, 72, 384, 14}, Panel1), kAboutDatabaseRights);

  ui::ControlSpec memo = WithFont(Place("Memo1", {4, 88, 457, 129}, Panel1),
                                  MakeFont("Arial", 12, false, false, ui::kBlack));
  memo.Enabled = false;
  memo.Ctl3D = false;
  memo.TabStop = false;
  Memo1 = &f.AddStaticText(memo, {.ReadOnly = true});
  Memo1->SetLines(
      std::vector<std::string>(kAboutDatabaseDisclaimer.begin(), kAboutDatabaseDisclaimer.end()));

  f.OnShow = [this] { DoShow(); };
}

TAboutBox::~TAboutBox() {
  if (form_) {
    form_->OnShow = nullptr;
    form_.reset();
  }
}

void TAboutBox::DoShow() {}

void TAboutBox::ShowPro() {
  ui::CurrentPlatform().Help(Library().HelpFilePath, ui::kHelpContext, kAboutHelpContext);
}

}  // namespace tavimor
