/*
 * Runs the program as a child process and turns its output into lines that tests can wait on, then
 * offers the picture helpers. The constructor joins the child's stdout and stderr into one pipe,
 * and a reader thread splits what arrives into m_lines. The waiting calls sleep on m_cv and scan
 * those lines under m_mutex, while wait_exit collects the child's status separately. Pictures are
 * captured, shrunk and compared as plain RGB bytes.
 */
#include "tests/testcart/support/session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>

#include "tests/support/png_writer.h"
#include "tests/support/x_capture.h"

namespace cartest {

Session::Session(const std::vector<std::string>& args, const std::vector<tftest::EnvChange>& env) {
  std::vector<tftest::EnvChange> changes = env;
  if (const char* d = std::getenv("DISPLAY")) changes.insert(changes.begin(), {"DISPLAY", std::string(d)});
  changes.insert(changes.begin(), {"SDL_VIDEODRIVER", std::nullopt});
  // The pointer arrays built here and for argv point into these strings, so both string vectors
  // must stay alive and unchanged until posix_spawn returns.
  std::vector<std::string> env_texts = tftest::child_environment(changes);
  std::vector<char*> envp;
  for (std::string& t : env_texts) envp.push_back(t.data());
  envp.push_back(nullptr);
  std::string path = tftest::built_program().string();
  std::vector<std::string> argv_texts{path};
  argv_texts.insert(argv_texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_texts) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2];
  // Close-on-exec keeps both pipe ends out of the child, apart from the copies made as its
  // descriptors 1 and 2.
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  if (posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end, or read_log would never see the end of the pipe. After
  // a failed spawn this makes the log close at once.
  close(fds[1]);
  m_reader = std::thread(&Session::read_log, this, fds[0]);
}

Session::~Session() {
  // A zero timeout still takes the status of a program that has already ended; otherwise it kills
  // it. This comes before the join because the reader runs until the pipe's write end is closed.
  if (m_pid > 0 && !m_status) wait_exit(std::chrono::seconds(0));
  if (m_reader.joinable()) m_reader.join();
}

void Session::read_log(int fd) {
  std::string partial;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    partial.append(buf, static_cast<size_t>(n));
    // A read can end in mid-line: "ab\ncd" stores "ab" and keeps "cd" for the next read to
    // complete.
    for (size_t nl; (nl = partial.find('\n')) != std::string::npos;) {
      std::lock_guard lock(m_mutex);
      m_lines.push_back(partial.substr(0, nl));
      partial.erase(0, nl + 1);
      m_cv.notify_all();
    }
  }
  close(fd);
  std::lock_guard lock(m_mutex);
  // The last line may lack its newline. It is stored before m_closed is set, under the same lock,
  // so a waiter that sees the log closed has every line.
  if (!partial.empty()) m_lines.push_back(partial);
  m_closed = true;
  m_cv.notify_all();
}

std::optional<std::string> Session::wait_for(const std::string& text, std::chrono::seconds timeout) {
  const std::optional<size_t> i =
      wait_for_line([&](const std::string& l) { return l.find(text) != std::string::npos; }, timeout);
  if (!i) return std::nullopt;
  // Lines are only ever appended, so the index still holds after the lock was released in between.
  std::lock_guard lock(m_mutex);
  return m_lines[*i];
}

std::optional<size_t> Session::wait_for_line(const std::function<bool(const std::string&)>& match,
                                             std::chrono::seconds timeout) {
  return wait_until_line(match, timeout, false);
}

std::optional<size_t> Session::wait_for_line_while_it_prints(const std::function<bool(const std::string&)>& match,
                                                             std::chrono::seconds idle) {
  return wait_until_line(match, idle, true);
}

// Calls match with m_mutex held, so match must not call back into this session's log methods. Each
// line is tested once, as seen carries over between wake-ups.
std::optional<size_t> Session::wait_until_line(const std::function<bool(const std::string&)>& match,
                                               std::chrono::seconds timeout, bool restart_on_line) {
  std::unique_lock lock(m_mutex);
  size_t seen = 0;
  auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Only unseen lines move the deadline; a spurious wake-up does not extend it.
    if (restart_on_line && seen < m_lines.size()) until = std::chrono::steady_clock::now() + timeout;
    for (; seen < m_lines.size(); seen++)
      if (match(m_lines[seen])) return seen;
    if (m_closed || m_cv.wait_until(lock, until) == std::cv_status::timeout) {
      // A line may arrive just as the wait times out, so the lines are scanned once more before
      // giving up.
      for (; seen < m_lines.size(); seen++)
        if (match(m_lines[seen])) return seen;
      return std::nullopt;
    }
  }
}

std::vector<std::string> Session::lines() const {
  std::lock_guard lock(m_mutex);
  return m_lines;
}

int Session::wait_exit(std::chrono::seconds timeout) {
  // A child can be reaped only once, so the first result is kept for later calls.
  if (m_status) return *m_status;
  if (m_pid <= 0) return -1;
  const auto until = std::chrono::steady_clock::now() + timeout;
  int wstatus = 0;
  for (;;) {
    const pid_t r = waitpid(m_pid, &wstatus, WNOHANG);
    if (r == m_pid) break;
    if (r < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() >= until) {
      kill(m_pid, SIGKILL);
      // SIGKILL cannot be ignored, so this blocking wait ends, and it leaves no zombie.
      while (waitpid(m_pid, &wstatus, 0) < 0 && errno == EINTR) {
      }
      m_status = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Death by a signal gives 128 plus its number, as in a shell: signal 11 gives 139.
  m_status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return *m_status;
}

Picture capture() {
  Picture p;
  if (!tftest::capture_screen(p.w, p.h, p.rgb)) return {};
  return p;
}

// Rows and columns beyond a whole block are dropped: a width of 642 at factor 4 gives 160, leaving
// out the last two columns.
Picture shrink(const Picture& p, int factor) {
  Picture out;
  out.w = p.w / factor, out.h = p.h / factor;
  out.rgb.resize(static_cast<size_t>(out.w) * out.h * 3);
  for (int y = 0; y < out.h; y++)
    for (int x = 0; x < out.w; x++)
      for (int c = 0; c < 3; c++) {
        int sum = 0;
        for (int dy = 0; dy < factor; dy++)
          for (int dx = 0; dx < factor; dx++)
            sum += p.rgb[(static_cast<size_t>(y * factor + dy) * p.w + static_cast<size_t>(x * factor + dx)) * 3 + c];
        out.rgb[(static_cast<size_t>(y) * out.w + x) * 3 + c] = static_cast<uint8_t>(sum / (factor * factor));
      }
  return out;
}

bool save(const Picture& p, const std::filesystem::path& file) {
  return tftest::write_png(file.string(), static_cast<uint32_t>(p.w), static_cast<uint32_t>(p.h), p.rgb);
}

std::optional<Picture> load(const std::filesystem::path& file) {
  Picture p;
  uint32_t w = 0, h = 0;
  if (!tftest::read_png(file.string(), w, h, p.rgb)) return std::nullopt;
  p.w = static_cast<int>(w), p.h = static_cast<int>(h);
  return p;
}

Difference compare(const Picture& a, const Picture& b) {
  Difference d;
  // Pictures that cannot be compared, including the empty one from a failed capture, count as the
  // greatest difference. This also keeps the divisions below from dividing by zero.
  if (a.w != b.w || a.h != b.h || a.rgb.size() != b.rgb.size() || a.rgb.empty()) return {255, 1};
  size_t far = 0;
  double sum = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3) {
    int worst = 0;
    for (size_t c = 0; c < 3; c++) {
      const int e = std::abs(int{a.rgb[i + c]} - int{b.rgb[i + c]});
      sum += e;
      worst = std::max(worst, e);
    }
    // One channel is enough, and 64 itself does not count. For two pixels where one differs by
    // (70, 0, 0), the mean is 70 / 6, about 11.7, and the far share 0.5.
    far += worst > 64;
  }
  d.mean = sum / static_cast<double>(a.rgb.size());
  d.far_share = static_cast<double>(far) / static_cast<double>(a.rgb.size() / 3);
  return d;
}

}  // namespace cartest
