/*
 * Starts a program with a controlled environment, waits for it to end and returns its exit status
 * and everything it wrote. Output goes to files in a temporary folder rather than through pipes,
 * so the child cannot block on a full pipe while the parent waits. There is no time limit: a child
 * that never ends keeps the caller waiting.
 */
#include "tests/startup/program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <map>

#include "tests/support/temp_folder.h"

extern char** environ;

namespace tftest {

// TF_PROGRAM has to be defined by the build as the path of the program.
std::filesystem::path built_program() { return TF_PROGRAM; }

std::vector<std::string> child_environment(const std::vector<EnvChange>& env) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; e++) {
    const char* eq = std::strchr(*e, '=');
    if (eq) vars[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
  }
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "MARROWGATE", "MARROWGATE_DATA", "MARROWGATE_MODE",
                           "TF_VOLUME", "TF_STICKS", "RT64_PREFERRED_GPU"})
    vars.erase(name);
  vars["SDL_AUDIODRIVER"] = "dummy";
  vars["SDL_VIDEODRIVER"] = "dummy";
  // Applied last, so a test can replace or remove even the dummy drivers set just above.
  for (const EnvChange& c : env) {
    if (c.second)
      vars[c.first] = *c.second;
    else
      vars.erase(c.first);
  }
  std::vector<std::string> env_texts;
  for (const auto& [k, v] : vars) env_texts.push_back(k + "=" + v);
  return env_texts;
}

ProgramRun run_program(const std::vector<std::string>& args, const std::vector<EnvChange>& env,
                       const std::filesystem::path& program) {
  std::vector<std::string> env_texts = child_environment(env);
  std::vector<char*> envp;
  // The pointers lead into the strings of env_texts, which must not be changed or moved until the
  // spawn is done; the same holds for argv_texts.
  for (std::string& t : env_texts) envp.push_back(t.data());
  envp.push_back(nullptr);

  std::string path = (program.empty() ? built_program() : program).string();
  std::vector<std::string> argv_texts{path};
  argv_texts.insert(argv_texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_texts) argv.push_back(a.data());
  argv.push_back(nullptr);

  TempFolder capture;
  std::string out = (capture / "out").string(), err = (capture / "err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  ProgramRun run;
  // If the spawn fails, status keeps its initial -1, which no ended child can produce.
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    int wstatus = 0;
    // A signal handled in this process can interrupt the wait; the child is still running then, so
    // the wait is repeated.
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    // A child killed by SIGSEGV, signal 11, gives 139, as a shell would report it.
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = read_file(out);
  run.err = read_file(err);
  return run;
}

}  // namespace tftest
