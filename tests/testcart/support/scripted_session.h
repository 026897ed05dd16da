// Offers: the fixture of the scripted sessions, the program run from outside
// on the test cartridge (session.h) with a pad script counted in frames of
// the game's time, a menu script, the watch tool's words, and the screen
// compared at the script's checkpoints with the small golden pictures of the
// test's folder (its target's TF_GOLDEN_DIR).
//
// TF_GOLDEN_WRITE=<folder> writes the captures there (full size and small)
// instead of comparing, to make or renew the golden pictures.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/testcart/support/route_plan.h"
#include "tests/testcart/support/session.h"

namespace cartest {

class ScriptedSessionTest : public ::testing::Test {
 protected:
  // The program on the cartridge with a data folder of the test's, driven by
  // the pad script, whose "!N:" steps count frames of the game's time (a
  // frame step of 1, two retraces). They run counted in controller reads,
  // which the game makes at every retrace: the game's time goes by retraces
  // too, so a machine too slow for 30 frames a second (whose frames then
  // take longer steps) still sees each press at the same moment of the game.
  // more_env: further environment changes (TF_PORTS for more controllers).
  std::unique_ptr<Session> start(const std::string& frames_script, const std::string& menu_script,
                                 const std::string& watch, const std::vector<std::string>& more_args = {},
                                 const std::vector<tftest::EnvChange>& more_env = {});
  // Waits for the checkpoint's frame and checks the screen then. On a busy
  // machine the window can show a frame or two behind the log, so the
  // screen is looked at a few times over the checkpoint's stand and the
  // closest capture counts.
  void look(Session& s, const Checkpoint& c);

  static constexpr int kReadsPerFrame = 2;
  // "!N:" steps (game frames) as "#2N:" steps (controller reads).
  static std::string in_reads(const std::string& script);
  // The script's "!N:" steps sorted by their frame (a step holds until the
  // next one in the script's order, so steps must follow one another in
  // time); comments and other lines first, steps of one frame kept in order.
  static std::string in_frame_order(const std::string& script);
  // The index of the pad script's line for the step that begins at a frame
  // (the first at or after its read: the log names every step's first read).
  static std::optional<size_t> wait_frame(Session& s, int frame);
  // The program's exit status. A slow game is only slow: the wait runs out
  // only when the program prints nothing for a long while.
  static int wait_exit(Session& s);
  // The values the watch tool printed for a word, in order; only those
  // before a line, when one is given.
  static std::vector<uint32_t> watched(const Session& s, const std::string& addr,
                                       size_t before = std::numeric_limits<size_t>::max());
  // The game modes the watch tool saw, without the switching mode between them.
  static std::vector<uint32_t> modes_passed(const Session& s);
  // The program's own words of a run that failed, for the reader of the test's log.
  static void print_log_on_failure(const Session& s);
  // No missing routine, fatal error or crash report in the log.
  static void expect_clean(const Session& s);

  tftest::TempFolder folder;

 private:
  static constexpr std::chrono::seconds kIdle{300};
  static constexpr int kLooks = 4;
  static constexpr std::chrono::milliseconds kLookGap{150};
};

}  // namespace cartest
