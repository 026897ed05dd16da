// Multi-player games on the test cartridge, whole: from the main menu's
// multi-player line through the set-up menus and the side screen to a match
// of two or four players, each on his own controller and View, played until
// its time limit ends it, then the results and back to the set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <cmath>
#include <set>
#include <vector>

#include "game/records/actor/actor.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/frontend/mp_setup.h"
#include "game/records/frontend/results.h"
#include "game/records/game_state.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"
#include "tests/testcart/support/whole_game.h"
#include "tools/testcart/level.h"
#include "tools/testcart/menus.h"
#include "tools/testcart/multiplayer.h"

namespace cartest {
namespace {

using game::behaviour::GameOptions;
using game::behaviour::OptionsEntry;
using game::kernel::GameState;
using game::player::Player;
using game::player::PlayerManager;
using game::world::World;
namespace mp = testcart::multiplayer;
namespace tm = testcart::menus;

// The options menu's SPLIT SCREEN line (tools/testcart/menus.cpp).
constexpr int16_t kOptionsSplit = 7;
constexpr uint16_t kB = 0x4000;
constexpr uint16_t kA = 0x8000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint32_t kOptions = GameOptions::base, kState = GameState::base;

class MultiplayerMatch : public WholeGameTest {
 protected:
  uint32_t entry(uint32_t i) const { return kOptions + GameOptions::score_entry(i); }
  int32_t option(guest::Field<int8_t> f) const { return g.read(kOptions, f); }
  int32_t player_count() const { return g.s8(kOptions + GameOptions::score_entries.off); }
  int32_t time_choice() const { return g.s8(kOptions + GameOptions::unk_1B.off); }

  // The cursor of the newest menu moved to `item` from `from`, one step down each.
  void down_to(int16_t from, int16_t item) {
    for (int16_t i = from; i < item; i++) press(kDown);
  }

  // Boot with n controllers, then the main menu's multi-player line.
  void to_multi_menu(int n) {
    connect_pads(n);
    boot();
    ASSERT_NO_FATAL_FAILURE(to_main_menu());
    down_to(tm::kMainStart, tm::kMainMulti);
    press(kA);
    ASSERT_TRUE(run_until([&] { return menu_active(mp::kMultiMenu); }, 120)) << "mode " << mode();
  }

  // From the multi-player menu's first line: the player count stepped right
  // to n, the time limit to `time` choices, the kill limit to `kills`, the
  // first arena rather than any when asked, then START and GO.
  void start_match(int n, int32_t time = 1, int32_t kills = 0, bool first_arena = false) {
    for (int32_t k = 0; k < 4 && player_count() != n; k++) press(kRight);
    ASSERT_EQ(player_count(), n);
    down_to(mp::kItemPlayers, mp::kItemArena);
    if (first_arena) {
      press(kRight);
      ASSERT_EQ(g.read(kOptions, GameOptions::level_choice), 0);
    }
    down_to(mp::kItemArena, mp::kItemTime);
    for (int32_t k = 0; k < 40 && time_choice() != time; k++) press(time_choice() < time ? kRight : kLeft);
    ASSERT_EQ(time_choice(), time);
    down_to(mp::kItemTime, mp::kItemScore);
    for (int32_t k = 0; k < kills; k++) press(kRight);
    ASSERT_EQ(g.s8(kOptions + GameOptions::unk_1C.off), kills);
    down_to(mp::kItemScore, mp::kItemStart);
    press(kA);
    ASSERT_TRUE(run_until([&] { return menu_active(mp::kShared); }, 120));
    press(kA);
    ASSERT_TRUE(run_until([&] { return mode() == game::kernel::kModePlay && players_in_play() == n; }, 240))
        << "mode " << mode() << ", " << players_in_play() << " players in play";
    run(60);  // the fade-in
  }

  // The players' Views on the screen, (x, y, width, height) in pixels, in
  // reading order.
  std::vector<std::array<int, 4>> viewports() const {
    using game::screen::View;
    std::vector<std::array<int, 4>> out;
    for (uint32_t p : players()) {
      const uint32_t v = g.read(p, Player::view);
      out.push_back({static_cast<int>(g.read(v, View::vp_x)), static_cast<int>(g.read(v, View::vp_y)),
                     static_cast<int>(g.read(v, View::vp_width)), static_cast<int>(g.read(v, View::vp_height))});
    }
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return std::tie(a[1], a[0]) < std::tie(b[1], b[0]); });
    return out;
  }

  // The newest menu of a player's own View, 0 when none.
  uint32_t view_menu(uint32_t p) const {
    const uint32_t view = g.read(p, Player::view);
    if (view == 0) return 0;
    const uint32_t m = g.read(view + game::screen::View::menus, game::frontend::MenuManager::head);
    return m == 0 ? 0 : g.read(m, game::frontend::MenuInstance::descriptor);
  }
  uint32_t player_on(int32_t port) const {
    for (uint32_t p : players())
      if (g.read(p, Player::pad) == port) return p;
    return 0;
  }
  // The player of the controller on `port` walks from his start to the
  // creature, and stands there until its strikes have taken his hit points
  // and he is out of play.
  void killed_by_the_creature(int port) {
    const uint32_t p = player_on(port);
    ASSERT_NE(p, 0u);
    using game::actor::Actor;
    const uint32_t body = p + Player::body;
    // Along one axis to a coordinate, the C buttons' way (C-right +x, C-down +z).
    auto walk = [&](uint32_t axis, float to) {
      namespace lv = testcart::level;
      const bool up = g.read(body, Actor::position[axis]) < to;
      pad_on(port, axis == 0 ? (up ? lv::kPadCRight : lv::kPadCLeft) : (up ? lv::kPadCDown : lv::kPadCUp));
      ASSERT_TRUE(run_until(
          [&] {
            const float v = g.read(body, Actor::position[axis]);
            return up ? v >= to : v <= to;
          },
          1200))
          << g.read(body, Actor::position[0]) << ", " << g.read(body, Actor::position[2]);
    };
    // Between the rows of the start points first, so that nobody standing
    // at one is in the way; east of the pool north to the creature's row.
    namespace lv = testcart::level;
    ASSERT_NO_FATAL_FAILURE(walk(2, 450.0f));
    ASSERT_NO_FATAL_FAILURE(walk(0, 1450.0f));
    ASSERT_NO_FATAL_FAILURE(walk(2, 1130.0f));
    ASSERT_NO_FATAL_FAILURE(walk(0, lv::kCreatureAt[0] - 50.0f));
    ASSERT_NO_FATAL_FAILURE(walk(2, lv::kCreatureAt[1] - 80.0f));
    pad_on(port, 0);
    ASSERT_TRUE(run_until([&] { return view_menu(p) == mp::kOutOfPlay; }, 3000))
        << "hit points " << g.read(p, Player::hit_points);
    EXPECT_EQ(g.read(p, Player::hit_points), 0);
  }

  int32_t players_in_play() const { return g.read(PlayerManager::base, PlayerManager::player_count); }
  std::vector<uint32_t> players() const {
    std::vector<uint32_t> out;
    for (uint32_t p = player(); p != 0 && out.size() < 8; p = g.read(p, Player::list_next)) out.push_back(p);
    return out;
  }

  // Each player in play on his own controller with a View of his own, and
  // the entries active on the connected ports in order.
  void expect_players_apart(int n) {
    const std::vector<uint32_t> ps = players();
    ASSERT_EQ(static_cast<int>(ps.size()), n);
    std::set<int32_t> pads;
    std::set<uint32_t> views;
    for (uint32_t p : ps) {
      pads.insert(g.read(p, Player::pad));
      EXPECT_NE(g.read(p, Player::view), 0u);
      views.insert(g.read(p, Player::view));
      EXPECT_EQ(g.read(p, Player::control), 1);
      // The descriptor of his character's players.
      const uint32_t d = g.read(p + Player::body, game::actor::Actor::descriptor);
      EXPECT_EQ(g.read(d, game::actor::ActorDescriptor::kind), game::actor::kDescPlayer);
      EXPECT_EQ(g.read(d, game::actor::ActorDescriptor::sub_id), 200 + g.read(p, Player::character));
    }
    EXPECT_EQ(static_cast<int>(pads.size()), n) << "players share a controller";
    EXPECT_EQ(static_cast<int>(views.size()), n) << "players share a View";
    // Each on one of the arena's start points (a random pick each).
    for (uint32_t p : ps) {
      const float x = g.read(p + Player::body, game::actor::Actor::position[0]);
      const float z = g.read(p + Player::body, game::actor::Actor::position[2]);
      bool at_a_start = false;
      for (const mp::Place& s : mp::kStartPlaces)
        if (s.key == mp::kArenaCode && std::abs(s.at[0] - x) < 60.0f && std::abs(s.at[1] - z) < 60.0f)
          at_a_start = true;
      EXPECT_TRUE(at_a_start) << x << ", " << z;
    }
    for (int32_t i = 0; i < 4; i++) {
      EXPECT_EQ(g.read(entry(i), OptionsEntry::present), i < n ? 1 : 0) << "entry " << i;
      if (i < n) {
        EXPECT_EQ(g.read(entry(i), OptionsEntry::controller), i) << "entry " << i;
      }
    }
  }

  // The results: every player ranked (nobody scored, so no clear winner or
  // loser), each character on the stage at his rank's place, one player
  // left in play, and the results' cut-scene shown for a while.
  void expect_results(int n) {
    namespace r = game::frontend::results;
    EXPECT_EQ(r::ranked_count.get(g), n);
    EXPECT_EQ(r::clear_loser.get(g), 0);
    ASSERT_TRUE(run_until([&] { return game::kernel::mode_words::results_countdown.get(g) < 0; }, 60));
    EXPECT_EQ(players_in_play(), 1);
    EXPECT_EQ(g.read(World::base, World::level_id), mp::kArenaLevelId);
    constexpr int32_t kStage[4][4] = {{653}, {651, 652}, {653, 651, 652}, {651, 652, 654, 655}};
    for (int i = 0; i < n; i++) {
      const uint32_t row = r::kRankRows + game::frontend::RankRow::size * static_cast<uint32_t>(i);
      EXPECT_EQ(g.read(row, game::frontend::RankRow::rank), 0) << "rank " << i;
      const uint32_t a = g.read(row, game::frontend::RankRow::actor);
      ASSERT_NE(a, 0u) << "rank " << i << " has no character";
      std::array<float, 2> want{};
      for (const mp::Place& p : mp::kStartPlaces)
        if (p.key == kStage[n - 1][i]) want = p.at;
      EXPECT_NEAR(g.read(a, game::actor::Actor::position[0]), want[0], 1.0f) << "rank " << i;
      EXPECT_NEAR(g.read(a, game::actor::Actor::position[2]), want[1], 1.0f) << "rank " << i;
    }
    int shown = 0;
    while (mode() == game::kernel::kModeEndOfPlay && shown < 1200 && !HasFatalFailure()) {
      run(1);
      shown++;
    }
    EXPECT_GE(shown, static_cast<int>(mp::kResultsShotFrames)) << "the results went by at once";
  }

  // The time limit runs out, the end countdown after it; then the results
  // and, once they are done, the multi-player menu again.
  void play_to_results(int n) {
    EXPECT_EQ(g.read(kState, GameState::time_limit_on), 1);
    EXPECT_LE(g.read(kState, GameState::time_left), mp::kFramesPerTimeChoice);
    EXPECT_GT(g.read(kState, GameState::time_left), 0.0f);
    EXPECT_EQ(g.read(kState, GameState::play_ended), 0);
    const float before = g.read(kState, GameState::time_left);
    run(20);
    EXPECT_LT(g.read(kState, GameState::time_left), before) << "the match clock does not run";
    EXPECT_EQ(g.read(World::base, World::level_id), mp::kArenaLevelId);
    ASSERT_TRUE(run_until([&] { return mode() == game::kernel::kModeEndOfPlay; }, 2400))
        << "time left " << g.read(kState, GameState::time_left) << ", mode " << mode();
    EXPECT_EQ(g.read(kState, GameState::end_reason), game::kernel::kEndReasonTime);
    EXPECT_EQ(g.read(kState, GameState::play_ended), 1);
    ASSERT_NO_FATAL_FAILURE(expect_results(n));
    ASSERT_TRUE(run_until([&] { return menu_active(mp::kMultiMenu); }, 600)) << "mode " << mode();
    // The next play rebuilds the players; till then the main menu is the set-up.
    EXPECT_EQ(game::kernel::mode_words::recreate_players.get(g), 2);
  }
};

TEST_F(MultiplayerMatch, TheMainMenusLineNeedsTwoControllers) {
  connect_pads(1);
  boot();
  ASSERT_NO_FATAL_FAILURE(to_main_menu());
  down_to(tm::kMainStart, tm::kMainMulti);
  press(kA);
  run(30);
  EXPECT_FALSE(menu_active(mp::kMultiMenu));
  EXPECT_EQ(g.read(kOptions, GameOptions::play_style), 0);
}

TEST_F(MultiplayerMatch, LeavingTheSetUpGoesBackToOnePlayer) {
  ASSERT_NO_FATAL_FAILURE(to_multi_menu(2));
  press(kB);
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kMain); }, 120));
  EXPECT_EQ(g.read(kOptions, GameOptions::play_style), 0);
  EXPECT_EQ(g.read(kOptions, GameOptions::player_count), 1);
}

TEST_F(MultiplayerMatch, TheOptionsSplitTwoPlayersSideBySide) {
  connect_pads(2);
  boot();
  ASSERT_NO_FATAL_FAILURE(to_main_menu());
  down_to(tm::kMainStart, tm::kMainOptions);
  press(kA);
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kOptions); }, 120));
  down_to(1, kOptionsSplit);
  press(kRight);
  EXPECT_EQ(g.read(kOptions, GameOptions::split_orientation), 1);
  press(kB);
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kMain); }, 120));
  down_to(tm::kMainStart, tm::kMainMulti);
  press(kA);
  ASSERT_TRUE(run_until([&] { return menu_active(mp::kMultiMenu); }, 120));
  ASSERT_NO_FATAL_FAILURE(start_match(2, 1, 0, true));
  ASSERT_NO_FATAL_FAILURE(expect_players_apart(2));
  EXPECT_EQ(g.read(World::base, World::level_variant), 0u);
  EXPECT_EQ(viewports(), (std::vector<std::array<int, 4>>{{0, 0, 160, 240}, {160, 0, 160, 240}}));
}

TEST_F(MultiplayerMatch, TwoPlayersPlayToTheTimeLimitAndTheResults) {
  ASSERT_NO_FATAL_FAILURE(to_multi_menu(2));
  EXPECT_EQ(g.read(kOptions, GameOptions::play_style), 1);
  EXPECT_EQ(g.read(kOptions, GameOptions::player_count), 4);
  ASSERT_NO_FATAL_FAILURE(start_match(2));
  ASSERT_NO_FATAL_FAILURE(expect_players_apart(2));
  // The screen split above and below, each player's View a half.
  EXPECT_EQ(viewports(), (std::vector<std::array<int, 4>>{{0, 0, 320, 120}, {0, 120, 320, 120}}));
  // Each controller moves its own player only.
  const std::vector<uint32_t> ps = players();
  auto position = [&](uint32_t p) {
    const uint32_t body = p + Player::body;
    using game::actor::Actor;
    return std::array<float, 3>{g.read(body, Actor::position[0]), g.read(body, Actor::position[1]),
                                g.read(body, Actor::position[2])};
  };
  const auto a0 = position(ps[0]), b0 = position(ps[1]);
  const uint32_t moved = g.read(ps[0], Player::pad) == 1 ? ps[0] : ps[1];
  pad_on(1, 0x0008);  // C-up: forward
  run(40);
  pad_on(1, 0);
  const auto a1 = position(ps[0]), b1 = position(ps[1]);
  const auto& still0 = moved == ps[0] ? b0 : a0;
  const auto& still1 = moved == ps[0] ? b1 : a1;
  const auto& go0 = moved == ps[0] ? a0 : b0;
  const auto& go1 = moved == ps[0] ? a1 : b1;
  EXPECT_NEAR(still1[0], still0[0], 1.0f);
  EXPECT_NEAR(still1[2], still0[2], 1.0f);
  EXPECT_GT(std::abs(go1[2] - go0[2]) + std::abs(go1[0] - go0[0]), 20.0f) << "the second controller moves nobody";
  ASSERT_NO_FATAL_FAILURE(play_to_results(2));
  // The set-up again, and a second match from it.
  ASSERT_NO_FATAL_FAILURE(start_match(2));
  ASSERT_NO_FATAL_FAILURE(expect_players_apart(2));
  EXPECT_EQ(g.read(kState, GameState::play_ended), 0);
  EXPECT_EQ(game::kernel::mode_words::recreate_players.get(g), 0);
}

TEST_F(MultiplayerMatch, FourPlayersChooseSidesAndPlayToTheResults) {
  ASSERT_NO_FATAL_FAILURE(to_multi_menu(4));
  // The side screen: each player his own side, then all ready.
  down_to(mp::kItemPlayers, mp::kItemSides);
  press(kA);
  ASSERT_TRUE(run_until([&] { return menu_active(mp::kSides); }, 120));
  run(10);
  for (int port = 0; port < 4; port++) {
    if (port % 2 == 1) press_on(port, kRight);
  }
  for (int port = 0; port < 4; port++) press_on(port, kA);
  ASSERT_TRUE(run_until([&] { return menu_active(mp::kMultiMenu); }, 120)) << "the side screen did not move on";
  for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(g.read(entry(i), OptionsEntry::side), i % 2) << "player " << i;
  // Back to the first line.
  down_to(mp::kItemPlayers, mp::kItemPlayers);
  for (int k = 0; k < 8 && g.read(g.read(game::frontend::kRootMenuManager, game::frontend::MenuManager::head),
                                  game::frontend::MenuInstance::selected) != mp::kItemPlayers;
       k++)
    press(kUp);
  ASSERT_NO_FATAL_FAILURE(start_match(4, 1, 5));  // a kill limit nobody reaches: the time ends it
  ASSERT_NO_FATAL_FAILURE(expect_players_apart(4));
  // The screen in quarters.
  EXPECT_EQ(viewports(), (std::vector<std::array<int, 4>>{
                             {0, 0, 160, 120}, {160, 0, 160, 120}, {0, 120, 160, 120}, {160, 120, 160, 120}}));
  ASSERT_NO_FATAL_FAILURE(play_to_results(4));
}

TEST_F(MultiplayerMatch, APlayerKilledRespawnsThenEndsTheMatchFromTheStandings) {
  using game::actor::Actor;
  ASSERT_NO_FATAL_FAILURE(to_multi_menu(2));
  ASSERT_NO_FATAL_FAILURE(start_match(2, 0, 0, true));  // no time limit
  const uint32_t p = player_on(1), other = player_on(0);
  ASSERT_NO_FATAL_FAILURE(killed_by_the_creature(1));
  // Out of play in his own View; the other plays on.
  EXPECT_EQ(g.read(p + Player::body, Actor::flags) & game::actor::kActorActive, 0u);
  EXPECT_EQ(view_menu(other), 0u);
  EXPECT_EQ(mode(), game::kernel::kModePlay);
  EXPECT_EQ(g.read(entry(1), OptionsEntry::self_kills) + g.read(entry(1), OptionsEntry::deaths), 0)
      << "a creature's kill is nobody's";
  // The standings and back, then RESPAWN.
  run(20);
  press_on(1, kDown);
  press_on(1, kA);  // STANDINGS
  ASSERT_TRUE(run_until([&] { return view_menu(p) == mp::kStandings; }, 120));
  run(10);
  press_on(1, kA);  // BACK
  ASSERT_TRUE(run_until([&] { return view_menu(p) == mp::kOutOfPlay; }, 120));
  run(10);
  press_on(1, kA);  // RESPAWN, the first line again
  ASSERT_TRUE(run_until([&] { return view_menu(p) == 0; }, 120));
  run(10);
  EXPECT_GT(g.read(p, Player::hit_points), 0);
  EXPECT_NE(g.read(p + Player::body, Actor::flags) & game::actor::kActorActive, 0u);
  // Back at one of the arena's start points.
  const float x = g.read(p + Player::body, Actor::position[0]), z = g.read(p + Player::body, Actor::position[2]);
  bool at_a_start = false;
  for (const mp::Place& s : mp::kStartPlaces)
    if (s.key == mp::kArenaCode && std::abs(s.at[0] - x) < 60.0f && std::abs(s.at[1] - z) < 60.0f) at_a_start = true;
  EXPECT_TRUE(at_a_start) << x << ", " << z;

  // Killed again: the standings, and from them the match ends.
  ASSERT_NO_FATAL_FAILURE(killed_by_the_creature(1));
  run(20);
  press_on(1, kDown);
  press_on(1, kA);  // STANDINGS
  ASSERT_TRUE(run_until([&] { return view_menu(p) == mp::kStandings; }, 120));
  EXPECT_EQ(game::frontend::results::ranked_count.get(g), 2);
  run(10);
  press_on(1, kDown);
  press_on(1, kA);  // END MATCH
  ASSERT_TRUE(run_until([&] { return mode() == game::kernel::kModeEndOfPlay; }, 240)) << "mode " << mode();
  EXPECT_EQ(g.read(kState, GameState::end_reason), game::kernel::kEndReasonQuit);
  ASSERT_TRUE(run_until([&] { return menu_active(mp::kMultiMenu); }, 600)) << "mode " << mode();
}

TEST_F(MultiplayerMatch, APlayerKilledRestartsTheMatchFromTheStandings) {
  ASSERT_NO_FATAL_FAILURE(to_multi_menu(2));
  ASSERT_NO_FATAL_FAILURE(start_match(2, 0, 0, true));
  const uint32_t p = player_on(1);
  ASSERT_NO_FATAL_FAILURE(killed_by_the_creature(1));
  run(20);
  press_on(1, kDown);
  press_on(1, kA);  // STANDINGS
  ASSERT_TRUE(run_until([&] { return view_menu(p) == mp::kStandings; }, 120));
  run(10);
  press_on(1, kDown);
  press_on(1, kDown);
  press_on(1, kA);  // RESTART: the main menu's mode, the set-up again
  ASSERT_TRUE(run_until([&] { return menu_active(mp::kMultiMenu); }, 600)) << "mode " << mode();
  EXPECT_EQ(game::kernel::mode_words::recreate_players.get(g), 2);
  EXPECT_EQ(g.read(kState, GameState::end_reason), 0) << "the match did not end";
}

}  // namespace
}  // namespace cartest
