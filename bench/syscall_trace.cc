#include "bench/syscall_trace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif
#include <map>
#include <memory>
#include <string>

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

bool g_clock_on = false;
std::uint64_t g_call_ticks = 0;
bool g_from_memory = false;
std::size_t g_memory_fds_open = 0;
// Whether a call goes the hooked way (the Hooked functions below): the clock or the answers from memory are on, or
// a file answered from memory is still open.
bool g_hooked = false;

void UpdateHooked() { g_hooked = g_clock_on || g_from_memory || g_memory_fds_open > 0; }

// Times one real call while the clock is on.
template <typename Call>
auto Clocked(Call call) {
  if (!g_clock_on) return call();
  const std::uint64_t start = ClockTicks();
  const auto result = call();
  g_call_ticks += ClockTicks() - start;
  return result;
}

// The files that calls answered from memory read: each file's bytes and its status, kept for
// the rest of the run.
struct MemoryFile {
  std::string Path;
  std::string Bytes;
  struct stat Info;
};
std::vector<std::unique_ptr<MemoryFile>> g_memory_files;
// The descriptors handed out for them: kFirstMemoryFd + slot, far above any the system gives.
constexpr int kFirstMemoryFd = 1 << 28;
std::vector<const MemoryFile*> g_memory_fds;

const MemoryFile* LoadMemoryFile(const char* path, int flags) {
  for (const auto& f : g_memory_files)
    if (f->Path == path) return f.get();
  const int fd = __real_open(path, flags);
  if (fd < 0) return nullptr;
  auto file = std::make_unique<MemoryFile>();
  file->Path = path;
  bool ok = __real_fstat(fd, &file->Info) == 0 && S_ISREG(file->Info.st_mode);
  if (ok) {
    file->Bytes.resize(static_cast<std::size_t>(file->Info.st_size));
    ok = __real_pread(fd, file->Bytes.data(), file->Bytes.size(), 0) ==
         static_cast<ssize_t>(file->Bytes.size());
  }
  __real_close(fd);
  if (!ok) return nullptr;
  g_memory_files.push_back(std::move(file));
  return g_memory_files.back().get();
}

int OpenInMemory(const char* path, int flags) {
  const MemoryFile* file = LoadMemoryFile(path, flags);
  if (file == nullptr) return -1;  // errno as the real calls left it
  std::size_t slot = 0;
  while (slot < g_memory_fds.size() && g_memory_fds[slot] != nullptr) ++slot;
  if (slot == g_memory_fds.size()) g_memory_fds.push_back(nullptr);
  g_memory_fds[slot] = file;
  ++g_memory_fds_open;
  return kFirstMemoryFd + static_cast<int>(slot);
}

// The file of a descriptor that OpenInMemory gave, or nullptr for any other.
const MemoryFile* InMemory(int fd) {
  if (fd < kFirstMemoryFd) return nullptr;
  const auto slot = static_cast<std::size_t>(fd - kFirstMemoryFd);
  return slot < g_memory_fds.size() ? g_memory_fds[slot] : nullptr;
}

void CloseInMemory(int fd) {
  g_memory_fds[static_cast<std::size_t>(fd - kFirstMemoryFd)] = nullptr;
  --g_memory_fds_open;
  UpdateHooked();
}

}  // namespace

std::uint64_t ClockTicks() {
#if defined(__x86_64__) || defined(__i386__)
  // The processor's time stamp counter: a tenth of what reading the system's clock costs,
  // which matters for a clock read twice around each of a dozen calls a search.
  unsigned int processor;
  return __rdtscp(&processor);
#else
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u + static_cast<std::uint64_t>(t.tv_nsec);
#endif
}

void ClockFileCalls(bool on) {
  g_clock_on = on;
  if (on) g_call_ticks = 0;
  UpdateHooked();
}

std::uint64_t FileCallTicks() { return g_call_ticks; }

void AnswerFileCallsFromMemory(bool on) {
  g_from_memory = on;
  UpdateHooked();
}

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

namespace tavimor::bench {
namespace {

// What the trace notes of each call, whichever way it was made (inline, so that a plain call
// costs what it did before there were hooked ones).
[[gnu::always_inline]] inline void NoteOpen(const char* path, int flags, int fd) {
  if (g_calls == nullptr || fd < 0) return;
  const int file = g_opens++;
  g_open_files[fd] = file;
  g_calls->push_back({FileCall::kOpen, file, path, flags, 0, 0});
}

[[gnu::always_inline]] inline void NoteFlock(int fd, int operation) {
  if (g_calls != nullptr) g_calls->push_back({FileCall::kLock, FileOf(fd), {}, operation, 0, 0});
}

[[gnu::always_inline]] inline void NoteFstat(int fd) {
  if (g_calls != nullptr) g_calls->push_back({FileCall::kStat, FileOf(fd), {}, 0, 0, 0});
}

[[gnu::always_inline]] inline void NotePread(int fd, off_t offset, ssize_t got) {
  if (g_calls != nullptr && got >= 0)
    g_calls->push_back({FileCall::kRead, FileOf(fd), {}, 0, static_cast<std::uint64_t>(offset),
                        static_cast<std::uint64_t>(got)});
}

// Called with the file of fd (FileOf) as it was before the close.
[[gnu::always_inline]] inline void NoteClose(int fd, int file) {
  if (g_calls != nullptr && file >= 0) {
    g_calls->push_back({FileCall::kClose, file, {}, 0, 0, 0});
    g_open_files.erase(fd);
  }
}

// The calls while the clock or the answers from memory are on (or files answered from memory
// are still open), out of the way of the plain calls, which pay one test for them.
[[gnu::noinline]] int HookedOpen(const char* path, int flags, mode_t mode) {
  if (g_from_memory && (flags & O_ACCMODE) == O_RDONLY && (flags & O_CREAT) == 0)
    return OpenInMemory(path, flags);
  const int fd = Clocked([&] { return __real_open(path, flags, mode); });
  NoteOpen(path, flags, fd);
  return fd;
}

[[gnu::noinline]] int HookedFlock(int fd, int operation) {
  if (InMemory(fd) != nullptr) return 0;
  const int result = Clocked([&] { return __real_flock(fd, operation); });
  NoteFlock(fd, operation);
  return result;
}

[[gnu::noinline]] int HookedFstat(int fd, struct stat* info) {
  if (const MemoryFile* file = InMemory(fd)) {
    *info = file->Info;
    return 0;
  }
  const int result = Clocked([&] { return __real_fstat(fd, info); });
  NoteFstat(fd);
  return result;
}

[[gnu::noinline]] ssize_t HookedPread(int fd, void* buffer, size_t count, off_t offset) {
  if (const MemoryFile* file = InMemory(fd)) {
    if (offset < 0) {
      errno = EINVAL;
      return -1;
    }
    const std::size_t size = file->Bytes.size();
    const std::size_t from = std::min(static_cast<std::size_t>(offset), size);
    const std::size_t n = std::min(count, size - from);
    std::memcpy(buffer, file->Bytes.data() + from, n);
    return static_cast<ssize_t>(n);
  }
  const ssize_t got = Clocked([&] { return __real_pread(fd, buffer, count, offset); });
  NotePread(fd, offset, got);
  return got;
}

[[gnu::noinline]] int HookedClose(int fd) {
  if (InMemory(fd) != nullptr) {
    CloseInMemory(fd);
    return 0;
  }
  const int file = FileOf(fd);
  const int result = Clocked([&] { return __real_close(fd); });
  NoteClose(fd, file);
  return result;
}

}  // namespace
}  // namespace tavimor::bench

using namespace tavimor::bench;

extern "C" {

int __wrap_open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  if (g_hooked) [[unlikely]]
    return HookedOpen(path, flags, mode);
  const int fd = __real_open(path, flags, mode);
  NoteOpen(path, flags, fd);
  return fd;
}

int __wrap_flock(int fd, int operation) {
  if (g_hooked) [[unlikely]]
    return HookedFlock(fd, operation);
  const int result = __real_flock(fd, operation);
  NoteFlock(fd, operation);
  return result;
}

int __wrap_fstat(int fd, struct stat* info) {
  if (g_hooked) [[unlikely]]
    return HookedFstat(fd, info);
  const int result = __real_fstat(fd, info);
  NoteFstat(fd);
  return result;
}

ssize_t __wrap_pread(int fd, void* buffer, size_t count, off_t offset) {
  if (g_hooked) [[unlikely]]
    return HookedPread(fd, buffer, count, offset);
  const ssize_t got = __real_pread(fd, buffer, count, offset);
  NotePread(fd, offset, got);
  return got;
}

int __wrap_close(int fd) {
  if (g_hooked) [[unlikely]]
    return HookedClose(fd);
  const int file = FileOf(fd);
  const int result = __real_close(fd);
  NoteClose(fd, file);
  return result;
}

}  // extern "C"
