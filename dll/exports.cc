#include "dll/exports.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "library/state.h"
#include "ui/errors.h"
#include "ui/platform.h"
#include "window/dict_box.h"

namespace tavimor {

namespace {

// The value of InitialWord that asks the modal call for a minimised window without a search.
const char* const kOpenMinimised = reinterpret_cast<const char*>(1);

// The value 1 is no text: only the modal call gives it a meaning, and neither call reads it.
bool HasWord(const char* word) {
  return word != nullptr && word != kOpenMinimised && word[0] != '\0';
}

void Report(const std::exception* failure) {
  if (failure) {
    ShowExportError(*failure);
  } else {
    ShowExportError(std::runtime_error("Unknown failure"));
  }
}

}  // namespace

void ShowExportError(const std::exception& failure) {
  std::string text;
  // A list index out of range means the library's state is not what a call needs.
  if (dynamic_cast<const ui::EListError*>(&failure) != nullptr) {
    text = "Error: DLL not successfully initialized";
  } else {
    text = std::string("Error: ") + failure.what();
  }
  if (text.size() > kExportErrorBuffer - 1) text.resize(kExportErrorBuffer - 1);
  ui::CurrentPlatform().MessageBox(text, "Could not show Tavimor",
                                   ui::kMbOk | ui::kMbIconWarning);
}

}  // namespace tavimor

using tavimor::Library;
using tavimor::TDictBox;

extern "C" std::int16_t TAVIMOR_STDCALL ShowModalTavimor(const char* InitialWord,
                                                         char* ResultBuffer,
                                                         std::int16_t ReturnMode,
                                                         std::uintptr_t ParentWindow) {
  std::int16_t result = 0;
  try {
    Library().HostWindow = ParentWindow;
    // The window is freed on every way out, a failure included.
    auto box = std::make_unique<TDictBox>();
    box->CopyToClipboard = ReturnMode == 0;
    if (InitialWord == tavimor::kOpenMinimised) {
      box->Form().SetMinimised(true);
      box->StartMinimised = 1;
    } else if (tavimor::HasWord(InitialWord)) {
      box->KeyWord->SetText(InitialWord);
      box->DoStuff();
    }
    box->ModalMode = true;
    // Only a dialogue that ended with OK counts as a result; one that failed on its way does
    // not report success with a buffer left as it was.
    if (box->Form().ShowModal() == ui::mrOk) {
      const std::string word = box->ChosenWord.substr(
          0, std::min(box->ChosenWord.size(), tavimor::kMaxChosenWord));
      if (ResultBuffer != nullptr) std::memcpy(ResultBuffer, word.c_str(), word.size() + 1);
      result = 1;
    }
  } catch (const std::exception& failure) {
    tavimor::Report(&failure);
  } catch (...) {
    tavimor::Report(nullptr);
  }
  return result;
}

extern "C" std::uintptr_t TAVIMOR_STDCALL ShowTavimor(const char* InitialWord,
                                                      std::uintptr_t ParentWindow) {
  std::uintptr_t handle = 0;
  try {
    Library().HostWindow = ParentWindow;
    // The window frees itself when it is closed through the window system.
    auto box = std::make_unique<TDictBox>();
    handle = box->Form().Handle();
    if (handle == 0) throw std::runtime_error("The lookup window could not be created");
    TDictBox* window = box.release();
    if (tavimor::HasWord(InitialWord)) {
      window->KeyWord->SetText(InitialWord);
      window->DoStuff();
    }
    window->Form().Show();
    window->ModalMode = false;
  } catch (const std::exception& failure) {
    tavimor::Report(&failure);
  } catch (...) {
    tavimor::Report(nullptr);
  }
  return handle;
}
