// The scripted prop: set-up, the idle cycle and the event actions. The
// animation routines, the random draw and the cut-scene queries are fakes
// that note their calls; persistence and the state machine are the object
// fixture's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actor/stateful_objects.h"
#include "game/actor/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/render/sym.h"
#include "game/world/placement_event.h"
#include "tests/actor/object_fixture.h"

namespace {

using namespace game::actor;
using game::world::PlacementEvent;
using game::guest::call_guest;
using Strings = std::vector<std::string>;

// The guest address of the event row handed to the actions, and the id the fake selection returns,
// which then has to turn up in the play call and in the controller.
constexpr uint32_t kEvent = 0x80288000;
constexpr int32_t kPicked = 4321;

// Fixture for one prop and its controller. The fakes write to a shared log, so a test compares
// both what was called and in which order.
class PropTest : public actortest::ActorTest {
 protected:
  actortest::ActorObjects objects{*this};
  // References, not copies, so they follow the addresses the object fixture holds after SetUp has
  // built the actor. They must be declared after objects, which they are initialised from.
  uint32_t &a = objects.a, &c = objects.c;  // the object and its controller
  using C = actortest::ActorObjects::C;
  void SetUp() override {
    ActorTest::SetUp();
    objects.build_objects({kDescKind0});
    // The set-up installs the game's table: the test's stands at its address.
    actortest::StateTableChain chain{g, kScriptedPropTables};
    // A single state 0, whose update is the idle cycle and whose animation selector is the real
    // one. That selector is how the descriptor's 4100 gets into anim_id during set-up.
    chain.add_table({{.id = 0, .update = sym::prop_idle_cycle, .anim = sym::prop_anim_current}});
    g.write(objects.desc, prop::first_anim, 4100);
    g.write(a, Actor::type_id, uint16_t{2000});
    g.write(a, Actor::flags, kActorActive | kActorInUse);
    // The second argument is declared as unread, so its value is not part of what the tests check.
    fake(sym::actor_play_flag_table, [this](uint32_t actor, guest::Unread, uint32_t table, uint32_t flags) {
      log.note("pick " + hex(actor) + " " + hex(table) + " " + hex(flags));
      return kPicked;
    });
    // Besides its arguments, the note records three controller fields as they stand at the moment
    // of the call. That makes the order visible: a field written after the call would show its old
    // value here.
    fake(sym::actor_play_anim, [this](guest::Guest& g) {
      log.note("play " + hex(g.a0()) + " " + std::to_string(static_cast<int32_t>(g.a1())) + " " +
               std::to_string(g.a2()) + " applied " + std::to_string(g.read(c, C::applied_state)) + " loops " +
               std::to_string(g.read(c, C::loops)) + " anim " + std::to_string(g.read(c, prop::anim)));
    });
    fake(sym::actor_anim_update, [this](guest::Guest& g) { log.note("anim_update " + hex(g.a0())); });
    fake(sym::prop_play_anim, [this](guest::Guest& g) {
      log.note("prop_play " + hex(g.a0()) + " " + hex(g.a1()) + " " + std::to_string(g.a2()));
    });
    // This fake and the next read their members when called, so a test can change the answer
    // between calls without faking the routine again.
    fake(sym::rand_next, [this](guest::Guest& g) { g.set_v0(random); });
    fake(sym::cutscene_playing, [this](guest::Guest& g) { g.set_v0(playing); });
    // Reads the slot and level through the pointer it receives, which shows that the row itself
    // was passed and is still intact.
    fake(sym::cutscene_request_for, [this](guest::Guest& g) {
      log.note("cutscene " + hex(g.a0()) + " " + hex(g.a1()) + " key " +
               std::to_string(g.read(g.a1(), PlacementEvent::actor_slot)) + " level " +
               std::to_string(g.read(g.a1(), PlacementEvent::actor_level)));
    });
    g.write(kEvent, PlacementEvent::actor_slot, uint16_t{3});
    g.write(kEvent, PlacementEvent::value, uint16_t{6001});
    g.write(kEvent, PlacementEvent::actor_level, uint16_t{9});
  }
  void init() { call_guest(g, sym::prop_init, a, c); }
  std::string bit_line(int v) const { return "bit " + hex(a) + " " + std::to_string(v); }

  uint32_t random = 0, playing = 0;
};

// Runs set-up with the stored bit at 0, 1 and 2. Only 1 means removed: it takes the active and
// in-use flags away and leaves the unrelated 0x1, while 2 acts like 0. The table, callback and
// animation are set up in all three cases.
TEST_F(PropTest, InitStartsTheDescriptorsAnimationAndStaysOutWhenRemoved) {
  for (uint32_t bit : {0u, 1u, 2u}) {
    SCOPED_TRACE(bit);
    objects.bits[a] = bit;
    g.write(a, Actor::flags, kActorActive | kActorInUse | 0x1);
    // A marker value, so that an unwanted write to the draw callback would be noticed.
    g.write(c, C::draw_cb, 0x1234u);
    log.clear();
    init();
    EXPECT_EQ(log.lines(), Strings{"state " + hex(a) + " 0"});
    EXPECT_EQ(g.read(c, C::tables), kScriptedPropTables);
    EXPECT_EQ(g.read(c, C::update_cb), sym::prop_dispatch);
    EXPECT_EQ(g.read(c, prop::anim), 4100);
    EXPECT_EQ(g.read(c, C::anim_id), 4100) << "chosen by the selector";
    EXPECT_EQ(g.read(a, Actor::flags), bit == 1 ? 0x1u : kActorActive | kActorInUse | 0x1);
    EXPECT_EQ(g.read(c, C::draw_cb), 0x1234u) << "only type 1000 draws coloured";
  }
}

// The colour is the random number modulo 6: 5 stays 5, 6 wraps to 0, 17 gives 5 and 32767 gives 1.
TEST_F(PropTest, TypeThousandTakesOneRandomColourForBoth) {
  g.write(a, Actor::type_id, kPropColoured);
  for (uint32_t r : {0u, 5u, 6u, 17u, 32767u}) {
    SCOPED_TRACE(r);
    random = r;
    // Minus one is no possible remainder here, so a field that was left unwritten fails the check.
    g.write(c, prop::colour_a, -1);
    g.write(c, prop::colour_b, -1);
    init();
    EXPECT_EQ(g.read(c, C::draw_cb), sym::model_draw_actor);
    EXPECT_EQ(g.read(c, prop::colour_a), static_cast<int32_t>(r % 6));
    EXPECT_EQ(g.read(c, prop::colour_b), static_cast<int32_t>(r % 6));
  }
}

// A new animation is picked when the current id lies in 4000 to 5024, both ends included, and has
// looped at least once. 3999 and 5025 are just outside, and 4500 with no loops has to keep
// playing.
TEST_F(PropTest, IdleCycleFollowsALoopedIdleAnimationOnly) {
  struct Case {
    int16_t id;
    uint8_t loops;
    bool next;
  };
  const std::string a_hex = hex(a);
  for (const Case& k : {Case{4000, 1, true}, Case{5024, 2, true}, Case{4500, 0, false}, Case{3999, 1, false},
                        Case{5025, 1, false}, Case{6001, 3, false}}) {
    SCOPED_TRACE(k.id);
    g.write(c, C::anim_id, k.id);
    g.write(c, C::loops, k.loops);
    // Set to 0 so that the -1 in the play note can only come from the cycle, which must reset the
    // applied state, clear the loop count and store the new id before it starts the animation.
    g.write(c, C::applied_state, int8_t{0});
    g.write(c, prop::anim, int32_t{k.id});
    const Strings want = k.next
                             ? Strings{"pick " + a_hex + " " + hex(kPropIdleTable) + " FFFFFFFF",
                                       "play " + a_hex + " 4321 1 applied -1 loops 0 anim 4321", "anim_update " + a_hex}
                             : Strings{};
    EXPECT_EQ(objects.run(sym::prop_idle_cycle, kEvent), want);
    EXPECT_EQ(g.read(c, prop::anim), k.next ? kPicked : k.id);
    EXPECT_EQ(g.read(c, C::loops), k.next ? 0 : k.loops);
  }
}

// Each action is run from flags holding just 0x1, a bit that has to survive. Bringing the prop in
// adds the in-play flag and stores bit 0, and removing it clears that flag and stores bit 1.
TEST_F(PropTest, EventActionsBringItInOrTakeItOut) {
  const uint32_t base = 0x1;
  g.write(a, Actor::flags, base);
  // The id played is the event's value field, 6001, and the animation starts before the bit is
  // stored.
  EXPECT_EQ(objects.run(sym::prop_appear_playing, kEvent),
            (Strings{"prop_play " + hex(a) + " " + hex(c) + " 6001", bit_line(0)}));
  EXPECT_EQ(g.read(a, Actor::flags), base | kActorInPlay);

  EXPECT_EQ(objects.run(sym::prop_remove, kEvent), Strings{bit_line(1)});
  EXPECT_EQ(g.read(a, Actor::flags), base);

  // The same action outside and during a cut-scene. The controller flag is added only in the
  // second run, and 0x40 shows that it is merged with the flags already there.
  for (uint32_t during : {0u, 1u}) {
    SCOPED_TRACE(during);
    playing = during;
    g.write(a, Actor::flags, base);
    g.write(c, C::flags, 0x40u);
    EXPECT_EQ(objects.run(sym::prop_appear, kEvent), Strings{bit_line(0)});
    EXPECT_EQ(g.read(a, Actor::flags), base | kActorInPlay);
    EXPECT_EQ(g.read(c, C::flags), during ? 0x40u | kPropInCutscene : 0x40u);
  }

  // The request goes out before the bit is stored, and passes on the prop and the event row.
  g.write(a, Actor::flags, base);
  EXPECT_EQ(objects.run(sym::prop_cutscene, kEvent),
            (Strings{"cutscene " + hex(a) + " " + hex(kEvent) + " key 3 level 9", bit_line(0)}));
  EXPECT_EQ(g.read(a, Actor::flags), base | kActorInPlay);
}

TEST_F(PropTest, StoredCutsceneRequestsTheSameRowWithoutAReference) {
  // Drops whatever set-up noted, so the comparison covers this one call. No bit line may appear,
  // as there is no actor to store one for.
  log.clear();
  call_guest(g, sym::prop_cutscene_stored, kEvent);
  EXPECT_EQ(log.lines(), Strings{"cutscene 00000000 " + hex(kEvent) + " key 3 level 9"});
}

TEST_F(PropTest, SelectorIsTheLastStartedAnimation) {
  // Writes the prop's own animation field, not anim_id. The controller is the second argument, and
  // the first is marked as unread.
  g.write(c, prop::anim, 6001);
  EXPECT_EQ(call_guest<int32_t>(g, sym::prop_anim_current, guest::unread, c), 6001);
}

}  // namespace
