// tavimor: the Linux command-line host. ./run WORD [OPTIONS]; see --help.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/host.h"
#include "cli/options.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = tavimor::cli::ParseOptions(args, error);
  if (!options) {
    std::cerr << "tavimor: " << error << "\nTry 'tavimor --help'.\n";
    return tavimor::cli::kExitError;
  }
  if (options->Help) {
    std::cout << tavimor::cli::kUsage;
    return 0;
  }
  return tavimor::cli::RunHost(*options, std::cin, std::cout, std::cerr,
                               ::isatty(STDIN_FILENO) != 0);
}
