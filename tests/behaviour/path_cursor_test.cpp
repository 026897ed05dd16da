// Path cursor: steps and end rules, start, and the point it reads.
#include <gtest/gtest.h>

#include "game/behaviour/path_cursor.h"
#include "game/behaviour/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/behaviour/creature_words.h"
#include "game/records/behaviour/neighbour_records.h"
#include "tests/behaviour/support/paths.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::behaviour;
using game::actor::Actor;
using game::guest::call_guest;
namespace slots = game::actor::behaviour_slots;

constexpr uint32_t kCursor = 0x80380000;
constexpr uint32_t kPosition = 0x80380010;
constexpr int16_t kNoRule = 7;

class PathCursorTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    w = worldtest::build_world(g, {12});
    paths.emplace(fakes, g, w.end);
    for (const int16_t rule : {world::kPathLoop, world::kPathBounce, kNoRule}) {
      std::vector<std::array<float, 3>> points;
      for (int i = 0; i < 5; i++) points.push_back({10.0f * static_cast<float>(i), 0.0f, 0.0f});
      paths->add(rule, points);
    }
    one_point = paths->add(world::kPathBounce, {{0.0f, 0.0f, 0.0f}});
    empty = paths->add(world::kPathLoop, {});
  }
  void set(int8_t state, uint32_t path, int16_t index) {
    g.write(kCursor, PathCursor::state, state);
    g.write(kCursor, PathCursor::path, static_cast<uint8_t>(path));
    g.write(kCursor, PathCursor::index, index);
  }
  void step() { call_guest(g, sym::path_cursor_step, kCursor, w.actor(0)); }
  int8_t state() const { return g.read(kCursor, PathCursor::state); }
  int16_t index() const { return g.read(kCursor, PathCursor::index); }
  uint32_t c() const { return w.controller(0); }

  worldtest::BuiltWorld w;
  std::optional<behaviourtest::FakePaths> paths;
  uint32_t one_point = 0, empty = 0;
  static constexpr uint32_t kLoop = 0, kBounce = 1, kOpen = 2;
};

TEST_F(PathCursorTest, StepsApplyThePathsEndRule) {
  struct Case {
    const char* name;
    uint32_t path;
    int8_t state;
    int16_t index;
    int8_t state_after;
    int16_t index_after;
  };
  const Case cases[] = {
      {"loop forward wraps", kLoop, 1, 4, 1, 0},
      {"loop backward wraps", kLoop, 3, 0, 3, 4},
      {"loop: state 4 steps backward", kLoop, 4, 2, 3, 1},
      {"started steps forward", kLoop, 2, 2, 1, 3},
      {"bounce at the end turns back", kBounce, 1, 4, 3, 3},
      {"bounce at the start turns forward", kBounce, 3, 0, 1, 1},
      {"no rule runs past the end", kOpen, 1, 4, 1, 5},
      {"no rule runs below the start", kOpen, 3, 0, 3, -1},
      {"stopped stays", kLoop, 0, 2, 0, 2},
      {"state 5 does nothing", kLoop, 5, 2, 5, 2},
      {"state -1 does nothing", kBounce, -1, 4, -1, 4},
  };
  for (const Case& k : cases) {
    set(k.state, k.path, k.index);
    step();
    EXPECT_EQ(state(), k.state_after) << k.name;
    EXPECT_EQ(index(), k.index_after) << k.name;
    EXPECT_EQ(g.read(kCursor, PathCursor::path), k.path) << k.name;
  }
  EXPECT_EQ(g.read(c(), creature::reaction_flags), 0u);
}

TEST_F(PathCursorTest, ASweeperStopsAtTheStartOfABouncingPath) {
  g.write(c(), slots::ids[0], kBehaviourSweeper);
  g.write(c(), creature::reaction_flags, 0x3u);
  set(3, kBounce, 0);
  step();
  EXPECT_EQ(state(), kPathCursorStopped);
  EXPECT_EQ(index(), -1);
  EXPECT_EQ(g.read(c(), creature::reaction_flags), 0x23u);
  step();
  EXPECT_EQ(state(), kPathCursorStopped);
  EXPECT_EQ(index(), -1) << "a stopped cursor stays";

  g.write(c(), slots::ids[0], kBehaviourSweeper - 1);
  g.write(c(), slots::ids[1], kBehaviourSweeper);
  set(3, kBounce, 0);
  step();
  EXPECT_EQ(state(), kPathCursorForward) << "only slot 0 counts";
  EXPECT_EQ(index(), 1);
}

TEST_F(PathCursorTest, StartTakesTheNearestPointAndOneStepTheNextOne) {
  for (uint32_t k = 0; k < 3; k++) g.write_f32(kPosition + 4 * k, k == 0 ? 21.0f : 3.0f);
  set(0, 0, 0);
  call_guest(g, sym::path_cursor_start, kCursor, kBounce, kPosition);
  EXPECT_EQ(state(), kPathCursorStarted);
  EXPECT_EQ(g.read(kCursor, PathCursor::path), kBounce);
  EXPECT_EQ(index(), 2);
  step();
  EXPECT_EQ(state(), kPathCursorForward);
  EXPECT_EQ(index(), 3);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::path_cursor_point, kCursor), paths->point(kBounce, 3));
}

TEST_F(PathCursorTest, ThePointOfAnIndexOutsideThePathIsTheClampedOne) {
  struct Case {
    const char* name;
    uint32_t path;
    int8_t state;
    int16_t index;
    int32_t point;
  };
  const Case cases[] = {
      {"inside", kLoop, 1, 3, 3},
      {"past the end", kOpen, 1, 5, 4},
      {"below the start, stopped", kBounce, 0, -1, 0},
      {"far below", kOpen, 3, -300, 0},
      {"one-point bounce turned to -1", 3, 3, -1, 0},
      {"empty path", 4, 1, 2, 0},
  };
  for (const Case& k : cases) {
    set(k.state, k.path, k.index);
    paths->point_queries.clear();
    EXPECT_EQ(call_guest<uint32_t>(g, sym::path_cursor_point, kCursor), paths->point(k.path, k.point)) << k.name;
    EXPECT_EQ(paths->point_queries, std::vector<int32_t>{k.point}) << k.name;
    EXPECT_EQ(state(), k.state) << k.name;
    EXPECT_EQ(index(), k.index) << "the cursor keeps its index: " << k.name;
  }
}

TEST_F(PathCursorTest, AOnePointBouncingPathTurnsBelowTheStart) {
  set(1, one_point, 0);
  step();
  EXPECT_EQ(state(), kPathCursorBackward);
  EXPECT_EQ(index(), -1);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::path_cursor_point, kCursor), paths->point(one_point, 0));
}

}  // namespace
