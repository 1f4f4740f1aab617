// The file system calls of the program's own code (not of the libraries it is linked with),
// recorded while a trace is on, and replayed alone: the floor of a search, what the calls
// that a search must make cost without any of the work around them. The benchmark is linked
// with the calls wrapped (-Wl,--wrap=open and so on, bench/CMakeLists.txt).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavimor::bench {

struct FileCall {
  enum Kind { kOpen, kLock, kStat, kRead, kClose } What;
  int File = -1;            // which of the trace's opens, counted from 0
  std::string Path;         // kOpen
  int Flags = 0;            // kOpen: open flags; kLock: flock operation
  std::uint64_t Offset = 0; // kRead
  std::uint64_t Length = 0; // kRead
};

// Starts recording into calls (nullptr stops).
void TraceFileCalls(std::vector<FileCall>* calls);
// Makes the same calls again on the same files and bytes; false if one of them fails.
bool ReplayFileCalls(const std::vector<FileCall>& calls);

}  // namespace tavimor::bench
