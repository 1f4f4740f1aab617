// The command line of tavimor-mkdb, callable from tests.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tavimor::mkdb {

// The SCOWL word lists used when --words is not given: Debian's scowl package, English and
// American words of the sizes 10 to 50 (the common words). Only the files that exist.
std::vector<std::string> DefaultWordFiles();

// Runs the tool with args (without the program name). Returns the exit status: 0 success,
// 1 verification found differences, 2 bad input or options.
int RunMkdb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tavimor::mkdb
