// The runtime's fatal exit from its Game Start thread while the main thread
// is still building the window's renderer, on a real X display. With a valid
// ROM the program stops at the first routine of a subsystem not translated
// yet; every run must end there with the lookup message and status 1, never
// with the heap corrupted at exit (4 or 134) or a hung crash report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
  for (int run = 1; run <= 20; run++) {
    tftest::TempFolder data;
    tftest::ProgramRun r = tftest::run_program({"--rom", rom.string(), "--data", data.path().string()},
                                               {{"DISPLAY", display}, {"SDL_VIDEODRIVER", "x11"}});
    ASSERT_EQ(r.status, 1) << "run " << run << "\n" << r.err;
    EXPECT_THAT(r.err, ContainsRegex("\nFailed to find function at 0x[0-9A-F]{8}\n")) << "run " << run;
    EXPECT_THAT(r.err, Not(HasSubstr("Sanitizer"))) << "run " << run << "\n" << r.err;
    EXPECT_THAT(r.err, EndsWith("\n[tf] process exiting through exit()\n")) << "run " << run << "\n" << r.err;
  }
}

}  // namespace
