// The platform's waits, return trip, arrival and event actions. The state
// request and the event firing are fakes that note their arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/actor/level_objects.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "game/world/sym.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace game::actor;
using game::guest::call_guest;
using C = ActorStateController;
using Strings = std::vector<std::string>;

// Builds one kind-0 actor and keeps the guest addresses of the actor, its controller and its
// descriptor in a, c and desc. The fakes write what they receive to the log, so a test checks a
// routine by the memory it leaves and by the exact list of lines it caused.
class PlatformTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    build({kDescKind0});
    a = actor(0);
    c = controller(0);
    desc = g.read(a, Actor::descriptor);
    // Notes only the requested state number, taken from the third argument. The controller's state
    // does not change, so a routine can be called again without a real transition getting in
    // between.
    fake(sym::actor_set_state, [this](guest::Guest& g) { log.note("state " + std::to_string(g.a2())); });
    fake(sym::events_fire_for_actor,
         [this](uint32_t actor, uint32_t mask, guest::Unread) { log.note("fire " + hex(actor) + " " + hex(mask)); });
    g.write(desc, platform::wait_start, 3.0f);
    g.write(desc, platform::wait_end, 3.0f);
    // With a frame step of 1 a travel time of 4 moves progress by 1/4 a frame. Such values are
    // exact in binary, which is why the tests can compare floats with EXPECT_EQ.
    g.write(desc, platform::travel_time, 4.0f);
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    log.clear();
  }
  // Overwrites the whole option and flag words, so no bit carries over from the case before.
  // Progress and travel time are left alone; a test that depends on them writes them itself.
  void setup(uint32_t options, uint32_t cflags, float time) {
    g.write(desc, platform::options, options);
    g.write(c, C::flags, cflags);
    g.write(c, C::state_time, time);
    log.clear();
  }
  uint32_t a = 0, c = 0, desc = 0;
};

TEST_F(PlatformTest, WaitsAtEitherEnd) {
  // The option bits of the far end are those of the start shifted left by one. The request bit is
  // of another kind: it lives in the controller's flags, not in the descriptor's options.
  struct End {
    uint32_t routine, on_request, request, with_player, restart;
    const char* next;
  };
  const End ends[] = {
      {sym::platform_wait_start, 0x10, kPlatformDepartRequest, 0x100, 0x400, "state 1"},
      {sym::platform_wait_end, 0x20, kPlatformReturnRequest, 0x200, 0x800, "state 3"},
  };
  struct Case {
    const char* what;
    int options;  // bits: 1 on_request, 2 with_player, 4 restart
    bool request, player;
    float time;
    // A held wait writes the timer back to 0 instead of just not leaving, so the full wait has to
    // run again once the hold ends: 5.0 becomes 0.0 even though the wait is 3.0.
    float time_after;
    bool leaves;
  };
  const Case cases[] = {
      {"plain, wait not over", 0, false, false, 2.5f, 2.5f, false},
      {"plain, wait over", 0, false, false, 3.0f, 3.0f, true},
      {"no request holds the timer at 0", 1, false, false, 5.0f, 0.0f, false},
      {"a request lets the full wait run", 1, true, false, 2.0f, 2.0f, false},
      {"a request after the full wait", 1, true, false, 3.0f, 3.0f, true},
      {"no player holds it", 2, false, false, 5.0f, 0.0f, false},
      {"with a player it goes", 2, false, true, 5.0f, 5.0f, true},
      {"a player on restarts the wait", 4, false, true, 5.0f, 0.0f, false},
      {"off again it goes", 4, false, false, 5.0f, 5.0f, true},
  };
  for (const End& e : ends) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(e.next) + ": " + k.what);
      // Turns the case's small bit set into the real options of the end under test: 1 becomes 0x10
      // at the start and 0x20 at the far end, 4 becomes 0x400 or 0x800.
      const uint32_t o =
          (k.options & 1 ? e.on_request : 0) | (k.options & 2 ? e.with_player : 0) | (k.options & 4 ? e.restart : 0);
      setup(o, (k.request ? e.request : 0) | (k.player ? kPlatformPlayerOn : 0), k.time);
      call_guest(g, e.routine, a, c);
      EXPECT_EQ(g.read(c, C::state_time), k.time_after);
      EXPECT_EQ(log.lines(), k.leaves ? Strings{e.next} : Strings{});
    }
  }
  // The other end's options do nothing here.
  setup(0x20 | 0x200 | 0x800, kPlatformPlayerOn, 5.0f);
  // With no request and a player on, reading either 0x20 or 0x800 here would reset the timer. At
  // 5.0 the wait of 3.0 is over, so the departure shows that the start ignores them.
  call_guest(g, sym::platform_wait_start, a, c);
  EXPECT_EQ(log.lines(), Strings{"state 1"});
}

TEST_F(PlatformTest, TravelsBack) {
  struct Case {
    const char* what;
    // 0x8000 moves only with a player on and 0x20000 only without one, so with both set the
    // platform stands still either way.
    uint32_t options;
    bool player;
    float travel_time, before, after;
    bool arrives;
  };
  // Progress runs down from 1 to 0. A step takes off 1/4, so 0.125 ends at -0.125 and is not
  // clamped. The arrival check also runs when the move is held, but a pause comes before the zero
  // travel time, which leaves 0.5 untouched in the last case.
  const Case cases[] = {
      {"moves by step / time", 0, false, 4.0f, 1.0f, 0.75f, false},
      {"0x8000 without a player holds", 0x8000, false, 4.0f, 1.0f, 1.0f, false},
      {"0x8000 with a player moves", 0x8000, true, 4.0f, 1.0f, 0.75f, false},
      {"0x20000 pauses while one is on", 0x20000, true, 4.0f, 1.0f, 1.0f, false},
      {"0x20000 moves without one", 0x20000, false, 4.0f, 1.0f, 0.75f, false},
      {"both, with a player", 0x28000, true, 4.0f, 1.0f, 1.0f, false},
      {"both, without one", 0x28000, false, 4.0f, 1.0f, 1.0f, false},
      {"reaching 0 arrives", 0, false, 4.0f, 0.25f, 0.0f, true},
      {"an overshoot is kept", 0, false, 4.0f, 0.125f, -0.125f, true},
      {"held at or below 0 arrives", 0x8000, false, 4.0f, 0.0f, 0.0f, true},
      {"no travel time ends at once", 0, false, 0.0f, 0.5f, 0.0f, true},
      {"no travel time, paused", 0x20000, true, 0.0f, 0.5f, 0.5f, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    g.write(desc, platform::travel_time, k.travel_time);
    g.write(c, platform::progress, k.before);
    setup(k.options, k.player ? kPlatformPlayerOn : 0, 0.0f);
    call_guest(g, sym::platform_travel_back, a, c);
    EXPECT_EQ(g.read(c, platform::progress), k.after);
    EXPECT_EQ(log.lines(), k.arrives ? Strings{"state 0"} : Strings{});
  }
}

TEST_F(PlatformTest, ArrivalFiresAndDropsRequestsUnlessKept) {
  // The extra 0x1 stands for an unrelated flag and has to survive each clearing.
  const uint32_t both = kPlatformDepartRequest | kPlatformReturnRequest | 0x1;
  setup(0, both, 0.0f);
  call_guest(g, sym::platform_arrive_end, a, c);
  EXPECT_EQ(log.lines(), Strings{"fire " + hex(a) + " " + hex(0x10000)});
  EXPECT_EQ(g.read(c, C::flags), both & ~kPlatformDepartRequest);
  // Option 0x40 keeps the depart request on arrival. Option 0x80 below does the same for the
  // return request, whose routine fires no event.
  setup(0x40, both, 0.0f);
  call_guest(g, sym::platform_arrive_end, a, c);
  EXPECT_EQ(g.read(c, C::flags), both);

  setup(0, both, 0.0f);
  call_guest(g, sym::platform_clear_back_request, a, c);
  EXPECT_EQ(g.read(c, C::flags), both & ~kPlatformReturnRequest);
  EXPECT_EQ(log.lines(), Strings{});
  setup(0x80, both, 0.0f);
  call_guest(g, sym::platform_clear_back_request, a, c);
  EXPECT_EQ(g.read(c, C::flags), both);
}

TEST_F(PlatformTest, EventActions) {
  struct Case {
    const char* name;
    uint32_t routine;
    // True where the routine raises the return request. Only go_back also asks for state 3 at
    // once; request_back leaves the flag for the far end's wait to find.
    bool requests;
    Strings log;
  };
  const Case cases[] = {
      {"go_back", sym::platform_go_back, true, {"state 3"}},
      {"request_back", sym::platform_request_back, true, {}},
      {"activate", sym::platform_activate, false, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Starts with a bit already set, so the check below fails if the routine assigns the flags
    // instead of adding to them.
    g.write(a, Actor::flags, 0x1u);
    setup(0, 0x1, 0.0f);
    call_guest(g, k.routine, a, c, 0u, k.routine);
    EXPECT_EQ(g.read(a, Actor::flags), 0x1u | kActorActive | kActorInUse);
    EXPECT_EQ(g.read(c, C::flags), 0x1u | (k.requests ? kPlatformReturnRequest : 0u));
    EXPECT_EQ(log.lines(), k.log);
  }
}

}  // namespace

namespace {

constexpr uint32_t kTables = 0x80289000;

// A fixture table of the four states run through the real state request and
// the dispatcher; state 1's slot mirrors the return trip outward.
TEST_F(PlatformTest, CyclesThroughItsFourStates) {
  // Removes the noting fake of the state request, since this test needs states that really change.
  // The fakes it does want are installed after this.
  fakes.restore();
  fake(sym::persist_bit_test, [](guest::Guest& g) { g.set_v0(1); });
  fake(sym::platform_sink_update, [](guest::Guest&) {});
  fake(sym::platform_place, [](guest::Guest&) {});
  fake(sym::events_fire_for_actor, [this](guest::Guest&) { log.note("fire"); });
  // Adds step / travel time, here 1/2 a frame, and asks for the far end once progress reaches 1.
  const uint32_t out = callbacks.add("out", [](guest::Guest& g, uint32_t a, uint32_t c) {
    const float p = g.read(c, platform::progress) +
                    g.f32(game::kernel::kFrameStep) / g.read(g.read(a, Actor::descriptor), platform::travel_time);
    g.write(c, platform::progress, p);
    if (p >= 1.0f) call_guest(g, sym::actor_set_state, a, c, kPlatformAtEnd);
  });
  actortest::StateTableChain chain{g, kTables};
  g.write(c, C::tables,
          chain.add_table({{.id = 0, .on_enter = sym::platform_clear_back_request, .update = sym::platform_wait_start},
                           {.id = 1, .update = out},
                           {.id = 2, .on_enter = sym::platform_arrive_end, .update = sym::platform_wait_end},
                           {.id = 3, .update = sym::platform_travel_back}}));
  // Without options neither requests nor players matter, so the timers alone drive the cycle.
  g.write(desc, platform::options, 0u);
  g.write(desc, platform::wait_start, 1.0f);
  g.write(desc, platform::wait_end, 1.0f);
  g.write(desc, platform::travel_time, 2.0f);
  g.write(c, platform::progress, 0.0f);
  call_guest(g, sym::actor_set_state, a, c, kPlatformAtStart);
  std::vector<int> states;
  for (int frame = 0; frame < 12; frame++) {
    g.write(c, C::state_time, g.read(c, C::state_time) + 1.0f);  // the state tick's part
    call_guest(g, sym::platform_update, a, c);
    states.push_back(g.read(c, C::state));
  }
  // One round takes six frames: the wait ends in the first, two half steps reach state 2, its wait
  // ends in the next, and two half steps lead back to 0. State 2 is entered once a round, hence
  // two events in twelve frames.
  EXPECT_EQ(states, (std::vector<int>{1, 1, 2, 3, 3, 0, 1, 1, 2, 3, 3, 0}));
  EXPECT_EQ(log.count("fire"), 2);
}

}  // namespace
