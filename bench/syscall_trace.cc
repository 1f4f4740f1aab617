/*
 * Records a program's file calls and repeats them later without the work done between them. With
 * the linker's --wrap option, calls to open, flock, fstat, pread and close land in the __wrap_
 * functions, which pass them on and, while a trace is on, append them to the caller's list. The
 * replay calls the __real_ functions directly, so it is never recorded itself.
 */
#include "bench/syscall_trace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <map>

extern "C" {
int __real_open(const char* path, int flags, ...);
int __real_flock(int fd, int operation);
int __real_fstat(int fd, struct stat* info);
ssize_t __real_pread(int fd, void* buffer, size_t count, off_t offset);
int __real_close(int fd);
}

namespace tavimor::bench {
namespace {

// Null while no trace runs. The list belongs to the caller and must outlive the trace.
std::vector<FileCall>* g_calls = nullptr;
std::map<int, int> g_open_files;  // descriptor -> number of its open in the trace
int g_opens = 0;

int FileOf(int fd) {
  const auto it = g_open_files.find(fd);
  return it == g_open_files.end() ? -1 : it->second;
}

}  // namespace

// Null ends the trace. File numbers restart at 0 and earlier descriptors are forgotten, so later
// calls on those count as file -1.
void TraceFileCalls(std::vector<FileCall>* calls) {
  g_calls = calls;
  g_open_files.clear();
  g_opens = 0;
}

bool ReplayFileCalls(const std::vector<FileCall>& calls) {
  // A 64 KB stretch holds the largest read a search makes (an index bucket).
  static char buffer[1 << 16];
  // Indexed by the trace's file number, since the replay may get other descriptors than the
  // recorded run.
  int fds[16];
  bool ok = true;
  for (const FileCall& c : calls) {
    // File -1, or a seventeenth open (number 16), has no slot here and ends the replay.
    if (c.File < 0 || c.File >= 16) return false;
    switch (c.What) {
      case FileCall::kOpen:
        fds[c.File] = __real_open(c.Path.c_str(), c.Flags);
        ok = ok && fds[c.File] >= 0;
        break;
      case FileCall::kLock:
        ok = ok && __real_flock(fds[c.File], c.Flags) == 0;
        break;
      case FileCall::kStat: {
        struct stat info;
        ok = ok && __real_fstat(fds[c.File], &info) == 0;
        break;
      }
      case FileCall::kRead:
        ok = ok && c.Length <= sizeof buffer &&
             __real_pread(fds[c.File], buffer, c.Length, static_cast<off_t>(c.Offset)) ==
                 static_cast<ssize_t>(c.Length);
        break;
      case FileCall::kClose:
        ok = ok && __real_close(fds[c.File]) == 0;
        break;
    }
  }
  return ok;
}

}  // namespace tavimor::bench

using tavimor::bench::FileCall;
using tavimor::bench::g_calls;

extern "C" {

int __wrap_open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0) {
    // The mode argument is only there with O_CREAT; it is read as int because variadic arguments
    // are promoted.
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  const int fd = __real_open(path, flags, mode);
  if (g_calls != nullptr && fd >= 0) {
    // The system reuses descriptors: if 3 is opened, closed and opened again, the trace has files
    // 0 and 1.
    const int file = tavimor::bench::g_opens++;
    tavimor::bench::g_open_files[fd] = file;
    g_calls->push_back({FileCall::kOpen, file, path, flags, 0, 0});
  }
  return fd;
}

int __wrap_flock(int fd, int operation) {
  const int result = __real_flock(fd, operation);
  if (g_calls != nullptr) g_calls->push_back({FileCall::kLock, tavimor::bench::FileOf(fd), {}, operation, 0, 0});
  return result;
}

int __wrap_fstat(int fd, struct stat* info) {
  const int result = __real_fstat(fd, info);
  if (g_calls != nullptr) g_calls->push_back({FileCall::kStat, tavimor::bench::FileOf(fd), {}, 0, 0, 0});
  return result;
}

ssize_t __wrap_pread(int fd, void* buffer, size_t count, off_t offset) {
  const ssize_t got = __real_pread(fd, buffer, count, offset);
  // Stores the bytes got, not those asked for: a 4096-byte request that got 100 at the end of the
  // file is replayed as 100.
  if (g_calls != nullptr && got >= 0)
    g_calls->push_back({FileCall::kRead, tavimor::bench::FileOf(fd), {}, 0,
                        static_cast<std::uint64_t>(offset), static_cast<std::uint64_t>(got)});
  return got;
}

int __wrap_close(int fd) {
  const int file = tavimor::bench::FileOf(fd);
  const int result = __real_close(fd);
  if (g_calls != nullptr && file >= 0) {
    g_calls->push_back({FileCall::kClose, file, {}, 0, 0, 0});
    tavimor::bench::g_open_files.erase(fd);
  }
  return result;
}

}  // extern "C"
