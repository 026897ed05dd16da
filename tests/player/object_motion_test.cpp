// The object motion: the return flight, the periodic sound, the pickup
// approach, the acceleration and the sway.
#include <gtest/gtest.h>

#include <cmath>

#include "game/guest/call.h"
#include "game/math/int64.h"
#include "game/player/objects.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/player/object_records.h"
#include "game/records/player/object_update_data.h"
#include "tests/player/support/object_update_fixture.h"

namespace {

using namespace playertest;
using namespace game::player;
using game::guest::call_guest;
using O = ObjectInstance;
using game::actor::Actor;
namespace ud = game::player::object_update_data;

// Checks the per-frame motion routine by writing an object's state into guest memory, running the
// routine one or more times and reading the fields back. UpdateBench is built on ObjectBench, so
// their set_up calls run in that order. Two measures of time are in play: the frame step, 1 unless
// a test changes it, drives the acceleration and the sway, while stamps compared with
// objects.clock drive the flight and the periodic sound. One test calls the sway routine directly,
// to keep acceleration out of its sums.
class ObjectMotionTest : public PlayerTest {
 protected:
  ObjectBench objects{*this};
  UpdateBench per_frame{*this, objects};
  void SetUp() override {
    PlayerTest::SetUp();
    objects.set_up();
    per_frame.set_up();
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    // A clock far from zero leaves room for stamps in the past: ago subtracts unsigned ticks and
    // would wrap for more than about 21.3 seconds.
    objects.clock = 1000000000ull;
  }
  void motion(uint32_t o) { call_guest(g, sym::object_motion, o); }
  uint64_t ago(double s) const { return objects.clock - static_cast<uint64_t>(s * 46875000.0); }
  // Stores just the upper 16 bits of each float, so pass values whose lower half is zero: 1.0f is
  // 0x3F800000 and survives whole as 0x3F80.
  void set_motion(int32_t id, float a, float m) {
    const uint32_t rec = objects.sub(per_frame.type(id), ObjectType::motion.off);
    g.write(rec, MotionRanges::acceleration, static_cast<uint16_t>(std::bit_cast<uint32_t>(a) >> 16));
    g.write(rec, MotionRanges::speed_limit, static_cast<uint16_t>(std::bit_cast<uint32_t>(m) >> 16));
  }
};

TEST_F(ObjectMotionTest, TheReturnFlightAdvancesByClockTimeAndStopsAtItsLimit) {
  const uint32_t t = per_frame.creature(0, 100.0f, 0.0f, 0.0f);
  const uint32_t o = per_frame.make(112);
  g.write(o, O::target, t);
  g.write(o, O::stamp, ago(0.5));
  // With a frame step of 7, a progress of 0.5 after half a second can come only from the clock.
  g.write_f32(game::kernel::kFrameStep, 7.0f);
  motion(o);
  EXPECT_NEAR(g.read(o, O::flight_progress), 0.5f, 1e-6f);
  EXPECT_EQ(g.read(o, O::stamp), objects.clock);
  // The call above moved the stamp up to the clock, so it has to be set back again before the long
  // wait.
  g.write(o, O::stamp, ago(5.0));
  motion(o);
  EXPECT_EQ(g.read(o, O::flight_progress), update_values::kProgressMax);
}

TEST_F(ObjectMotionTest, TheContactTriggerPlaysItsSoundEachPeriod) {
  const uint32_t o = per_frame.make(2124);
  g.write(o, O::sound_stamp, ago(0.5));
  motion(o);
  EXPECT_TRUE(calls_named("sound_play_at").empty());
  // Silence at 0.5 seconds and one sound at 1.5 put the period between the two.
  g.write(o, O::sound_stamp, ago(1.5));
  motion(o);
  ASSERT_EQ(calls_named("sound_play_at").size(), 1u);
  // The name and a space take 14 characters, so this cuts out the first argument's eight hex
  // digits.
  EXPECT_EQ(calls_named("sound_play_at")[0].substr(14, 8), hex(412));
  EXPECT_EQ(g.read(o, O::sound_stamp), objects.clock);
}

TEST_F(ObjectMotionTest, TheApproachOffersThePickupOnlyWhenComingIntoReachFromOutside) {
  build_manager(1, {0});
  const uint32_t body = per_frame.player_body(0);
  g.write(ud::kPickupTable, ud::PickupEntry::type_id, static_cast<uint16_t>(102));
  g.write(ud::kPickupTable, ud::PickupEntry::callback, kPickupRoutines);
  int offers = 0;
  fake(kPickupRoutines, [&](guest::Guest& tg) { offers++, tg.set_v0(0); });
  const float px = g.read(body, Actor::position[0]);
  const uint32_t o = per_frame.make(102, px + 5.0f, 0.0f, 0.0f);  // spawned inside: last_dist 0
  g.write(o, O::source, body);
  motion(o);
  EXPECT_EQ(offers, 0);
  EXPECT_EQ(g.read(o, O::last_dist), 5.0f);
  // Going out to 20 stores a last distance beyond reach. The move to 9 then crosses inwards and
  // makes the offer, while 9 to 8 starts inside and makes none.
  g.write(o, O::pos[0], px + 20.0f);
  motion(o);
  g.write(o, O::pos[0], px + 9.0f);
  motion(o);
  EXPECT_EQ(offers, 1);
  g.write(o, O::pos[0], px + 8.0f);
  motion(o);
  EXPECT_EQ(offers, 1);
}

TEST_F(ObjectMotionTest, DecelerationNeverEndsBelowTheLimit) {
  set_motion(500, -1.0f, 2.0f);
  const uint32_t o = per_frame.make(500);
  g.write(o, O::vel[2], 2.5f);
  motion(o);
  EXPECT_EQ(g.read(o, O::vel[2]), 2.0f);  // 1.5 < 2: set to the limit
  set_motion(600, 1.0f, 3.0f);
  const uint32_t p = per_frame.make(600);
  g.write(p, O::vel[2], 1.0f);
  motion(p);
  EXPECT_EQ(g.read(p, O::vel[2]), 2.0f);
  motion(p);
  EXPECT_EQ(g.read(p, O::vel[2]), 3.0f);
}

TEST_F(ObjectMotionTest, SwayPhaseRampAndDroppedOrStuckObjects) {
  const uint32_t sway = objects.sub(per_frame.type(500), ObjectType::sway.off);
  // The limit of 100 is out of reach, so one accelerating step leaves vel[2] at exactly 1.
  set_motion(500, 1.0f, 100.0f);
  struct Case {
    const char* name;
    int8_t ramp;
    float amp, age;
    uint32_t flags;
    float phase;  // afterwards (rate 0.5, step 1)
    bool accelerates, sways;
  };
  // The phase grows by rate x step x strength, and on a ramp the strength is age / ramp_frames:
  // 0.5 x 1 x 2 / 4 = 0.25 in the third case.
  const Case kCases[] = {
      {"zero amplitude still advances", 0, 0.0f, 0.0f, 0, 0.5f, true, false},
      {"a ramp of 0: full strength", 0, 1.0f, 0.0f, 0, 0.5f, true, true},
      {"half way up a ramp of 4", 4, 1.0f, 2.0f, 0, 0.25f, true, true},
      {"dropped: sway only", 0, 1.0f, 0.0f, kObjectDropped, 0.5f, false, true},
      {"sticking: neither", 0, 1.0f, 0.0f, kObjectSticks, 0.0f, false, false},
  };
  for (const Case& c : kCases) {
    g.write(sway, SwayRanges::ramp_frames, c.ramp);
    const uint32_t o = per_frame.make(500);
    g.write(o, O::age, c.age);
    g.write(o, O::flags, g.read(o, O::flags) | c.flags);
    g.write(o, O::sway_amp[0], c.amp);
    g.write(o, O::sway_rate[0], 0.5f);
    motion(o);
    EXPECT_EQ(g.read(o, O::sway_phase[0]), c.phase) << c.name;
    EXPECT_EQ(g.read(o, O::vel[2]), c.accelerates ? 1.0f : 0.0f) << c.name;
    EXPECT_EQ(g.read(o, O::vel[0]) != 0.0f, c.sways) << c.name;
  }
}

TEST_F(ObjectMotionTest, AfterTwoSwayStepsTheVelocityLessTheOffsetIsTheUnswayedOne) {
  const uint32_t o = per_frame.make(500);
  g.write(o, O::vel[0], 0.25f), g.write(o, O::vel[2], 3.0f);
  g.write(o, O::sway_amp[0], 2.0f), g.write(o, O::sway_rate[0], 0.5f);
  g.write(o, O::sway_amp[1], 1.0f), g.write(o, O::sway_rate[1], 0.25f);
  call_guest(g, sym::object_sway, o, 1.0f);
  // This step must take away the first step's offset before adding its own. The phases are now 2 x
  // 0.5 = 1 and 2 x 0.25 = 0.5, the angles used below.
  call_guest(g, sym::object_sway, o, 1.0f);
  // dir (0, 0, 1): side 1 = up x dir = (1, 0, 0); side 2 = (side 1-like) x dir = (0, -1, 0).
  const float off1 = std::sin(1.0f) * 2.0f, off2 = std::sin(0.5f) * 1.0f;
  EXPECT_NEAR(g.read(o, O::vel[0]) - off1, 0.25f, 1e-5f);
  EXPECT_NEAR(g.read(o, O::vel[1]) + off2, 0.0f, 1e-5f);
  EXPECT_EQ(g.read(o, O::vel[2]), 3.0f);
}

}  // namespace
