// Controller set-up, the vitals reset and entering states.
#include <gtest/gtest.h>

#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/records/world/world.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace game::actor;
using actortest::call_line;
using actortest::EntryRow;
using actortest::StateTableChain;
using game::world::World;
using game::guest::call_guest;
using C = ActorStateController;
using D = ActorDescriptor;

// Drives the controller initialiser, the vitals reset and the state request through their guest
// addresses and reads the results back from guest memory. The set-up tests choose between a short
// and a full initialisation by passing a null or a real set-up record. The state tests put two
// chained tables on an initialised controller, request ids and compare the controller's fields
// with the log. Callbacks and faked neighbours write to that one log, so its line order shows call
// order, and it has to be cleared before a measured step that follows other logged work.
constexpr uint32_t kSetupRecord = 0x80280000;
constexpr uint32_t kTables = 0x80281000;
constexpr uint32_t kOwner = 0x80123450;

class ControllerSetupTest : public actortest::ActorTest {
 protected:
  // A descriptor whose vitals fields all differ, so the one read shows.
  void write_vitals(uint32_t d) {
    // None of these values equals a fallback. A vital that is not read from the descriptor comes
    // out as 100 hit points, 128 pain or draw_param 0, so 250, 77, 9 and 3 can only come from
    // here.
    g.write(d, D::draw_param, 3);
    g.write(d, D::hit_points_kind7, 77);
    g.write(d, D::hit_points, 250);
    g.write(d, D::pain, 9);
  }
};

TEST_F(ControllerSetupTest, VitalsByDescriptorKind) {
  struct Case {
    const char* name;
    int32_t kind;  // -1: no descriptor
    uint16_t hit_points;
    uint8_t pain;
    uint8_t draw_param;
  };
  // Each vital has its own rule. Draw_param is taken whenever there is a descriptor, pain only for
  // kinds 1 and 12 of those listed, and hit points from the separate field for kind 7. Kind 5
  // therefore keeps 100 and 128 although its descriptor holds 250 and 9, yet still gets draw_param
  // 3.
  const Case kCases[] = {
      {"no descriptor", -1, 100, 128, 0}, {"creature", 1, 250, 9, 3}, {"turret", 4, 250, 128, 3},
      {"kind 7", 7, 77, 128, 3},          {"kind 12", 12, 250, 9, 3}, {"kind 5", 5, 100, 128, 3},
  };
  for (const Case& k : kCases) {
    // The case without a descriptor still needs an actor, so it is built as kind 0 and its
    // descriptor pointer is cleared afterwards.
    build({k.kind < 0 ? 0 : k.kind});
    const uint32_t a = actor(), c = controller();
    write_vitals(w.descriptors[0]);
    if (k.kind < 0) g.write(a, Actor::descriptor, 0);

    // Dirty memory makes a skipped write visible: a 16-bit field left alone would read 0xABAB
    // instead of a plausible zero.
    g.fill(c, 0xAB, C::size);
    call_guest(g, sym::actor_controller_init, a, c, 0u);
    EXPECT_EQ(g.read(c, C::hit_points), k.hit_points) << k.name;
    EXPECT_EQ(g.read(c, C::max_hit_points), k.hit_points) << k.name;
    EXPECT_EQ(g.read(c, C::pain), k.pain) << k.name;
    EXPECT_EQ(g.read(c, C::draw_param), k.draw_param) << k.name;
    EXPECT_EQ(g.read(c, C::part_mask), 0xFFFFFFFFu) << k.name;

    // The reset redoes exactly that from a descriptor given directly.
    g.write(c, C::hit_points, 1);
    // Current and maximum hit points get different wrong values, so a reset that copied the old
    // one or left either alone would not give the expected number.
    g.write(c, C::max_hit_points, 2);
    g.write(c, C::pain, 0);
    g.write(c, C::part_mask, 0);
    g.write(c, C::part_override, 0x1234);
    // This is null in the first case, so the reset must also reach its fallbacks from a null
    // descriptor and return 100.
    const uint32_t desc = g.read(a, Actor::descriptor);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_controller_reset_vitals, c, desc), k.hit_points) << k.name;
    EXPECT_EQ(g.read(c, C::max_hit_points), k.hit_points) << k.name;
    EXPECT_EQ(g.read(c, C::pain), k.pain) << k.name;
    EXPECT_EQ(g.read(c, C::draw_param), k.draw_param) << k.name;
    EXPECT_EQ(g.read(c, C::part_mask), 0xFFFFFFFFu) << k.name;
    EXPECT_EQ(g.read(c, C::part_override), 0u) << k.name;
  }
}

TEST_F(ControllerSetupTest, WithoutKindRecordOnlyVitalsAndDefaultCallbacks) {
  fake_neighbours();
  build({1});
  const uint32_t a = actor(), c = controller();
  // A floor is present on purpose. The full set-up would ask for its height, so the empty log at
  // the end shows that the null record kept that path from running.
  g.write(a, Actor::floor, 0x80290000);
  g.fill(c, 0xAB, C::size);
  // The owner is written after the fill, which would otherwise overwrite it, and before the call
  // that has to preserve it.
  g.write(c, C::owner, kOwner);
  call_guest(g, sym::actor_controller_init, a, c, 0u);

  EXPECT_EQ(g.read(c, C::owner), kOwner) << "kept across the zero fill";
  EXPECT_EQ(g.read(c, C::flags), kControllerSetUp);
  EXPECT_EQ(g.read(c, C::state_unsigned), 0);
  EXPECT_EQ(g.read(c, C::tables), 0u);
  EXPECT_EQ(g.read(c, C::model_matrix_cb), sym::actor_transform_default);
  EXPECT_EQ(g.read(c, C::draw_cb), sym::actor_draw_default);
  // A full set-up leaves -1 here, so 0 tells the two paths apart and also shows that the 0xAB
  // bytes were cleared.
  EXPECT_EQ(g.read(c, C::anim_id), 0) << "full set-up values are not written";
  EXPECT_EQ(g.read(c, C::saved_position[0]), 0.0f);
  EXPECT_TRUE(log.lines().empty()) << "no surface height without a record";
}

TEST_F(ControllerSetupTest, FullSetUpFromSpawnAndCallsTheKindCallback) {
  fake_neighbours();
  for (const bool floor : {true, false}) {
    log.clear();
    build({1});
    const uint32_t a = actor(), c = controller();
    g.write(a, Actor::position[0], 12.0f);
    g.write(a, Actor::position[1], -3.0f);
    g.write(a, Actor::position[2], 40.0f);
    g.write(a, Actor::heading, 1.25f);
    g.write(a, Actor::floor, floor ? 0x80290000 : 0);
    g.write(c, C::owner, kOwner);
    g.write(kSetupRecord, ActorKindSetup::setup_cb, callbacks.add("setup"));
    call_guest(g, sym::actor_controller_init, a, c, kSetupRecord);

    const char* name = floor ? "on a floor" : "no floor";
    EXPECT_EQ(g.read(c, C::state), -1) << name;
    EXPECT_EQ(g.read(c, C::applied_state), -1) << name;
    EXPECT_EQ(g.read(c, C::entry), 0u) << name;
    EXPECT_EQ(g.read(c, C::owner), kOwner) << name;
    // These three points take the spawn position unchanged, including its y of -3 when there is a
    // floor. Only the home point below is moved to the surface.
    for (const auto& field : {C::saved_position, C::tick_position, C::behaviour_point}) {
      EXPECT_EQ(g.read(c, field[0]), 12.0f) << name;
      EXPECT_EQ(g.read(c, field[1]), -3.0f) << name;
      EXPECT_EQ(g.read(c, field[2]), 40.0f) << name;
    }
    EXPECT_EQ(g.read(c, C::home_point[0]), 12.0f) << name;
    // With a floor, y alone is replaced: the actor spawns at -3 but its home is at 1052, while x
    // and z stay 12 and 40. Without a floor y remains -3.
    EXPECT_EQ(g.read(c, C::home_point[1]), floor ? 1052.0f : -3.0f) << name << ": the floor's height at x, z";
    EXPECT_EQ(g.read(c, C::home_point[2]), 40.0f) << name;
    EXPECT_EQ(g.read(c, C::home_floor), floor ? 0x80290000u : 0u) << name;
    EXPECT_EQ(g.read(c, C::unk_94), floor ? 0x80290000u : 0u) << name;
    for (const auto& field : {C::saved_heading, C::desired_heading, C::unk_84})
      EXPECT_EQ(g.read(c, field), 1.25f) << name;
    EXPECT_EQ(g.read(c, C::anim_speed_factor), actortest::kUnitValue) << name;
    EXPECT_EQ(g.read(c, C::anim_speed), actortest::kUnitValue) << name;
    EXPECT_EQ(g.read(c, C::hit_axis[0]), actortest::kUnitValue) << name;
    EXPECT_EQ(g.read(c, C::unk_f8), actortest::kBehaviourValueValue) << name;
    EXPECT_EQ(g.read(c, C::anim_id), -1) << name;
    EXPECT_EQ(g.read(c, C::clip), -1) << name;
    EXPECT_EQ(g.read(c, C::unk_82), -1) << name;
    EXPECT_EQ(g.read(c, C::unk_81), 0xFF) << name;
    EXPECT_EQ(g.read(c, C::unk_0e), 20) << name;
    EXPECT_EQ(g.read(c, C::hit_nodes[3]), 0xFF) << name;
    EXPECT_EQ(g.read(c, C::flags), kControllerSetUp) << name;

    // The height query must come before the callback, so a kind's callback already finds the home
    // point settled and can override what the common set-up wrote.
    std::vector<std::string> expected;
    if (floor) expected.push_back("surface_height 80290000");
    expected.push_back(call_line("setup", a, c));
    EXPECT_EQ(log.lines(), expected) << name << ": the set-up callback runs once, last";
  }
}

TEST_F(ControllerSetupTest, RecordWithoutCallbackIsAFullSetUp) {
  build({1});
  const uint32_t a = actor(), c = controller();
  // A null callback is skipped, not called. State -1 below, where the short path leaves 0, shows
  // that having a record is what selects the full set-up.
  g.write(kSetupRecord, ActorKindSetup::setup_cb, 0);
  call_guest(g, sym::actor_controller_init, a, c, kSetupRecord);
  EXPECT_EQ(g.read(c, C::state), -1);
  EXPECT_EQ(g.read(c, C::tables), 0u);
}

// Two chained tables: id 1 is in both; 63 may be entered again while current.
class SetStateTest : public actortest::ActorTest {
 protected:
  // The initialiser must run before the tables and state are written, because with a null record
  // it leaves both at zero. State -1 then matches what a full set-up leaves, so no id in the
  // tables counts as current.
  void SetUp() override {
    actortest::ActorTest::SetUp();
    fake_neighbours();
    build({1});
    a = actor();
    c = controller();
    // This entry callback requests state 1 while the request for 5 is still running, and checks
    // that the inner request itself succeeds.
    const uint32_t nested = callbacks.add("enter_5", [](guest::Guest& g, uint32_t actor, uint32_t controller) {
      EXPECT_EQ(call_guest<int32_t>(g, sym::actor_set_state, actor, controller, 1), 1);
    });
    // The callback sets a velocity so that a test can tell whether the entry's zero-velocity flag
    // acts before or after it.
    const uint32_t sets_velocity = callbacks.add(
        "enter_2", [](guest::Guest& g, uint32_t actor, uint32_t) { g.write(actor, Actor::velocity[1], 9.0f); });
    // Entries whose flags are checked carry distinct values, such as 0x300 for id 3 and 0x500 for
    // id 5, so entry_flags reveals which entry wrote it last.
    chain.add_table({{.id = 1, .on_enter = callbacks.add("enter_1a"), .flags = 0x100},
                     {.id = 2, .on_enter = sets_velocity, .flags = kEntryZeroVelocity},
                     {.id = 63, .on_enter = callbacks.add("enter_63")},
                     {.id = 5, .on_enter = nested, .flags = 0x500}});
    chain.add_table({{.id = 1, .on_enter = callbacks.add("enter_1b")},
                     {.id = 3, .on_enter = callbacks.add("enter_3"), .flags = 0x300}});
    call_guest(g, sym::actor_controller_init, a, c, 0u);
    g.write(c, C::tables, chain.head());
    g.write(c, C::state, -1);
  }
  // Returns 1 when the state was entered, was already current or was merely recorded during level
  // building, and 0 when no entry has the id or a nested request replaced the state.
  int32_t set_state(int32_t id) { return call_guest<int32_t>(g, sym::actor_set_state, a, c, id); }

  uint32_t a = 0, c = 0;
  StateTableChain chain{g, kTables};
};

TEST_F(SetStateTest, CurrentStateWithEntryChangesOnlyPreviousAndInUse) {
  ASSERT_EQ(set_state(3), 1);
  g.write(c, C::state_time, 5.0f);
  g.write(c, C::countdown, 2.0f);
  g.write(c, C::previous_state, 7);
  g.write(a, Actor::flags, 0);
  log.clear();

  EXPECT_EQ(set_state(3), 1);
  EXPECT_TRUE(log.lines().empty()) << "no callback";
  EXPECT_EQ(g.read(c, C::state_time), 5.0f);
  EXPECT_EQ(g.read(c, C::countdown), 2.0f);
  // Asking for the current state still copies it into the previous one, so the planted 7 becomes 3
  // although nothing is entered.
  EXPECT_EQ(g.read(c, C::previous_state), 3);
  EXPECT_EQ(g.read(a, Actor::flags), kActorInUse);
}

TEST_F(SetStateTest, State63EntersAgainWhileCurrent) {
  ASSERT_EQ(set_state(63), 1);
  // Pretends that the animation step has already applied state 63. Entering again must undo this,
  // or the animation would not restart.
  g.write(c, C::applied_state, 63);
  g.write(c, C::state_time, 5.0f);
  EXPECT_EQ(set_state(63), 1);
  EXPECT_EQ(log.count(call_line("enter_63", a, c)), 2);
  EXPECT_EQ(g.read(c, C::applied_state), 0) << "the animation step applies the entry again";
  EXPECT_EQ(g.read(c, C::state_time), 0.0f);
  EXPECT_EQ(g.read(c, C::countdown), actortest::kCountdownStartValue);

  // Without a current entry too.
  g.write(c, C::entry, 0);
  // Set back to 63 because the request above left 0, which would make the next check pass without
  // any work.
  g.write(c, C::applied_state, 63);
  EXPECT_EQ(set_state(63), 1);
  EXPECT_EQ(g.read(c, C::applied_state), 0);
}

TEST_F(SetStateTest, FirstStateAfterSetUpRunsItsEntry) {
  EXPECT_EQ(set_state(3), 1);
  // Table and row indices start at zero, so this is the second row of the second table, id 3. The
  // search had to follow the link past a table without a match.
  EXPECT_EQ(g.read(c, C::entry), chain.entry(1, 1));
  EXPECT_EQ(g.read(c, C::state), 3);
  EXPECT_EQ(g.read(c, C::previous_state), -1);
  EXPECT_EQ(g.read(c, C::entry_flags), 0x300u);
  EXPECT_EQ(g.read(c, C::countdown), actortest::kCountdownStartValue);
  EXPECT_EQ(log.lines(), std::vector<std::string>{call_line("enter_3", a, c)});
}

TEST_F(SetStateTest, EarlierTableWins) {
  EXPECT_EQ(set_state(1), 1);
  EXPECT_EQ(g.read(c, C::entry), chain.entry(0, 0));
  EXPECT_EQ(log.lines(), std::vector<std::string>{call_line("enter_1a", a, c)});
}

TEST_F(SetStateTest, IdInNoTableFailsAfterChangingTheStateByte) {
  ASSERT_EQ(set_state(3), 1);
  g.write(c, C::state_time, 5.0f);
  g.write(c, C::countdown, 2.0f);
  g.write(c, C::flags, kControllerAnimDone);
  g.write(c, C::loops, 4);
  log.clear();

  // The state byte, the previous state and both timers change before the lookup, so a failed
  // request is not undone: state reads 9 while the entry and its flags still belong to 3.
  EXPECT_EQ(set_state(9), 0);
  EXPECT_EQ(g.read(c, C::state), 9);
  EXPECT_EQ(g.read(c, C::previous_state), 3);
  EXPECT_EQ(g.read(c, C::state_time), 0.0f);
  EXPECT_EQ(g.read(c, C::countdown), actortest::kCountdownStartValue);
  EXPECT_EQ(g.read(c, C::entry), chain.entry(1, 1)) << "the previous entry stays current";
  EXPECT_EQ(g.read(c, C::entry_flags), 0x300u);
  EXPECT_EQ(g.read(c, C::flags), kControllerAnimDone);
  EXPECT_EQ(g.read(c, C::loops), 4);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SetStateTest, NestedRequestMakesTheOuterCallFail) {
  g.write(c, C::flags, kControllerAnimDone);
  // The outer request sets state 5 and runs its callback, which moves on to state 1 with 5 as the
  // previous state. Back in the outer request the state is no longer 5, so it reports 0, but it
  // still writes its own 0x500 over the inner entry's 0x100.
  EXPECT_EQ(set_state(5), 0);
  EXPECT_EQ(g.read(c, C::entry), chain.entry(0, 0)) << "the inner state's entry";
  EXPECT_EQ(g.read(c, C::state), 1);
  EXPECT_EQ(g.read(c, C::previous_state), 5);
  EXPECT_EQ(g.read(c, C::entry_flags), 0x500u) << "the outer entry's flags, written last";
  EXPECT_EQ(log.lines(), (std::vector<std::string>{call_line("enter_5", a, c), call_line("enter_1a", a, c)}));
}

TEST_F(SetStateTest, ZeroVelocityEntryDropsWhatItsCallbackSet) {
  g.write(a, Actor::velocity[0], 4.0f);
  EXPECT_EQ(set_state(2), 1);
  EXPECT_EQ(log.lines(), std::vector<std::string>{call_line("enter_2", a, c)});
  // Both the 4 set before the request and the 9 set by the callback are gone, so the clearing
  // covers all three axes and runs after the callback.
  for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(g.read(a, Actor::velocity[i]), 0.0f) << i;

  g.write(a, Actor::velocity[0], 4.0f);
  ASSERT_EQ(set_state(3), 1);
  EXPECT_EQ(g.read(a, Actor::velocity[0]), 4.0f) << "other entries keep it";
}

TEST_F(SetStateTest, WhileTheLevelIsBuiltARequestIsOnlyRecorded) {
  g.write(World::base, World::level_building, 1);
  g.write(c, C::state, 3);
  g.write(c, C::previous_state, 7);
  g.write(a, Actor::flags, 0);
  // The request reports success although no entry is looked up: the entry stays null, the
  // countdown is not started and the previous state keeps its 7.
  EXPECT_EQ(set_state(1), 1);
  EXPECT_EQ(g.read(c, C::state), 1);
  EXPECT_EQ(g.read(c, C::previous_state), 7);
  EXPECT_EQ(g.read(c, C::entry), 0u);
  EXPECT_EQ(g.read(c, C::countdown), 0.0f);
  EXPECT_EQ(g.read(a, Actor::flags), 0u);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SetStateTest, LeavingState43Or44SetsTheCollisionMoveFlag) {
  struct Case {
    const char* name;
    int8_t from;
    int32_t building;
    uint32_t flags;
  };
  // The collision flag depends only on the state being left and is set even during building,
  // whereas the in-use flag needs a finished level. The neighbours 42 and 45 pin both ends of the
  // range.
  const Case kCases[] = {
      {"43", 43, 0, kActorCollides | kActorInUse},
      {"44", 44, 0, kActorCollides | kActorInUse},
      {"43 while building", 43, 1, kActorCollides},
      {"44 while building", 44, 1, kActorCollides},
      {"42", 42, 0, kActorInUse},
      {"45 while building", 45, 1, 0},
  };
  for (const Case& k : kCases) {
    g.write(World::base, World::level_building, k.building);
    g.write(c, C::state, k.from);
    g.write(a, Actor::flags, 0);
    set_state(3);
    EXPECT_EQ(g.read(a, Actor::flags), k.flags) << k.name;
  }
}

TEST_F(SetStateTest, StateSoundStopsWhenANewEntryIsFound) {
  const uint32_t emitter = actortest::kEmitters;
  g.write(c, C::emitter, emitter);
  EXPECT_EQ(set_state(9), 0);
  EXPECT_EQ(g.read(c, C::emitter), emitter) << "kept while no entry is found";
  EXPECT_TRUE(log.lines().empty());

  EXPECT_EQ(set_state(3), 1);
  EXPECT_EQ(g.read(c, C::emitter), 0u);
  // The old sound is stopped before the entry callback runs, so a sound started by that callback
  // is not cut off by this stop.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"sound_stop_owner " + hex(a),
                                                   "emitter_stop " + hex(actortest::kPool) + " " + hex(emitter),
                                                   call_line("enter_3", a, c)}));
}

}  // namespace
