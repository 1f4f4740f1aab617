// tavimor-helpmap: writes the context map of a Windows Help file, so that the help viewer
// opens its topics by number.
#include <iostream>

#include "tools/helpmap/tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return tavimor::helpmap::RunHelpmap(args, std::cout, std::cerr);
}
