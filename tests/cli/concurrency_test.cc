// Many programs searching one database at once, as users with several programs open do, while
// yet another program reads the database files now and then: every search succeeds and prints
// what a search alone prints.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/support/fixture_db.h"
#include "tests/support/run_program.h"

namespace tavimor::cli {
namespace {

constexpr int kProcesses = 16;
constexpr int kSearchesEach = 25;

// Runs the host program once for word with its output in out_file; its exit status, or -1.
int RunSearch(const std::string& db, const std::string& settings, const std::string& word,
              const std::string& out_file) {
  return fixture::RunProgram({.Args = {TAVIMOR_CLI_PROGRAM, "--db", db, word},
                              .Env = {"TAVIMOR_WINDIR=" + settings},
                              .OutFile = out_file});
}

TEST(ConcurrencyTest, ManyProcessesSearchOneDatabaseAtOnce) {
  fixture::FixtureDb db;
  const auto feline = db.AddRecord(0, {{"feline", "felid"}, {}, "any of various lithe-bodied mammals"});
  const auto cat = db.AddRecord(0, {{"cat", "true cat"}, {}, "feline mammal"});
  db.AddEntry("CAT", fixture::Senses('n', {cat}));
  db.AddEntry("FELINE", fixture::Senses('n', {feline}));
  fixture::TempDir dir, settings, work;
  db.WriteTo(dir.Path());
  const std::vector<std::string> words = {"cat", "feline", "cats"};
  std::vector<std::string> expected;
  for (const std::string& word : words) {
    ASSERT_EQ(RunSearch(dir.Path(), settings.Path(), word, work.File("alone")), 0) << word;
    expected.push_back(fixture::ReadFileBytes(work.File("alone")));
  }

  // Another program that opens and reads the index and the data file again and again.
  const pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    for (;;) {
      for (const char* name : {"/TAVIMOR.IDX", "/TAVIMOR.DAT"}) {
        const int fd = ::open((dir.Path() + name).c_str(), O_RDONLY);
        char byte;
        if (fd >= 0 && ::flock(fd, LOCK_SH) == 0) (void)!::read(fd, &byte, 1);
        if (fd >= 0) ::close(fd);
      }
      ::usleep(500);
    }
  }

  // Each searching process reports its failures as the exit status of its own process.
  std::vector<pid_t> searchers;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const std::string out = work.File("out" + std::to_string(p));
      int failed = 0;
      for (int i = 0; i < kSearchesEach; ++i) {
        const std::size_t w = static_cast<std::size_t>(p + i) % words.size();
        if (RunSearch(dir.Path(), settings.Path(), words[w], out) != 0 ||
            fixture::ReadFileBytes(out) != expected[w])
          ++failed;
      }
      ::_exit(failed > 100 ? 100 : failed);
    }
    searchers.push_back(pid);
  }
  int failed = 0;
  for (pid_t pid : searchers) {
    int status = 0;
    waitpid(pid, &status, 0);
    failed += WIFEXITED(status) ? WEXITSTATUS(status) : kSearchesEach;
  }
  ::kill(reader, SIGKILL);
  waitpid(reader, nullptr, 0);
  EXPECT_EQ(failed, 0) << "of " << kProcesses * kSearchesEach << " searches";
}

}  // namespace
}  // namespace tavimor::cli
