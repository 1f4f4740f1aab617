/*
 * Builds the About box and wires its two buttons. The constructor does nearly all the work: it
 * creates the form, fills it with controls and connects the handlers, which capture this object.
 * The form then runs through ShowModal in the header until a modal result ends it. The help button
 * instead reads the help path that start-up left in the shared library state. The destructor
 * disconnects the show event before the form goes.
 */
#include "library/about_box.h"

#include "library/state.h"
#include "ui/platform.h"
#include "ui/types.h"

namespace tavimor {

// The extern declarations in the header give these constants external linkage; without them a
// const at namespace scope would be private to this file.
const char* const kAboutAuthorNotice = "By the Tavimor team.";
const char* const kAboutContactLine = "Contact: see the Tavimor README.";
const char* const kAboutDatabaseRights = "WordNet 3.0 Copyright 2006 Princeton University.";
// The size is fixed at 8: a ninth line would not compile, and a missing one would leave a null
// pointer that the string conversion for Memo1 cannot take.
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

TAboutBox::TAboutBox() {
  // The size given is the client area, so caption and border come on top of it. OKButton, for
  // example, ends at 391 + 77 = 468 of the 479 units.
  form_ = ui::CurrentPlatform().CreateForm({.Name = kAboutBoxName,
                                            .Caption = "About",
                                            .Border = ui::BorderStyle::Dialog,
                                            .MinimizeBox = false,
                                            .Position = ui::Placement::ScreenCenter,
                                            .ClientWidth = 479,
                                            .ClientHeight = 275,
                                            .FormFont = ui::Font{"System", 13},
                                            .Ctl3D = false});
  ui::Form& f = *form_;

  const ui::Font arial11{.Name = "Arial", .Height = 11, .Colour = ui::kBlack};

  // Tab order: Panel1, OKButton, BitBtn1. The panel only holds the texts; Tab passes it by.
  Panel1 = &f.AddPanel(ui::Place("Panel1", {8, 8, 465, 225}, 0).SkippedByTab(),
                       {.RaisedInner = true, .LoweredOuter = true});

  OKButton = &f.AddButton(
      ui::Place("OKButton", {391, 242, 77, 27}, 1)
          .WithFont({.Name = "MS Sans Serif", .Height = 11, .Bold = true, .Colour = ui::kBlack}),
      "OK", ui::Glyph::Ok);
  OKButton->SetDefault(true);
  // OK gives the same result as closing from the system menu, so callers have no choice to
  // interpret.
  OKButton->SetModalResult(ui::mrCancel);

  BitBtn1 = &f.AddButton(ui::Place("BitBtn1", {232, 242, 153, 27}, 2), "&Riradiv Eru...",
                         ui::Glyph::None);
  // No modal result is set on this button, so a click runs the handler and leaves the modal loop
  // going.
  BitBtn1->OnClick = [this] { ShowPro(); };

  // Controls placed in Panel1 count their positions from the panel's corner, and the panel must
  // already exist when its pointer is passed.
  ProductName = &f.AddLabel(ui::Place("ProductName", {3, 8, 310, 46})
                                .In(Panel1)
                                .WithFont({.Name = "MS Sans Serif",
                                           .Height = 40,
                                           .Bold = true,
                                           .Italic = true,
                                           .Colour = ui::kMaroon}),
                            "");
  Is32bit = &f.AddLabel(ui::Place("Is32bit", {304, 16, 63, 14}).In(Panel1).WithFont(arial11),
                        "32 bit edition.");
  Label3 = &f.AddLabel(ui::Place("Label3", {371, 16, 89, 14}).In(Panel1).WithFont(arial11), "");
  Label1 = &f.AddLabel(ui::Place("Label1", {301, 32, 158, 14}).In(Panel1), kAboutAuthorNotice);
  Label4 = &f.AddLabel(ui::Place("Label4", {12, 56, 205, 14}).In(Panel1).WithFont(arial11),
                       kAboutContactLine);
  Label2 = &f.AddLabel(ui::Place("Label2", {8, 72, 384, 14}).In(Panel1), kAboutDatabaseRights);

  ui::ControlSpec memo = ui::Place("Memo1", {4, 88, 457, 129})
                             .In(Panel1)
                             .WithFont({.Name = "Arial", .Height = 12, .Colour = ui::kBlack});
  // Disabled and out of the tab order, the notice can only be read.
  memo.Enabled = false;
  memo.Ctl3D = false;
  memo.TabStop = false;
  Memo1 = &f.AddStaticText(memo, {.ReadOnly = true});
  Memo1->SetLines(
      std::vector<std::string>(kAboutDatabaseDisclaimer.begin(), kAboutDatabaseDisclaimer.end()));

  f.OnShow = [this] { DoShow(); };
}

TAboutBox::~TAboutBox() {
  // The handler holds a raw pointer to this object, so it is cleared first: no show event can call
  // back while the form is torn down.
  if (form_) {
    form_->OnShow = nullptr;
    form_.reset();
  }
}

void TAboutBox::DoShow() {}

// The path is looked up at each click, so it must have been set by Startup() by then.
void TAboutBox::ShowPro() {
  ui::CurrentPlatform().Help(Library().HelpFilePath, ui::kHelpContext, kAboutHelpContext);
}

}  // namespace tavimor
