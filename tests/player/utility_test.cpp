// The player's utility routines: the out-of-line steps with their own
// constants, the body's node pitch and the small queries.
#include <gtest/gtest.h>

#include <bit>

#include "game/collision/mesh.h"
#include "game/guest/call.h"
#include "game/player/sym.h"
#include "game/player/turn_look.h"
#include "game/records/actor/actor.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/player/life_data.h"
#include "game/records/player/options_entry.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/weapon_table.h"
#include "game/screen/view.h"
#include "tests/player/support/life_fixture.h"

namespace {

using game::actor::Actor;
using game::actor::ActorStateController;
using game::player::Player;
using game::player::PlayerManager;
using game::guest::call_guest;
using game::kernel::GameState;
using namespace playertest;
namespace lv = life_values;

constexpr uint32_t kContext = kMisc + 0x1000;  // posing record
constexpr uint32_t kNodes = kMisc + 0x1100;    // its pitch nodes
constexpr uint32_t kParams = kMisc + 0x1200;   // TurnLookParams
constexpr uint32_t kWeapons = kMisc + 0x1300;  // weapon records, 0x20 apart
constexpr uint32_t kOptions = kMisc + 0x1400;
constexpr uint32_t kDescriptor = kMisc + 0x1500;
constexpr uint32_t kWord = kMisc + 0x1600;  // a flags word and a MoverParams word

class UtilityTest : public PlayerTest {
 protected:
  // The bench is built from the fixture while it is being constructed, before any SetUp has run.
  // Its own preparation therefore sits in set_up(), which is called after PlayerTest::SetUp().
  LifeBench life{*this};
  void SetUp() override {
    PlayerTest::SetUp();
    life.set_up();
    // Two players exist and both are listed as in play. The end-confirmed test rebuilds the
    // manager with an empty list to get the case of nobody in play.
    build_manager(2, {0, 1});
    // With a frame step of 1 a rate applies in full on each call, so expected values follow from
    // the constants alone: a rate of 0.25 toward 20 moves 5 in one call.
    g.write_f32(game::kernel::kFrameStep, 1.0f);
  }
  // This initialiser runs at construction, ahead of SetUp, so player(0) has to give its address
  // without a prepared manager.
  uint32_t p = player(0);
};

// The bytes at 0x18 and 0x19 bound the nodes that turn, both ends included: with 2 and 4, nodes 1
// and 5 stay still while 2 and 4 turn. The byte at 0x1A divides the angle among the nodes, so a
// look pitch of 0.5 gives -0.5 / 4 = -0.125 a node, or the whole -0.5 when the count is 1. State
// 14 adds the climb pitch before the division.
TEST_F(UtilityTest, NodePitchTurnsTheNodesOfItsRange) {
  g.write_u32(kContext + 0x00, p);  // the Actor being posed
  g.write_u32(kContext + 0x14, kNodes);
  g.write(game::player::controller_of(p), ActorStateController::owner, p);
  g.write_u8(kNodes + 0x18, 2);
  g.write_u8(kNodes + 0x19, 4);
  g.write_u8(kNodes + 0x1A, 4);
  g.write(p, Player::look_pitch, 0.5f);
  struct Case {
    int32_t node;
    uint8_t count;
    int16_t state;
    const char* angle;  // "" no turn
  };
  // The cases keep the c_str() pointers of these strings, so the strings must be named locals that
  // outlive the loop. The angles are compared as logged text, which leaves no rounding tolerance.
  const std::string quarter = hexf(-0.5f / 4.0f), whole = hexf(-0.5f), climb = hexf((lv::kClimbPitch - 0.5f) / 4.0f);
  const Case cases[] = {{1, 4, 2, ""}, {2, 4, 2, quarter.c_str()}, {4, 4, 2, quarter.c_str()},
                        {5, 4, 2, ""}, {3, 1, 2, whole.c_str()},   {3, 4, 14, climb.c_str()}};
  for (const Case& c : cases) {
    // Without this the calls of earlier cases would still be in the log, and the one-call and
    // no-call expectations would both fail.
    log.clear();
    g.write_u32(kContext + 0x7C, static_cast<uint32_t>(c.node));
    g.write_u8(kNodes + 0x1A, c.count);
    g.write(p, Player::state, c.state);
    call_guest(g, sym::player_body_node_pitch, kMisc, kContext);
    const auto turns = calls_named("mtx_postrotate_x");
    // An empty angle demands that no rotation is made at all; a call with an angle of zero would
    // fail the case.
    if (*c.angle)
      EXPECT_EQ(turns, std::vector<std::string>{"mtx_postrotate_x " + hex(kMisc) + " " + c.angle}) << c.node;
    else
      EXPECT_TRUE(turns.empty()) << c.node;
  }
}

TEST_F(UtilityTest, WeaponAmmoIndex) {
  for (uint32_t i = 0; i < 9; i++) {
    // The table holds pointers, so a lookup goes from the slot to a record address and then to the
    // record's index. Indices are the slot plus 10, which keeps a returned slot number from
    // passing: slot 3 must give 13.
    g.write_u32(game::player::WeaponTable::entry(static_cast<int32_t>(i)), kWeapons + 0x20 * i);
    g.write(kWeapons + 0x20 * i, game::player::WeaponRecord::ammo_index, static_cast<int16_t>(i == 4 ? -1 : i + 10));
  }
  EXPECT_EQ(call_guest<int32_t>(g, sym::weapon_ammo_index, guest::unread, 3u), 13);
  // -1 has two sources here: slot 4 reads it from its own record, while slots 9 and 0xFFFFFFFF lie
  // outside the nine entries and get it without a record.
  EXPECT_EQ(call_guest<int32_t>(g, sym::weapon_ammo_index, guest::unread, 4u), -1);
  EXPECT_EQ(call_guest<int32_t>(g, sym::weapon_ammo_index, guest::unread, 9u), -1);
  EXPECT_EQ(call_guest<int32_t>(g, sym::weapon_ammo_index, guest::unread, 0xFFFFFFFFu), -1);
}

// The two points fit k - (k - t)^3, where k is the end value. At t = k the cube vanishes and k
// comes back unchanged; at t = 0 the result is k - k^3. Both are compared exactly.
TEST_F(UtilityTest, EaseOutCubic) {
  const float k = lv::kEaseEnd;
  EXPECT_EQ(call_guest<float>(g, sym::ease_out_cubic, k), k);
  EXPECT_EQ(call_guest<float>(g, sym::ease_out_cubic, 0.0f), k - k * k * k);
}

TEST_F(UtilityTest, EndConfirmedWhenEveryPlayerInPlayConfirmed) {
  g.write(p, Player::options, kOptions);
  g.write(player(1), Player::options, kOptions + 32);
  g.write(GameState::base, GameState::play_ended, 1);
  g.write(kOptions, game::player::GameOptionsPlayer::ready, uint8_t{1});
  // One of two players is ready, so the answer is 0 and play_ended must survive for a later call
  // to succeed.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::players_end_confirmed, PlayerManager::base), 0u);
  EXPECT_EQ(g.read(GameState::base, GameState::play_ended), 1);
  g.write(kOptions + 32, game::player::GameOptionsPlayer::ready, uint8_t{1});
  EXPECT_EQ(call_guest<uint32_t>(g, sym::players_end_confirmed, PlayerManager::base), 1u);
  EXPECT_EQ(g.read(GameState::base, GameState::play_ended), 0);
  // Both ready flags are still set, so the 0 comes from the cleared play_ended word. A
  // confirmation is thus reported once for each time the word is set.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::players_end_confirmed, PlayerManager::base), 0u) << "the word is cleared";

  // With nobody in play the ready count and the player count are both 0, which counts as
  // agreement. An ended game is then confirmed at once and the word is cleared as usual.
  build_manager(2, {});
  g.write(GameState::base, GameState::play_ended, 1);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::players_end_confirmed, PlayerManager::base), 1u) << "0 of 0 confirmed";
  EXPECT_EQ(g.read(GameState::base, GameState::play_ended), 0);
}

// The flag 0x1000 in the first word narrows the view: the drop goes from 0 toward 20 at rate 0.25,
// giving 5. The eye is then at 30 - 5 = 25, inside the band 24 to 26, so bit 0x100 joins the
// second word.
TEST_F(UtilityTest, TheViewDropCopyReadsItsOwnConstants) {
  const game::player::ViewDropConstants& c = game::player::kUtilityViewDrop;
  tftest::DataImageWriter d(g);
  d.put(c.narrow_target, 20.0f);
  d.put(c.narrow_rate, 0.25f);
  d.put(c.open_rate, 0.5f);
  d.put(c.eye_base, 30.0f);
  d.put(c.band_low, 24.0f);
  d.put(c.band_high, 26.0f);
  g.write_u32(kWord, 0x1000);
  g.write_u32(kWord + 4, 0x3);
  call_guest(g, sym::player_view_drop_update, p, guest::unread, kWord, kWord + 4);
  EXPECT_EQ(g.read(p, Player::view_drop), 5.0f);
  EXPECT_EQ(g.u32(kWord + 4), 0x103u) << "30 - 5 lies in the band";
  // Without the flag the drop eases back toward 0 at the open rate: 5 - 5 * 0.5 = 2.5. The eye at
  // 27.5 has left the band, and the bit set by the previous call must be taken away again, leaving
  // 0x3.
  g.write_u32(kWord, 0);
  call_guest(g, sym::player_view_drop_update, p, guest::unread, kWord, kWord + 4);
  EXPECT_EQ(g.read(p, Player::view_drop), 2.5f);
  EXPECT_EQ(g.u32(kWord + 4), 0x3u);
}

TEST_F(UtilityTest, TheSphereCopyReadsItsOwnConstants) {
  tftest::DataImageWriter d(g);
  d.put(game::player::kUtilitySphere.radius_squared, 25.0f);
  d.put(game::player::kUtilitySphere.floor_drop, 1.5f);
  // The area flag stays set for both calls, so the distance alone separates them. At x = 6 the
  // square is 36, beyond 25, and the height becomes the floor less the drop: 2 - 1.5 = 0.5. At x =
  // 3 the square is 9 and nothing moves.
  g.write(area(0), game::collision::AreaRecord::area_flags, 0x4000u);
  script_areas({area(0)});
  fresult["actor_floor_height"] = 2.0f;
  g.write(p, Actor::position[0], 6.0f);
  call_guest(g, sym::player_keep_in_sphere, p, guest::unread);
  EXPECT_EQ(g.read(p, Actor::position[1]), 0.5f);
  g.write(p, Actor::position[0], 3.0f);
  // The height is put back to 0 first, because the 0.5 left by the first call is also what a
  // second correction would write.
  g.write(p, Actor::position[1], 0.0f);
  call_guest(g, sym::player_keep_in_sphere, p, guest::unread);
  EXPECT_EQ(g.read(p, Actor::position[1]), 0.0f) << "inside the sphere";
}

TEST_F(UtilityTest, TurnAndLookWithItsOwnConstants) {
  using game::player::TurnLookParams;
  const game::player::TurnLookConstants& c = game::player::kUtilityTurnLook;
  tftest::DataImageWriter d(g);
  d.put(c.zoom_slow, 0.5f);
  d.put(c.base, 1.0f);
  d.put(c.turn_scale, 2.0f);
  d.put(c.turn_gain, 0.5f);
  d.put(c.look_scale, 1.0f);
  d.put(c.down_scale, 2.0f);
  d.put(c.up_scale, 4.0f);
  d.put(c.pitch_gain, 0.25f);
  d.put(c.pitch_low, -0.75f);
  d.put(c.pitch_high, 0.75f);
  g.write(kParams, TurnLookParams::turn_factor, 1.0f);
  g.write(kParams, TurnLookParams::turn_rate, 0.5f);
  g.write(kParams, TurnLookParams::pitch_rate, 1.0f);
  g.write(kParams, TurnLookParams::pitch_rate_2, 0.5f);
  g.write(kParams, TurnLookParams::pitch_range_down, 3.0f);
  g.write(kParams, TurnLookParams::pitch_range_up, 5.0f);
  g.write(p + Player::input, game::kernel::PlayerInput::turn, 1.0f);
  g.write(p + Player::input, game::kernel::PlayerInput::look, 1.0f);  // q = -1: the down range
  call_guest(g, sym::player_turn_and_look, p, p, kParams);
  // k = 1; heading target 0 + 0.5 * (1 * (1 * 2)) = 1 at rate 0.5; pitch target 0.25 * (-1 * 2 * 3) at rate 0.5.
  EXPECT_EQ(g.read(p, Actor::heading), 0.5f);
  EXPECT_EQ(g.read(p, Player::look_pitch), -0.75f);

  // Control 2 with zoom 1 brings in zoom_slow and halves the turn. The target is relative to the
  // present heading: 0.5 + 0.5 * (0.5 * 2) = 1, and rate 0.5 covers half the way, to 0.75.
  g.write(p, Player::control, int16_t{2});
  g.write(p, Player::zoom, 1.0f);  // k = 0.5
  g.write(p, Player::look_pitch, -2.0f);
  call_guest(g, sym::player_turn_and_look, p, p, kParams);
  EXPECT_EQ(g.read(p, Actor::heading), 0.75f);
  EXPECT_EQ(g.read(p, Player::look_pitch), -0.75f) << "-1.875 held at the low bound";
  // The look input still pulls downward, but a single step from 2 does not get below the upper
  // bound, so the result is held at 0.75.
  g.write(p, Player::look_pitch, 2.0f);
  call_guest(g, sym::player_turn_and_look, p, p, kParams);
  EXPECT_EQ(g.read(p, Player::look_pitch), 0.75f);

  g.write(p, Player::zoom, 0.0f);
  g.write(area(0), game::collision::AreaRecord::unk_52, uint16_t{0x2000});
  script_areas({area(0)});
  // The turn input is still at full, so an unchanged heading can be put down to the area's 0x2000
  // bit. The value is read back so the check doesn't depend on the sums above.
  const float held = g.read(p, Actor::heading);
  call_guest(g, sym::player_turn_and_look, p, p, kParams);
  EXPECT_EQ(g.read(p, Actor::heading), held) << "an area that holds the heading";
  g.write(p, Player::turn_lock, 1u);
  // The area already holds the heading, so the pitch is what reveals the lock. From 0 the look
  // input would have moved it.
  g.write(p, Player::look_pitch, 0.0f);
  call_guest(g, sym::player_turn_and_look, p, p, kParams);
  EXPECT_EQ(g.read(p, Player::look_pitch), 0.0f) << "the turn lock stops it all";
}

// The table shows three rules. Kinds 4, 7 and 11 go by hit points; kind 1 goes by its state, being
// live with 0 points in state 3 and not live with 9 points in state 47. Kind 2 is no target even
// with 9 points, and effect 4 rules out a kind 11 actor that has points left.
TEST_F(UtilityTest, SmallQueries) {
  using game::actor::ActorDescriptor;
  const uint32_t a = touched_actor(0);
  g.write(a, Actor::descriptor, kDescriptor);
  struct Case {
    int32_t kind;
    uint16_t hp;
    uint8_t state;
    uint32_t effects, live;
  } cases[] = {{4, 5, 0, 0, 1},  {7, 0, 0, 0, 0}, {11, 1, 0, 0, 1}, {1, 0, 3, 0, 1},
               {1, 9, 47, 0, 0}, {2, 9, 0, 0, 0}, {11, 9, 0, 4, 0}};
  for (const Case& c : cases) {
    g.write(kDescriptor, ActorDescriptor::kind, c.kind);
    g.write(game::player::controller_of(a), ActorStateController::hit_points, c.hp);
    g.write(game::player::controller_of(a), ActorStateController::state_unsigned, c.state);
    g.write(a, Actor::effects, c.effects);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_is_live_target, a), c.live) << c.kind << " " << c.hp;
  }
  // Both low effect bits are needed: 3 answers 1, while 1 alone answers 0. A null actor answers 0,
  // as a null player does in the link query below.
  g.write(a, Actor::effects, 3u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_is_resized_and_transformed, a), 1u);
  g.write(a, Actor::effects, 1u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_is_resized_and_transformed, a), 0u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_is_resized_and_transformed, 0u), 0u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::player_has_link, 0u), 0u);
  g.write(p, Player::link, a);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::player_has_link, p), 1u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::player_view_has_menu, p), 0u);
  g.write(view(0) + game::screen::View::menus, game::frontend::MenuManager::count, 1);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::player_view_has_menu, p), 1u);
  // The menu count in the view is still 1, so the 0 comes from the player having no view.
  g.write(p, Player::view, 0u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::player_view_has_menu, p), 0u);
  // The reset returns the number it stores: 3 lives in single-player and 1 in multi-player.
  EXPECT_EQ(call_guest<int32_t>(g, sym::player_lives_reset, p), 3);
  game::player::multi_player.set(g, 1);
  EXPECT_EQ(call_guest<int32_t>(g, sym::player_lives_reset, p), 1);
  EXPECT_EQ(g.read(p, Player::lives), 1);
  // The call with a null actor must start nothing. The list below covers both start routines, so a
  // resize entry would make it one too long.
  call_guest(g, sym::actor_resize_start_nonnull, 0u);
  ctx.r[reg::a1] = 2;  // a variant the start must not leave to chance
  call_guest(g, sym::actor_transform_start_nonnull, a);
  EXPECT_EQ(calls({"actor_resize_effect_start", "actor_transform_effect_start"}),
            std::vector<std::string>{"actor_transform_effect_start " + hex(a) + " " + hex(0xFFFFFFFFu)})
      << "the sound variant is taken from the clock";
}

}  // namespace
