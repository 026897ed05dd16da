/*
 * Gathers what the host asks of its own process and of others: paths, time, standard streams,
 * environment, child programs and ways to end. The two ending functions both write the coverage
 * data first, because neither _exit nor quick_exit runs the normal exit handlers.
 */
#include "src/host/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "src/host/coverage.h"

extern char** environ;

namespace host {

std::filesystem::path program_path() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : p;
}

int process_id() { return static_cast<int>(getpid()); }

bool process_has_ended(long long pid) {
  // For kill, zero and negative numbers mean process groups, and larger values would not fit
  // pid_t.
  if (pid <= 0 || pid > 0x7FFFFFFF) return false;
  // Signal 0 only tests for existence. A refusal such as EPERM still means that the process is
  // there, so only ESRCH counts as ended.
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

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
  // 12 s and 345678901 ns give 12000 + 345 = 12345.
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

bool stderr_is_usable() { return fcntl(STDERR_FILENO, F_GETFD) != -1; }

int send_standard_streams_to(const std::filesystem::path& file) {
  // The file is opened before either stream is touched, so that a log that
  // cannot be opened leaves both streams where they were.
  int fd;
  do fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  // Text still buffered belongs to the old destinations, so it must leave before the descriptors
  // are switched.
  fflush(stdout);
  fflush(stderr);
  // A closed standard error may have given the file its very number.
  int e = fd == STDERR_FILENO || dup2(fd, STDERR_FILENO) >= 0 ? 0 : errno;
  if (e == 0 && fd != STDOUT_FILENO) dup2(fd, STDOUT_FILENO);
  if (fd != STDOUT_FILENO && fd != STDERR_FILENO) close(fd);
  if (e != 0) return e;
  // Without buffers, output reaches the file even when the process ends abruptly.
  setvbuf(stderr, nullptr, _IONBF, 0);
  setvbuf(stdout, nullptr, _IONBF, 0);
  return 0;
}

int set_environment(const char* name, const char* value) {
  // An empty value removes the variable instead of setting it empty.
  int r = value[0] == '\0' ? unsetenv(name) : setenv(name, value, 1);
  return r == 0 ? 0 : errno;
}

int run_and_wait(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  std::string path = program.string();
  std::vector<char*> argv{path.data()};
  // argv needs writable strings. The copies are complete before pointers to them are taken, so no
  // reallocation can leave those dangling.
  std::vector<std::string> copies(arguments);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // A child ended by a signal has no exit code and gives -1, like a failed start.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// With the signal ignored, a write beyond the limit fails with EFBIG instead of killing the
// process.
void ignore_file_size_limit_signal() { signal(SIGXFSZ, SIG_IGN); }

void end_process_now(int status) {
  write_coverage_data();
  _exit(status);
}

void exit_process(int status) {
  static std::atomic<bool> ending{false};
  // Only the first caller goes on to end the process; later ones sleep here and never return to
  // their code.
  if (ending.exchange(true))
    for (;;) pause();
  fflush(stdout);
  fflush(stderr);
  write_coverage_data();
  // Static destructors do not run, so threads still at work keep their global objects.
  std::quick_exit(status);
}

}  // namespace host
