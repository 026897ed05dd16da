// The world's frame: the order of its steps and which of them a transition
// skips, the shared spin, and the level transition frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player_manager.h"
#include "game/render/sym.h"
#include "game/render/trail.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/world/sym.h"
#include "game/world/world_frame.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::world;
using game::guest::call_guest;
namespace kw = game::kernel::words;

constexpr uint32_t kW = World::base;

using worldtest::hex;

// Fakes the steps of the world's frame so that each logs its name and first argument, which shows
// both the order and the object a step is given. Two fakes can also change state in the middle of
// a frame, to show at which point world_update reads that state.
class WorldUpdateTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    const std::vector<std::pair<uint32_t, const char*>> steps = {
        {sym::world_frame_lists_clear, "lists_clear"},  {sym::matrix_pool_reset, "matrix_pool_reset"},
        {sym::model_vertex_buffer_flip, "vertex_flip"}, {sym::players_frame_reset, "players_frame_reset"},
        {sym::world_actor_lists_build, "actor_pass"},   {sym::world_cells_stream, "cells_stream"},
        {sym::screen_render, "screen_render"},          {sym::world_cell_contents_update, "cell_pass"},
        {sym::objects_update, "objects_update"},        {sym::model_system_update, "model_system_update"},
        {sym::world_actors_update, "actors_update"},    {sym::world_instances_tick, "instances_tick"},
        {sym::world_item_pool_sweep, "item_sweep"},     {sym::event_timers_update, "event_timers"},
        {sym::world_cells_release, "cells_release"},    {sym::world_fade_draw, "fade_draw"},
    };
    // The lambda owns a string copy of the name, because the steps vector is gone once SetUp
    // returns while the fakes are called later.
    for (const auto& [addr, name] : steps)
      fake(addr, [this, name = std::string(name)](guest::Guest& fg) { log.note(name + " " + hex(fg.a0())); });
    // Logs the shared geometry list as it stands at this call. The order test fills it with a
    // non-zero value and expects 00000000 here, so the list has to be cleared before the
    // transition runs.
    fake(sym::level_transition_update, [this](guest::Guest& fg) {
      log.note("transition " + hex(fg.a0()) + " list " + hex(frame_words::shared_geometry_list.get(fg)));
      // Stands for a transition that starts a level: the mode's frame count goes back to 0 in the
      // middle of the frame.
      if (transition_starts_level) kw::mode_frame_count.set(fg, 0);
    });
    fake(sym::players_update_extra_actors, [this](guest::Guest& fg) {
      log.note("extra_actors " + hex(fg.a0()));
      // Raises the transition state after world_update has already decided to call this step, so
      // only later decisions in the same frame can see it.
      if (extra_actors_start_transition) fg.write(kW, World::transition_state, 1);
    });
  }

  tftest::CallLog log;
  bool transition_starts_level = false;
  bool extra_actors_start_transition = false;
};

// The expected log is head, then extra and step where the case wants them, then tail. The cases
// show two separate conditions. The extra actors run only in state 0. The world step runs if the
// state is still 0 after them, or if the frame count is 0, and both values are read late: a level
// started by the transition enables the step, and a transition begun by the extra actors
// suppresses it.
TEST_F(WorldUpdateTest, StepsInOrderAndTheWorldStepOnlyOutsideTransitionsOrInAFirstFrame) {
  const std::string w = hex(kW), pm = hex(game::player::PlayerManager::base), ms = hex(game::render::ModelSystem::base);
  const std::vector<std::string> head = {"transition " + w + " list 00000000",
                                         "lists_clear " + w,
                                         "matrix_pool_reset " + hex(kW + World::matrix_pool),
                                         "vertex_flip " + ms,
                                         "players_frame_reset " + pm,
                                         "actor_pass " + w,
                                         "cells_stream " + w,
                                         "screen_render " + hex(game::screen::Screen::base),
                                         "cell_pass " + w,
                                         "objects_update " + hex(kW + World::object_pool)};
  const std::vector<std::string> extra = {"extra_actors " + pm};
  const std::vector<std::string> step = {"model_system_update " + ms, "actors_update " + w, "instances_tick " + w,
                                         "item_sweep " + hex(kW + World::item_pool), "event_timers " + w};
  const std::vector<std::string> tail = {"cells_release " + w, "fade_draw " + w};
  // state and frames are set before the call, the two switches change them during it, and the want
  // flags choose the optional parts of the log.
  struct Case {
    const char* name;
    int32_t state;
    uint32_t frames;
    bool level_starts, extra_starts;
    bool want_extra, want_step;
  } const kCases[] = {
      {"idle", 0, 5, false, false, true, true},
      {"leaving", 1, 5, false, false, false, false},
      {"arriving", 2, 5, false, false, false, false},
      {"first frame of a mode", 1, 0, false, false, false, true},
      {"the transition starts the level", 1, 5, true, false, false, true},
      {"the extra actors start a transition", 0, 5, false, true, true, false},
  };
  for (const Case& c : kCases) {
    log.clear();
    // State and frame count are written anew for each case because the fakes may have changed them
    // in the previous one.
    g.write(kW, World::transition_state, c.state);
    kw::mode_frame_count.set(g, c.frames);
    // Any non-zero value would do; it makes the clearing visible in the transition's log line.
    frame_words::shared_geometry_list.set(g, 0x80123450);
    transition_starts_level = c.level_starts;
    extra_actors_start_transition = c.extra_starts;
    call_guest(g, sym::world_update, kW);
    std::vector<std::string> want = head;
    if (c.want_extra) want.insert(want.end(), extra.begin(), extra.end());
    if (c.want_step) want.insert(want.end(), step.begin(), step.end());
    want.insert(want.end(), tail.begin(), tail.end());
    // Comparing the whole log also catches a step that is repeated, missing or out of place.
    EXPECT_EQ(log.lines(), want) << c.name;
  }
}

TEST_F(WorldUpdateTest, SpinGrowsUnlessPausedAndItsQuaternionIsAlwaysWritten) {
  frame_data::kSpinRate.set(g, 0.25f);
  frame_data::kSpinFactor.set(g, 1.5f);
  kw::frame_step.set(g, 2.0f);
  kw::mode_frame_count.set(g, 3);
  for (const int32_t paused : {0, 1}) {
    g.write(kW, World::spin_angle, 0.7f);
    // Neither 0 nor a sine or cosine can equal -9, so a component that was not written is noticed,
    // in the paused pass too.
    for (uint32_t i = 0; i < 4; i++) g.write(kW, World::spin_quat[i], -9.0f);
    game::kernel::state::paused.set(g, paused);
    call_guest(g, sym::world_update, kW);
    const float angle = paused ? 0.7f : 0.7f + 2.0f * 0.25f;
    EXPECT_EQ(g.read(kW, World::spin_angle), angle) << paused;
    const float a = 1.5f * angle;
    EXPECT_EQ(g.read(kW, World::spin_quat[0]), 0.0f);
    // The expected value comes from the guest's own sinf, because the comparison is exact and the
    // host's function may round differently.
    EXPECT_EQ(g.read(kW, World::spin_quat[1]), call_guest<float>(g, sym::sinf, a)) << paused;
    EXPECT_EQ(g.read(kW, World::spin_quat[2]), 0.0f);
    EXPECT_EQ(g.read(kW, World::spin_quat[3]), call_guest<float>(g, sym::cosf, a)) << paused;
  }
}

// The transition state machine with the level lifecycle faked.
class TransitionTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // Looks up the key from a1. On a hit it writes the level number as 16 bits at offset 0x10 of
    // the record in a2 and returns 1. On a miss it returns 0 and leaves the record alone, which
    // makes the caller fall back on the key.
    fake(sym::world_start_point_pick, [this](guest::Guest& fg) {
      const auto it = start_points.find(fg.a1());
      log.note("pick " + std::to_string(fg.a1()) + (fg.a2() == kW + World::stored_start ? " stored" : " elsewhere"));
      if (it == start_points.end()) {
        fg.set_v0(0);
        return;
      }
      fg.write(fg.a2(), guest::Field<int16_t>{0x10}, it->second);
      fg.set_v0(1);
    });
    // Logs the World, the level as a signed number and the flag for a stored start, and starts
    // nothing.
    fake(sym::level_start, [this](guest::Guest& fg) {
      log.note("level_start " + hex(fg.a0()) + " " + std::to_string(static_cast<int32_t>(fg.a1())) + " " +
               std::to_string(fg.a2()));
    });
    // With a step of 1 the timer moves by one unit per run(), so the timers in the tables can be
    // followed by hand.
    kw::frame_step.set(g, 1.0f);
  }
  // Sets the duration, the float at the start of entry k in the transition table.
  void kind(int32_t k, float duration) {
    g.write_f32(kTransitionTable + TransitionKind::size * static_cast<uint32_t>(k), duration);
  }
  void run() { call_guest(g, sym::level_transition_update, kW); }

  tftest::CallLog log;
  // Start-point key to level number. It is empty unless a test fills it, and then each pick
  // misses.
  std::map<uint32_t, int16_t> start_points;
};

TEST_F(TransitionTest, LeavingAndArrivingFrameByFrame) {
  // The state and timer expected after one call, not before it.
  struct Frame {
    int32_t state;
    float timer;
  };
  struct Case {
    const char* name;
    int32_t kind;
    float duration, timer;
    std::vector<Frame> frames;
    size_t start_frame;  // the frame in which the level starts
  } const kCases[] = {
      {"kind 0 has no arriving phase", 0, 2.0f, 0.0f, {{1, 1.0f}, {1, 2.0f}, {0, 2.0f}, {0, 2.0f}}, 2},
      {"kind 1 rises, arrives and falls",
       1,
       2.0f,
       0.0f,
       {{1, 1.0f}, {1, 2.0f}, {2, 2.0f}, {2, 1.0f}, {2, 0.0f}, {0, 0.0f}},
       2},
      {"clamped to the duration", 1, 1.5f, 0.0f, {{1, 1.0f}, {1, 1.5f}, {2, 1.5f}, {2, 0.5f}, {2, 0.0f}, {0, 0.0f}}, 2},
      {"duration 0 from 0 leaves at once", 1, 0.0f, 0.0f, {{2, 0.0f}, {0, 0.0f}}, 0},
      {"duration 0 from a timer left over", 1, 0.0f, 0.5f, {{1, 0.0f}, {2, 0.0f}, {0, 0.0f}}, 1},
  };
  for (const Case& c : kCases) {
    log.clear();
    kind(c.kind, c.duration);
    g.write(kW, World::transition_kind, c.kind);
    g.write(kW, World::transition_state, 1);
    g.write(kW, World::transition_timer, c.timer);
    // No start point is registered for 7, so the level start is logged as a missed pick followed
    // by level_start.
    g.write(kW, World::requested_key, 7u);
    for (size_t f = 0; f < c.frames.size(); f++) {
      run();
      EXPECT_EQ(g.read(kW, World::transition_state), c.frames[f].state) << c.name << " frame " << f;
      EXPECT_EQ(g.read(kW, World::transition_timer), c.frames[f].timer) << c.name << " frame " << f;
      // The log is kept across the frames of a case. Two lines, the pick and level_start, appear
      // in start_frame, and a count that stays at 2 proves that the level is not started again.
      EXPECT_EQ(log.lines().size(), f >= c.start_frame ? 2u : 0u) << c.name << " frame " << f;
    }
  }
}

// A key with a start point uses the level number from the stored record and passes flag 1: key
// 10100 starts level 4. A key without one is itself the level and passes flag 0: key 3 starts
// level 3. The requested key becomes the destination key either way.
TEST_F(TransitionTest, DestinationFromStartPointsOrTheKeyAndTheTargetMeterFlag) {
  start_points = {{10100, 4}, {kTargetMeterKey, 9}};
  // Duration 0 with the timer at 0 lets a single run() reach the level start.
  kind(0, 0.0f);
  struct Case {
    const char* name;
    uint32_t key;
    std::vector<std::string> calls;
    int32_t flag, meter;
  } const kCases[] = {
      {"a start-point key", 10100, {"pick 10100 stored", "level_start " + hex(kW) + " 4 1"}, 1, 0},
      {"a level id", 3, {"pick 3 stored", "level_start " + hex(kW) + " 3 0"}, 0, 0},
      {"the target levels", kTargetMeterKey, {"pick 500 stored", "level_start " + hex(kW) + " 9 1"}, 1, 1},
      {"a later key clears the meter", 3, {"pick 3 stored", "level_start " + hex(kW) + " 3 0"}, 0, 0},
  };
  // The order of the cases matters. The stored-start flag and the meter are not reset in between,
  // so the second case must clear the flag left by the first, and the last must clear the meter
  // set by the third.
  for (const Case& c : kCases) {
    log.clear();
    g.write(kW, World::transition_kind, 0);
    g.write(kW, World::transition_state, 1);
    g.write(kW, World::transition_timer, 0.0f);
    g.write(kW, World::requested_key, c.key);
    run();
    EXPECT_EQ(log.lines(), c.calls) << c.name;
    EXPECT_EQ(g.read(kW, World::use_stored_start), c.flag) << c.name;
    EXPECT_EQ(g.read(kW, World::destination_key), c.key) << c.name;
    EXPECT_EQ(frame_words::target_meter_shown.get(g), c.meter) << c.name;
  }
}

// State 3 starts the current level again with the flag already stored. No pick is logged, and the
// state returns to 0 within the same call.
TEST_F(TransitionTest, RestartOtherStatesAndANanTimer) {
  g.write(kW, World::level_id, 6);
  g.write(kW, World::use_stored_start, 1);
  g.write(kW, World::transition_state, 3);
  run();
  EXPECT_EQ(log.lines(), std::vector<std::string>{"level_start " + hex(kW) + " 6 1"});
  EXPECT_EQ(g.read(kW, World::transition_state), 0);

  // States outside 1 to 3 must leave everything as it is. The timer of 0.25 would reveal a step or
  // a clamp, even in state 0.
  for (const int32_t state : {4, -1, 0}) {
    log.clear();
    g.write(kW, World::transition_state, state);
    g.write(kW, World::transition_timer, 0.25f);
    run();
    EXPECT_TRUE(log.lines().empty()) << state;
    EXPECT_EQ(g.read(kW, World::transition_state), state);
    EXPECT_EQ(g.read(kW, World::transition_timer), 0.25f);
  }

  log.clear();
  kind(1, 2.0f);
  g.write(kW, World::transition_kind, 1);
  g.write(kW, World::transition_state, 1);
  // NaN plus the frame step is still NaN, and it compares neither equal to nor greater than the
  // duration. The timer is therefore not clamped, and the transition stays in state 1.
  g.write(kW, World::transition_timer, std::nanf(""));
  // Three frames are enough to tell: with the same duration of 2, a timer that began at 0 would
  // start the level in the third.
  for (int f = 0; f < 3; f++) run();
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(g.read(kW, World::transition_state), 1);
  // NaN is unequal to itself, so EXPECT_EQ could not check this.
  EXPECT_TRUE(std::isnan(g.read(kW, World::transition_timer)));
}

}  // namespace
