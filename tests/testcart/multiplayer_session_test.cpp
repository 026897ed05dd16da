// A 2-player match played from outside, as players would: the program on
// the cartridge with two controllers (TF_PORTS=2; the pad script drives the
// first, the second stays idle, as the pad script reaches only the first
// controller), through the main menu's multi-player line and the set-up to
// a split-screen match in the arena, played until its time limit ends it,
// then the results and back to the set-up. The screen is compared with the
// golden pictures in tests/testcart/golden/multiplayer at fixed moments of
// the script; the watch tool reports the game's own words.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/testcart/support/scripted_session.h"

namespace {

using namespace std::chrono_literals;
using cartest::Checkpoint;
using cartest::Session;

// The game mode; GameOptions +0x18..+0x1B (the multi-player flag, the split
// screen's player count, its orientation, the time limit choice); the
// players in play; the end reason; the results' ranked count.
constexpr const char* kMode = "800CF830";
constexpr const char* kOptions18 = "800CF728";
constexpr const char* kInPlay = "800CE368";
constexpr const char* kEndReason = "800CF86C";
constexpr const char* kRanked = "801066A0";
const std::string kWatch = std::string(kMode) + "," + kOptions18 + "," + kInPlay + "," + kEndReason + "," + kRanked;

// title, main menu, down to MULTI-PLAYER, the set-up: the time limit from 5
// down to 1 (ten seconds), START, GO; then nothing until the results are
// over and the set-up is back. Each press is held for 8 frames and the
// presses lie 16 frames apart, so that a busy machine's longer frames still
// see each one.
const char* const kScript =
    "// title, main menu, multi-player\n"
    "!120:\n!130:START\n!138:\n"
    "!190:DD\n!198:\n!206:DD\n!214:\n!222:DD\n!230:\n!240:A\n!248:\n"
    "// the set-up: down to TIME, four times left, down to START\n"
    "!290:\n!300:DD\n!308:\n!316:DD\n!324:\n"
    "!332:DL\n!340:\n!348:DL\n!356:\n!364:DL\n!372:\n!380:DL\n!388:\n"
    "!396:DD\n!404:\n!412:DD\n!420:\n!428:DD\n!436:\n!446:A\n!454:\n"
    "// GO, the match\n"
    "!490:\n!500:A\n!508:\n!640:\n!990:\n!1200:\n"
    "// nothing pressed until the quit, in steps the log names as they come\n"
    "!1350:\n!1500:\n!1650:\n!1800:\n!1950:\n!2100:\n!2250:\n!2400:\n!2550:\n!2700:\n!2850:\n";
const Checkpoint kSetUp{290, "multiplayer/set_up"}, kReady{490, "multiplayer/ready"},
    kResults{990, "multiplayer/results"}, kBack{1200, "multiplayer/back_to_set_up"};
// In the match: the screen split above and below, each half a View with
// its own HUD. Where each player stands is a random pick of the arena's
// start points, so the halves' pictures differ from run to run: what is
// checked is each half's health gauge (level.h), at its own View's bottom.
constexpr int kSplitFrame = 640;

// Pixels of the health gauge's green in a rectangle of the screen.
int gauge_pixels(const cartest::Picture& p, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1 && y < p.h; y++)
    for (int x = x0; x < x1 && x < p.w; x++) {
      const uint8_t* c = &p.rgb[3 * (static_cast<size_t>(y) * p.w + x)];
      if (c[1] > 200 && c[0] < 90 && c[2] < 90) n++;
    }
  return n;
}
// Quit through the settings menu once the script is done (the game's time,
// as the test program's menu script counts it).
const char* const kQuitLater = "90000:toggle;90600:up;91200:ok";

class MultiplayerSession : public cartest::ScriptedSessionTest {};

TEST_F(MultiplayerSession, TwoPlayersPlayAMatchToItsResultsAndBackToTheSetUp) {
  std::unique_ptr<Session> s = start(kScript, kQuitLater, kWatch, {}, {{"TF_PORTS", "2"}});
  for (const Checkpoint& c : {kSetUp, kReady}) look(*s, c);
  ASSERT_TRUE(wait_frame(*s, kSplitFrame));
  const cartest::Picture split = cartest::capture();
  ASSERT_EQ(split.h, 240);
  EXPECT_GT(gauge_pixels(split, 0, 100, 100, 120), 40) << "the upper View's health gauge";
  EXPECT_GT(gauge_pixels(split, 0, 220, 100, 240), 40) << "the lower View's health gauge";
  EXPECT_LT(gauge_pixels(split, 0, 130, 100, 200), 10) << "nothing of a gauge between them";
  for (const Checkpoint& c : {kResults, kBack}) look(*s, c);
  EXPECT_EQ(wait_exit(*s), 0);
  expect_clean(*s);
  // Boot check, wait, title, main menu; play (the match), its end (the
  // results), the main menu (the set-up again).
  EXPECT_EQ(modes_passed(*s), (std::vector<uint32_t>{1, 2, 3, 8, 13, 17, 10}));
  const std::vector<uint32_t> options = watched(*s, kOptions18);
  EXPECT_NE(std::find(options.begin(), options.end(), 0x01040001u), options.end())
      << "multi-player, four split-screen Views, a time limit of one choice";
  const std::vector<uint32_t> in_play = watched(*s, kInPlay);
  EXPECT_NE(std::find(in_play.begin(), in_play.end(), 2u), in_play.end()) << "two players in play";
  EXPECT_EQ(watched(*s, kEndReason), (std::vector<uint32_t>{0, 2})) << "the time limit ended the match";
  const std::vector<uint32_t> ranked = watched(*s, kRanked);
  ASSERT_FALSE(ranked.empty());
  EXPECT_EQ(ranked.back(), 2u);
  print_log_on_failure(*s);
}

}  // namespace
