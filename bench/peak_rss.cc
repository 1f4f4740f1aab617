// tavimor-peak-rss: runs a command with its output and messages thrown away and prints the
// peak resident memory of that process in KiB (getrusage of the waited-for child), so that the
// benchmark script needs no tool beyond the build.
//
// Usage: tavimor-peak-rss COMMAND [ARGUMENT...]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "Usage: tavimor-peak-rss COMMAND [ARGUMENT...]\n");
    return 2;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    std::perror("tavimor-peak-rss: fork");
    return 2;
  }
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      ::close(null);
    }
    ::execvp(argv[1], argv + 1);
    std::perror("tavimor-peak-rss: exec");
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (::wait4(child, &status, 0, &usage) < 0) {
    std::perror("tavimor-peak-rss: wait");
    return 2;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return 2;
  std::printf("%ld\n", usage.ru_maxrss);  // Linux reports KiB
  return 0;
}
