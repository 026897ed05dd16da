// The aim marker: the target search of weapon 8, the lock, the springs and
// the image ids; the View's point transform.
#include <gtest/gtest.h>

#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/player/player.h"
#include "game/records/player/player_records.h"
#include "game/records/player/weapon_table.h"
#include "game/records/world/world.h"
#include "game/screen/view.h"
#include "tests/player/support/weapon_fixture.h"

namespace {

using game::actor::Actor;
using game::actor::ActorStateController;
using game::player::AimMarker;
using game::player::controller_of;
using game::player::Player;
using game::world::World;
using game::guest::call_guest;
using namespace playertest;
namespace wv = weapon_values;

// Each test sets up one aiming situation in guest memory, runs the guest's aim update one or more
// times, and reads the result back from the marker record inside the first player. Targets can
// come from the world's list of frame actors or from the second player, so the fixture starts with
// that list empty and the second player behind the view.
class AimTest : public PlayerTest {
 protected:
  ObjectBench objects{*this};
  WeaponBench weapons{*this};
  void SetUp() override {
    PlayerTest::SetUp();
    objects.set_up();
    weapons.set_up();
    build_manager(2, {0, 1});
    // With a step of 1 each update adds one whole unit of time, so the tests can count the lock
    // time in calls.
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    set_matrix(0.0f, 0.0f, 0.0f);
    // All nine weapons get the same cone, so a test that changes the weapon in hand does not also
    // change the cone.
    for (int32_t s = 0; s < 9; s++) g.write(weapons.weapon(s), game::player::WeaponRecord::cone_angle, 0.5f);
    g.write(p, Player::weapon_in_hand, int16_t{8});
    record(sym::actor_desc_bit14_0100, "actor_desc_bit14_0100", 1,
           [this](guest::Guest& tg) { tg.set_v0(no_bit.count(tg.a0()) ? 0u : 1u); });
    g.write(World::base, World::frame_actor_count, 0);
    // The other player: a kind-4 character 10 ahead... placed by each test.
    g.write(other, Actor::descriptor, kTargetDescriptors + 0x200);
    // The second player has a descriptor of its own at 0x200, so a test can change its kind
    // without touching other descriptors.
    g.write_s32(kTargetDescriptors + 0x200, 4);
    g.write(controller_of(other), ActorStateController::hit_points, uint16_t{10});
    place(other, 0.0f, 0.0f, -10.0f);  // behind: outside the cone
  }
  // The View's matrix: identity moved by (x, y, z).
  void set_matrix(float x, float y, float z) {
    const uint32_t m = view(0) + game::screen::View::cam_to_world;
    // Elements 0, 5, 10 and 15 form the diagonal. The move goes into elements 12 to 14, which are
    // bytes 48 to 56.
    for (uint32_t i = 0; i < 16; i++) g.write_f32(m + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    g.write_f32(m + 48, x), g.write_f32(m + 52, y), g.write_f32(m + 56, z);
  }
  void place(uint32_t a, float x, float y, float z) {
    g.write(a, Actor::position[0], x), g.write(a, Actor::position[1], y), g.write(a, Actor::position[2], z);
  }
  // Entries beyond the new count keep old pointers; the count is what ends the list, so list({})
  // leaves no actor to examine.
  void list(std::vector<uint32_t> actors) {
    for (uint32_t i = 0; i < actors.size(); i++) g.write(World::base, World::frame_actors[i], actors[i]);
    g.write(World::base, World::frame_actor_count, static_cast<int32_t>(actors.size()));
  }
  void update() { call_guest(g, sym::player_aim_update, p); }
  int32_t first_image() const { return g.read(m, AimMarker::first_image); }
  int32_t second_image() const { return g.read(m, AimMarker::second_image); }
  int32_t state() const { return g.read(m, AimMarker::state); }
  // The first image is 308 + 100 when a target was found, and -1 when weapon 8 is not in use, so
  // this one value tells whether the search took somebody.
  bool found() const { return first_image() == 308 + 100; }
  std::vector<float> first_position() const {
    return {g.read(m, AimMarker::first_position[0]), g.read(m, AimMarker::first_position[1]),
            g.read(m, AimMarker::first_position[2])};
  }
  std::vector<float> second_position() const {
    return {g.read(m, AimMarker::second_position[0]), g.read(m, AimMarker::second_position[1]),
            g.read(m, AimMarker::second_position[2])};
  }
  std::set<uint32_t> no_bit;
  // Guest addresses, not host pointers: reads and writes through them go by way of g.
  uint32_t p = player(0), other = player(1);
  uint32_t m = player(0) + Player::aim_marker;
};

TEST_F(AimTest, ActorFilter) {
  struct Case {
    const char* name;
    int32_t kind;
    uint16_t hp;
    uint8_t state;
    uint32_t effects;
    bool bit, examined;
  };
  // The players' filter: live foes only, never the out-of-fight ones.
  const Case cases[] = {
      {"kind 12", 12, 10, 0, 0, true, false},
      {"kind 4 with hit points", 4, 10, 0, 0, true, true},
      {"kind 4 without", 4, 0, 0, 0, true, false},
      {"kind 7 without", 7, 0, 0, 0, true, false},
      {"kind 7 with", 7, 5, 0, 0, true, true},
      {"kind 11 with", 11, 5, 0, 0, true, true},
      {"kind 1", 1, 10, 0, 0, true, true},
      {"kind 1 in state 0x2F", 1, 10, 0x2F, 0, true, false},
      {"overlay effect", 4, 10, 0, game::actor::kEffectViewOverlay, true, false},
      {"descriptor bit clear", 4, 10, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    // Every case rebuilds the same actor straight ahead at distance 10, well inside cone and
    // range, so only the filter can turn it down.
    const uint32_t a = weapons.make_actor(0, c.kind, 0.0f, 0.0f, 10.0f, c.hp);
    g.write(controller_of(a), ActorStateController::state_unsigned, c.state);
    g.write(a, Actor::effects, c.effects);
    // The set is replaced on each pass, so the actor cleared in one case does not stay cleared in
    // the next.
    no_bit = c.bit ? std::set<uint32_t>{} : std::set<uint32_t>{a};
    list({a});
    update();
    EXPECT_EQ(found(), c.examined) << c.name;
  }
}

TEST_F(AimTest, PlayerFilter) {
  struct Case {
    const char* name;
    int32_t kind;
    uint16_t hp;
    uint8_t state;
    uint32_t effects;
    bool bit, examined;
  };
  const Case cases[] = {
      {"kind 4 with hit points", 4, 10, 0, 0, true, true},
      {"kind 4 without", 4, 0, 0, 0, true, false},
      {"kind 1", 1, 10, 0, 0, true, true},
      {"kind 1 in state 0x2F", 1, 10, 0x2F, 0, true, false},
      {"kind 12", 12, 10, 0, 0, true, false},
      {"overlay effect", 4, 10, 0, game::actor::kEffectViewOverlay, true, false},
      {"descriptor bit clear", 4, 10, 0, 0, false, false},
  };
  // The frame list stays empty here, so the second player is the only possible target and reaches
  // the search by the players' route.
  place(other, 0.0f, 0.0f, 10.0f);
  for (const Case& c : cases) {
    g.write_s32(kTargetDescriptors + 0x200, c.kind);
    g.write(controller_of(other), ActorStateController::hit_points, c.hp);
    g.write(controller_of(other), ActorStateController::state_unsigned, c.state);
    g.write(other, Actor::effects, c.effects);
    no_bit = c.bit ? std::set<uint32_t>{} : std::set<uint32_t>{other};
    update();
    EXPECT_EQ(found(), c.examined) << c.name;
  }
}

TEST_F(AimTest, ConeDistanceAndLineOfSight) {
  struct Case {
    const char* name;
    float x, z;
    bool is_player, blocked, taken;
  };
  // Actors and players have different bands. An actor is refused at 0.5 and at 60 but taken at
  // exactly kActorFar, so that limit is inclusive. A player is refused at 1.5 and 45 and taken at
  // 30. The point (10, 1) lies about 84 degrees off the view axis, far outside the cone of 0.5.
  const Case cases[] = {
      {"ahead", 0.0f, 10.0f, false, false, true},
      {"outside the cone", 10.0f, 1.0f, false, false, false},
      {"too near", 0.0f, 0.5f, false, false, false},
      {"farthest", 0.0f, wv::kActorFar, false, false, true},
      {"too far", 0.0f, 60.0f, false, false, false},
      {"blocked", 0.0f, 10.0f, false, true, false},
      {"player too near", 0.0f, 1.5f, true, false, false},
      {"player too far", 0.0f, 45.0f, true, false, false},
      {"player in the band", 0.0f, 30.0f, true, false, true},
  };
  for (const Case& c : cases) {
    const uint32_t a = c.is_player ? other : weapons.make_actor(0, 4, 0.0f, 0.0f, 0.0f);
    place(a, c.x, 0.0f, c.z);
    // One candidate at a time: for a player case the list is emptied, for an actor case the second
    // player is moved back behind the view, where an earlier case may have taken it away from.
    if (c.is_player)
      list({});
    else
      list({a}), place(other, 0.0f, 0.0f, -10.0f);
    weapons.blocked = c.blocked ? std::set<uint32_t>{a} : std::set<uint32_t>{};
    update();
    EXPECT_EQ(found(), c.taken) << c.name;
  }
}

TEST_F(AimTest, ConeLimitAndTies) {
  // A cone of 0: only straight ahead reaches the limit, and the limit is not enough.
  g.write(weapons.weapon(8), game::player::WeaponRecord::cone_angle, 0.0f);
  list({weapons.make_actor(0, 4, 0.0f, 0.0f, 10.0f)});
  update();
  EXPECT_FALSE(found());

  // Equal cosines: the first examined stays (its point is the aim).
  g.write(weapons.weapon(8), game::player::WeaponRecord::cone_angle, 0.5f);
  const uint32_t near = weapons.make_actor(0, 4, 0.0f, 0.0f, 10.0f), far = weapons.make_actor(1, 4, 0.0f, 0.0f, 20.0f);
  // The farther actor is listed first on purpose: if distance decided the tie, near would win.
  list({far, near});
  // Starting in state 2 skips the lock time, so a single update writes the chosen actor into
  // target.
  g.write(m, AimMarker::state, 2);
  update();
  EXPECT_EQ(g.read(m, AimMarker::target), far);
}

// Follows the marker through acquiring (state 1), locked (state 2) and back. The target is filled
// in only by the update after the one that reaches state 2.
TEST_F(AimTest, LockAfterTheLockTime) {
  const uint32_t a = weapons.make_actor(0, 4, 0.0f, 0.0f, 10.0f), b = weapons.make_actor(1, 4, 0.0f, 0.0f, 20.0f);
  list({a});
  update();
  update();
  EXPECT_EQ(state(), 1);
  // Another candidate restarts the time.
  list({b});
  update();
  update();
  EXPECT_EQ(state(), 1);
  EXPECT_EQ(g.read(m, AimMarker::candidate), b);
  update();
  EXPECT_EQ(state(), 2);
  EXPECT_EQ(g.read(m, AimMarker::acquire_time), 0.0f);
  update();
  EXPECT_EQ(g.read(m, AimMarker::target), b);
  // The second image gains 100 while locked, 308 against the 208 seen after the lock is lost.
  EXPECT_EQ(second_image(), 308);
  // A different best candidate drops the lock.
  list({a});
  update();
  EXPECT_EQ(state(), 1);
  EXPECT_EQ(g.read(m, AimMarker::target), 0u);
  EXPECT_EQ(g.read(m, AimMarker::candidate), a);
  EXPECT_EQ(second_image(), 208);
}

TEST_F(AimTest, NoTargetWhileAcquiringRestartsEveryFrame) {
  // Six updates are twice what locked b in the test above, so a clock that kept running without a
  // candidate would show.
  for (int i = 0; i < 6; i++) update();
  EXPECT_EQ(state(), 1);
  // Each update starts the time again and adds one step, so it reads 1 and not 6.
  EXPECT_EQ(g.read(m, AimMarker::acquire_time), 1.0f);
  EXPECT_EQ(g.read(m, AimMarker::candidate), 0u);
}

TEST_F(AimTest, OtherWeaponsSettleOnTheDefaultPoint) {
  // A good target stands straight ahead, so the missing first image comes from the weapon and not
  // from an empty scene.
  list({weapons.make_actor(0, 4, 0.0f, 0.0f, 10.0f)});
  g.write(p, Player::weapon_in_hand, int16_t{3});
  for (int i = 0; i < 3; i++) update();
  EXPECT_EQ(first_image(), -1);
  EXPECT_EQ(second_image(), 203);
  // The positions are compared exactly, so after three updates no remainder of a spring's motion
  // may be left.
  EXPECT_EQ(first_position(), (std::vector<float>{0.0f, 0.0f, wv::kAimDistance}));
  EXPECT_EQ(second_position(), (std::vector<float>{0.0f, 0.0f, wv::kAimDistance}));
  EXPECT_TRUE(calls_named("actor_rotate_vector").empty());
}

TEST_F(AimTest, WithoutMarkerOrWeaponTheStateStaysOff) {
  // Slot 3 is a weapon whose marker image is set to -1 below; -1 and 12 lie outside the slots 0 to
  // 8 that the fixture fills.
  for (int16_t slot : {3, -1, 12}) {
    log.clear();
    g.write(weapons.weapon(3), game::player::WeaponRecord::marker_image, int16_t{-1});
    g.write(p, Player::weapon_in_hand, slot);
    // State 1 is written first so that the 0 expected below has to come from the update itself.
    g.write(m, AimMarker::state, 1);
    // Clearing 24 bytes covers the three floats of the position and the 12 bytes after them, so
    // every slot starts from the same rest at the origin.
    g.fill(m + AimMarker::second_position.off, 0, 24);
    g.fill(m + AimMarker::first_position.off, 0, 24);
    update();
    EXPECT_EQ(state(), 0) << slot;
    EXPECT_EQ(first_image(), -1) << slot;
    EXPECT_EQ(second_image(), -1) << slot;
    // The springs still pull toward the default point.
    EXPECT_EQ(second_position()[2], wv::kAimDistance * wv::kSpringGain) << slot;
    // The first position moves by a smaller or larger share, scaled by kFirstFactor. The brackets
    // fix the order of the float products, which matters because the comparison is exact.
    EXPECT_EQ(first_position()[2], wv::kAimDistance * (wv::kSpringGain * wv::kFirstFactor)) << slot;
    EXPECT_TRUE(calls_named("actor_rotate_vector").empty()) << slot;
  }
}

TEST_F(AimTest, ViewTransformPoint) {
  set_matrix(1.0f, 2.0f, 3.0f);
  constexpr uint32_t kPoint = 0x80398700;
  g.write_f32(kPoint, 4.0f), g.write_f32(kPoint + 4, 5.0f), g.write_f32(kPoint + 8, 6.0f);
  // The point is transformed in place. Under an identity rotation only the move remains: 4 + 1, 5
  // + 2 and 6 + 3.
  call_guest(g, sym::player_view_transform_point, p, kPoint);
  EXPECT_EQ(g.f32(kPoint), 5.0f);
  EXPECT_EQ(g.f32(kPoint + 4), 7.0f);
  EXPECT_EQ(g.f32(kPoint + 8), 9.0f);
}

}  // namespace
