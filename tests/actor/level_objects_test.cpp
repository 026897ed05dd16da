// The level objects' dispatchers and persistence handlers. The persistence
// routines, sinking and placement are fakes that note their arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actor/level_objects.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/world/world.h"
#include "game/world/placement_event.h"
#include "game/world/sym.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace game::actor;
using game::world::PlacementEvent;
using game::world::World;
using game::guest::call_guest;
using C = ActorStateController;
using Strings = std::vector<std::string>;

constexpr uint32_t kTables = 0x80287000;
constexpr uint32_t kEvent = 0x80288000;

// Runs the routines on one kind-0 actor. The member bit is the answer the faked persistence test
// gives, so a test sets it before calling a routine.
class LevelObjectsTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    build({kDescKind0});
    a = actor(0);
    c = controller(0);
    bit = 1;
    fake_persistence();
    // Logs the bob phase as it stands at the call, which shows whether it was advanced before
    // sinking.
    fake(sym::platform_sink_update, [this](guest::Guest& g) {
      log.note("sink " + hex(g.a0()) + " " + hex(g.a1()) + " " + std::to_string(g.read(g.a1(), platform::bob_phase)));
    });
    fake(sym::platform_place, [this](guest::Guest& g) { log.note("place " + hex(g.a0()) + " " + hex(g.a1())); });
    update = callbacks.add("slot");
    log.clear();
  }
  // The controller in a state whose entry has this per-frame word (no entry at all when 0 entries).
  void enter(bool has_entry, uint32_t word) {
    // The table is built either way. Only the controller's entry pointer becomes 0 when there is
    // no entry, which is a different case from an entry whose word is 0.
    actortest::StateTableChain chain{g, kTables};
    g.write(c, C::tables, chain.add_table({{.id = 0, .update = word}}));
    g.write(c, C::entry, has_entry ? chain.entry(0, 0) : 0u);
  }
  std::string slot_line() const { return actortest::call_line("slot", a, c); }
  std::string test_line() const { return "test " + hex(World::base) + " " + hex(a); }

  uint32_t a = 0, c = 0, update = 0;
};

TEST_F(LevelObjectsTest, PlainDispatchersRunTheCurrentSlotWhenThereIsOne) {
  struct Case {
    const char* name;
    uint32_t routine;
  };
  for (const Case& d : {Case{"turret", sym::turret_update}, Case{"carriable", sym::carriable_update},
                        Case{"breakable", sym::breakable_update}}) {
    SCOPED_TRACE(d.name);
    // Shape 0 has no entry, shape 1 an entry with a zero word, and shape 2 a real callback. Only
    // the last may call anything; the other two must return quietly.
    for (int shape = 0; shape < 3; shape++) {
      enter(shape != 0, shape == 2 ? update : 0u);
      log.clear();
      call_guest(g, d.routine, a, c);
      EXPECT_EQ(log.lines(), shape == 2 ? Strings{slot_line()} : Strings{}) << shape;
    }
  }
}

// The bit is asked for first, whatever the answer. An answer of 2 is non-zero yet doesn't run the
// slot, so the check is for equality with 1 and not for truth.
TEST_F(LevelObjectsTest, SpawnerRunsItsSlotOnlyWhenItsBitTestsExactlyOne) {
  for (uint32_t answer : {0u, 1u, 2u}) {
    SCOPED_TRACE(answer);
    enter(true, update);
    bit = answer;
    log.clear();
    call_guest(g, sym::spawner_update, a, c);
    Strings want{test_line()};
    if (answer == 1) want.push_back(slot_line());
    EXPECT_EQ(log.lines(), want);
  }
  enter(false, 0);
  log.clear();
  call_guest(g, sym::spawner_update, a, c);
  EXPECT_EQ(log.lines(), Strings{test_line()});
}

TEST_F(LevelObjectsTest, PlatformTakesSolidityFromItsBitThenMoves) {
  // The rate is kept in the descriptor and the phase in the controller. One update adds rate times
  // frame step: 1.0 + 0.5 * 3.0 = 2.5, the phase logged by the sink fake.
  const uint32_t desc = g.read(a, Actor::descriptor);
  g.write(desc, platform::bob_rate, 0.5f);
  g.write_f32(game::kernel::kFrameStep, 3.0f);
  struct Case {
    uint32_t bit, flags_before, flags_after;
  };
  const uint32_t keep = 0x1u;
  // A bit of 1 adds the collide flag and leaves the in-use flag as it was; a bit of 0 clears both.
  // The extra 0x1 must survive in each case.
  for (const Case& k : {Case{1, keep | kActorInUse, keep | kActorInUse | kActorCollides},
                        Case{1, keep, keep | kActorCollides}, Case{0, keep | kActorInUse | kActorCollides, keep}}) {
    SCOPED_TRACE(k.bit);
    enter(true, update);
    bit = k.bit;
    g.write(a, Actor::flags, k.flags_before);
    g.write(c, platform::bob_phase, 1.0f);
    log.clear();
    call_guest(g, sym::platform_update, a, c);
    EXPECT_EQ(g.read(a, Actor::flags), k.flags_after);
    // The order matters: the flags are settled from the bit, the slot runs, and then sinking sees
    // the new phase before placement.
    EXPECT_EQ(log.lines(), (Strings{test_line(), slot_line(), "sink " + hex(a) + " " + hex(c) + " 2.500000",
                                    "place " + hex(a) + " " + hex(c)}));
  }
  // Without a slot it still bobs, sinks and is placed.
  enter(true, 0);
  log.clear();
  call_guest(g, sym::platform_update, a, c);
  // The three lines are the bit test, the sink and the placement. The bit is still 0 from the last
  // case, so a platform that doesn't collide keeps moving.
  EXPECT_EQ(log.lines().size(), 3u);
}

// Handlers come in two forms: some take the actor, others a placement event from which they read
// level and slot. Only platform_persist_on and platform_persist_off also change the actor's in-use
// flag.
TEST_F(LevelObjectsTest, PersistenceHandlersHandOnTheirArguments) {
  // Slot and level differ so that a swap would show: the record line must read 12 and then 7.
  g.write(kEvent, PlacementEvent::actor_slot, uint16_t{7});
  g.write(kEvent, PlacementEvent::actor_level, uint16_t{12});
  const std::string world = hex(World::base);
  const std::string by_actor = world + " " + hex(a);
  struct Case {
    const char* name;
    uint32_t routine;
    bool on_record;
    std::string line;
    int in_use;  // -1: flag left alone
  };
  const std::vector<Case> cases = {
      {"platform_persist_test", sym::platform_persist_test, false, "test " + by_actor, -1},
      {"platform_persist_on", sym::platform_persist_on, false, "set " + by_actor + " 1", 1},
      {"platform_persist_off", sym::platform_persist_off, false, "set " + by_actor + " 0", 0},
      {"spawner_persist_on", sym::spawner_persist_on, false, "set " + by_actor + " 1", -1},
      {"spawner_persist_off", sym::spawner_persist_off, false, "set " + by_actor + " 0", -1},
      {"platform_persist_record_on", sym::platform_persist_record_on, true, "write " + world + " 12 7 1", -1},
      {"spawner_persist_record_on", sym::spawner_persist_record_on, true, "write " + world + " 12 7 1", -1},
      {"prop_persist_record_on", sym::prop_persist_record_on, true, "write " + world + " 12 7 1", -1},
      {"switch_persist_record_off", sym::switch_persist_record_off, true, "write " + world + " 12 7 0", -1},
      {"gate_persist_record_off", sym::gate_persist_record_off, true, "write " + world + " 12 7 0", -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Starting with the flag both clear and set separates a handler that forces it from one that
    // leaves it alone.
    for (uint32_t before : {0x1u, 0x1u | kActorInUse}) {
      g.write(a, Actor::flags, before);
      log.clear();
      call_guest(g, k.routine, k.on_record ? kEvent : a);
      EXPECT_EQ(log.lines(), Strings{k.line});
      const uint32_t want = k.in_use < 0 ? before : (k.in_use ? before | kActorInUse : before & ~kActorInUse);
      EXPECT_EQ(g.read(a, Actor::flags), want);
    }
  }
  bit = 1;
  // The test handler must also return the answer, not just ask for it.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::platform_persist_test, a), 1u);
}

}  // namespace
