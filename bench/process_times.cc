// tavimor-process-times: the cost of whole processes, side by side. Runs several commands in
// turn, one run of each per round and the order rotated from round to round, so that a busy
// moment of a shared machine falls on all of them alike; prints, for every command, the median
// and the fastest time from the start of the child to its end (fork, exec, run, wait), its page
// faults and its ratio to the first command, which is the reference.
//
// Usage: tavimor-process-times [--runs=N] [--warmup=N] -- COMMAND [ARG...] [-- COMMAND ...]
// Output: one line per command, tab-separated: median µs, fastest µs, minor page faults
// (median), median / the first command's median, and the command.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
  std::vector<char*> Argv;  // null-terminated
  std::vector<double> Micros;
  std::vector<long> Faults;
  std::string Text;
};

double Now() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// One run of the command with its output and messages thrown away; false if it could not
// be started.
bool RunOnce(Command& c, posix_spawn_file_actions_t& quiet, bool keep) {
  const double start = Now();
  pid_t child = 0;
  if (::posix_spawn(&child, c.Argv[0], &quiet, nullptr, c.Argv.data(), environ) != 0)
    return false;
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) < 0) return false;
  const double end = Now();
  if (keep) {
    c.Micros.push_back(end - start);
    c.Faults.push_back(usage.ru_minflt + usage.ru_majflt);
  }
  return WIFEXITED(status);
}

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Usage() {
  std::fprintf(stderr,
               "Usage: tavimor-process-times [--runs=N] [--warmup=N] -- COMMAND [ARG...] "
               "[-- COMMAND ...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 300, warmup = 20;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strncmp(argv[i], "--runs=", 7) == 0) {
      runs = std::atoi(argv[i] + 7);
    } else if (std::strncmp(argv[i], "--warmup=", 9) == 0) {
      warmup = std::atoi(argv[i] + 9);
    } else {
      return Usage();
    }
  }
  std::vector<Command> commands;
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      commands.emplace_back();
      continue;
    }
    Command& c = commands.back();
    c.Argv.push_back(argv[i]);
    if (!c.Text.empty()) c.Text += ' ';
    c.Text += argv[i];
  }
  if (commands.empty() || runs < 1 || warmup < 0) return Usage();
  for (Command& c : commands) {
    if (c.Argv.empty()) return Usage();
    c.Argv.push_back(nullptr);
  }

  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const std::size_t n = commands.size();
  for (int round = 0; round < warmup + runs; ++round) {
    for (std::size_t k = 0; k < n; ++k) {
      Command& c = commands[(k + static_cast<std::size_t>(round)) % n];
      if (!RunOnce(c, quiet, round >= warmup)) {
        std::fprintf(stderr, "tavimor-process-times: cannot run %s\n", c.Text.c_str());
        return 2;
      }
    }
  }
  const double reference = Median(commands[0].Micros);
  for (const Command& c : commands) {
    const double median = Median(c.Micros);
    std::printf("%.1f\t%.1f\t%ld\t%.3f\t%s\n", median,
                *std::min_element(c.Micros.begin(), c.Micros.end()), Median(c.Faults),
                median / reference, c.Text.c_str());
  }
  return 0;
}
