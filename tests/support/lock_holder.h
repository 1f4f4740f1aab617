// Another process that holds a lock on a file, for tests of what readers do meanwhile.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace tavimor::fixture {

// Another process that opens path and holds a flock of the given kind on it until it is
// stopped, or for hold_ms milliseconds when that is not 0. The constructor returns once the
// lock is held.
class LockHolder {
 public:
  LockHolder(const std::string& path, int kind, int hold_ms = 0) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(path.c_str(), O_RDONLY);
      const bool locked = fd >= 0 && ::flock(fd, kind) == 0;
      const char answer = locked ? '1' : '0';
      (void)!::write(ready[1], &answer, 1);
      if (hold_ms > 0) {
        ::usleep(static_cast<useconds_t>(hold_ms) * 1000);
      } else {
        ::pause();
      }
      ::_exit(0);
    }
    char answer = '0';
    (void)!::read(ready[0], &answer, 1);
    locked_ = answer == '1';
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~LockHolder() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  bool Locked() const { return locked_; }

 private:
  pid_t pid_ = -1;
  bool locked_ = false;
};

}  // namespace tavimor::fixture
