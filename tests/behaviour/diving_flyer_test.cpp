// Diving flyer.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>

#include "game/behaviour/special_families.h"
#include "game/behaviour/sym.h"
#include "game/collision/collision_records.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/world/world.h"
#include "tests/behaviour/support/creatures.h"
#include "tests/behaviour/support/family_services.h"
#include "tests/behaviour/support/hit_services.h"

namespace {

using game::actor::Actor;
using game::actor::ActorDescriptor;
using game::collision::CollisionResult;
using game::guest::call_guest;
using C = game::actor::ActorStateController;
namespace fam = game::behaviour::families;
namespace dv = fam::diver;
using HookRecord = std::array<uint32_t, 5>;

// Serves as the actor's floor, as the wall that is touched and as the region a lookup finds. The
// tests rely on the value matching, not on what is stored at that address.
constexpr uint32_t kFloor = 0x80310000;

// Follows the diver through its states. Stalking requests 17, the dive; a bite there requests 7; a
// strike requests 40, the fall, which ends in a burst. The three fakes record the requested
// states, hit hooks, messages, sounds and spawned objects.
class DivingFlyerTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    w = behaviourtest::build_creatures(g, 3);
    s = std::make_unique<behaviourtest::CreatureServices>(fakes);
    h = std::make_unique<behaviourtest::HitServices>(fakes);
    f = std::make_unique<behaviourtest::FamilyServices>(fakes);
    // With a frame step of 1, a per-frame rate is applied in full on each call.
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    // Only actor 1 is made a player, which leaves actor 2 as the target that must not be dived at.
    g.write(w.descriptors[1], ActorDescriptor::kind, game::actor::kDescPlayer);
    g.write(a(), Actor::floor, kFloor);
  }
  uint32_t a() const { return w.actors[0]; }
  uint32_t c() const { return w.controller(0); }
  uint32_t player() const { return w.actors[1]; }
  uint32_t creature() const { return w.actors[2]; }
  // Sets what the touch hook will read, so it must come before touch(). Both words are written
  // each time, so an earlier wall or object cannot linger; 0 stands for none.
  void touched(uint32_t record, uint32_t wall = 0) {
    g.write(game::collision::kHomeResult, CollisionResult::object, record);
    g.write(game::collision::kHomeResult, CollisionResult::wall_floor, wall);
  }
  void touch() { call_guest(g, sym::diver_touch_hook, a(), c(), guest::unread); }

  behaviourtest::BuiltCreatures w;
  std::unique_ptr<behaviourtest::CreatureServices> s;
  std::unique_ptr<behaviourtest::HitServices> h;
  std::unique_ptr<behaviourtest::FamilyServices> f;
};

// In state 40 a wall sets the landed mark. In state 4 it leaves the mark at 0 and copies the
// previous aim back over the current one.
TEST_F(DivingFlyerTest, AWallLandsAFallingDiverAndPutsAnyOthersAimBack) {
  g.write(c(), dv::strike_x, 1000.0f);  // far from the strike box
  g.write(c(), C::state, int8_t{40});
  touched(0, kFloor);
  touch();
  EXPECT_EQ(g.read(c(), dv::landed), 1);
  // Landed, it bursts on the next fall step whatever the floor.
  s->floor_height = -500.0f;
  g.write(a(), Actor::position[1], 50.0f);
  call_guest(g, sym::diver_state_fall, a(), c());
  EXPECT_EQ(g.read(c(), C::flags) & 0x20u, 0x20u);

  // The mark is cleared so that the check below shows whether the hook sets it in state 4.
  g.write(c(), dv::landed, 0);
  g.write(c(), C::state, int8_t{4});
  for (uint32_t i = 0; i < 3; i++) {
    // The three values 5, 6 and 7 differ, so a swapped axis would be noticed.
    g.write(c(), fam::previous_aim[i], 5.0f + static_cast<float>(i));
    g.write(c(), fam::aim_point[i], 0.0f);
  }
  touch();
  EXPECT_EQ(g.read(c(), dv::landed), 0);
  for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(g.read(c(), fam::aim_point[i]), 5.0f + static_cast<float>(i));
}

// Around the strike point (10, 20) the box reaches from 10 - 1 to 10 + 2 in x and from 20 - 3 to
// 20 + 4 in z, so x must lie between 9 and 12 and z between 17 and 24, with the edges outside.
TEST_F(DivingFlyerTest, TheStrikeBoxHasStrictEdges) {
  dv::kStrikeXLow.set(g, 1.0f);
  dv::kStrikeXHigh.set(g, 2.0f);
  dv::kStrikeZLow.set(g, 3.0f);
  dv::kStrikeZHigh.set(g, 4.0f);
  g.write(c(), dv::strike_x, 10.0f);
  g.write(c(), dv::strike_z, 20.0f);
  struct Case {
    float x, z;
    bool strikes;
  };
  // Four rows sit exactly on one edge each and miss. The last is one float above 9 in x and just
  // under 24 in z, and strikes.
  const Case cases[] = {{10.0f, 20.0f, true},  {9.0f, 20.0f, false},  {12.0f, 20.0f, false},
                        {10.0f, 17.0f, false}, {10.0f, 24.0f, false}, {std::nextafter(9.0f, 10.0f), 23.9f, true}};
  touched(0);
  for (const Case& k : cases) {
    s->states.clear();
    g.write(c(), dv::landed, 0);
    g.write(c(), C::state, int8_t{4});
    g.write(a(), Actor::position[0], k.x);
    g.write(a(), Actor::position[2], k.z);
    touch();
    EXPECT_EQ(s->states, k.strikes ? std::vector<int32_t>{40} : std::vector<int32_t>{}) << k.x << " " << k.z;
    // A strike also sets the landed mark, so the fall it starts bursts on its first step without
    // waiting for the floor.
    EXPECT_EQ(g.read(c(), dv::landed), k.strikes ? 1 : 0) << k.x << " " << k.z;
  }
}

// A bite needs both the dive state 17 and the touched object being the diver's own target. Missing
// either one, it calls no hit hook and requests no state.
TEST_F(DivingFlyerTest, ItBitesOnlyItsOwnTargetInTheDive) {
  // Keeps the strike box out of reach, so a strike cannot add state 40 to the list.
  g.write(c(), dv::strike_x, 1000.0f);
  g.write(c(), fam::target, player());
  struct Case {
    int8_t state;
    bool own, bites;
  };
  const Case cases[] = {{17, true, true}, {17, false, false}, {4, true, false}};
  for (const Case& k : cases) {
    h->hooks.clear();
    s->states.clear();
    g.write(c(), C::state, k.state);
    touched(k.own ? player() : creature());
    touch();
    EXPECT_EQ(h->hooks.size(), k.bites ? 1u : 0u);
    EXPECT_EQ(s->states, k.bites ? std::vector<int32_t>{7} : std::vector<int32_t>{});
    if (k.bites) {
      // The five words are compared raw, the first being the diver's own address.
      EXPECT_EQ(h->hooks[0].record, (HookRecord{a(), 2, 0x41CCCCCC, 0x80000, 0}));
    }
  }
}

// The repick time is drawn even when there is no target. The draw lands on the low end, 7, and no
// region lookup is made because no new point was computed.
TEST_F(DivingFlyerTest, WithoutATargetItKeepsItsAimButDrawsARepickTime) {
  dv::kEnterLow.set(g, 7.0f);
  dv::kEnterHigh.set(g, 9.0f);
  g.write(c(), fam::aim_point[0], 1.0f);
  g.write(c(), fam::aim_point[1], 2.0f);
  call_guest(g, sym::diver_pick_circle_point, guest::unread, c());
  EXPECT_EQ(g.read(c(), fam::aim_point[0]), 1.0f);
  EXPECT_EQ(g.read(c(), fam::aim_point[1]), 2.0f);
  EXPECT_EQ(g.read(c(), dv::repick_timer), 7.0f);
  EXPECT_TRUE(f->region_points.empty());
}

TEST_F(DivingFlyerTest, APickTakesItsAltitudeFromTheFloorUnderTheAimPointOrTheFixedValue) {
  const dv::CirclePick& p = dv::kCircleEnter;
  g.write_f32(p.r3, 5.0f);
  g.write_f32(p.d7, 30.0f);
  g.write_f32(p.f8, 77.0f);
  f->t = 0.5f;
  g.write(c(), fam::target, player());  // at (10, 0, 0), heading 0
  f->region = kFloor;
  s->floor_height = 40.0f;
  call_guest(g, sym::diver_pick_circle_point, guest::unread, c());
  ASSERT_EQ(f->region_points.size(), 1u);
  // With heading 0 the point lies 5 along z from the player, and the lookup gets the player's
  // height of 0 because the altitude is only worked out afterwards.
  EXPECT_EQ(f->region_points[0], (std::array<float, 3>{10.0f, 0.0f, 5.0f}));
  EXPECT_EQ(g.read(c(), fam::aim_point[1]), 55.0f);  // 40 + 30 * 0.5
  EXPECT_EQ(g.read(c(), dv::altitude), 55.0f);
  EXPECT_EQ(g.read(c(), dv::circled), player());
  // Without a region the fixed 77 is used. The floor height is still 40, so the result shows that
  // it no longer counts.
  f->region = 0;
  call_guest(g, sym::diver_pick_circle_point, guest::unread, c());
  EXPECT_EQ(g.read(c(), dv::altitude), 77.0f);
}

// The random turn is added to the target's heading and the fixed offset, so
// a positive draw puts the aim point further round the positive side.
TEST_F(DivingFlyerTest, APickTurnsTheAimByTheHeadingTheOffsetAndTheRandomTurnAllAdded) {
  const dv::CirclePick& p = dv::kCircleEnter;
  g.write_f32(p.r3, 10.0f);  // radius 10: both radius draws 0
  g.write_f32(p.a4, 1.0f);
  g.write_f32(p.a5, 0.5f);  // a random turn of 0.5 whatever the draw
  g.write_f32(p.a6, 0.5f);
  f->t = 0.5f;
  g.write(player(), Actor::heading, 0.25f);
  g.write(c(), fam::target, player());  // at (10, 0, 0)
  call_guest(g, sym::diver_pick_circle_point, guest::unread, c());
  // The sum is 1.75, which puts the point near (19.84, -1.78). Subtracting the random turn would
  // give 0.75 and an x near 16.82, so the sign is really tested.
  const float a = 0.25f + 1.0f + 0.5f;
  EXPECT_FLOAT_EQ(g.read(c(), fam::aim_point[0]), 10.0f + 10.0f * std::sin(a));
  EXPECT_FLOAT_EQ(g.read(c(), fam::aim_point[2]), 10.0f * std::cos(a));
}

// The altitude jumps to the floor height of 100 at once, while the aim point only moves towards
// it: 5.12 for a step of 1 and 10.24 for a step of 2.
TEST_F(DivingFlyerTest, TheStalkingAimHeightEasesAtFivePointOneTwoPerFrameStep) {
  f->region = kFloor;
  s->floor_height = 100.0f;
  for (const float step : {1.0f, 2.0f}) {
    g.write_f32(game::kernel::kFrameStep, step);
    // Starting from 0 again makes the result the movement of one call, not the sum of two.
    g.write(c(), fam::aim_point[1], 0.0f);
    call_guest(g, sym::diver_state_stalk, a(), c());
    EXPECT_EQ(g.read(c(), dv::altitude), 100.0f);
    EXPECT_FLOAT_EQ(g.read(c(), fam::aim_point[1]), 5.12f * step);
  }
}

// Time in state must be over 10, the flat distance under 50, the angle between -0.5 and 0.25, and
// the height above the floor at least 20.
TEST_F(DivingFlyerTest, ADiveNeedsAllFiveConditionsAndAPlayer) {
  dv::kDiveTime.set(g, 10.0f);
  // The left limit is stored as a positive number and applied with its sign turned, so 0.5 here
  // means an angle of -0.5.
  dv::kDiveNeg.set(g, 0.5f);
  dv::kDivePos.set(g, 0.25f);
  dv::kDiveAbove.set(g, 20.0f);
  g.write(w.descriptors[0], fam::desc_attack_range, 50.0f);
  s->floor_height = 0.0f;
  struct Case {
    const char* name;
    float time;
    bool player;
    float distance, angle, y;
    bool dives;
  };
  // The limits differ in kind: exactly 10.0, 50.0, -0.5 and 0.25 are refused, but a height of
  // exactly 20 dives. The other failing rows break a single condition, so each refusal has one
  // cause.
  const Case cases[] = {{"all five", 11.0f, true, 40.0f, 0.1f, 20.0f, true},
                        {"too soon", 10.0f, true, 40.0f, 0.1f, 20.0f, false},
                        {"not a player", 11.0f, false, 40.0f, 0.1f, 20.0f, false},
                        {"out of range", 11.0f, true, 50.0f, 0.1f, 20.0f, false},
                        {"left edge", 11.0f, true, 40.0f, -0.5f, 20.0f, false},
                        {"inside left", 11.0f, true, 40.0f, -0.49f, 20.0f, true},
                        {"right edge", 11.0f, true, 40.0f, 0.25f, 20.0f, false},
                        {"too low", 11.0f, true, 40.0f, 0.1f, 19.5f, false}};
  for (const Case& k : cases) {
    s->states.clear();
    g.write(c(), C::state_time, k.time);
    s->move.target = k.player ? player() : creature();
    s->move.flat_distance = k.distance;
    s->move.angle = k.angle;
    g.write(a(), Actor::position[1], k.y);
    call_guest(g, sym::diver_state_stalk, a(), c());
    EXPECT_EQ(s->states, k.dives ? std::vector<int32_t>{17} : std::vector<int32_t>{}) << k.name;
  }
}

TEST_F(DivingFlyerTest, DeathMarksTheBodyAndStartsTheFall) {
  dv::kDeathVy.set(g, -3.0f);
  struct Case {
    int32_t kind;
    bool parent, attacker, events;
  };
  // The events depend on the kind: 1, 12 and 4 fire them and 2 does not. Parent and attacker vary
  // separately, so the parent's notice and the counter update are seen to depend on their own word
  // only.
  const Case cases[] = {
      {1, true, true, true}, {12, false, false, true}, {4, false, true, true}, {2, true, false, false}};
  for (const Case& k : cases) {
    // The fakes add to their lists and counts, so these are emptied before each row.
    f->events.clear();
    f->persists.clear();
    f->parent_notices = f->counter_updates = 0;
    g.write(w.descriptors[0], ActorDescriptor::kind, k.kind);
    g.write(c(), C::hit_points, 30);
    g.write(c(), C::parent, k.parent ? creature() : 0u);
    g.write(c(), C::last_hitter, k.attacker ? player() : 0u);
    // Starting from no flags shows that the death itself turns root motion on.
    g.write(a(), Actor::flags, 0u);
    call_guest(g, sym::diver_death_enter, a(), c());
    EXPECT_EQ(g.read(c(), C::hit_points), 0);
    EXPECT_EQ(g.read(c(), C::applied_state), -1);
    EXPECT_EQ(g.read(a(), Actor::flags), game::actor::kActorRootMotion);
    using Pairs = std::vector<std::array<uint32_t, 2>>;
    const Pairs events = k.events ? Pairs{{a(), 1}} : Pairs{};
    EXPECT_EQ(f->events, events) << k.kind;
    EXPECT_EQ(f->persists, (std::vector<std::array<uint32_t, 2>>{{a(), 1}}));
    EXPECT_EQ(f->parent_notices, k.parent ? 1 : 0);
    EXPECT_EQ(f->counter_updates, k.attacker ? 1 : 0);
    EXPECT_EQ(g.read(a(), Actor::velocity[1]), -3.0f);
  }
}

// At height 10 over a floor at 9 the diver is still falling: the state time is held at 0 and the
// speed is scaled by the drag, -8 * 0.5 = -4.
TEST_F(DivingFlyerTest, TheFallHoldsTheClockUntilItLandsThenBursts) {
  dv::kFallDrag.set(g, 0.5f);
  g.write(w.descriptors[0], fam::desc_drop_mask, 0x1234u);
  g.write(a(), Actor::position[0], 3.0f);
  g.write(a(), Actor::position[1], 10.0f);
  g.write(a(), Actor::position[2], 4.0f);
  g.write(a(), Actor::velocity[1], -8.0f);
  g.write(a(), Actor::flags, game::actor::kActorRootMotion | game::actor::kActorActive);
  s->floor_height = 9.0f;
  g.write(c(), C::state_time, 5.0f);
  call_guest(g, sym::diver_state_fall, a(), c());
  EXPECT_EQ(g.read(c(), C::state_time), 0.0f);
  EXPECT_EQ(g.read(a(), Actor::velocity[1]), -4.0f);
  EXPECT_TRUE(f->broadcasts.empty());

  // Raising the floor to exactly the diver's height counts as landing. The state time is then left
  // at 5 and the burst follows.
  s->floor_height = 10.0f;
  g.write(c(), C::state_time, 5.0f);
  call_guest(g, sym::diver_state_fall, a(), c());
  EXPECT_EQ(g.read(c(), C::state_time), 5.0f);
  EXPECT_EQ(g.read(c(), C::flags) & 0x20u, 0x20u);
  EXPECT_EQ(f->drops, (std::vector<std::array<uint32_t, 4>>{{a(), c(), 4, 0x1234}}));
  // The burst ends root motion and keeps the other flag that was set.
  EXPECT_EQ(g.read(a(), Actor::flags), game::actor::kActorActive);
  ASSERT_EQ(s->objects.size(), 3u);
  for (uint32_t i = 0; i < 3; i++) {
    // Three objects of types 2091, 2092 and 2093 appear at the spot where the diver landed.
    EXPECT_EQ(s->objects[i].type, 2091u + i);
    EXPECT_EQ(s->objects[i].x, 3.0f);
    EXPECT_EQ(s->objects[i].y, 10.0f);
    EXPECT_EQ(s->objects[i].z, 4.0f);
  }
  ASSERT_EQ(f->broadcasts.size(), 1u);
  const game::behaviour::Message& m = f->broadcasts[0];
  // The diver is both sender and receiver, and the payload carries its position as raw float bits,
  // so it is compared bit for bit.
  EXPECT_EQ(m.receiver, a());
  EXPECT_EQ(m.sender, a());
  EXPECT_EQ(m.id, 31u);
  EXPECT_EQ(m.payload[0], std::bit_cast<uint32_t>(3.0f));
  EXPECT_EQ(m.payload[1], std::bit_cast<uint32_t>(10.0f));
  EXPECT_EQ(m.payload[2], std::bit_cast<uint32_t>(4.0f));
  ASSERT_EQ(f->sounds.size(), 1u);
  EXPECT_EQ(f->sounds[0].id, 1010);
  EXPECT_EQ(f->sounds[0].x, 3.0f);
  EXPECT_EQ(f->sounds[0].z, 4.0f);
  EXPECT_EQ(f->sounds[0].followed, 0u);
  EXPECT_EQ(f->sounds[0].owner, 0u);
}

// Init draws the state time as a fraction of its limit, 8 * 0.25 = 2, takes the turn rate
// unscaled, and clears the pitch and landed mark that were set to 1 beforehand.
TEST_F(DivingFlyerTest, InitAndTheSmallCallbacks) {
  dv::kInitTime.set(g, 8.0f);
  dv::kInitTurn.set(g, 1.5f);
  f->t = 0.25f;
  g.write(c(), fam::pitch, 1.0f);
  g.write(c(), dv::landed, 1);
  call_guest(g, sym::diver_init, a(), c());
  // Init installs the hook that the touch tests above call directly.
  EXPECT_EQ(g.read(c(), C::after_move_cb), sym::diver_touch_hook);
  EXPECT_EQ(g.read(c(), C::state_time), 2.0f);
  EXPECT_EQ(g.read(c(), fam::pitch), 0.0f);
  EXPECT_EQ(g.read(c(), dv::landed), 0);
  EXPECT_EQ(g.read(c(), fam::turn_rate), 1.5f);
  ASSERT_EQ(s->objects.size(), 1u);
  EXPECT_EQ(s->objects[0].type, 2139u);

  call_guest(g, sym::diver_set_strike_point, creature(), c());  // creature 2 stands at (20, 0, 0)
  EXPECT_EQ(g.read(c(), dv::strike_x), 20.0f);

  // Recovery waits for the animation loop count: at 0 nothing is requested, and at 1 it requests
  // state 7.
  g.write(c(), C::loops, 0);
  call_guest(g, sym::diver_recover, a(), c());
  EXPECT_TRUE(s->states.empty());
  g.write(c(), C::loops, 1);
  call_guest(g, sym::diver_recover, a(), c());
  EXPECT_EQ(s->states, std::vector<int32_t>{7});
}

}  // namespace
