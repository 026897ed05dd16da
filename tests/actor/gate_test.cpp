// The two-state gate: its closed-state selector, the open state's step, its
// closing and its condition. Persistence, events and the state machine are
// the object fixture's fakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actor/stateful_objects.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "tests/actor/object_fixture.h"

namespace {

using namespace game::actor;
using game::guest::call_guest;
using Strings = std::vector<std::string>;

constexpr uint32_t kTables = 0x80287000;

class GateTest : public actortest::ActorTest {
 protected:
  actortest::ActorObjects objects{*this};
  // These are references, so they follow the helper's fields when an address there changes. Keep
  // them declared after objects, which they bind to.
  uint32_t &a = objects.a, &c = objects.c;  // the object and its controller
  using C = actortest::ActorObjects::C;
  void SetUp() override {
    ActorTest::SetUp();
    objects.build_objects({kDescTrigger10});
    // The closed state has just an animation selector and the open state just an update step.
    // Storing the chain's head in the controller is what links the object to these two entries.
    actortest::StateTableChain chain{g, kTables};
    chain.add_table(
        {{.id = kGateClosed, .anim = sym::gate_anim_closed}, {.id = kGateOpen, .update = sym::gate_open_step}});
    g.write(c, C::tables, chain.head());
    g.write(objects.desc, gate::kind_flags, 0u);
    g.write(c, gate::close_request, 0);
  }
};

// An id of 0 takes kActorActive away and a nonzero one, negative included, sets it. The other flag
// bits stay as they were, and the id itself comes back with its sign.
TEST_F(GateTest, ClosedSelectorDecidesWhetherTheGateIsInPlay) {
  struct Case {
    int16_t id;
    uint32_t before, after;
  };
  const uint32_t other = kActorInUse | 0x1;
  for (const Case& k : {Case{0, other | kActorActive, other}, Case{0, other, other},
                        Case{31000, other, other | kActorActive}, Case{-2, 0, kActorActive}}) {
    SCOPED_TRACE(k.id);
    g.write(objects.desc, gate::closed_anim, k.id);
    g.write(a, Actor::flags, k.before);
    EXPECT_EQ(call_guest<int32_t>(g, sym::gate_anim_closed, a), k.id);
    EXPECT_EQ(g.read(a, Actor::flags), k.after);
  }
  // As the state machine chooses the closed state's animation.
  g.write(objects.desc, gate::closed_anim, int16_t{0});
  g.write(a, Actor::flags, kActorActive | kActorInUse);
  objects.enter(a, c, kGateClosed);
  EXPECT_EQ(g.read(a, Actor::flags), kActorInUse);
  EXPECT_EQ(g.read(c, C::anim_id), 0);
}

// Until the opening has looped once, neither the kind flag nor a close request has any effect.
// After that, the kind flag clears both kActorActive and kActorInUse, leaving 0x1, and a nonzero
// request of either sign moves the gate to state 0.
TEST_F(GateTest, OpenGateActsOnlyAfterItsOpeningHasLooped) {
  struct Case {
    const char* name;
    uint8_t loops;
    uint32_t kind;
    int32_t request;
    uint32_t flags_after;
    bool closes;
  };
  const uint32_t in = kActorActive | kActorInUse | 0x1;
  const Case cases[] = {
      {"playing", 0, kGateOpenLeavesPlay, 1, in, false},
      {"looped, stays", 1, 0, 0, in, false},
      {"looped, leaves play", 1, kGateOpenLeavesPlay, 0, 0x1, false},
      {"looped, closes", 2, 0, 1, in, true},
      {"looped, leaves and closes", 1, kGateOpenLeavesPlay, -1, 0x1, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    objects.enter(a, c, kGateOpen);
    g.write(c, C::loops, k.loops);
    g.write(objects.desc, gate::kind_flags, k.kind);
    g.write(c, gate::close_request, k.request);
    // A nonzero closed animation matters for the closing cases: the selector then sets
    // kActorActive again, where an id of 0 would clear it.
    g.write(objects.desc, gate::closed_anim, int16_t{31000});
    g.write(a, Actor::flags, in);
    const Strings lines = objects.run(sym::gate_open_step);
    EXPECT_EQ(lines, k.closes ? Strings{"state " + hex(a) + " 0"} : Strings{});
    // Closing chooses the closed animation, which brings the gate back.
    EXPECT_EQ(g.read(a, Actor::flags), k.closes ? k.flags_after | kActorActive : k.flags_after);
    // A gate that stays open must go on doing nothing in later frames. Closing cases skip this,
    // since they are no longer in the open state.
    for (int frame = 0; frame < 3 && !k.closes; frame++)
      EXPECT_EQ(objects.run(sym::gate_open_step).size(), 0u) << "stays";
  }
}

// The log is compared in full, so the order counts too: the bit is cleared before the events fire.
TEST_F(GateTest, CloseClearsTheBitAndFiresItsEvents) {
  objects.bits[a] = 1;
  log.clear();
  call_guest(g, sym::gate_close, a);
  EXPECT_EQ(log.lines(), (Strings{"bit " + hex(a) + " 0", "events " + hex(a) + " " + hex(kGateCloseTrigger)}));
}

// Both arguments are passed as unread, so the answer of 1 rests on neither.
TEST_F(GateTest, ConditionAlwaysHolds) {
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_cond_true, guest::unread, guest::unread), 1u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_cond_true, guest::unread, guest::unread), 1u);
}

}  // namespace
