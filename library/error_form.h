// TErrorForm: the form that start-up shows when it cannot find the database files. It explains
// the problem and asks for the directory that holds them.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/form.h"

namespace tavimor {

inline constexpr const char* kErrorFormName = "ErrorForm";

// The seven lines of the explanation (Memo1).
// (Plain text pointers: nothing to make at start-up.)
extern const std::array<const char*, 7> kErrorFormLines;

class TErrorForm {
 public:
  // Creates the form on the current platform with all its controls; it is not shown yet.
  TErrorForm();
  ~TErrorForm();
  TErrorForm(const TErrorForm&) = delete;
  TErrorForm& operator=(const TErrorForm&) = delete;

  ui::Form& Form() { return *form_; }
  // OK (Enter) gives ui::mrOk; Cancel (Escape) and every other way of closing, ui::mrCancel.
  int ShowModal() { return form_->ShowModal(); }

  ui::StaticText* Memo1 = nullptr;
  ui::Label* Label1 = nullptr;
  ui::Edit* Edit1 = nullptr;     // the directory; no length limit
  ui::Button* BitBtn1 = nullptr; // OK
  ui::Button* BitBtn2 = nullptr; // Cancel

 private:
  std::unique_ptr<ui::Form> form_;
};

}  // namespace tavimor
