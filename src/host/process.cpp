#include "src/host/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

namespace host {

std::filesystem::path program_path() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : p;
}

int process_id() { return static_cast<int>(getpid()); }

std::filesystem::path current_folder() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::current_path(ec);
  return ec ? std::filesystem::path() : p;
}

std::filesystem::path temp_folder() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path() : p;
}

uint64_t tick_count_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

bool stderr_is_usable() { return fcntl(STDERR_FILENO, F_GETFD) != -1; }

bool send_standard_streams_to(const std::filesystem::path& file) {
  if (!freopen(file.c_str(), "w", stderr)) return false;
  setvbuf(stderr, nullptr, _IONBF, 0);
  if (freopen("/dev/null", "w", stdout)) {
    dup2(fileno(stderr), fileno(stdout));
    setvbuf(stdout, nullptr, _IONBF, 0);
  }
  return true;
}

int set_environment(const char* name, const char* value) {
  int r = value[0] == '\0' ? unsetenv(name) : setenv(name, value, 1);
  return r == 0 ? 0 : errno;
}

void end_process_now(int status) { _exit(status); }

}  // namespace host
