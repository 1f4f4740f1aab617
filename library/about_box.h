// TAboutBox: the About box of the lookup window's Help menu. The program's name, the author's
// notice and the rights notice of the lexical database, an OK button and a button that opens
// the help file at its topic about the program.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/form.h"

namespace tavimor {

inline constexpr const char* kAboutBoxName = "AboutBox";
// The help context of the help file's topic about the program.
inline constexpr unsigned kAboutHelpContext = 5;

// The texts of the box.
extern const char* const kAboutAuthorNotice;   // Label1
extern const char* const kAboutContactLine;    // Label4
extern const char* const kAboutDatabaseRights; // Label2
// Eight lines: the lexical database's licence and its disclaimer of warranties (Memo1).
// (Plain text pointers: nothing to make at start-up.)
extern const std::array<const char*, 8> kAboutDatabaseDisclaimer;

class TAboutBox {
 public:
  // Creates the form on the current platform with all its controls; it is not shown yet.
  TAboutBox();
  ~TAboutBox();
  TAboutBox(const TAboutBox&) = delete;
  TAboutBox& operator=(const TAboutBox&) = delete;

  ui::Form& Form() { return *form_; }
  // Shows the box modally; closing it by OKButton or from its system menu gives the cancel
  // result.
  int ShowModal() { return form_->ShowModal(); }

  ui::Button* OKButton = nullptr;
  ui::Button* BitBtn1 = nullptr;
  ui::Panel* Panel1 = nullptr;
  ui::Label* ProductName = nullptr;
  ui::Label* Is32bit = nullptr;
  ui::Label* Label3 = nullptr;
  ui::Label* Label1 = nullptr;
  ui::Label* Label4 = nullptr;
  ui::Label* Label2 = nullptr;
  ui::StaticText* Memo1 = nullptr;

  // The show event: nothing to prepare.
  void DoShow();
  // BitBtn1: the help file's topic about the program; the box stays open.
  void ShowPro();

 private:
  std::unique_ptr<ui::Form> form_;
};

}  // namespace tavimor
