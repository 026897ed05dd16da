// The removal, persistence and placement-event callbacks. The state request,
// persistence bits, events, drawing and the other neighbours are fakes that
// note their arguments.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "game/actor/hit_records.h"
#include "game/actor/props.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/collision/mesh.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/render/records.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/placement_event.h"
#include "game/world/sym.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace game::actor;
using game::render::ModelTint;
using game::world::PlacementEvent;
using game::world::World;
using game::guest::call_guest;
using C = ActorStateController;
using Strings = std::vector<std::string>;

// Calls the small callbacks that take actors out of play, remember them in persistence bits and
// react to placement events. Most of the neighbours are fakes that add a line to one log, so
// comparing the whole log checks which calls were made, with what arguments and in what order.
// Effects that stay in guest memory, such as flags, draw callback and hit hook, are read back
// directly. Callbacks that receive the actor name its bit by the actor, while those that receive
// only the event name it by level and slot.
constexpr uint32_t kEvent = 0x80288000;
constexpr uint32_t kFloor = 0x80288100;
constexpr uint32_t kRecord = 0x80288200;
constexpr uint32_t kTables = 0x80287000;

class RemovalCallbacksTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    build({kDescKind0});
    a = actor(0);
    c = controller(0);
    desc = g.read(a, Actor::descriptor);
    fake(sym::actor_set_state, [this](guest::Guest& g) { log.note("state " + std::to_string(g.a2())); });
    fake_persistence();
    fake(sym::events_fire_for_id,
         [this](uint32_t id, uint32_t mask, guest::Unread) { log.note("fire_id " + hex(id) + " " + hex(mask)); });
    fake(sym::events_fire_for_actor,
         [this](uint32_t actor, uint32_t mask, guest::Unread) { log.note("fire " + hex(actor) + " " + hex(mask)); });
    fake(sym::actor_state_emitter_stop,
         [this](guest::Guest& g) { log.note(actortest::call_line("stop", g.a0(), g.a1())); });
    fake(sym::actor_drop_items, [this](guest::Guest& g) {
      log.note("drop " + hex(g.a0()) + " " + hex(g.a1()) + " " + hex(g.a2()) + " " + hex(g.a3()));
    });
    // Mode and alpha are read during the draw call itself, so the line shows the values the
    // drawing would see and fails if they are set only afterwards.
    fake(sym::func_00219334, [this](guest::Guest& g) {
      log.note("draw " + hex(g.a0()) + " " + hex(g.a1()) + " " + hex(g.a2()) + " switch " +
               std::to_string(g.read(ModelTint::base, ModelTint::mode)) + " level " +
               std::to_string(g.read(ModelTint::base, ModelTint::alpha)));
    });
    fake(sym::func_00247170, [this](uint32_t actor, uint32_t c) { log.note("appear " + hex(actor) + " " + hex(c)); });
    fake(sym::func_0024BA70, [this](uint32_t actor) { log.note("show " + hex(actor)); });
    fake(sym::voice_first_player_say, [this](guest::Guest& g) {
      log.note("say " + std::to_string(static_cast<int32_t>(g.a0())) + " " +
               std::to_string(static_cast<int32_t>(g.a1())));
    });
    fake(sym::msg_send, [this](guest::Guest& g) {
      log.note("send " + hex(g.a0()) + " " + hex(g.a1()) + " " + std::to_string(g.a2()) + " " +
               std::to_string(std::bit_cast<float>(g.a3())) + " " +
               std::to_string(std::bit_cast<float>(g.stack_arg(4))) + " " +
               std::to_string(std::bit_cast<float>(g.stack_arg(5))) + " " + hex(g.stack_arg(6)) + " " +
               hex(g.stack_arg(7)));
    });
    log.clear();
  }
  std::string by_actor() const { return hex(World::base) + " " + hex(a); }

  uint32_t a = 0, c = 0, desc = 0;
};

// The actor loses collision and gains the removed flag, while active and 0x1 stay. Its display
// flags go from 0xFFFD to 0, and the controller is put out of play with its 0x40 kept. The floor's
// events fire only if there is a floor and the type is not kTypeQuietRemoval.
TEST_F(RemovalCallbacksTest, QuietRemovalsTakeTheActorOutAndFireTheFloorsEvents) {
  g.write(kFloor, game::collision::CollisionTriangle::area, uint16_t{3});
  struct Case {
    const char* what;
    uint32_t floor;
    uint16_t type;
    bool fires;
  };
  for (const Case& k : {Case{"on a floor", kFloor, 1000, true}, Case{"type 1014", kFloor, kTypeQuietRemoval, false},
                        Case{"no floor", 0u, 1000, false}}) {
    SCOPED_TRACE(k.what);
    g.write(a, Actor::floor, k.floor);
    g.write(a, Actor::type_id, k.type);
    g.write(a, Actor::flags, kActorCollides | kActorActive | 0x1u);
    g.write(a, Actor::display_flags, uint16_t{0xFFFD});
    g.write(c, C::flags, 0x40u);
    log.clear();
    call_guest(g, sym::func_00246D14, a, c);
    EXPECT_EQ(g.read(c, C::draw_cb), sym::creature_draw_fade);
    EXPECT_EQ(g.read(c, C::flags), 0x40u | kControllerOutOfPlay);
    EXPECT_EQ(g.read(a, Actor::flags), kActorActive | 0x1u | kActorRemoved);
    EXPECT_EQ(g.read(a, Actor::display_flags), 0);
    Strings want{actortest::call_line("stop", a, c)};
    // The emitter stop comes first. The value handed to the event routine is the address of the
    // floor triangle, not the area number 3 stored in it.
    if (k.fires) want.push_back("fire_id " + hex(kFloor) + " 00000080");
    EXPECT_EQ(log.lines(), want);
  }

  g.write(a, Actor::flags, kActorCollides | kActorActive);
  g.write(a, Actor::display_flags, uint16_t{0xFFFD});
  g.write(c, C::flags, 0u);
  log.clear();
  // This second removal does less: it installs another draw callback, leaves the removed flag off
  // and makes no noted call, not even the emitter stop. Clearing collision and display flags is
  // common to both.
  call_guest(g, sym::func_00248110, a, c);
  EXPECT_EQ(g.read(c, C::draw_cb), sym::actor_fade_draw);
  EXPECT_EQ(g.read(c, C::flags), kControllerOutOfPlay);
  EXPECT_EQ(g.read(a, Actor::flags), kActorActive);
  EXPECT_EQ(g.read(a, Actor::display_flags), 0);
  EXPECT_TRUE(log.lines().empty());
}

// The level is the start less rate times state time: 200 - 10 * 5.5 = 145. It reaches 0 at 20, and
// at 30 it must be held there instead of going to -100.
TEST_F(RemovalCallbacksTest, FadeDrawSetsTheSwitchAndAFallingLevelBeforeDrawing) {
  prop_data::kFadeStart.set(g, 200.0f);
  prop_data::kFadeRate.set(g, 10.0f);
  struct Case {
    float time;
    const char* level;
  };
  for (const Case& k :
       {Case{0.0f, "200.000000"}, Case{5.5f, "145.000000"}, Case{20.0f, "0.000000"}, Case{30.0f, "0.000000"}}) {
    SCOPED_TRACE(k.time);
    g.write(c, C::state_time, k.time);
    g.write(ModelTint::base, ModelTint::mode, 0);
    log.clear();
    call_guest(g, sym::actor_fade_draw, a, c, kRecord);
    EXPECT_EQ(log.lines(),
              Strings{"draw " + hex(a) + " " + hex(c) + " " + hex(kRecord) + " switch 1 level " + k.level});
  }
}

// The order is fixed by the log: items drop first, then the bit is set, then the events fire. The
// item mask comes from the prop's descriptor, and the 00000004 is the mark that records the drop.
TEST_F(RemovalCallbacksTest, DestroyedDropsItsItemsThenIsRememberedAndFiresItsEvents) {
  g.write(desc, prop_desc::item_mask, 0x00C0FFEEu);
  g.write(c, C::hit_hook, 0x00245000u);
  call_guest(g, sym::func_0024BA0C, a, c);
  EXPECT_EQ(g.read(c, C::hit_hook), 0u);
  EXPECT_EQ(log.lines(), (Strings{"drop " + hex(a) + " " + hex(c) + " 00000004 00C0FFEE", "set " + by_actor() + " 1",
                                  "fire " + hex(a) + " 00000001"}));
}

TEST_F(RemovalCallbacksTest, DestroyedDropsItsItemsOnlyOnce) {
  // The real drop, with one matching row of the drop table.
  fakes.restore();
  // With the real routines back, the calls around the drop are faked again and the random value is
  // fixed at 0, leaving the number of item drops as the result to watch.
  fake(sym::persist_bit_set, [](guest::Guest&) {});
  fake(sym::events_fire_for_actor, [](guest::Guest&) {});
  fake(sym::rand_lerp, [](guest::Guest& g) { g.set_fpr_f32(0, 0.0f); });
  int drops = 0;
  fake(sym::world_item_drop, [&](guest::Guest&) { drops++; });
  g.write(drop_data::kDropTable, ItemDrop::mask, 0x2u);
  g.write(drop_data::kDropTable, ItemDrop::item_id, 31u);
  // The row after the first gets mask 0, so a single row matches the descriptor's 0x2 and one
  // destruction gives one drop.
  g.write(drop_data::kDropTable + ItemDrop::size, ItemDrop::mask, 0u);
  g.write(desc, prop_desc::item_mask, 0x2u);
  call_guest(g, sym::func_0024BA0C, a, c);
  call_guest(g, sym::func_0024BA0C, a, c);
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(g.read(c, C::flags) & kControllerItemsDropped, kControllerItemsDropped);

  // The guard is the flag 0x4, not bit number 4 (0x10).
  struct Case {
    const char* name;
    uint32_t flags_before;
    int drops;
    uint32_t flags_after;
  };
  // A controller with 0x10 still drops its items and ends at 0x10 | 0x4 = 0x14; one that already
  // has 0x4 drops nothing and keeps its flags.
  const Case kCases[] = {
      {"no mark", 0x0, 1, 0x4},
      {"0x10, another mark", 0x10, 1, 0x14},
      {"0x4, the items dropped", 0x4, 0, 0x4},
  };
  for (const Case& k : kCases) {
    drops = 0;
    g.write(c, C::flags, k.flags_before);
    call_guest(g, sym::func_0024BA0C, a, c);
    EXPECT_EQ(drops, k.drops) << k.name;
    EXPECT_EQ(g.read(c, C::flags), k.flags_after) << k.name;
  }
}

// The persistence test is made in each case, even in state 3 where nothing can follow. Only a
// clear bit together with state 0 leads on to the gate's own call and then the state request.
// Either condition failing leaves the test as the sole line.
TEST_F(RemovalCallbacksTest, PersistenceGatesActOnlyOnAClearBitInState0) {
  struct Gate {
    uint32_t routine;
    std::string shown;
    const char* state;
  };
  for (const Gate& gate : {Gate{sym::func_002471E0, "appear " + hex(a) + " " + hex(c), "state 2"},
                           Gate{sym::func_0024BAB8, "show " + hex(a), "state 1"}}) {
    for (uint32_t b : {0u, 1u}) {
      for (int8_t state : {int8_t{0}, int8_t{3}}) {
        SCOPED_TRACE(gate.shown + " bit " + std::to_string(b) + " state " + std::to_string(state));
        bit = b;
        g.write(c, C::state, state);
        log.clear();
        call_guest(g, gate.routine, a, c, 0x1234u);
        Strings want{"test " + by_actor()};
        if (b == 0 && state == 0) {
          want.push_back(gate.shown);
          want.push_back(gate.state);
        }
        EXPECT_EQ(log.lines(), want);
      }
    }
  }
}

// The answer 2 must give 0, so the callbacks compare with 1 and do not just pass the answer on or
// test it for nonzero.
TEST_F(RemovalCallbacksTest, TestCallbacksGiveOneOnlyForABitOfExactlyOne) {
  for (uint32_t routine : std::initializer_list<uint32_t>{sym::func_0024B06C, sym::func_0024CA90}) {
    for (uint32_t b : {0u, 1u, 2u}) {
      bit = b;
      EXPECT_EQ(call_guest<uint32_t>(g, routine, a), b == 1 ? 1u : 0u) << routine << " " << b;
    }
  }
}

TEST_F(RemovalCallbacksTest, ActorSideCallbacks) {
  g.write(a, Actor::position[0], 1.5f);
  g.write(a, Actor::position[1], -2.0f);
  g.write(a, Actor::position[2], 8.0f);
  struct Case {
    const char* name;
    uint32_t routine;
    Strings want;
  };
  // Where a callback makes two calls the order is part of the check: func_0024CAC0 sends its
  // message before it sets the bit. The three coordinates differ, so swapped axes would show.
  const std::vector<Case> cases = {
      {"func_0024CFD0", sym::func_0024CFD0, {"state 1", "set " + by_actor() + " 1"}},
      {"func_0024D2B0", sym::func_0024D2B0, {"set " + by_actor() + " 1", "fire " + hex(a) + " 00080000"}},
      {"func_0024CAC0",
       sym::func_0024CAC0,
       {"send " + hex(a) + " " + hex(a) + " 6 1.500000 -2.000000 8.000000 00000000 00000000",
        "set " + by_actor() + " 1"}},
      {"func_0024CA44", sym::func_0024CA44, {"state 1"}},
      {"func_0024D35C", sym::func_0024D35C, {"state 1"}},
      {"func_0024D3A8", sym::func_0024D3A8, {"state 0"}},
  };
  for (const Case& k : cases) {
    log.clear();
    call_guest(g, k.routine, a, c, kEvent);
    EXPECT_EQ(log.lines(), k.want) << k.name;
  }
}

// 0xFFFF is the value for no line. State 0 is requested in both cases; only the speech depends on
// the parameter.
TEST_F(RemovalCallbacksTest, LineCallbackSpeaksUnlessTheParameterIsNone) {
  for (uint16_t line : {uint16_t{42}, uint16_t{0xFFFF}}) {
    g.write(kEvent, PlacementEvent::value, line);
    log.clear();
    call_guest(g, sym::func_0024C9D4, a, c, kEvent);
    Strings want{"state 0"};
    if (line != 0xFFFF) want.push_back("say 42 -1");
    EXPECT_EQ(log.lines(), want) << line;
  }
}

TEST_F(RemovalCallbacksTest, EventSideCallbacksWriteTheBitByLevelAndIndex) {
  g.write(kEvent, PlacementEvent::actor_slot, uint16_t{9});
  g.write(kEvent, PlacementEvent::actor_level, uint16_t{4});
  // Level and slot differ, 4 and 9, so exchanging them would show; the level is passed first. The
  // first group of callbacks writes 1 and the second writes 0, each from the event alone.
  const std::string w = "write " + hex(World::base) + " 4 9 ";
  for (uint32_t routine : std::initializer_list<uint32_t>{sym::func_0024CA14, sym::func_0024D00C, sym::func_0024D378}) {
    log.clear();
    call_guest(g, routine, kEvent);
    EXPECT_EQ(log.lines(), Strings{w + "1"}) << routine;
  }
  for (uint32_t routine : std::initializer_list<uint32_t>{sym::func_0024A990, sym::func_0024B11C, sym::func_0024D714}) {
    log.clear();
    call_guest(g, routine, kEvent);
    EXPECT_EQ(log.lines(), Strings{w + "0"}) << routine;
  }
}

// Six arguments go in, the last two on the stack, and the state's update routine must receive the
// same six in the same places. A forwarder that dropped its stack arguments would pass the
// register checks and fail here.
TEST_F(RemovalCallbacksTest, ForwardersHandTheCurrentStatesWordEveryArgumentUnchanged) {
  const uint32_t update = actortest::kCallbackBase + 0x100;
  std::vector<uint32_t> seen;
  fake(update, [&](guest::Guest& g) { seen = {g.a0(), g.a1(), g.a2(), g.a3(), g.stack_arg(4), g.stack_arg(5)}; });
  actortest::StateTableChain chain{g, kTables};
  // Entry 0 has an update routine and entry 1 has none, which gives the forwarders both something
  // to call and something to skip.
  const uint32_t with_word = chain.add_table({{.id = 0, .update = update}, {.id = 1, .update = 0}});
  g.write(c, C::tables, with_word);
  for (uint32_t routine : std::initializer_list<uint32_t>{sym::func_0024C950, sym::func_0024D110, sym::func_0024D4DC}) {
    SCOPED_TRACE(routine);
    g.write(c, C::entry, chain.entry(0, 0));
    seen.clear();
    call_guest(g, routine, a, c, 0x11u, 0x22u, 0x33u, 0x44u);
    EXPECT_EQ(seen, (std::vector<uint32_t>{a, c, 0x11u, 0x22u, 0x33u, 0x44u}));
    // Neither a missing entry nor an entry whose update word is 0 may lead to a call. As seen was
    // emptied just before, it stays empty only if the fake did not run.
    for (uint32_t entry : {0u, chain.entry(0, 1)}) {
      g.write(c, C::entry, entry);
      seen.clear();
      call_guest(g, routine, a, c, 0x11u, 0x22u);
      EXPECT_TRUE(seen.empty());
    }
  }
}

// The log is the evidence here: a state request, an event, an emitter stop or a message from one
// of these callbacks would leave a line in it.
TEST_F(RemovalCallbacksTest, EmptyCallbacksTouchNothing) {
  for (uint32_t routine : std::initializer_list<uint32_t>{sym::func_00247A68, sym::func_002483D8, sym::func_0024A15C}) {
    call_guest(g, routine, a, c);
    EXPECT_TRUE(log.lines().empty()) << routine;
  }
}

}  // namespace
