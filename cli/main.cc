// tavimor: the Linux command-line host. ./run WORD [OPTIONS]; see --help.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <memory>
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
  int status = 0;
  if (options->Help) {
    out << kUsage;
  } else {
    // --pick talks to the user on the controlling terminal: standard input and output belong
    // to the editor or the script that called it.
    int tty_fd = -1;
    std::unique_ptr<TerminalIn> tty_in;
    std::unique_ptr<FdOut> tty_out;
    Terminal terminal;
    if (options->Pick) {
      tty_fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
      if (tty_fd >= 0) {
        tty_in = std::make_unique<TerminalIn>(tty_fd);
        tty_out = std::make_unique<FdOut>(tty_fd, /*line_buffered=*/true);
        terminal = {tty_in.get(), tty_out.get()};
      }
    }
    status = RunHost(*options, in, out, err, ::isatty(STDIN_FILENO) != 0, terminal);
    tty_out.reset();
    tty_in.reset();
    if (tty_fd >= 0) ::close(tty_fd);
  }
  out.Flush();
  if (out.Failed()) {
    err << "tavimor: cannot write the output: " << std::strerror(out.ErrorNumber()) << "\n";
    return kExitError;
  }
  return status;
}
