// Offers: the program run from outside on the test cartridge, as a player's
// session: tumbleford-testcart in a child process on the X display of the
// test (tests/support/with_xvfb.sh), its log read line by line while it
// runs, the screen captured at the moments the log names, its exit status.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/startup/program_run.h"
#include "tests/support/x_capture.h"

namespace cartest {

// A picture: width x height RGB bytes, rows from the top.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
};

class Session {
 public:
  // The program with these arguments and environment changes (on top of
  // run_program's child environment, the display of this process kept).
  Session(const std::vector<std::string>& args, const std::vector<tftest::EnvChange>& env);
  ~Session();  // ends a program still running (it fails the test that lets it)
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The first log line from the start on that contains text; none when the
  // program ends or the time runs out first.
  std::optional<std::string> wait_for(const std::string& text, std::chrono::seconds timeout);
  // The index of the first log line from the start on that matches; none
  // when the program ends or the time runs out first.
  std::optional<size_t> wait_for_line(const std::function<bool(const std::string&)>& match,
                                      std::chrono::seconds timeout);
  // The same, but the time runs out only when the program prints nothing
  // for `idle`: a slow machine makes a slow game, not a failure.
  std::optional<size_t> wait_for_line_while_it_prints(const std::function<bool(const std::string&)>& match,
                                                      std::chrono::seconds idle);
  // The log so far.
  std::vector<std::string> lines() const;
  // The exit status, waiting up to timeout; -1 when it had to be killed.
  int wait_exit(std::chrono::seconds timeout);

 private:
  void read_log(int fd);
  std::optional<size_t> wait_until_line(const std::function<bool(const std::string&)>& match,
                                        std::chrono::seconds timeout, bool restart_on_line);

  pid_t m_pid = -1;
  std::thread m_reader;
  mutable std::mutex m_mutex;  // guards the lines and m_closed (the reader thread appends)
  std::condition_variable m_cv;
  std::vector<std::string> m_lines;
  bool m_closed = false;
  std::optional<int> m_status;
};

// The screen of the display now.
Picture capture();
using tftest::close_windows;
// Each 4 x 4 block averaged: the golden pictures' size.
Picture shrink(const Picture& p, int factor = 4);
bool save(const Picture& p, const std::filesystem::path& file);
std::optional<Picture> load(const std::filesystem::path& file);

// How far two pictures of one size differ: the mean absolute difference of
// the channels, and the share of pixels one of whose channels is off by more
// than 64.
struct Difference {
  double mean = 0, far_share = 0;
};
Difference compare(const Picture& a, const Picture& b);

}  // namespace cartest
