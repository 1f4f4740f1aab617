// The file system calls of the program's own code (not of the libraries it is linked with),
// recorded while a trace is on, and replayed alone: the floor of a search, what the calls
// that a search must make cost without any of the work around them. The benchmark is linked
// with the calls wrapped (-Wl,--wrap=open and so on, bench/CMakeLists.txt). The same wrappers
// also tell how a search's time splits between its calls and its own work: they can time the
// calls, or answer them from memory without the system.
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

// A clock of fine steps and cheap to read (on x86 the time stamp counter, else nanoseconds):
// its steps are worth what the caller finds by setting them against a clock of known unit
// over a longer stretch.
std::uint64_t ClockTicks();
// While on, the time spent inside the calls is added up in ClockTicks (read just before and
// just after each call, so the reading itself falls partly inside and partly outside).
void ClockFileCalls(bool on);
// The ClockTicks spent inside the calls since the clock was last turned on.
std::uint64_t FileCallTicks();

// While on, the calls never reach the system: a file opened for reading is read whole into
// memory the first time (by real calls, outside any clock or trace), and from then on its
// opens, locks, sizes, reads and closes are answered from that copy. What a search costs then
// is its own work alone, with the same bytes read into the same buffers.
void AnswerFileCallsFromMemory(bool on);

}  // namespace tavimor::bench
