/*
 * Runs the error form against a scripted terminal: the platform's modal driver calls
 * AnswerErrorForm while ShowModal runs, with strings in place of input and output. Each case then
 * checks the modal result, the edit field and the text shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli/error_prompt.h"
#include "library/error_form.h"
#include "ui/headless/headless_platform.h"

namespace tavimor::cli {
namespace {

struct Answer {
  std::string input;
  bool interactive;
  int result;
  std::string directory;  // the edit field afterwards
  std::string shown;      // a piece of what the terminal showed
};

TEST(ErrorPromptTest, TheTerminalAnswersTheErrorForm) {
  const Answer answers[] = {
      {"/data/words\n", true, ui::mrOk, "/data/words", "Directory: [/old] "},
      {"/data/words\r\n", true, ui::mrOk, "/data/words", "Directory: [/old] "},
      {"\n", true, ui::mrOk, "/old", "Directory: [/old] "},      // Enter keeps the value
      {"", true, ui::mrCancel, "/old", "Directory: [/old] \n"},  // end of input
      {"/data/words\n", false, ui::mrCancel, "/old", "no terminal to ask"},
  };
  for (const Answer& a : answers) {
    ui::headless::HeadlessPlatform platform;
    // Set before the form is made, since the form is shown through this platform.
    ui::SetPlatform(&platform);
    StringIn in(a.input);
    StringOut out;
    {
      TErrorForm form;
      form.Edit1->SetText("/old");
      platform.SetModalDriver([&](ui::Form& shown) {
        AnswerErrorForm(shown, in, out, a.interactive, "/home/u/.config/tavimor/KPZ.INI");
      });
      EXPECT_EQ(form.ShowModal(), a.result) << a.input;
      EXPECT_EQ(form.Edit1->Text(), a.directory);
    }
    const std::string shown = out.Text();
    // The message and the settings path are expected in each case, also when there is no terminal
    // to ask.
    EXPECT_NE(shown.find("Error opening Tavimor\n  Tavimor couldn't find its database files.\n"),
              std::string::npos);
    EXPECT_NE(shown.find("/home/u/.config/tavimor/KPZ.INI"), std::string::npos);
    EXPECT_NE(shown.find(a.shown), std::string::npos) << shown;
    // The inner block has already destroyed the form; without this reset the global pointer would
    // outlive the local platform.
    ui::SetPlatform(nullptr);
  }
}

}  // namespace
}  // namespace tavimor::cli
