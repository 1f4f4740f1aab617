// The error form at the terminal: when start-up cannot find the database, the host shows the
// form's text and asks for the directory on the terminal instead of on a screen.
#pragma once

#include <string>

#include "cli/text_io.h"
#include "ui/form.h"

namespace tavimor::cli {

// Plays the user's part at a shown TErrorForm: prints its caption and text to out, then, when
// interactive, prompts for the directory showing the field's current value. A typed line
// replaces the value and confirms it (Enter on the form); an empty line confirms the value as
// it stands; the end of the input cancels (Escape). Not interactive (no terminal), it cancels
// at once and says why. settings_file names the file where the directory is stored.
void AnswerErrorForm(ui::Form& form, LineIn& in, TextOut& out, bool interactive,
                     const std::string& settings_file);

}  // namespace tavimor::cli
