// Trigger checks of a moving player or creature against the frame's trigger
// list, with the real collision shapes and state requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actor/collision_shape.h"
#include "game/guest/call.h"
#include "game/records/actor/actor.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"
#include "tests/actor/support/state_tables.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::actor;
using game::world::World;
using game::guest::call_guest;
using C = ActorStateController;
using D = ActorDescriptor;

constexpr uint32_t kFrom = 0x80290000, kTo = 0x80290010;
constexpr uint32_t kTables = 0x80298000;
constexpr float kMoverHeight = 2.0f;
// Differs from both states a trigger can enter here, so any state request leaves a visible change.
constexpr int8_t kIdle = 5;  // the triggers' state before the check

// One row of the table: who moves, what kind of trigger stands where, and the states it should
// enter. leave is written just for kind 6; for the other kinds it has no effect.
struct Case {
  const char* name;
  int32_t mover_kind;
  int32_t trigger_kind;
  uint32_t flags;  // descriptor +0x14
  float x, y;      // the trigger's position (z 0)
  float enter, leave;
  bool moved;
  std::vector<int> states;  // entered, in order
};

// run() plays one row from a newly built world, so rows do not depend on each other. State changes
// are observed twice, through the callbacks the state table calls on entry and through the
// controller's state field.
class TriggerCheckTest : public tftest::GuestTest {
 protected:
  void run(const Case& k) {
    // Actor 0 moves from (-1, 0, 0) to (0, 0, 0); actor 1 is the trigger.
    w = worldtest::build_world(g, {k.mover_kind, k.trigger_kind});
    const uint32_t mover = w.actor(0), trigger = w.actor(1);
    log.clear();
    actortest::StateTableChain chain(g, kTables);
    // Only states 0 and 1 are in the table, each with its own callback, so the log tells entering
    // from leaving and keeps their order.
    chain.add_table({{0, callbacks.add("enter0")}, {1, callbacks.add("enter1")}});
    // Mover and trigger get the same table and state, so a request sent to the wrong one would be
    // logged with the wrong actor.
    for (uint32_t i = 0; i < 2; i++) {
      g.write(w.controller(i), C::hit_points, 100);
      g.write(w.controller(i), C::tables, chain.head());
      g.write(w.controller(i), C::state, kIdle);
    }
    shape_data::kTrigger6Height.set(g, 1.0f);
    const uint32_t md = w.descriptors[0], td = w.descriptors[1];
    // The height sits in a different field for creatures and players; filling both makes the mover
    // reach from y = 0 to y = 2 whatever its kind.
    g.write(md, D::size_2c, kMoverHeight);  // creatures
    g.write(md, D::size_30, kMoverHeight);  // players
    g.write(td, D::flags14, k.flags);
    g.write(td, D::size_1c, 1.0f);  // kind 10's height
    // Kind 7 keeps its enter radius in size_28 and its height in size_20, where the other kinds
    // keep the radius. Writing size_20 for the wrong kind would turn one into the other.
    g.write(td, k.trigger_kind == kDescTrigger7 ? D::size_28 : D::size_20, k.enter);
    if (k.trigger_kind == kDescTrigger7) g.write(td, D::size_20, 1.0f);  // its height
    if (k.trigger_kind == kDescTrigger6) g.write(td, D::size_24, k.leave);
    // build_world put actor 1 at x = 10, so the row's position has to be written over it.
    g.write(trigger, Actor::position[0], k.x);
    g.write(trigger, Actor::position[1], k.y);
    g.write(mover, Actor::position[0], 0.0f);
    // The mover is on the list too: it never tests itself.
    g.write(World::base, World::triggers[0], mover);
    g.write(World::base, World::triggers[1], trigger);
    g.write(World::base, World::trigger_count, 2);
    for (uint32_t i = 0; i < 3; i++) {
      g.write_f32(kFrom + 4 * i, 0.0f);
      g.write_f32(kTo + 4 * i, 0.0f);
    }
    // Start and end are both the origin unless the row moves, in which case the step is one unit
    // along x.
    if (k.moved) g.write_f32(kFrom, -1.0f);
    call_guest(g, sym::world_trigger_check, World::base, mover, kFrom, kTo);

    std::vector<std::string> expected;
    for (int s : k.states)
      expected.push_back(actortest::call_line("enter" + std::to_string(s), trigger, w.controller(1)));
    EXPECT_EQ(log.lines(), expected) << k.name;
    // The last state entered is the one that stays, and an empty list leaves the trigger idle. The
    // mover has to stay idle in every row.
    EXPECT_EQ(g.read(w.controller(1), C::state), k.states.empty() ? kIdle : k.states.back()) << k.name;
    EXPECT_EQ(g.read(w.controller(0), C::state), kIdle) << k.name;
  }

  worldtest::BuiltWorld w;
  tftest::CallLog log;
  actortest::FakeCallbacks callbacks{fakes, log};
};

TEST_F(TriggerCheckTest, EnterAndLeaveByKindFlagsRadiiAndHeights) {
  // The rows fix the boundaries: a distance equal to the enter radius enters, one equal to the
  // leave radius does not leave. They also fix the flag bits per kind: kind 10 takes 0x04 for
  // players and 0x08 for creatures, kind 7 takes 0x08 and 0x10, and kind 6 adds 0x10 and 0x20 for
  // leaving. At distance 6 with enter radius 10 and leave radius 5 both tests hold, and entering
  // comes first.
  const Case kCases[] = {
      {"did not move", kDescCreature, kDescTrigger10, 0x08, 0.0f, 0.0f, 5.0f, 0.0f, false, {}},
      {"exactly on the enter radius", kDescCreature, kDescTrigger10, 0x08, 5.0f, 0.0f, 5.0f, 0.0f, true, {1}},
      {"outside the enter radius", kDescCreature, kDescTrigger10, 0x08, 5.5f, 0.0f, 5.0f, 0.0f, true, {}},
      {"kind 12 creature", kDescCreature12, kDescTrigger10, 0x08, 1.0f, 0.0f, 5.0f, 0.0f, true, {1}},
      {"player on its own flag", kDescPlayer, kDescTrigger10, 0x04, 1.0f, 0.0f, 5.0f, 0.0f, true, {1}},
      {"player on creature flags only",
       kDescPlayer,
       kDescTrigger10,
       0x08 | 0x10 | 0x20,
       1.0f,
       0.0f,
       5.0f,
       0.0f,
       true,
       {}},
      {"a box triggers nothing", kDescBox, kDescTrigger10, 0xFF, 1.0f, 0.0f, 5.0f, 0.0f, true, {}},
      {"kind 7 above the head", kDescCreature, kDescTrigger7, 0x10, 1.0f, kMoverHeight + 0.5f, 5.0f, 0.0f, true, {}},
      {"kind 7 at head height", kDescCreature, kDescTrigger7, 0x10, 1.0f, kMoverHeight, 5.0f, 0.0f, true, {1}},
      {"kind 7 player flag", kDescPlayer, kDescTrigger7, 0x08, 1.0f, 0.0f, 5.0f, 0.0f, true, {1}},
      {"kind 10 below the feet", kDescCreature, kDescTrigger10, 0x08, 1.0f, -1.5f, 5.0f, 0.0f, true, {}},
      {"kind 6 enters to state 0", kDescPlayer, kDescTrigger6, 0x04, 1.0f, 0.0f, 5.0f, 8.0f, true, {0}},
      {"kind 6 ignores heights", kDescCreature, kDescTrigger6, 0x08, 1.0f, 100.0f, 5.0f, 8.0f, true, {0}},
      {"kind 6 exactly on the leave radius", kDescCreature, kDescTrigger6, 0x20, 5.0f, 0.0f, 2.0f, 5.0f, true, {}},
      {"kind 6 beyond the leave radius", kDescCreature, kDescTrigger6, 0x20, 6.0f, 0.0f, 2.0f, 5.0f, true, {1}},
      {"kind 6 player leaves", kDescPlayer, kDescTrigger6, 0x10, 6.0f, 0.0f, 2.0f, 5.0f, true, {1}},
      {"kind 6 enter then leave", kDescCreature, kDescTrigger6, 0x08 | 0x20, 6.0f, 0.0f, 10.0f, 5.0f, true, {0, 1}},
      {"another kind in the list", kDescCreature, kDescTrigger5, 0xFF, 0.0f, 0.0f, 5.0f, 5.0f, true, {}},
  };
  for (const Case& k : kCases) run(k);
}

}  // namespace
