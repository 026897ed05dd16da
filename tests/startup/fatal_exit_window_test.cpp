// A fatal end on a game thread while the main thread is still building the
// window's renderer, on a real X display. The synthetic ROM's data is a seeded
// pattern, so the boot ends either at the first routine not translated yet or
// where the save menu's callbacks are bound to that data (the runtime's fatal
// exit: the lookup or the binding message and status 1) or, once the
// boot runs further on that data, at a guest fault the crash reporter reports
// (status 128 + SIGSEGV). Which one depends on how much of the game is
// translated; every run must end the same way as the first, never with the
// heap corrupted at exit (4 or 134), a sanitizer report or a hung crash report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "tests/startup/program_run.h"
#include "tests/support/temp_folder.h"
#include "tools/rommaker/rom.h"

namespace {

using testing::ContainsRegex;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

TEST(FatalExitOnADisplay, TwentyRunsInARowEndWithTheLookupMessageAndStatus1) {
  const char* display = std::getenv("DISPLAY");
  ASSERT_NE(display, nullptr) << "run under tests/support/with_xvfb.sh";
  tftest::TempFolder dir;
  std::filesystem::path rom = dir / "rom.z64";
  ASSERT_TRUE(rommaker::write_file(rom, rommaker::make_rom({})));
  int first_status = -1;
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
