// A fatal end on a game thread while the main thread is still building the
// window's renderer, on a real X display. The synthetic ROM's data is a seeded
// pattern, so the boot ends either at the first routine not translated yet or
// where the save menu's callbacks are bound to that data (the runtime's fatal
// exit: the lookup or the binding message and status 1) or, once the
// boot runs further on that data, at a guest fault the crash reporter reports
// (status 128 + SIGSEGV). Which one depends on how much of the game is
// translated; every run must end the same way as the first, never with the
// heap corrupted at exit (4 or 134), a sanitizer report or a hung crash report.
// The error box of each fatal end waits for the player where the display has
// the fonts to draw it; the test then ends it, as a player closing it would.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/startup/program_run.h"
#include "src/shared/fatal.h"
#include "tests/support/temp_folder.h"
#include "tools/rommaker/rom.h"

namespace {

using testing::ContainsRegex;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

// Ends every error box that a program started by this test shows, until it
// goes out of scope: the program then goes on as when a player closes it.
class BoxCloser {
 public:
  BoxCloser()
      : m_thread([this] {
          while (!m_stop.load()) {
            close_boxes();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
          }
        }) {}
  ~BoxCloser() {
    m_stop.store(true);
    m_thread.join();
  }

 private:
  // The box runs in a process of its own: the program with --error-box.
  static void close_boxes() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
      const std::string name = e.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream cmdline(e.path() / "cmdline");
      std::string program, option;
      std::getline(cmdline, program, '\0');
      std::getline(cmdline, option, '\0');
      const pid_t pid = static_cast<pid_t>(std::stol(name));
      if (option == tf::kErrorBoxOption && started_here(pid)) kill(pid, SIGTERM);
    }
  }
  static bool started_here(pid_t pid) {
    for (int depth = 0; depth < 8 && pid > 1; depth++) {
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
      const size_t close = text.rfind(')');
      if (close == std::string::npos) return false;
      pid_t parent = 0;
      char state = 0;
      if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) != 2) return false;
      if (parent == getpid()) return true;
      pid = parent;
    }
    return false;
  }

  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

TEST(FatalExitOnADisplay, TwentyRunsInARowEndWithTheLookupMessageAndStatus1) {
  const char* display = std::getenv("DISPLAY");
  ASSERT_NE(display, nullptr) << "run under tests/support/with_xvfb.sh";
  tftest::TempFolder dir;
  std::filesystem::path rom = dir / "rom.z64";
  ASSERT_TRUE(rommaker::write_file(rom, rommaker::make_rom({})));
  int first_status = -1;
  const BoxCloser closer;
  for (int run = 1; run <= 20; run++) {
    tftest::TempFolder data;
    tftest::ProgramRun r = tftest::run_program({"--rom", rom.string(), "--data", data.path().string()},
                                               {{"DISPLAY", display}, {"SDL_VIDEODRIVER", "x11"}});
    if (run == 1) first_status = r.status;
    ASSERT_EQ(r.status, first_status) << "run " << run << "\n" << r.err;
    EXPECT_THAT(r.err, Not(HasSubstr("Sanitizer"))) << "run " << run << "\n" << r.err;
    if (r.status == 1) {
      EXPECT_THAT(r.err, ContainsRegex("\n(Failed to find function at 0x[0-9A-F]{8}|The save menu's [a-z]+ callback at "
                                       "0x[0-9A-F]{8} cannot be registered; the game data does not match\\.)\n"))
          << "run " << run;
      EXPECT_THAT(r.err, EndsWith("\n[tf] process exiting through exit()\n")) << "run " << run << "\n" << r.err;
    } else {
      ASSERT_EQ(r.status, 128 + SIGSEGV) << "run " << run << "\n" << r.err;
      EXPECT_THAT(r.err, HasSubstr("\n[crash] code SIGSEGV at ")) << "run " << run;
      EXPECT_THAT(r.err, ContainsRegex("\n\\[crash\\] rdram offset 0x[0-9A-F]+\n")) << "run " << run << "\n" << r.err;
    }
  }
}

}  // namespace
