// tavimor-mkdb: builds TAVIMOR.IDX and TAVIMOR.DAT from WordNet, or verifies them.
#include <iostream>

#include "tools/mkdb/tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return tavimor::mkdb::RunMkdb(args, std::cout, std::cerr);
}
