// Runs the real program in a child process and collects what it leaves.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tftest {

struct ProgramRun {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

using EnvChange = std::pair<std::string, std::optional<std::string>>;  // nullopt: removed

// The child starts from this process's environment without a display, the
// launcher's and the port's variables, with SDL's dummy audio and video
// drivers; then env is applied. program defaults to the built tumbleford.
ProgramRun run_program(const std::vector<std::string>& args, const std::vector<EnvChange>& env = {},
                       const std::filesystem::path& program = {});

std::filesystem::path built_program();

// The environment run_program gives its child, as "name=value" texts.
std::vector<std::string> child_environment(const std::vector<EnvChange>& env);

}  // namespace tftest
