// The command-line host: starts the library on the headless platform, opens a lookup window,
// types the word and clicks Search as a user would, performs the clicks the options ask for,
// and prints what the window then shows.
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/text_io.h"
#include "window/dict_box.h"

namespace tavimor::cli {

inline constexpr int kExitFound = 0;
inline constexpr int kExitNotFound = 1;  // refused, not found, a click that was not possible,
                                         // or nothing picked
inline constexpr int kExitError = 2;     // usage or database errors, output that failed

// The version of the program and of its JSON output (docs/JSON.md).
extern const char* const kVersion;
inline constexpr int kJsonVersion = 1;

// What the host needs of the terminal besides standard input and output: where --pick shows
// the words and reads the answer (the controlling terminal, /dev/tty, in the program).
struct Terminal {
  LineIn* In = nullptr;   // nullptr: there is no terminal
  TextOut* Out = nullptr;
};

// Runs the command line: one look-up, or one for each line of in (batch), or --version. in
// and interactive serve the error form's prompt (see error_prompt.h) and the batch's words;
// out receives the report, err every message for the user; terminal serves --pick. Installs
// its own headless platform for the duration of the call.
int RunHost(const Options& options, LineIn& in, TextOut& out, TextOut& err, bool interactive,
            const Terminal& terminal = {});

// What the window shows, as text for a reader or as one JSON object on one line;
// suggestions are those made for a word that was not found.
void PrintWindow(TDictBox& window, TextOut& out);
void PrintWindowJson(TDictBox& window, const std::vector<std::string>& suggestions,
                     TextOut& out);

// The position of the number of sense n (from 1) in the block of part of speech pos in the
// definition box, as a user sees it there; -1 when there is none.
int SenseNumberPosition(TDictBox& window, int pos, int n);

}  // namespace tavimor::cli
