// Area flow: when it acts, the drift's easing and the advance, spin, the
// turn toward the flow and the vertical rules.
#include <gtest/gtest.h>

#include <array>
#include <bit>

#include "game/actor/area_flow.h"
#include "game/actor/floor_queries.h"
#include "game/actor/sym.h"
#include "game/collision/mesh.h"
#include "game/guest/call.h"
#include "game/math/angle.h"
#include "game/math/sym.h"
#include "game/records/kernel/frame_step.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace game::actor;
using namespace game::actor::flow_data;
using game::collision::AreaRecord;
using game::guest::call_guest;
using C = ActorStateController;
using Vec = std::array<float, 3>;

// The position is a vector of its own, apart from Actor::position, so the tests can see that the
// flow moves whatever its third argument points to.
constexpr uint32_t kArea = 0x80290000;
constexpr uint32_t kPosition = 0x80290100;
constexpr float kPi = 3.14159265f, kTwoPi = 6.28318531f;
constexpr Vec kDrift{4.0f, 1.0f, 0.0f};
constexpr Vec kStart{10.0f, 20.0f, 30.0f};
constexpr float kVelocityY = 5.0f;

// Runs actor_apply_area_flow on one creature with tuning values chosen so that the results can be
// worked out by hand. Each case writes the area, then the object, applies the flow once and reads
// the outcome back from guest memory.
class AreaFlowTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    // A direction byte of 1 at strength 2 becomes 1 x 0.5 x (2 x 2.0) = 2, the target drift quoted
    // at area().
    kDirectionScale.set(g, 0.5f);
    kSpeedPerStep.set(g, 2.0f);
    kSpinBase.set(g, 1.0f);
    kSpinScale.set(g, 0.5f);
    kTurnUp.set(g, kTwoPi);
    kTurnDown.set(g, kTwoPi);
    kTurnPerStep.set(g, 0.5f);
    // The up and down steps are equal, so the turn cases differ only in the way they go, not in
    // how far.
    kTurnStepUp.set(g, 0.25f);
    kTurnStepDown.set(g, 0.25f);
    // At strength 2 the share of the gap closed per call is 2 x 0.125 = 0.25, well under the cap
    // of 1; strength 0 closes none of it.
    kApproachPerStep.set(g, 0.125f);
    kApproachMax.set(g, 1.0f);
    kStillDecay.set(g, 0.5f);
    kRiseDecay.set(g, 0.5f);
    kLiftBase.set(g, 1.0f);
    kLiftScale.set(g, 0.25f);
    namespace ad = game::math::angle_data;
    g.write_f32(ad::kWrapLower, -kPi);
    g.write_f32(ad::kWrapUpper, kPi);
    g.write_f32(ad::kWrapTurnUp, kTwoPi);
    g.write_f32(ad::kWrapTurnDown, kTwoPi);
    // With a frame step of 1, one call applies the per-frame rates unscaled.
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    kOnGroundTolerance.set(g, 0.5f);
    // Returning the actor's own height puts it exactly on the ground, within the 0.5 tolerance.
    // The 0x400 row needs this in order to act.
    fake(sym::actor_ground_height, [](guest::Guest& fg) { fg.set_fpr_f32(0, fg.read(fg.a0(), Actor::position[1])); });
    build({kDescCreature});
    a = actor();
  }

  // Strength 2 and direction (1, dy, -1) give the target drift (2, 2 dy, -2).
  void area(uint16_t flags, uint8_t strength = 2, int8_t dy = 0) {
    g.write(kArea, AreaRecord::flow_flags, flags);
    g.write(kArea, AreaRecord::flow_strength, strength);
    g.write(kArea, AreaRecord::flow[0], int8_t{1});
    g.write(kArea, AreaRecord::flow[1], dy);
    g.write(kArea, AreaRecord::flow[2], int8_t{-1});
  }
  // The flow changes drift, position and vertical velocity in place, so these are restored before
  // each call; otherwise one case would start from the last one's result. The heading is not
  // restored here, and tests that check it set it themselves.
  void object(uint8_t kind, uint32_t controller_flags) {
    g.write(a, Actor::kind, kind);
    g.write(a + Actor::controller, C::flags, controller_flags);
    for (uint32_t i = 0; i < 3; i++) {
      g.write(a, Actor::drift_velocity[i], kDrift[i]);
      g.write_f32(kPosition + 4 * i, kStart[i]);
    }
    g.write(a, Actor::velocity[1], kVelocityY);
  }
  void apply(uint32_t flow_switch = 1) { call_guest(g, sym::actor_apply_area_flow, a, kArea, kPosition, flow_switch); }
  Vec drift() const {
    return {g.read(a, Actor::drift_velocity[0]), g.read(a, Actor::drift_velocity[1]),
            g.read(a, Actor::drift_velocity[2])};
  }
  Vec position() const { return {g.f32(kPosition), g.f32(kPosition + 4), g.f32(kPosition + 8)}; }

  uint32_t a = 0;
};

TEST_F(AreaFlowTest, WhenTheFlowActsAndWhatItDoes) {
  constexpr uint8_t kItem = kRecordWorldItem;
  struct Case {
    const char* name;
    uint8_t kind;
    uint32_t controller_flags;
    uint16_t area_flags;
    uint8_t strength;
    int8_t dy;
    uint32_t flow_switch;
    bool acts;
    // Read only when acts is true. Rows that do not act hold {} and are checked against zero
    // drift.
    Vec drift;       // after
    float velocity;  // y after
  };
  // With both area flags on, the first two rows can be refused only because of the controller
  // flags. The first also shows that being grounded outweighs being submerged.
  const uint16_t flows = kFlowOn | kFlowAirborne;
  // Flowing, strength 2: r = 0.25 toward (2, 0, -2); drift y then halves and lifts by 1 + 0.5 dy.
  const Vec eased{3.5f, 0.375f, -0.5f};
  // 5 + 1 + 0.1875 = 6.1875. The numbers in this table are sums of powers of two, so exact float
  // comparison holds.
  const float lifted = kVelocityY + (1.0f + 0.5f * 0.375f);
  const Case kCases[] = {
      {"grounded actor",
       kRecordActor,
       kControllerGrounded | kControllerSubmerged,
       flows,
       2,
       0,
       1,
       false,
       {},
       kVelocityY},
      {"on a platform", kRecordActor, kControllerOnPlatform, flows, 2, 0, 1, false, {}, kVelocityY},
      {"airborne actor, area without 0x8000", kRecordActor, 0, kFlowOn, 2, 0, 1, false, {}, kVelocityY},
      {"non-actor, area without 0x8000", kItem, kControllerSubmerged, kFlowOn, 2, 0, 1, false, {}, kVelocityY},
      {"actor in contact", kRecordActor, kControllerSubmerged, kFlowOn, 2, 0, 1, true, eased, lifted},
      {"actor above liquid", kRecordActor, kControllerAboveLiquid, kFlowOn, 2, 0, 1, true, eased, lifted},
      {"0x400 and on the ground", kRecordActor, 0x400, kFlowOn, 2, 0, 1, true, eased, lifted},
      {"airborne actor, area with 0x8000", kRecordActor, 0, flows, 2, 0, 1, true, eased, lifted},
      {"non-actor, area with 0x8000", kItem, 0, flows, 2, 0, 1, true, eased, lifted},
      // Toward 0: x 4 - 1, y 1 - 0.25 and halved.
      {"flow switch 0", kRecordActor, kControllerSubmerged, kFlowOn, 2, 0, 0, true, {3.0f, 0.375f, 0.0f}, lifted},
      // r = 0; y halves, lift 1 + 0.5 x 0.5.
      {"strength 0",
       kRecordActor,
       kControllerSubmerged,
       kFlowOn,
       0,
       0,
       1,
       true,
       {4.0f, 0.5f, 0.0f},
       kVelocityY + 1.25f},
      // Eased toward 0, then y toward 0 again by Y0; no lift.
      {"area not flowing",
       kRecordActor,
       kControllerSubmerged,
       kFlowAirborne,
       2,
       0,
       1,
       true,
       {3.0f, 0.375f, 0.0f},
       kVelocityY},
      // Target y 2: drift y 1.25 is kept, velocity y restarts at the lift 1 + 0.5 x 1.25.
      {"flowing upward", kRecordActor, kControllerSubmerged, kFlowOn, 2, 1, 1, true, {3.5f, 1.25f, -0.5f}, 1.625f},
  };
  for (const Case& k : kCases) {
    area(k.area_flags, k.strength, k.dy);
    object(k.kind, k.controller_flags);
    apply(k.flow_switch);
    // A flow that does not act must still clear the drift: kDrift was written just before the call
    // and has to read back as zero.
    EXPECT_EQ(drift(), k.acts ? k.drift : Vec{}) << k.name;
    // The position moves by the drift as it stands after easing, and only in x and z. The vertical
    // part shows up in velocity y instead, so the height stays at 20.
    const Vec moved = k.acts ? Vec{kStart[0] + k.drift[0], kStart[1], kStart[2] + k.drift[2]} : kStart;
    EXPECT_EQ(position(), moved) << k.name;
    EXPECT_EQ(g.read(a, Actor::velocity[1]), k.velocity) << k.name;
  }
}

// With both spin bits set the backward one wins; the two do not cancel out to 0.
TEST_F(AreaFlowTest, SpinTurnsActorsOnlyWhileTheFlowIsOn) {
  struct Case {
    const char* name;
    uint8_t kind;
    uint16_t spin;
    uint32_t flow_switch;
    float heading;
  };
  // rate = (2 + 1) x 0.5
  const Case kCases[] = {
      {"0x200", kRecordActor, kFlowSpin, 1, 1.5f},
      {"0x400", kRecordActor, kFlowSpinBack, 1, -1.5f},
      {"both", kRecordActor, kFlowSpin | kFlowSpinBack, 1, -1.5f},
      {"flow switch 0", kRecordActor, kFlowSpin, 0, 0.0f},
      {"non-actor", kRecordWorldItem, kFlowSpin, 1, 0.0f},
  };
  for (const Case& k : kCases) {
    area(kFlowOn | kFlowAirborne | k.spin);
    object(k.kind, kControllerSubmerged);
    // Starting from 0 makes the heading after the call equal to the signed turn.
    g.write(a, Actor::heading, 0.0f);
    apply(k.flow_switch);
    EXPECT_EQ(g.read(a, Actor::heading), k.heading) << k.name;
  }
}

// Headings wrap at pi, so the shorter way may cross the wrap. From 3 toward -3 the target unwraps
// to about 3.283; one step up gives 3.25, which is past pi and wraps to about -3.033.
TEST_F(AreaFlowTest, TurnTowardTheFlowTakesTheShorterWayAndNeverPassesIt) {
  struct Case {
    const char* name;
    float heading, yaw, expected;
  };
  // A step of 2 x 0.5 x 0.25 per frame.
  const Case kCases[] = {
      {"already facing, even unwrapped", 5.0f, 5.0f, 5.0f},
      {"a > b, straight down", 1.0f, 0.5f, 0.75f},
      {"a < b, straight up", 0.5f, 1.0f, 0.75f},
      {"a > b, up across the wrap", 3.0f, -3.0f, 3.25f - kTwoPi},
      {"a < b, down across the wrap", -3.0f, 3.0f, -3.25f + kTwoPi},
      {"stops on the target", 1.0f, 0.9f, 0.9f},
      {"stops on the unwrapped target", 3.1f, -3.1f, (-3.1f + kTwoPi) - kTwoPi},
  };
  std::array<float, 3> yaw_of{};
  float yaw = 0.0f;
  // The fake hands out the yaw of the current case whatever vector it is given, and keeps that
  // vector for checking. It captures the locals by reference, so yaw must be set before apply().
  fake(sym::vec3_yaw, [&](guest::Guest& fg) {
    yaw_of = {fg.f32(fg.a0()), fg.f32(fg.a0() + 4), fg.f32(fg.a0() + 8)};
    fg.set_fpr_f32(0, yaw);
  });
  for (const Case& k : kCases) {
    yaw = k.yaw;
    area(kFlowOn | kFlowFaces);
    object(kRecordActor, kControllerSubmerged);
    g.write(a, Actor::heading, k.heading);
    apply();
    // The yaw is taken from the target drift (2, 0, -2), not from the actor's eased drift, which
    // would be (3.5, 0.375, -0.5).
    EXPECT_EQ(yaw_of, (std::array<float, 3>{2.0f, 0.0f, -2.0f})) << k.name;
    EXPECT_EQ(g.read(a, Actor::heading), k.expected) << k.name;
  }
}

}  // namespace
