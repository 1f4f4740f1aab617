// Running another program from a test as a script would: its arguments, its environment and
// its standard streams from and to files, waiting for it to end.
#pragma once

#include <string>
#include <vector>

namespace tavimor::fixture {

struct ProgramRun {
  std::vector<std::string> Args{};  // the program's path first
  // "NAME=value" settings over the test's own environment (a variable named here is not
  // inherited), or the program's whole environment when InheritEnvironment is false.
  std::vector<std::string> Env{};
  bool InheritEnvironment = true;
  std::string InFile{};     // standard input; empty: /dev/null
  std::string OutFile{};    // standard output, created or emptied first
  std::string ErrFile{};    // standard error, created or emptied first; empty: after the output
  bool NewSession = false;  // a session of its own, so no controlling terminal
};

// Runs the program to its end: its exit status, or -1 when it did not start or did not exit.
int RunProgram(const ProgramRun& run);

}  // namespace tavimor::fixture
