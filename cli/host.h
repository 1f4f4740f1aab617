// The command-line host: starts the library on the headless platform, opens a lookup window,
// types the word and clicks Search as a user would, performs the clicks the options ask for,
// and prints what the window then shows.
#pragma once

#include "cli/options.h"
#include "cli/text_io.h"
#include "window/dict_box.h"

namespace tavimor::cli {

inline constexpr int kExitFound = 0;
inline constexpr int kExitNotFound = 1;  // refused, not found, or a click that was not possible
inline constexpr int kExitError = 2;     // usage or database errors

// Runs one look-up. in and interactive serve the error form's prompt (see error_prompt.h);
// out receives the report, err every message for the user. Installs its own headless
// platform for the duration of the call.
int RunHost(const Options& options, LineIn& in, TextOut& out, TextOut& err, bool interactive);

// What the window shows, as text for a reader or as one JSON object.
void PrintWindow(TDictBox& window, TextOut& out);
void PrintWindowJson(TDictBox& window, TextOut& out);

// The position of the number of sense n (from 1) in the block of part of speech pos in the
// definition box, as a user sees it there; -1 when there is none.
int SenseNumberPosition(TDictBox& window, int pos, int n);

}  // namespace tavimor::cli
