// Respawn points, the move to a start point, respawn and lost lives, the
// level resets and level start, and the size routines.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/player/life_data.h"
#include "game/records/player/options_entry.h"
#include "game/records/player/player.h"
#include "game/records/player/player_data.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/player_records.h"
#include "game/records/world/start_point.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"
#include "tests/player/support/life_fixture.h"

namespace {

using game::actor::Actor;
using game::actor::ActorStateController;
using game::player::FoeMeter;
using game::player::Player;
using game::player::PlayerManager;
using game::world::StartPoint;
using game::world::World;
using game::guest::call_guest;
using namespace playertest;
namespace lv = life_values;

constexpr uint32_t kPoints = kMisc + 0x2000;  // start point i at + 20 i
// The options records lie 32 bytes apart, one for each of the three players, and end before
// kDescriptor.
constexpr uint32_t kOptions = kMisc + 0x2400;
constexpr uint32_t kDescriptor = kMisc + 0x2500;
constexpr uint32_t kSurfaces = kMisc + 0x2600;  // world_surface answers kSurfaces + index

// Three players are in play, at x = 0, 10 and 20, and the world's lookups are answered from a
// small table that points() fills. Tests choose the points, call one life-cycle routine and check
// where the player ended up or which level was requested. Because the lookups are fakes, they
// ignore the key they are asked for; a test that cares about the key reads it from the log.
class RespawnTest : public PlayerTest {
 protected:
  LifeBench life{*this};
  void SetUp() override {
    PlayerTest::SetUp();
    life.set_up();
    build_manager(3, {0, 1, 2});
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    // The options pointer is set by hand after the players are built; the respawn and the per-life
    // reset read and write through it.
    for (uint32_t i = 0; i < 3; i++) g.write(player(i), Player::options, kOptions + 32 * i);
    record(sym::rand_next, "rand_next", 0);
    // Answers with the table and the first and last index of the matching points, both inclusive.
    // The early return covers the empty table, where m_count - 1 would wrap round to the largest
    // unsigned value.
    record(sym::world_start_points_find, "world_start_points_find", 4, [this](guest::Guest& tg) {
      if (m_count == 0) return tg.set_v0(0);
      tg.write_u32(tg.a2(), 0);
      tg.write_u32(tg.a3(), m_count - 1);
      tg.set_v0(kPoints);
    });
    // The pick copies a point into the caller's buffer and answers 1. It takes point 0 each time,
    // so tests of player_move_to_start know where the player must land.
    record(sym::world_start_point_pick, "world_start_point_pick", 3, [this](guest::Guest& tg) {
      if (m_count == 0) return tg.set_v0(0);
      tg.copy(tg.a2(), kPoints, StartPoint::size);
      tg.set_v0(1);
    });
    // The answer is just a recognisable number made from the surface index, so a floor of
    // kSurfaces + i proves which point was used.
    record(sym::world_surface, "world_surface", 2, [](guest::Guest& tg) { tg.set_v0(kSurfaces + tg.a1()); });
  }
  // Start points of the key: (x, 0, 0), heading 0.5 + i, level, surface i.
  void points(std::vector<float> xs, int16_t level = 0) {
    // This count steers both lookups above: an empty list makes them behave as if the key had no
    // start points.
    m_count = static_cast<uint32_t>(xs.size());
    for (uint32_t i = 0; i < xs.size(); i++) {
      const uint32_t r = kPoints + StartPoint::size * i;
      g.write(r, StartPoint::position[0], xs[i]);
      g.write(r, StartPoint::position[1], 0.0f);
      g.write(r, StartPoint::position[2], 0.0f);
      g.write(r, StartPoint::heading, 0.5f + static_cast<float>(i));
      g.write(r, StartPoint::level, level);
      g.write(r, StartPoint::surface, static_cast<int16_t>(i));
    }
  }
  float x_of(uint32_t a) const { return g.read(a, Actor::position[0]); }
  uint32_t p = player(0);

 private:
  uint32_t m_count = 0;
};

TEST_F(RespawnTest, ALoneStartPointIsUsedThoughOccupied) {
  points({10.0f});  // player 1 stands there
  call_guest(g, sym::player_pick_respawn_point, p, 7);
  // All three actors of a player are moved together; a held item left behind would appear at the
  // old place.
  for (uint32_t a : {Player::body, Player::held, Player::held_copy}) {
    EXPECT_EQ(x_of(p + a), 10.0f);
    EXPECT_EQ(g.read(p + a, Actor::heading), 0.5f);
    EXPECT_EQ(g.read(p + a, Actor::floor), kSurfaces);
  }
}

TEST_F(RespawnTest, TheFirstFarPointFromTheRandomStart) {
  // Point 1 at 20 is taken by player 2, so the search goes on to point 2. At 40 the nearest other
  // player is 20 away, and the search ends before it reaches point 3.
  points({10.0f, 20.0f, 40.0f, 12.0f});
  result["rand_next"] = 5;  // 5 mod 4: start at point 1, which player 2 stands on
  call_guest(g, sym::player_pick_respawn_point, p, 7);
  EXPECT_EQ(x_of(p), 40.0f);
}

TEST_F(RespawnTest, AllTooCloseTakesTheLastExamined) {
  // Each point has another player on it or 1 away from it. The search starts at 1, wraps round
  // after 2 and ends at 0, so a respawn succeeds even when no place is free.
  points({10.0f, 20.0f, 11.0f});
  result["rand_next"] = 1;  // examined 1, 2, 0: the last is the one before the start
  call_guest(g, sym::player_pick_respawn_point, p, 7);
  EXPECT_EQ(x_of(p), 10.0f);
  EXPECT_EQ(g.read(p, Actor::floor), kSurfaces + 0);
}

TEST_F(RespawnTest, ANaNDistanceDoesNotReject) {
  points({10.0f, 20.0f});
  // A comparison with NaN is false, so the too-close test does not hold for player 1, and the
  // point it stands on counts as free.
  g.write(player(1), Actor::position[1], std::numeric_limits<float>::quiet_NaN());
  // Player 2 is moved far away so that it cannot influence the result.
  g.write(player(2), Actor::position[0], 100.0f);
  call_guest(g, sym::player_pick_respawn_point, p, 7);
  EXPECT_EQ(x_of(p), 10.0f);
}

TEST_F(RespawnTest, AnUnknownKeyLeavesThePlayer) {
  // With no point found the routine must leave before it changes anything: the position, the
  // overlay and the state are all as before.
  points({});
  call_guest(g, sym::player_pick_respawn_point, p, 7);
  EXPECT_EQ(x_of(p), 0.0f);
  EXPECT_TRUE(calls_named("player_view_overlay_reset").empty());
  EXPECT_EQ(g.read(p, Player::state), 2);
}

// Placing the player directly needs multi-player, a point, and a point on the level now loaded. If
// one of these is missing, the level is requested with the two arguments of the call, 77 (0x4D)
// and 2. The link is destroyed in all four cases.
TEST_F(RespawnTest, MoveToStartPlacesOnlyInMultiPlayerOnThisLevel) {
  g.write(World::base, World::level_id, 4);
  struct Case {
    const char* name;
    uint8_t multi;
    int16_t level;
    bool found, placed;
  } cases[] = {
      {"multi-player, this level", 1, 4, true, true},
      {"multi-player, another level", 1, 5, true, false},
      {"multi-player, no point", 1, 4, false, false},
      {"single-player", 0, 4, true, false},
  };
  for (const Case& c : cases) {
    log.clear();
    game::player::multi_player.set(g, c.multi);
    // Back to 0, so that a position left by the first case is not taken for a placement in a later
    // one.
    g.write(p, Actor::position[0], 0.0f);
    points(c.found ? std::vector<float>{30.0f} : std::vector<float>{}, c.level);
    call_guest(g, sym::player_move_to_start, p, 77, 2);
    EXPECT_EQ(calls_named("player_link_destroy").size(), 1u) << c.name;
    EXPECT_EQ(x_of(p), c.placed ? 30.0f : 0.0f) << c.name;
    EXPECT_EQ(calls_named("world_surface").size(), c.placed ? 2u : 0u) << c.name;
    std::vector<std::string> want;
    if (!c.placed) want = {"world_set_mode_params " + hex(World::base) + " 0000004D 00000002"};
    EXPECT_EQ(calls_named("world_set_mode_params"), want) << c.name;
  }
}

TEST_F(RespawnTest, SinglePlayerRespawnRequestsTheCheckpointLevel) {
  // The fixture's three players are replaced by one, and the options pointer is set again for it.
  build_manager(1, {0});
  g.write(p, Player::options, kOptions);
  g.write(kOptions, game::player::GameOptionsPlayer::character, uint8_t{19});
  g.write(p, Player::checkpoint, 900u);
  // The current character differs from the one in the options. The 25 hit points belong to
  // character 11, so they are set before the options' character 19 takes over; swapping these
  // steps would change the result.
  g.write(p, Player::character, int16_t{11});
  game::player::data::voice_prompt_countdown.set(g, 3.0f);
  call_guest(g, sym::player_respawn, p);
  EXPECT_EQ(g.read(p, Player::lives), 3);
  EXPECT_EQ(g.read(p, Player::hit_points), 25) << "by the character before the options' one";
  EXPECT_EQ(g.read(p, Player::character), 19);
  EXPECT_EQ(g.read(p, Player::character_type), values::kCharacterIdBase + 19);
  EXPECT_EQ(calls_named("world_set_mode_params"),
            std::vector<std::string>{"world_set_mode_params " + hex(World::base) + " 00000384 00000002"});
  // In single-player the respawn asks for the checkpoint's level, 900 or 0x384, and leaves the
  // position alone.
  EXPECT_EQ(x_of(p), 0.0f);
  EXPECT_EQ(game::player::data::voice_prompt_countdown.get(g), 3.0f);
  EXPECT_EQ(g.read(p, Actor::flags) & game::actor::kActorActive, game::actor::kActorActive);
  EXPECT_EQ(g.read(p, Player::state), 2);
}

// The swap happens at level order 3, and at order 2 if play_scene_500 is set. The last two rows
// show that neither order 2 nor the scene word is enough alone.
TEST_F(RespawnTest, CharacterThreePlaysCharacterZeroInTwoCases) {
  struct Case {
    int32_t order;
    uint32_t scene;
    bool swapped;
  } cases[] = {{3, 0, true}, {2, 1, true}, {2, 0, false}, {1, 1, false}};
  for (const Case& c : cases) {
    g.write(kOptions, game::player::GameOptionsPlayer::character, uint8_t{3});
    g.write(World::base, World::level_order_index, c.order);
    game::kernel::mode_words::play_scene_500.set(g, c.scene);
    call_guest(g, sym::player_respawn, p);
    EXPECT_EQ(g.read(p, Player::character), c.swapped ? 0 : 3) << c.order << " " << c.scene;
    EXPECT_EQ(g.read(p, Player::character_type), c.swapped ? 103 : values::kCharacterIdBase + 3)
        << c.order << " " << c.scene;
  }
}

TEST_F(RespawnTest, MultiPlayerRespawnTakesAFarPoint) {
  game::player::multi_player.set(g, 1);
  // The point at 50 is 30 away from the nearest player, so it is accepted at once.
  points({50.0f});
  // The value does not fit into 16 bits: the upper part of 0x12345 is cut off and 0x2345 is used
  // as the key.
  result["level_variant_value"] = 0x12345;
  call_guest(g, sym::player_respawn, p);
  EXPECT_EQ(g.read(p, Player::lives), 1);
  EXPECT_EQ(g.read(p, Player::protection_timer), lv::kRespawnProtection);
  // The name and its blank take 24 characters and the first word with its blank 9, so the key, the
  // second word, starts at 33.
  EXPECT_EQ(calls_named("world_start_points_find")[0].substr(33, 8), "00002345") << "the key as s16";
  EXPECT_EQ(x_of(p), 50.0f);
}

// With a life left the player gets 100 hit points and the level is requested again. When the last
// life goes, state 15 is entered and nothing is refilled or requested.
TEST_F(RespawnTest, LosingLives) {
  g.write(p, Player::lives, int16_t{2});
  g.write(p, Player::hit_points, int16_t{0});
  g.write(p, Player::checkpoint, 5u);
  call_guest(g, sym::player_lose_life, p);
  EXPECT_EQ(g.read(p, Player::lives), 1);
  EXPECT_EQ(g.read(p, Player::hit_points), 100);
  EXPECT_EQ(calls_named("world_set_mode_params").size(), 1u);
  log.clear();
  // The first call refilled the hit points, so they are set to 0 again for the second death.
  g.write(p, Player::hit_points, int16_t{0});
  call_guest(g, sym::player_lose_life, p);
  EXPECT_EQ(g.read(p, Player::lives), 0);
  EXPECT_EQ(g.read(p, Player::state), 15);
  EXPECT_EQ(g.read(p, Player::hit_points), 0);
  EXPECT_TRUE(calls({"world_set_mode_params", "player_link_destroy", "player_subactor_set_state"}).empty());
}

// Each of the four routines reads its own copy of the reset values. The bench gives set n the
// values 100 + n, 200 + n and 300 + n, so a routine that read another one's copy would be noticed.
TEST_F(RespawnTest, EachLevelResetWritesItsOwnFloats) {
  struct Case {
    const char* name;
    int set;
    std::function<void()> run;
  };
  points({10.0f}, 0);
  const Case cases[] = {
      {"players_level_start", 0, [&] { call_guest(g, sym::players_level_start, PlayerManager::base); }},
      {"player_move_to_start", 1, [&] { call_guest(g, sym::player_move_to_start, p, 1, 1); }},
      {"player_pick_respawn_point", 2, [&] { call_guest(g, sym::player_pick_respawn_point, p, 1); }},
      {"player_reset_level_state", 3, [&] { call_guest(g, sym::player_reset_level_state, p); }},
  };
  game::player::multi_player.set(g, 1);
  for (const Case& c : cases) {
    for (int single = 0; single < 2; single++) {
      game::player::multi_player.set(g, single ? 0 : 1);
      game::player::data::voice_prompt_countdown.set(g, 1.0f);
      const uint32_t meter = p + Player::foe_meter;
      // The fields get values other than the reset ones first, since a reset that did nothing
      // could otherwise pass.
      g.write(meter, FoeMeter::kind, 3);
      g.write(p, Player::link, 9u);
      c.run();
      if (single && c.set == 1) continue;  // single-player requests the level instead
      // In multi-player the level start's respawn points reset again with their own floats.
      const int set = !single && c.set == 0 ? 2 : c.set;
      EXPECT_EQ(g.read(meter, FoeMeter::kind), 0) << c.name;
      EXPECT_EQ(g.read(meter, FoeMeter::x), 100.0f + static_cast<float>(set)) << c.name;
      EXPECT_EQ(g.read(meter, FoeMeter::y), 200.0f + static_cast<float>(set)) << c.name;
      EXPECT_EQ(g.read(p, Player::link), 0u) << c.name;
      // The voice countdown is reset in single-player only; in multi-player the 1.0 from above
      // remains.
      EXPECT_EQ(game::player::data::voice_prompt_countdown.get(g), single ? 300.0f + static_cast<float>(c.set) : 1.0f)
          << c.name << (single ? " single" : " multi");
    }
  }
}

TEST_F(RespawnTest, LevelStartGivesTheCameraItsWords) {
  g.write(p, Player::control, int16_t{1});
  // Of the three players, one has control 2 and one has no View. Neither gets a camera, which
  // leaves the one call for view 0.
  g.write(player(1), Player::control, int16_t{2});
  g.write(player(2), Player::view, 0u);
  g.write(p, Actor::position[1], 4.0f);
  g.write(p, Actor::heading, 1.5f);
  call_guest(g, sym::players_level_start, PlayerManager::base);
  const auto cameras = calls_named("view_set_camera");
  ASSERT_EQ(cameras.size(), 1u);
  // After the reset every view value is 0 but the eye height (no descriptor here).
  const float eye = lv::kEyeScaleBare * lv::kEyeHeightBare;
  // The heading is the third word, the player's height the eighth, the eye height the tenth, and
  // the camera's fixed value the last.
  EXPECT_EQ(cameras[0], "view_set_camera " + hex(view(0)) + " 00000000 " + hexf(1.5f) + " 00000000 00000000 00000000 " +
                            "00000000 " + hexf(4.0f) + " 00000000 " + hexf(eye) + " 00000000 00000000 00000000 " +
                            "00000000 00000000 00000000 " + hexf(values::kCameraLast));
  EXPECT_TRUE(calls_named("world_start_points_find").empty()) << "single-player keeps the positions";
}

TEST_F(RespawnTest, PerLifeReset) {
  // Values other than 0 are put in first, so the zeros checked below come from the reset.
  g.write(p, Player::forward_speed, 3.0f);
  g.write(p, Player::dash_cooldown, 3.0f);
  g.write(p, Player::climb_hand, 7.0f);
  g.write(p, Player::look_pitch, 1.0f);
  g.write(p, Player::eye_offset[0], 1.0f);
  g.write(p, Player::zoom_mode, 2);
  g.write(p, Player::drowning, 1);
  g.write(kOptions, game::player::GameOptionsPlayer::death_counted, uint8_t{1});
  g.write(p + Player::aim_marker, game::player::AimMarker::target, 5u);
  g.write(p, Actor::position[2], 8.0f);
  g.write(p, Player::state, int16_t{16});
  call_guest(g, sym::player_reset_life, p);
  EXPECT_EQ(g.read(p, Player::forward_speed), 0.0f);
  EXPECT_EQ(g.read(p, Player::dash_cooldown), 0.0f);
  // climb_hand keeps its 7: the reset works through chosen fields and does not clear the whole
  // record.
  EXPECT_EQ(g.read(p, Player::climb_hand), 7.0f) << "not touched";
  EXPECT_EQ(g.read(p, Player::look_pitch), 0.0f);
  EXPECT_EQ(g.read(p, Player::eye_offset[0]), 0.0f);
  EXPECT_EQ(g.read(p, Player::eye_offset[1]), lv::kEyeScaleBare * lv::kEyeHeightBare);
  EXPECT_EQ(g.read(p, Player::area_step_factor), lv::kLifeResetValue);
  EXPECT_EQ(g.read(p, Player::zoom_mode), 0);
  EXPECT_EQ(g.read(p, Player::drowning), 0);
  EXPECT_EQ(g.read(kOptions, game::player::GameOptionsPlayer::death_counted), 0);
  EXPECT_EQ(g.read(p + Player::aim_marker, game::player::AimMarker::target), 0u);
  // The images are reset to -1 and not to 0, unlike the target.
  EXPECT_EQ(g.read(p + Player::aim_marker, game::player::AimMarker::first_image), -1);
  EXPECT_EQ(g.read(p + Player::aim_marker, game::player::AimMarker::second_image), -1);
  // The move target is set to the player's position, so the first step of the new life does not
  // pull it to an old target.
  EXPECT_EQ(g.read(p, Player::move_target[2]), 8.0f);
  EXPECT_EQ(g.read(p, Player::state), 2);
  // State 2 is entered through its enter routine, not just written into the field.
  EXPECT_EQ(calls_named("enter2").size(), 1u);
}

TEST_F(RespawnTest, SizeRoutines) {
  using game::actor::ActorDescriptor;
  // Without a descriptor the sizes come from fixed values; with one they follow size_30. Both are
  // tested in turn, so the descriptor is attached only after the first two checks.
  g.write(kDescriptor, ActorDescriptor::size_30, 10.0f);
  g.write(p, Actor::scale[1], 3.0f);
  // The size factor is the present scale over the saved one: 3 / 2 = 1.5. It counts only while the
  // resize effect is set, as the checks before and after that write show.
  g.write(p, Actor::saved_scale[1], 2.0f);
  auto eye = [&] { return call_guest<float>(g, sym::player_eye_height, p); };
  auto height = [&] { return call_guest<float>(g, sym::player_scaled_height, p); };
  auto factor = [&](uint32_t q) { return call_guest<float>(g, sym::player_scale_factor, q); };
  EXPECT_EQ(eye(), lv::kEyeScaleBare * lv::kEyeHeightBare);
  EXPECT_EQ(height(), lv::kHeightScaleBare * lv::kHeightBare);
  g.write(p, Actor::descriptor, kDescriptor);
  EXPECT_EQ(eye(), lv::kEyeScale * lv::kEyeFactor * 10.0f) << "any scale while not resized";
  EXPECT_EQ(height(), lv::kHeightScale * 10.0f);
  EXPECT_EQ(factor(p), lv::kUnscaledFactor);
  // A null actor is accepted and gives the unscaled factor; actor_is_resized answers 0 for it.
  EXPECT_EQ(factor(0), lv::kUnscaledFactor);
  g.write(p, Actor::effects, game::actor::kEffectResize);
  EXPECT_EQ(eye(), 1.5f * lv::kEyeFactor * 10.0f);
  EXPECT_EQ(height(), 1.5f * 10.0f);
  EXPECT_EQ(factor(p), 1.5f);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_is_resized, 0u), 0u);
}

TEST_F(RespawnTest, FarFromPoint) {
  // Players stand at x = 0, 10 and 20; the point at x = 16.
  const uint32_t point = kMisc + 0x2800;
  g.write_f32(point, 16.0f);
  g.write_f32(point + 4, 0.0f);
  g.write_f32(point + 8, 0.0f);
  // The player who asks is left out. Player 2 stands 4 from the point and would fail its own test,
  // but the nearest other player is at 10, which is 6 away. The limit therefore lies between 4 and
  // 6.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::players_far_from_point, player(2), point), 1u) << "6 away is far enough";
  EXPECT_EQ(call_guest<uint32_t>(g, sym::players_far_from_point, player(0), point), 0u) << "player 2 is 4 away";
  // With no slot in play nobody can be too close, so the answer is 1 although the positions may
  // still be in memory.
  build_manager(3, {});
  EXPECT_EQ(call_guest<uint32_t>(g, sym::players_far_from_point, player(0), point), 1u);
}

}  // namespace
