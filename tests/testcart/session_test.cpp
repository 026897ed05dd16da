// The whole program run from outside on the test cartridge, as a player
// would: a pad script drives the game (the front end, the level's route, the
// save and load screens), a menu script quits through the settings menu or
// the player closes the window, the watch tool reports the game's own words,
// and the screen is captured at fixed moments of the script and compared
// with the golden pictures in tests/testcart/golden (80 x 60, each 4 x 4
// block of the 320 x 240 picture averaged). Runs on its own Xvfb
// (tests/support/with_xvfb.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "game/collision/mesh.h"
#include "game/frontend/pak_fs.h"
#include "game/frontend/savegame.h"
#include "tests/support/temp_folder.h"
#include "tests/testcart/support/pak_notes.h"
#include "tests/testcart/support/route_plan.h"
#include "tests/testcart/support/scripted_session.h"
#include "tools/testcart/level.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using cartest::Picture;
using cartest::Session;
namespace lv = testcart::level;

// Words the watch tool prints when they change: the game mode, the save screen.
constexpr const char* kWatch = "800CF830,800BDED0";
// In the level also the first player in play and, of that player (the game's
// heap places it the same way on every run of this cartridge), the floor
// triangle under its body, its hit points with its lives, and its bonus
// meter. The body's position changes on every frame of
// a walk, more often than the watch tool's 400 lines a run allow; the floor
// changes only where the walk crosses into another triangle, and tells where
// the player is to within one of the collision mesh's triangles.
constexpr uint32_t kPlayer = 0x806FDA50;
constexpr const char* kPlayHead = "800CE358";
constexpr const char* kFloor = "806FDA60";           // + 0x10: its CollisionTriangle
constexpr const char* kHitPointsLives = "806FE4C4";  // + 0xA74: hit points (high half), lives
constexpr const char* kBonus = "806FE4C8";           // + 0xA78: the bonus meter (high half)
const std::string kLevelWatch =
    std::string(kWatch) + "," + kPlayHead + "," + kFloor + "," + kHitPointsLives + "," + kBonus;

using cartest::Checkpoint;
using cartest::route_plan;
using cartest::RoutePlan;

class SessionTest : public cartest::ScriptedSessionTest {
 protected:
  std::unique_ptr<Session> start(const std::string& frames_script, const std::string& menu_script,
                                 const std::string& watch = kWatch) {
    return ScriptedSessionTest::start(frames_script, menu_script, watch);
  }
};

// The pad script of the front end: title, main menu, the load screen over
// the pak and back.
constexpr Checkpoint kTitle{120, "title"}, kMainMenu{170, "main_menu"}, kLoadScreen{300, "load_screen"},
    kBackToMain{420, "back_to_main"};
const char* const kFrontEndScript =
    "// title, main menu, load screen, leave\n"
    "!120:\n!130:START\n!136:\n!170:\n!180:DD\n!186:\n!200:A\n!206:\n!300:\n!310:DD\n!316:\n!330:A\n!336:\n!420:\n";
// Quit through the settings menu: open it, up from Resume to Quit game, select.
// The test program's menu script counts the game's time, which follows the
// game at any load: 30 s are well past the pad script's 420 frames.
const char* const kQuitLater = "30000:toggle;30600:up;31200:ok";

TEST_F(SessionTest, TitleMainMenuAndLoadScreenThenQuitThroughTheSettingsMenu) {
  std::unique_ptr<Session> s = start(kFrontEndScript, kQuitLater);
  for (const Checkpoint& c : {kTitle, kMainMenu, kLoadScreen, kBackToMain}) look(*s, c);
  EXPECT_EQ(wait_exit(*s), 0);
  expect_clean(*s);
  EXPECT_EQ(modes_passed(*s), (std::vector<uint32_t>{1, 2, 3, 8})) << "boot check, wait, title, main-menu mode";
  const std::vector<uint32_t> screen = watched(*s, "800BDED0");
  EXPECT_EQ(screen, (std::vector<uint32_t>{0, 1, 0})) << "the save screen ran once, and ended";
  EXPECT_TRUE(s->wait_for("[tf] menu script at 31200 ms: key 5", 0s));
}

// The collision triangles under a checkpoint's disc: where its floor may be.
std::set<uint32_t> triangles_near(const lv::Checkpoint& c) {
  std::set<uint32_t> out;
  for (float dx : {-c.tolerance, 0.0f, c.tolerance})
    for (float dz : {-c.tolerance, 0.0f, c.tolerance}) out.insert(lv::floor_triangle(c.x + dx, c.z + dz));
  return out;
}

class WholeSessionTest : public SessionTest {
 protected:
  // The route's play, checked at its checkpoints as the stands end: the
  // floor triangle under the player (placed by the start's, since the mesh's
  // triangles follow one another in guest memory), its health and bonus.
  void play_route(Session& s, const RoutePlan& plan) {
    ASSERT_EQ(plan.looks.size(), std::size(lv::kCheckpoints));
    for (size_t k = 0; k < plan.looks.size(); k++) {
      const lv::Checkpoint& c = lv::kCheckpoints[k];
      SCOPED_TRACE(c.what);
      look(s, plan.looks[k]);
      const std::optional<size_t> end = wait_frame(s, plan.step_start[c.after]);
      ASSERT_TRUE(end) << "the stand's end never came";
      // The floor in the middle of the stand (the exit's arrival moves the
      // player on before its stand ends).
      const std::optional<size_t> middle = wait_frame(s, plan.looks[k].frame);
      ASSERT_TRUE(middle);
      const std::vector<uint32_t> floors = watched(s, kFloor, *middle);
      ASSERT_GE(floors.size(), 2u) << "0 before play, then the start's";
      const uint32_t base = floors[1] - game::collision::CollisionTriangle::size *
                                            lv::floor_triangle(lv::kPlayerStart[0], lv::kPlayerStart[1]);
      const uint32_t triangle = (floors.back() - base) / game::collision::CollisionTriangle::size;
      EXPECT_TRUE(triangles_near(c).count(triangle))
          << "standing on triangle " << triangle << ", not near (" << c.x << ", " << c.z << ")";
      const std::vector<uint32_t> health = watched(s, kHitPointsLives, *end), bonus = watched(s, kBonus, *end);
      ASSERT_FALSE(health.empty());
      const int16_t hp = static_cast<int16_t>(health.back() >> 16);
      EXPECT_GE(hp, c.health_min);
      EXPECT_LE(hp, c.health_max);
      const int16_t meter = static_cast<int16_t>(bonus.empty() ? 0 : bonus.back() >> 16);
      EXPECT_GE(meter, c.bonus_min);
      EXPECT_LE(meter, c.bonus_max);
    }
  }
};

// The menus after the route: at each step the screen is compared, then A is
// pressed 20 frames later (for 6 frames); the last step is only looked at.
struct MenuStep {
  int frame;
  const char* name;
};
std::string presses(const std::vector<MenuStep>& steps) {
  std::string out;
  for (size_t i = 0; i + 1 < steps.size(); i++) {
    const int f = steps[i].frame;
    out += "!" + std::to_string(f) + ":\n!" + std::to_string(f + 20) + ":A\n!" + std::to_string(f + 26) + ":\n";
  }
  return out + "!" + std::to_string(steps.back().frame) + ":\n";
}

// The saved record as the save screen's buffer holds it: its tag, the
// player's hit points with its lives, and its bonus meter.
constexpr const char* kSavedTag = "80106090";
constexpr const char* kSavedHitPointsLives = "801061B0";  // + 0x120: the player's block from +0xA74
constexpr const char* kSavedBonus = "801061B4";
const std::string kSavedWatch = std::string(kSavedTag) + "," + kSavedHitPointsLives + "," + kSavedBonus;

// The whole session: from the title into the game, the level's route to its
// exit, the save screen's way to a note on the Controller Pak, the window
// closed; then the program again on the same data folder, the save loaded
// through the load screen and played on.
TEST_F(WholeSessionTest, PlaysTheLevelSavesToThePakAndLoadsTheSaveAgain) {
  const RoutePlan plan = route_plan();
  const int end = plan.step_start.back();
  uint32_t saved_health = 0, saved_bonus = 0;  // the words of the saved record
  // (The level results open while the route's last stand ends; the first
  // look waits for their box to settle.)
  const std::vector<MenuStep> save = {{end + 36, "level_complete"}, {end + 96, "save_question"},
                                      {end + 156, "pak_save_menu"}, {end + 216, "pak_notes_to_save"},
                                      {end + 276, "save_here"},     {end + 336, "game_saved"}};
  {
    SCOPED_TRACE("the first run");
    std::unique_ptr<Session> s = start(plan.script + presses(save), "", kLevelWatch + "," + kSavedWatch);
    play_route(*s, plan);
    for (const MenuStep& m : save) look(*s, {m.frame, m.name});
    EXPECT_GT(cartest::close_windows(), 0) << "the game's window";
    EXPECT_EQ(wait_exit(*s), 0);
    expect_clean(*s);
    const std::vector<std::string> log = s->lines();
    EXPECT_LT(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("[tf] watch ") == 0; }),
              400)
        << "the watch tool prints 400 lines a run; the last values were lost";
    EXPECT_EQ(modes_passed(*s), (std::vector<uint32_t>{1, 2, 3, 8, 13, 14}))
        << "boot check, wait, title, menus, play, level results";
    EXPECT_EQ(watched(*s, kPlayHead), (std::vector<uint32_t>{0, kPlayer})) << "one player, where the watch looks";
    EXPECT_EQ(watched(*s, "800BDED0"), (std::vector<uint32_t>{0, 1})) << "the save screen ran, and was open at the end";
    EXPECT_EQ(watched(*s, kSavedTag), (std::vector<uint32_t>{0, game::frontend::kSaveTag}));
    // The state at the route's end: what the last checkpoint allows.
    const lv::Checkpoint& last = lv::kCheckpoints[std::size(lv::kCheckpoints) - 1];
    const std::vector<uint32_t> health = watched(*s, kSavedHitPointsLives), bonus = watched(*s, kSavedBonus);
    ASSERT_EQ(health.size(), 2u) << "0, then the saved record's";
    saved_health = health[1];
    EXPECT_GE(static_cast<int16_t>(saved_health >> 16), last.health_min);
    EXPECT_LE(static_cast<int16_t>(saved_health >> 16), last.health_max);
    EXPECT_EQ(saved_health & 0xFFFF, 3u) << "3 lives";
    saved_bonus = bonus.empty() ? 0 : bonus.back();
    std::printf("saved: hit points and lives %08X, bonus %08X\n", saved_health, saved_bonus);
    EXPECT_GE(static_cast<int16_t>(saved_bonus >> 16), last.bonus_min);
    EXPECT_LE(static_cast<int16_t>(saved_bonus >> 16), last.bonus_max);
  }
  {
    SCOPED_TRACE("the Controller Pak file");
    std::string error;
    const std::vector<cartest::PakNote> notes =
        cartest::read_pak_notes(folder.path() / "data" / "controllerpak-nv.mpk", error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(notes.size(), 1u) << "one note";
    EXPECT_EQ(notes[0].game, game::frontend::kSaveGame);
    EXPECT_EQ(notes[0].company, game::frontend::kSaveCompany);
    EXPECT_NE(notes[0].status & 0x02, 0) << "its data written";
    EXPECT_EQ(notes[0].name, "TUMBLEFORD");
    EXPECT_EQ(notes[0].ext, "A");
    EXPECT_EQ(notes[0].pages.size(), 2u) << "the pages a save needs";
    EXPECT_EQ(notes[0].word(0), static_cast<uint32_t>(game::frontend::kSaveTag)) << "the saved record's tag";
  }
  {
    SCOPED_TRACE("the second run");
    const std::vector<MenuStep> load = {
        {250, "load_menu"}, {310, "load_notes"}, {370, "game_loaded"}, {430, "next_level"}, {490, "loaded_play"}};
    const std::string to_load =
        "// title, main menu, the load screen\n"
        "!120:\n!130:START\n!136:\n!170:\n!180:DD\n!186:\n!200:A\n!206:\n";
    std::unique_ptr<Session> s =
        start(to_load + presses(load), "",
              std::string(kWatch) + "," + kPlayHead + "," + kHitPointsLives + "," + kBonus + "," + kSavedTag);
    for (const MenuStep& m : load) look(*s, {m.frame, m.name});
    EXPECT_GT(cartest::close_windows(), 0) << "the game's window";
    EXPECT_EQ(wait_exit(*s), 0);
    expect_clean(*s);
    EXPECT_EQ(modes_passed(*s), (std::vector<uint32_t>{1, 2, 3, 8, 12, 13}))
        << "boot check, wait, title, menus, the level menu, play";
    EXPECT_EQ(watched(*s, "800BDED0"), (std::vector<uint32_t>{0, 1, 0})) << "the load screen ran once, and ended";
    EXPECT_EQ(watched(*s, kSavedTag), (std::vector<uint32_t>{0, game::frontend::kSaveTag})) << "the note was read";
    EXPECT_EQ(watched(*s, kPlayHead), (std::vector<uint32_t>{0, kPlayer}));
    // A new game's player has 100 hit points and 3 lives; the load puts
    // the saved lives and bonus back, and the hit points at 100 whatever
    // was saved.
    const std::vector<uint32_t> health = watched(*s, kHitPointsLives), bonus = watched(*s, kBonus);
    ASSERT_GE(health.size(), 2u);
    EXPECT_EQ(health[1], 0x00640003u) << "the new game's player";
    EXPECT_EQ(health.back(), 0x00640000u | (saved_health & 0xFFFF)) << "the saved lives, at 100 hit points";
    print_log_on_failure(*s);
    EXPECT_EQ(bonus.empty() ? 0 : bonus.back(), saved_bonus) << "the saved bonus meter is back";
  }
}

}  // namespace
