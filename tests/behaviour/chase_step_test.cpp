// Shared chase step (state 4).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/behaviour/special_families.h"
#include "game/behaviour/sym.h"
#include "game/records/actor/controller.h"
#include "tests/behaviour/support/creatures.h"
#include "tests/behaviour/support/family_services.h"

namespace {

using game::guest::call_guest;
using C = game::actor::ActorStateController;
namespace ch = game::behaviour::families::chase;

// Fixture for one chase frame at a time. The fakes supply the goal, the proposed action and the
// random fraction, and record the states entered. The thresholds are binary fractions, so the
// tests can hit their edges exactly.
class ChaseStepTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    w = behaviourtest::build_creatures(g, 2);
    s = std::make_unique<behaviourtest::CreatureServices>(fakes);
    f = std::make_unique<behaviourtest::FamilyServices>(fakes);
    // Stored as a positive number but used as the lower edge: the window tested below runs from
    // -0.5 to 0.625.
    ch::kAngle18Neg.set(g, 0.5f);
    ch::kAngle18Pos.set(g, 0.625f);
    // The first retreat rule compares health with a quarter of the maximum, the second with an
    // eighth, so the value named high is the smaller one.
    ch::kRetreatLow.set(g, 0.25f);
    ch::kRetreatHigh.set(g, 0.125f);
    ch::kLimitA.set(g, 3.0f);
    ch::kLimitB.set(g, 6.0f);
    // Halfway between the limits 3 and 6, so a newly drawn action limit is 4.5 before truncation.
    f->t = 0.5f;
    s->move.goal = w.actors[1];
    health(100, 100);
  }
  uint32_t a() const { return w.actors[0]; }
  uint32_t c() const { return w.controller(0); }
  void health(uint16_t h, uint16_t m) {
    g.write(c(), C::hit_points, h);
    g.write(c(), C::max_hit_points, m);
  }
  // Also back in state 4, as after the previous frame's chase.
  void words(int32_t mode, int32_t limit, int32_t count) {
    // Without this the step would first enter 4 again and add it to the recorded states.
    g.write(c(), C::state, int8_t{4});
    g.write(c(), ch::mode, mode);
    g.write(c(), ch::action_limit, limit);
    g.write(c(), ch::action_count, count);
  }
  // Clears only the states; proposals, moves and turns carry over between calls, so a test must
  // set or count those itself.
  std::vector<int32_t> step() {
    s->states.clear();
    call_guest(g, sym::actor_behaviour_state4, a(), c());
    return s->states;
  }

  behaviourtest::BuiltCreatures w;
  std::unique_ptr<behaviourtest::CreatureServices> s;
  std::unique_ptr<behaviourtest::FamilyServices> f;
};

TEST_F(ChaseStepTest, TheModeWordDecidesSeventeenAndNineteen) {
  struct Case {
    int32_t mode, proposal;
    std::vector<int32_t> entered;
  };
  // Mode 0 holds back 17 and 19 but lets 5 through, and a proposal of 0 enters nothing in either
  // mode.
  const Case cases[] = {{0, 17, {}}, {0, 19, {}}, {1, 17, {17}}, {1, 19, {19}}, {0, 5, {5}}, {1, 0, {}}};
  for (const Case& k : cases) {
    words(k.mode, 100, 0);
    s->proposals = {k.proposal};
    EXPECT_EQ(step(), k.entered) << k.mode << " " << k.proposal;
    // An action is counted only when its state was entered, so a withheld 17 leaves the count at
    // 0.
    EXPECT_EQ(g.read(c(), ch::action_count), static_cast<int32_t>(k.entered.size()));
  }
}

TEST_F(ChaseStepTest, ModeZeroNeverRetreats) {
  // No health and a count of 10 over a limit of 0 would satisfy both retreat rules, so the mode
  // alone prevents it.
  health(0, 100);
  words(0, 0, 10);
  EXPECT_EQ(step(), std::vector<int32_t>{});
  EXPECT_EQ(g.read(c(), ch::action_count), 10);
}

TEST_F(ChaseStepTest, WithoutAGoalNoProposalIsAskedButTheRetreatTestRuns) {
  s->move.goal = 0;
  s->proposals = {5};
  words(1, 1, 3);
  health(10, 100);
  EXPECT_EQ(step(), std::vector<int32_t>{7});
  // The proposal is still queued, which shows it was never asked for; the 7 comes from low health
  // and a count of 3 over the limit of 1.
  EXPECT_EQ(s->proposals.size(), 1u);
}

TEST_F(ChaseStepTest, EighteenIsEnteredOnlyInsideTheAngleWindow) {
  struct Case {
    float angle;
    bool entered;
  };
  // Both edges belong to the window. The next float beyond each one is already outside.
  const Case cases[] = {{-0.5f, true},
                        {std::nextafter(-0.5f, -1.0f), false},
                        {0.625f, true},
                        {std::nextafter(0.625f, 1.0f), false},
                        {0.0f, true}};
  for (const Case& k : cases) {
    words(1, 100, 0);
    s->move.goal_angle = k.angle;
    s->proposals = {18};
    EXPECT_EQ(step(), k.entered ? std::vector<int32_t>{18} : std::vector<int32_t>{}) << k.angle;
  }
}

TEST_F(ChaseStepTest, TheFirstRuleIncludesEqualityAndDrawsANewLimit) {
  health(25, 100);  // exactly 0.25 of the maximum
  // The limit must be below the count, so 1 against 1 does not retreat while 0 against 1 does.
  // Health of 0.25 is too high for the second rule to interfere.
  words(1, 1, 1);   // limit not below count
  EXPECT_EQ(step(), std::vector<int32_t>{});
  words(1, 0, 1);
  EXPECT_EQ(step(), std::vector<int32_t>{7});
  EXPECT_EQ(g.read(c(), ch::action_limit), 4);  // 4.5 truncated
  EXPECT_EQ(g.read(c(), ch::action_count), 0);
  ASSERT_FALSE(f->lerps.empty());
  EXPECT_EQ(f->lerps.back(), (std::array<float, 2>{3.0f, 6.0f}));
}

TEST_F(ChaseStepTest, AfterARetreatTheSecondRuleNeedsTwoMoreActions) {
  health(12, 100);  // at most 0.125: only the second rule applies while the limit is high
  // Health is 0.12 of the maximum. A limit of 100 rules out the first rule, leaving the count of 2
  // to trigger the second.
  words(1, 100, 2);
  EXPECT_EQ(step(), std::vector<int32_t>{7});
  EXPECT_EQ(g.read(c(), ch::action_count), 0);
  words(1, 100, 0);
  s->proposals = {5};
  EXPECT_EQ(step(), std::vector<int32_t>{5});
  // The action is counted before the retreat test: entering 5 raises the count from 1 to 2, so 7
  // follows in the same step. From 0 it reaches only 1 and stays.
  words(1, 100, 1);
  s->proposals = {5};
  EXPECT_EQ(step(), (std::vector<int32_t>{5, 7}));
}

TEST_F(ChaseStepTest, OneFrameEntersFourTheChosenStateAndThenTheRetreat) {
  g.write(c(), game::behaviour::families::turn_rate, 2.0f);
  s->move.angle = 0.75f;
  health(10, 100);
  words(1, 2, 2);
  // Starting outside state 4 makes the step enter it first. Action 5 then raises the count to 3,
  // above the limit of 2, and the retreat follows.
  g.write(c(), C::state, int8_t{11});
  s->proposals = {5};
  EXPECT_EQ(step(), (std::vector<int32_t>{4, 5, 7}));
  // Three states are entered, yet the frame moves and turns just once.
  EXPECT_EQ(s->moves, (std::vector<std::array<uint32_t, 2>>{{1, 1}}));
  EXPECT_EQ(s->turns, (std::vector<std::array<float, 2>>{{2.0f, 0.75f}}));
}

}  // namespace
