// The players' frame loop: update and camera, pausing, drop-out, the end of
// a match, the held items and the collidable tables.
#include <gtest/gtest.h>

#include "game/guest/call.h"
#include "game/player/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/player/options_entry.h"
#include "game/records/player/player.h"
#include "game/records/player/player_data.h"
#include "game/records/player/player_manager.h"
#include "game/records/world/world.h"
#include "tests/player/support/player_fixture.h"

namespace {

using game::player::GameOptionsPlayer;
using game::player::Player;
using game::player::PlayerManager;
using game::guest::call_guest;
using game::kernel::GameState;
using namespace playertest;

constexpr uint32_t kPm = PlayerManager::base;
// The game-wide menu manager, where the pause menu opens. Each View has one of its own, which is
// the one menu_in_view fills.
constexpr uint32_t kMenuManager = GameState::base + GameState::menu_manager;

// Calls the frame loop's routines one at a time. What other functions answer is scripted in result
// under their names, and the calls they receive are read back from the log.
class FrameLoopTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    g.write_f32(game::kernel::kFrameStep, 0.0f);  // no movement step: the loop is what is looked at
    result["game_first_view"] = view(3);
  }
  // Writes a GameState field; the form with one argument reads it. T is deduced from the field and
  // the value alike, so the value must have the field's exact type, as with the uint16_t fade in a
  // Case below.
  template <class T>
  void gs(guest::Field<T> f, T v) {
    g.write(GameState::base, f, v);
  }
  template <class T>
  T gs(guest::Field<T> f) const {
    return g.read(GameState::base, f);
  }
  void update() { call_guest(g, sym::players_update, kPm); }
  void menu_in_view(uint32_t v) { g.write(v + game::screen::View::menus, game::frontend::MenuManager::count, 1); }
  // Sets the options pointer as well, since the score is reached through the player's options
  // record.
  void score(uint32_t i, uint8_t s) {
    const uint32_t r = game::player::multi_player_options(i);
    g.write(player(i), Player::options, r);
    g.write(r, GameOptionsPlayer::score, s);
  }
};

// Start is held on purpose: while the View has a menu, the press must not open a pause menu on top
// of it.
TEST_F(FrameLoopTest, AViewWithAMenuBlocksUpdateAndPauseButItsCameraIsDriven) {
  build_manager(1, {0});
  menu_in_view(view(0));
  result["pad_held_start"] = 1;
  update();
  EXPECT_TRUE(calls_named("actor_update").empty());
  EXPECT_TRUE(calls_named("menu_open").empty());
  EXPECT_EQ(calls_named("view_set_camera").size(), 1u);
}

TEST_F(FrameLoopTest, StartOpensThePauseMenu) {
  build_manager(1, {0});
  result["pad_held_start"] = 1;
  update();
  // Sound and rumble are dealt with before the menu opens. cutscene_stop is in the filter below
  // but not in this list, so a call to it would fail the test too.
  const std::vector<std::string> expected = {"music_duck",
                                             "sound_stop_all",
                                             "sound_ambient_off",
                                             "emitter_pool_get",
                                             "emitter_pool_pause " + hex(kEmitterPool),
                                             "rumble_init_all",
                                             "menu_open " + hex(kMenuManager) + " 004154A8 " + hex(player(0)) + " " +
                                                 hex(game::kernel::input::controller(0)) + " 00000000"};
  EXPECT_EQ(calls({"music_duck", "sound_stop_all", "sound_ambient_off", "emitter_pool_get", "emitter_pool_pause",
                   "rumble_init_all", "menu_open", "cutscene_stop"}),
            expected);
  EXPECT_EQ(gs(GameState::pause_menus), 1);
  EXPECT_EQ(gs(GameState::paused), 1);
  EXPECT_EQ(game::player::hud_slide.get(g), 2);
}

// The cut-scene uses up the press: the music is not ducked, no menu opens and paused stays 0.
TEST_F(FrameLoopTest, StartInACutSceneOnlyStopsItAndTheSound) {
  build_manager(1, {0});
  result["pad_held_start"] = 1;
  result["cutscene_playing"] = 1;
  update();
  EXPECT_EQ(calls({"cutscene_stop", "sound_stream_stop", "sound_stop_all", "menu_open", "music_duck"}),
            (std::vector<std::string>{"cutscene_stop", "sound_stream_stop", "sound_stop_all"}));
  EXPECT_EQ(gs(GameState::paused), 0);
}

TEST_F(FrameLoopTest, NoPauseAtZeroHitPointsOrWhileSwitchingModes) {
  struct Case {
    const char* name;
    int16_t hp;
    uint16_t fade;
  };
  // Each row has one reason to refuse the pause: no hit points, or a fade_state of 2 with full hit
  // points. In both the button is not even polled.
  for (const Case& c : {Case{"0 hit points", 0, 0}, Case{"mode switch", 100, 2}}) {
    build_manager(1, {0});
    g.write(player(0), Player::state, int16_t{16});
    g.write(player(0), Player::hit_points, c.hp);
    gs(GameState::fade_state, c.fade);
    result["pad_held_start"] = 1;
    log.clear();
    update();
    EXPECT_TRUE(calls({"pad_held_start", "menu_open"}).empty()) << c.name;
  }
}

// Leaving moves the player to the idle list, clears its View pointer and releases the View. The
// last player in play stays and keeps its View even with control at 0, so the play list does not
// run empty.
TEST_F(FrameLoopTest, ControlZeroLeavesPlayOnlyWithAnotherInPlay) {
  build_manager(2, {0, 1});
  g.write(player(0), Player::control, int16_t{0});
  update();
  EXPECT_EQ(play_list(), std::vector<uint32_t>{player(1)});
  EXPECT_EQ(idle_list(), std::vector<uint32_t>{player(0)});
  EXPECT_EQ(g.read(player(0), Player::view), 0u);
  EXPECT_EQ(calls_named("view_release"),
            std::vector<std::string>{"view_release " + hex(GameState::base + GameState::screen) + " " + hex(view(0))});

  g.write(player(1), Player::control, int16_t{0});
  update();
  EXPECT_EQ(play_list(), std::vector<uint32_t>{player(1)});
  EXPECT_EQ(g.read(player(1), Player::view), view(1));
}

// A step of 1.0 takes time_left from 0.5 past 0, where it is held at 0. Player 1 meets the score
// limit in the same frame, and the reason 3 and the countdown are those of the score.
TEST_F(FrameLoopTest, BothLimitsInOneFrameEndByScore) {
  game::player::multi_player.set(g, 1);
  build_manager(2, {0, 1});
  g.write_f32(game::kernel::kFrameStep, 1.0f);
  gs(GameState::time_left, 0.5f);
  gs(GameState::score_limit, 5);
  score(0, 1);
  score(1, 5);
  call_guest(g, sym::players_check_end_of_play, kPm);
  EXPECT_EQ(gs(GameState::time_left), 0.0f);
  EXPECT_EQ(gs(GameState::end_reason), 3);
  EXPECT_EQ(gs(GameState::end_countdown), values::kScoreLimitCountdown);
}

TEST_F(FrameLoopTest, ScoreLimit) {
  struct Case {
    const char* name;
    int32_t limit;
    uint8_t score;
    int32_t reason;
  };
  // A score equal to the limit is enough. A limit of 0 switches the test off, even against a score
  // of 9.
  const Case kCases[] = {{"equal to the limit", 5, 5, 3}, {"below it", 5, 4, 0}, {"no limit", 0, 9, 0}};
  for (const Case& c : kCases) {
    game::player::multi_player.set(g, 1);
    build_manager(1, {0});
    // A row that ends the match leaves a reason and a running countdown behind; both are cleared
    // so that the next row starts afresh.
    gs(GameState::end_reason, 0);
    gs(GameState::end_countdown, 0.0f);
    gs(GameState::score_limit, c.limit);
    score(0, c.score);
    call_guest(g, sym::players_check_end_of_play, kPm);
    EXPECT_EQ(gs(GameState::end_reason), c.reason) << c.name;
  }
}

// Both players have to reach state 17, whatever their order in play, while the input mode and the
// game mode are requested once for the whole match.
TEST_F(FrameLoopTest, AnExpiredCountdownEndsPlay) {
  game::player::multi_player.set(g, 1);
  build_manager(2, {1, 0});
  g.write_f32(game::kernel::kFrameStep, 1.0f);
  gs(GameState::end_countdown, 0.5f);
  call_guest(g, sym::players_check_end_of_play, kPm);
  for (uint32_t i : {0u, 1u}) EXPECT_EQ(g.read(player(i), Player::state), 17) << i;
  EXPECT_EQ(calls_named("enter17").size(), 2u);
  EXPECT_EQ(gs(GameState::play_ended), 1);
  EXPECT_EQ(
      calls({"input_set_mode", "game_mode_request"}),
      (std::vector<std::string>{"input_set_mode 00000000", "game_mode_request " + hex(GameState::base) + " 00000011"}));
  // 0.5 - 1.0: unlike time_left, the countdown is not held at 0.
  EXPECT_EQ(gs(GameState::end_countdown), -0.5f);
}

// The value of paused matters, not just whether it is set: 1 stops the held items, while 2 lets
// them run on.
TEST_F(FrameLoopTest, HeldItemsWaitWhilePausedInACutSceneOrAMenu) {
  struct Case {
    const char* name;
    int32_t paused;
    const char* blocker;
    bool updated;
  };
  const Case kCases[] = {{"paused with 1", 1, nullptr, false},
                         {"cut-scene", 0, "cutscene_playing", false},
                         {"cut-scene window", 0, "cutscene_in_window", false},
                         {"menu", 0, "menu_count_open", false},
                         {"paused with 2", 2, nullptr, true},
                         {"free", 0, nullptr, true}};
  for (const Case& c : kCases) {
    build_manager(1, {0});
    // Scripted answers stay in the map from row to row, so the blocker of an earlier row has to be
    // taken out.
    result.erase("cutscene_playing");
    result.erase("cutscene_in_window");
    result.erase("menu_count_open");
    if (c.blocker) result[c.blocker] = 1;
    gs(GameState::paused, c.paused);
    log.clear();
    call_guest(g, sym::players_update_extra_actors, kPm);
    EXPECT_EQ(calls_named("actor_state_update").size(), c.updated ? 1u : 0u) << c.name;
  }
}

TEST_F(FrameLoopTest, AFullCollidableTableStillLeavesTheSecond) {
  using game::world::World;
  build_manager(1, {0});
  g.write(player(0), game::actor::Actor::flags, game::actor::kActorActive);
  // 512 entries fill the table, so the player is not added and the count must not move. The live
  // creatures are a separate list: the player still goes into slot 3, and that count rises from 3
  // to 4.
  g.write(World::base, World::collidable_count, 512);
  g.write(World::base, World::live_creature_count, 3);
  call_guest(g, sym::players_register_collidable, kPm, World::base);
  EXPECT_EQ(g.read(World::base, World::collidable_count), 512);
  EXPECT_EQ(g.read(World::base, World::live_creature_count), 4);
  EXPECT_EQ(g.read(World::base, World::live_creatures[3]), player(0));
}

}  // namespace
