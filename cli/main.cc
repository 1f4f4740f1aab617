// tavimor: the Linux command-line host. ./run WORD [OPTIONS]; see --help.
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/host.h"
#include "cli/options.h"
#include "cli/text_io.h"

int main(int argc, char** argv) {
  using namespace tavimor::cli;
  // The report goes out at the end; messages and the prompt as their lines are complete.
  FdOut out(STDOUT_FILENO, /*line_buffered=*/false);
  FdOut err(STDERR_FILENO, /*line_buffered=*/true);
  FdIn in(STDIN_FILENO);
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = ParseOptions(args, error);
  if (!options) {
    err << "tavimor: " << error << "\nTry 'tavimor --help'.\n";
    return kExitError;
  }
  if (options->Help) {
    out << kUsage;
    return 0;
  }
  return RunHost(*options, in, out, err, ::isatty(STDIN_FILENO) != 0);
}
