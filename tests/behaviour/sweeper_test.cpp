// Behaviour 12's sweep.
#include <gtest/gtest.h>

#include <memory>

#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/behaviour/creature_data.h"
#include "game/records/behaviour/creature_words.h"
#include "game/records/kernel/frame_step.h"
#include "tests/behaviour/support/creatures.h"

namespace {

using game::actor::Actor;
using game::guest::call_guest;
using C = game::actor::ActorStateController;
namespace cw = game::behaviour::creature;
namespace cd = game::behaviour::creature_data;
namespace sw = game::behaviour::creature::sweep;

// Checks a creature's sweeping attack, which winds up to one side, then sweeps back and drops
// objects at recorded angles. Tests either step the turn routine directly or run the attack's
// enter and update routines. The sweep's progress lives in guest globals under sw, so a test can
// start in the back sweep by setting phase to 1 and record_request to 1 to have the drop angles
// computed, or to 0 to use angles it wrote itself. Most values are exact binary fractions, which
// lets the results be compared for equality.
class SweeperTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    w = behaviourtest::build_creatures(g, 2);
    s = std::make_unique<behaviourtest::CreatureServices>(fakes);
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    // The handle, the model entry and the handle's data lie one after another in the free space
    // behind the built creatures.
    handle = w.end;
    entry = w.end + 0x40;
    g.write(handle, game::kernel::MemHandle::data, w.end + 0x80);
    fake(sym::res_get, [this](guest::Guest& gg) { gg.set_v0(handle); });
    // Counted so that a test can check that the resource is given back on an early exit too.
    fake(sym::res_release, [this](guest::Guest&) { releases++; });
    fake(sym::block_entry, [this](guest::Guest& gg) { gg.set_v0(entry); });
    fake(sym::actor_angle_to, [this](guest::Guest& gg) { gg.set_fpr_f32(0, angle); });
    // The second built creature serves as the nearest player, and so as the target.
    fake(sym::player_nearest, [this](guest::Guest& gg) { gg.set_v0(w.actors[1]); });
    g.write(c(), game::actor::behaviour_slots::ids[0], 12);
    // Hit points must not be zero by default, since at zero the turn heads for offset 0 instead of
    // the target.
    g.write(c(), C::hit_points, 10);
    g.write(c(), C::max_hit_points, 10);
    cd::kArriveBelow.set(g, 0.1f);
    cd::kArriveAbove.set(g, 0.2f);
    cd::kDropStep.set(g, 0.25f);
    cd::kWindupMargin.set(g, 1.0f);
    cd::kBackMargin.set(g, 1.0f);
  }
  uint32_t a() const { return w.actors[0]; }
  uint32_t c() const { return w.controller(0); }
  uint32_t turn(float margin, float rate, uint32_t request) {
    // Margin and rate travel as float bit patterns in integer argument words. The request is the
    // guest address of the record flag, or 0 for none.
    return call_guest<uint32_t>(g, sym::sweeper_turn_step, a(), std::bit_cast<uint32_t>(margin),
                                std::bit_cast<uint32_t>(rate), request);
  }
  void update() { call_guest(g, sym::sweeper_attack_update, a(), c()); }

  behaviourtest::BuiltCreatures w;
  std::unique_ptr<behaviourtest::CreatureServices> s;
  uint32_t handle = 0, entry = 0;
  int releases = 0;
  float angle = 0.0f;
};

// With the target at angle 0 both ends of the sweep fall on 0, so all five drop angles are 0 as
// well. Still, only one object falls, and the single state change is to 4.
TEST_F(SweeperTest, ATargetStraightAheadEndsWithOneDropOnTheFirstBackSweepFrame) {
  sw::margin.set(g, 0.5f);
  g.write_f32(sw::drop_point, 7.0f);
  call_guest(g, sym::sweeper_attack_enter, a(), c());
  EXPECT_EQ(g.read(c(), C::target_actor), w.actors[1]);
  update();
  EXPECT_EQ(sw::phase.get(g), 1);
  EXPECT_TRUE(s->objects.empty());
  update();
  ASSERT_EQ(s->objects.size(), 1u);
  EXPECT_EQ(s->objects[0].type, 2012u);
  EXPECT_EQ(s->objects[0].x, 7.0f);
  EXPECT_EQ(s->states, std::vector<int32_t>{4});
  for (int i = 0; i < 5; i++) EXPECT_EQ(g.f32(sw::drop_angles + 4 * i), 0.0f);
}

TEST_F(SweeperTest, AtZeroHitPointsTheOffsetHeadsForZeroAndDropsStillFall) {
  sw::phase.set(g, 1);
  // No recording is requested, so the angles written below are the ones used.
  sw::record_request.set(g, 0);
  sw::windup_end.set(g, 1.0f);
  sw::end_angle.set(g, -1.0f);
  const float drops[] = {1.0f, 0.5f, 0.0f, -0.5f, -1.0f};
  for (int i = 0; i < 5; i++) g.write_f32(sw::drop_angles + 4 * i, drops[i]);
  g.write(c(), C::hit_points, 0);
  g.write(c(), cw::turn_offset, 1.5f);
  // A nonzero target angle shows that it is ignored: the offset still moves towards 0.
  angle = 0.7f;
  // From 1.5 the offset falls by the rate, 0.25, each step. It meets the drop angle 1.0 on the
  // second step and 0.5 on the fourth; at 1.25 and 0.75 nothing new falls.
  const float offsets[] = {1.25f, 1.0f, 0.75f, 0.5f};
  const int32_t dropped[] = {0, 1, 1, 2};  // the drop snaps the offset to its angle
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(turn(0.3f, 0.25f, sw::record_request.addr), 0u);
    EXPECT_EQ(g.read(c(), cw::turn_offset), offsets[i]) << i;
    EXPECT_EQ(sw::dropped.get(g), dropped[i]) << i;
  }
  EXPECT_EQ(g.f32(sw::drop_angles + 4), 0.5f);  // not recorded again
}

TEST_F(SweeperTest, TheBackSweepRecordsItsDropAnglesOnce) {
  sw::phase.set(g, 1);
  sw::record_request.set(g, 1);
  sw::windup_end.set(g, -1.0f);
  angle = 0.5f;  // back sweep to -0.5 + 1.5 = 1
  // The rate is zero, so this call records the angles without sweeping towards them.
  turn(1.5f, 0.0f, sw::record_request.addr);
  EXPECT_EQ(sw::record_request.get(g), 0);
  EXPECT_EQ(sw::end_angle.get(g), 1.0f);
  // Five even steps from the wind-up end -1 to the end angle 1, each (1 - -1) / 4 = 0.5 apart.
  const float expected[] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
  for (int i = 0; i < 5; i++) EXPECT_EQ(g.f32(sw::drop_angles + 4 * i), expected[i]) << i;
  // This angle would give an end of -0.25 + 1.5 = 1.25. The end stays at 1 because the first call
  // cleared the request.
  angle = 0.25f;
  turn(1.5f, 0.0f, sw::record_request.addr);
  EXPECT_EQ(sw::end_angle.get(g), 1.0f);
}

TEST_F(SweeperTest, AModelEntryWithoutBothBytesNeverTurns) {
  for (uint32_t off : {0x18u, 0x19u}) {
    releases = 0;
    // Clears the -1 left by the previous pass, so each pass tests one byte alone.
    g.fill(entry, 0, 0x20);
    g.write_s8(entry + off, -1);
    g.write(c(), cw::turn_offset, 0.3f);
    // A rate of 1 would visibly move the offset from 0.3 if the turn were not refused.
    EXPECT_EQ(turn(0.0f, 1.0f, 0), 0u);
    EXPECT_EQ(g.read(c(), cw::turn_offset), 0.3f);
    EXPECT_EQ(releases, 1);
  }
}

TEST_F(SweeperTest, TheArrivalBoundsDifferBySide) {
  angle = -1.0f;  // wind-up with no margin aims at 1
  // Arrival is accepted from 0.1 below the aim to 0.2 above it. A distance of 0.15 therefore
  // arrives from above, at 1.15, but not from below, at 0.85. The zero rate keeps the offset at
  // its start value.
  const std::pair<float, uint32_t> cases[] = {{0.95f, 1}, {0.85f, 0}, {1.15f, 1}, {1.25f, 0}};
  for (const auto& [start, arrives] : cases) {
    g.write(c(), cw::turn_offset, start);
    EXPECT_EQ(turn(0.0f, 0.0f, 0), arrives) << start;
  }
}

TEST_F(SweeperTest, EachSweepNarrowsTheNextUntilTheMarginStopsShrinking) {
  cd::kMarginStep.set(g, 0.125f);
  cd::kRetreatStep.set(g, 0.125f);
  cd::kRateStep.set(g, 0.5f);
  sw::margin.set(g, 0.375f);
  sw::retreat_fraction.set(g, 0.5f);
  sw::rate.set(g, 1.0f);
  // Margin, retreat fraction and rate after each sweep. The third sweep would take the margin from
  // 0.125 to 0, so it stays where it is, the rate stops growing at 2, and the retreat fraction
  // goes to 0 instead of 0.125.
  const float expected[][3] = {{0.25f, 0.375f, 1.5f}, {0.125f, 0.25f, 2.0f}, {0.125f, 0.0f, 2.0f}};
  for (const auto& e : expected) {
    // The phase, request and offset are set again so that, with the target at angle 0, one update
    // completes a whole back sweep. The margin, fraction and rate carry over from the previous
    // pass.
    sw::phase.set(g, 1);
    sw::record_request.set(g, 1);
    g.write(c(), cw::turn_offset, 0.0f);
    update();
    EXPECT_EQ(sw::margin.get(g), e[0]);
    EXPECT_EQ(sw::retreat_fraction.get(g), e[1]);
    EXPECT_EQ(sw::rate.get(g), e[2]);
  }
}

}  // namespace
