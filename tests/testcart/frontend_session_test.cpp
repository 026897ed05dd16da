// The menus of a one-player game's play from outside, as a player sees them:
// the program on the test cartridge, driven by a pad script, the screen
// compared with the small golden pictures in tests/testcart/golden/frontend
// and the game's own words read through the watch tool. START in play opens
// the pause menu and CONTINUE closes it; a player struck down by the
// creature loses a life and the level starts again around it; the last
// life lost shows the game-over menu, and its continue plays on with new
// lives. Runs on its own Xvfb (tests/support/with_xvfb.sh).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/testcart/support/route_plan.h"
#include "tests/testcart/support/scripted_session.h"
#include "tools/testcart/level.h"

namespace {

using namespace std::chrono_literals;
using cartest::Checkpoint;
using cartest::Session;
namespace lv = testcart::level;

// The game mode, the pause word, the first player in play and, of that
// player (the game's heap places it the same way on every run of this
// cartridge), its hit points with its lives and its continues; the cheats
// unlocked.
constexpr const char* kMode = "800CF830";
constexpr const char* kPaused = "800CF850";
constexpr const char* kPlayHead = "800CE358";
constexpr const char* kHitPointsLives = "806FE4C4";  // + 0xA74: hit points (high half), lives
constexpr const char* kContinues = "806FE4D0";       // + 0xA80: continues left (high half)
constexpr const char* kUnlocked = "800CF714";        // the game options' unlocked cheats
const std::string kWatch =
    std::string(kMode) + "," + kPaused + "," + kPlayHead + "," + kHitPointsLives + "," + kContinues + "," + kUnlocked;

// From the title into play: the main menu's START GAME, the one player
// menu's START; play has begun by frame 300.
const std::string kToPlay =
    "// title, main menu, one player, start\n"
    "!120:\n!130:START\n!136:\n!170:\n!200:A\n!206:\n!240:A\n!246:\n";
constexpr int kInPlay = 300;
// Frames of the boot's wait and of the title mode, before the title menu.
constexpr int kWaitFrame = 20, kInfoFrame = 45;

std::string step(int frame, const std::string& buttons = "") {
  return "!" + std::to_string(frame) + ":" + buttons + "\n";
}
// A press of 6 frames.
std::string press(int frame, const std::string& buttons) { return step(frame, buttons) + step(frame + 6); }

class FrontendSessionTest : public cartest::ScriptedSessionTest {
 protected:
  std::unique_ptr<Session> run_script(const std::string& script) { return start(in_frame_order(script), "", kWatch); }
  void finish(Session& s) {
    EXPECT_GT(cartest::close_windows(), 0) << "the game's window";
    EXPECT_EQ(wait_exit(s), 0);
    expect_clean(s);
  }
};

TEST_F(FrontendSessionTest, StartInPlayOpensThePauseMenuAndContinueClosesIt) {
  // START opens the menu on CONTINUE; A closes it; START again, down twice
  // to QUIT (level select and cheats are hidden without their cheats), its
  // question, NO back to the pause menu, CONTINUE.
  const Checkpoint kPauseMenu{kInPlay + 40, "pause_menu"}, kPlayOn{kInPlay + 140, "pause_closed"},
      kOnQuit{kInPlay + 240, "pause_on_quit"}, kQuitQuestion{kInPlay + 290, "quit_question"};
  const std::string script = kToPlay + press(kInPlay, "START") + step(kPauseMenu.frame) + press(kInPlay + 60, "A") +
                             step(kPlayOn.frame) + press(kInPlay + 170, "START") + press(kInPlay + 200, "DD") +
                             press(kInPlay + 220, "DD") + step(kOnQuit.frame) + press(kInPlay + 250, "A") +
                             step(kQuitQuestion.frame) + press(kInPlay + 300, "A") + press(kInPlay + 340, "A") +
                             step(kInPlay + 400);
  std::unique_ptr<Session> s = run_script(script);
  for (const Checkpoint& c : {kPauseMenu, kPlayOn, kOnQuit, kQuitQuestion}) look(*s, c);
  ASSERT_TRUE(wait_frame(*s, kInPlay + 400));
  finish(*s);
  EXPECT_EQ(watched(*s, kPaused), (std::vector<uint32_t>{0, 1, 0, 1, 0})) << "paused twice, and played on";
  EXPECT_EQ(modes_passed(*s), (std::vector<uint32_t>{1, 2, 3, 8, 13})) << "play all along";
  print_log_on_failure(*s);
}

// The level's route as far as beyond the open door (level.h), where the
// creature that followed the player strikes it down; then the player
// stands until the level has started again around it.
constexpr size_t kBeyondTheDoor = 12;
constexpr int kStruckDown = 300;  // frames from the route's end to stand: the creature needs about 150

struct Life {
  int start;      // the route begins
  int route_end;  // the player stands beyond the door
};
Life life_at(int start) {
  int frame = start;
  for (size_t s = 0; s <= kBeyondTheDoor; s++) frame += lv::kRoute[s].frames;
  return {start, frame};
}
std::string route_script(const Life& l) {
  std::string out;
  int frame = l.start;
  for (size_t s = 0; s <= kBeyondTheDoor; s++) {
    out += step(frame, cartest::button_names(lv::kRoute[s].buttons));
    frame += lv::kRoute[s].frames;
  }
  return out + step(l.route_end);
}

TEST_F(FrontendSessionTest, LivesLostToTheCreatureEndInGameOverAndTheContinuePlaysOn) {
  // Three times along the route to the creature: after the first two the
  // player is back at the start with a life less, after the third the
  // game-over menu shows and, after its delay, the continue menu; YES.
  std::vector<Life> lives;
  for (int start = kInPlay; lives.size() < 3; start = lives.back().route_end + kStruckDown)
    lives.push_back(life_at(start));
  const int over = lives[2].route_end;
  const Checkpoint kRespawned{lives[1].start - 20, "respawned"}, kGameOver{over + 200, "game_over"},
      kContinue{over + 400, "continue_menu"}, kContinued{over + 580, "continued"};
  std::string script = kToPlay;
  for (const Life& l : lives) script += route_script(l);
  script += step(kRespawned.frame) + step(kGameOver.frame) + step(kContinue.frame) + press(over + 430, "A") +
            step(kContinued.frame);
  std::unique_ptr<Session> s = run_script(script);
  for (const Checkpoint& c : {kRespawned, kGameOver, kContinue, kContinued}) look(*s, c);
  finish(*s);
  // Lives (the low half) 3, 2, 1, then 0 out of play, 3 again after the continue.
  std::vector<uint32_t> lives_seen;
  for (uint32_t w : watched(*s, kHitPointsLives))
    if (lives_seen.empty() || lives_seen.back() != (w & 0xFFFF)) lives_seen.push_back(w & 0xFFFF);
  EXPECT_EQ(lives_seen, (std::vector<uint32_t>{0, 3, 2, 1, 0, 3}));
  std::vector<uint32_t> continues;
  for (uint32_t w : watched(*s, kContinues)) continues.push_back(w >> 16);
  EXPECT_EQ(continues, (std::vector<uint32_t>{0, 5, 4})) << "one continue spent";
  EXPECT_EQ(watched(*s, kPaused), (std::vector<uint32_t>{0, 1, 0})) << "the game over froze play until the continue";
  EXPECT_EQ(modes_passed(*s), (std::vector<uint32_t>{1, 2, 3, 8, 13})) << "play, and play again";
  print_log_on_failure(*s);
}

// The extras from the title: the main menu's OPTIONS, their EXTRAS, the
// code entry's picker typing ACE (the story's cheat), its notice, back to
// the extras where STORY now shows, and the story's text pages to their
// end, back at the title.
TEST_F(FrontendSessionTest, ACodeInTheExtrasUnlocksTheStoryWhosePagesEndAtTheTitle) {
  std::string script = "// title, main menu, options\n!120:\n!130:START\n!136:\n" + press(170, "DD") +
                       press(180, "DD") + press(200, "A") + press(240, "DU") + press(250, "DU") + press(270, "A");
  const Checkpoint kExtras{300, "extras"};
  script += step(kExtras.frame) + press(310, "A");  // ENTER CODE
  // The picker from A: A; two right, C; two right, E; five left round to the end mark.
  int f = 350;
  const Checkpoint kPicker{f - 5, "code_entry"};
  auto presses = [&](const std::string& b, int n) {
    for (int i = 0; i < n; i++, f += 12) script += press(f, b);
  };
  presses("A", 1);
  presses("DR", 2);
  presses("A", 1);
  const Checkpoint kTyping{f, "code_entry_typing"};
  script += step(kTyping.frame);
  f += 10;
  presses("DR", 2);
  presses("A", 1);
  presses("DL", 5);
  presses("A", 1);
  const Checkpoint kNotice{f + 30, "cheat_notice"};
  script += step(kNotice.frame) + press(f + 40, "A") + press(f + 80, "B");  // OK, then B out of the entry
  f += 120;
  const Checkpoint kStoryShown{f, "extras_with_story"};
  script += step(kStoryShown.frame) + press(f + 10, "DD") + press(f + 22, "DD") + press(f + 40, "A");
  f += 40;
  // The pages: the first shows from about 30 frames after the mode's switch
  // for 75 frames, then an empty page, then the last for 75 frames.
  const Checkpoint kFirstPage{f + 70, "story_first_page"}, kLastPage{f + 175, "story_the_end"};
  script += step(kFirstPage.frame) + step(kLastPage.frame) + step(f + 480);
  std::unique_ptr<Session> s = run_script(script);
  for (const Checkpoint& c : {kExtras, kPicker, kTyping, kNotice, kStoryShown, kFirstPage, kLastPage}) look(*s, c);
  ASSERT_TRUE(wait_frame(*s, f + 480));
  finish(*s);
  EXPECT_EQ(modes_passed(*s), (std::vector<uint32_t>{1, 2, 3, 8, 15, 10})) << "the story, then the title again";
  const std::vector<uint32_t> unlocked = watched(*s, kUnlocked);
  ASSERT_FALSE(unlocked.empty());
  EXPECT_EQ(unlocked.back(), 0x100u) << "the story's cheat";
  print_log_on_failure(*s);
}

// The screens before the title menu: the boot's wait shows the ten-line
// screen, the title mode the information screen with its two pictures.
TEST_F(FrontendSessionTest, TheBootShowsTheTenLineAndTheInformationScreensBeforeTheTitleMenu) {
  const Checkpoint kWait{kWaitFrame, "boot_wait_ten_lines"}, kInfo{kInfoFrame, "title_information"};
  std::unique_ptr<Session> s = run_script(step(kWait.frame) + step(kInfo.frame) + step(kInfoFrame + 60));
  for (const Checkpoint& c : {kWait, kInfo}) look(*s, c);
  ASSERT_TRUE(wait_frame(*s, kInfoFrame + 60));
  finish(*s);
  EXPECT_EQ(modes_passed(*s), (std::vector<uint32_t>{1, 2, 3, 8})) << "boot check, wait, title, main-menu mode";
}

}  // namespace
