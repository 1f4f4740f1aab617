/*
 * Turns the form into lines of text, then answers it by simulated typing and key presses, with
 * Enter or Escape ending every path.
 */
#include "cli/error_prompt.h"

#include "ui/headless/headless_form.h"
#include "ui/headless/user_actions.h"

namespace tavimor::cli {

void AnswerErrorForm(ui::Form& form, LineIn& in, TextOut& out, bool interactive,
                     const std::string& settings_file) {
  using ui::headless::Find;
  out << form.Caption() << "\n";
  for (const std::string& line : Find<ui::StaticText>(form, "Memo1").Lines()) {
    out << "  " << line << "\n";
  }
  if (!settings_file.empty()) out << "  (Here the settings are in " << settings_file << ".)\n";
  ui::Edit& edit = Find<ui::Edit>(form, "Edit1");
  if (!interactive) {
    out << "tavimor: no terminal to ask for the database directory, so start-up is cancelled"
           " (name it with --db DIR)\n";
    ui::headless::PressKey(form, ui::keys::Escape);
    return;
  }
  out << Find<ui::Label>(form, "Label1").Caption() << " [" << edit.Text() << "] ";
  // The prompt ends without a newline, so it is flushed before the read waits for an answer.
  out.Flush();
  std::string line;
  if (!in.ReadLine(line)) {
    out << "\n";
    ui::headless::PressKey(form, ui::keys::Escape);
    return;
  }
  // With CRLF input a bare "\r" must count as an empty line, or it would replace the field's
  // value.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!line.empty()) ui::headless::ReplaceText(edit, line);
  ui::headless::PressKey(form, ui::keys::Enter);
}

}  // namespace tavimor::cli
