/*
 * Starts a program with posix_spawn and waits for it. RunProgram merges the environment, turns the
 * strings into the null-terminated pointer arrays the call needs, and has files opened on
 * descriptors 0 to 2 in the child through file actions.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace tavimor::fixture {
namespace {

bool SetHere(const std::vector<std::string>& settings, const std::string& variable) {
  // The '=' stays in the name, so a setting "PATH=/bin" replaces PATH but not PATHEXT.
  const std::string name = variable.substr(0, variable.find('=') + 1);
  for (const std::string& s : settings)
    if (s.compare(0, name.size(), name) == 0) return true;
  return false;
}

}  // namespace

int RunProgram(const ProgramRun& run) {
  std::vector<std::string> args = run.Args, env;
  if (run.InheritEnvironment) {
    for (char** e = environ; *e != nullptr; ++e)
      if (!SetHere(run.Env, *e)) env.push_back(*e);
  }
  env.insert(env.end(), run.Env.begin(), run.Env.end());
  // These pointers refer into args and env, which must not change again before the spawn.
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(
      &actions, 0, run.InFile.empty() ? "/dev/null" : run.InFile.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, run.OutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  if (run.ErrFile.empty()) {
    // File actions run in the order added, so the output file has been created and emptied by the
    // time it is opened again for errors; emptying is therefore left out here.
    posix_spawn_file_actions_addopen(&actions, 2, run.OutFile.c_str(), O_WRONLY | O_APPEND, 0600);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, run.ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (run.NewSession) posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

  pid_t pid = 0;
  int result = -1;
  if (!argv.empty() && argv[0] != nullptr &&
      posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) == 0) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return result;
}

}  // namespace tavimor::fixture
