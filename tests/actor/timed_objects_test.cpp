// Timed objects: the progress and re-arm timers and the visibility and
// activation callbacks. The state request and the event firing are fakes
// that note their arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actor/props.h"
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

// A visible actor carries both bits. The hiding callbacks clear the pair together and the showing
// ones set it together, so the expected flags below are either kShown plus the unrelated bit 0x1,
// or 0x1 alone.
constexpr uint32_t kShown = kActorActive | kActorInUse;

// Gives each test one actor with its controller and descriptor, and replaces the state request and
// the event firing with fakes. A routine under test therefore never enters the state it asks for;
// the request appears only as a line in the log.
class TimedObjectsTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    build({kDescKind0});
    a = actor(0);
    c = controller(0);
    desc = g.read(a, Actor::descriptor);
    // Frame step over duration gives the progress per call: 2 / 8 = 0.25. Against the limit of 1.0
    // every sum here is exact in binary, so the tests can compare floats with EXPECT_EQ.
    g.write_f32(game::kernel::kFrameStep, 2.0f);
    g.write(desc, prop_desc::duration, 8.0f);
    prop_data::kProgressLimit.set(g, 1.0f);
    // The requested state number is the third argument, hence a2.
    fake(sym::actor_set_state, [this](guest::Guest& g) { log.note("state " + std::to_string(g.a2())); });
    fake(sym::events_fire_for_actor,
         [this](uint32_t actor, uint32_t mask, guest::Unread) { log.note("fire " + hex(actor) + " " + hex(mask)); });
    // Drops anything noted during set-up, so that a test starts from an empty log.
    log.clear();
  }
  uint32_t a = 0, c = 0, desc = 0;
};

// Covers the two gate bits with and without a request. Bit 0x10000 holds the timer while a request
// is present, and bit 0x4000 holds it while there is none. With both set, one of them applies in
// either case and the timer never moves.
TEST_F(TimedObjectsTest, ProgressAdvancesUnlessItsGateHoldsIt) {
  struct Case {
    uint32_t gate;
    bool requested, advances;
  };
  const Case cases[] = {
      {0, false, true},       {0, true, true},      {0x10000, true, false},  {0x10000, false, true},
      {0x4000, false, false}, {0x4000, true, true}, {0x14000, false, false}, {0x14000, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.gate) + (k.requested ? " requested" : ""));
    g.write(desc, prop_desc::object_flags, k.gate);
    g.write(c, C::flags, k.requested ? kControllerRequest : 0u);
    g.write(c, prop_words::timer, 0.25f);
    log.clear();
    call_guest(g, sym::func_0024A5F0, a, c);
    // One advance takes 0.25 to 0.5. That is still below the limit of 1.0, so no state request may
    // appear in the log either.
    EXPECT_EQ(g.read(c, prop_words::timer), k.advances ? 0.5f : 0.25f);
    EXPECT_TRUE(log.lines().empty());
  }
}

// The limit is tested whether or not the timer moved in that call. Gate 0x14000 holds with or
// without a request, so the controller's request bit needs no set-up here.
TEST_F(TimedObjectsTest, ProgressAtTheLimitEntersState2EvenWhileHeld) {
  for (uint32_t gate : {0u, 0x14000u}) {
    g.write(desc, prop_desc::object_flags, gate);
    g.write(c, prop_words::timer, 0.75f);  // reaches 1.0 when it advances
    log.clear();
    call_guest(g, sym::func_0024A5F0, a, c);
    // With no gate, 0.75 + 0.25 lands exactly on 1.0, which shows that the comparison includes the
    // limit. When held, the timer stays at 0.75 and nothing is requested.
    EXPECT_EQ(log.lines(), gate == 0 ? Strings{"state 2"} : Strings{}) << gate;
    // Now the timer starts at the limit, so the held case must request state 2 without advancing
    // at all.
    g.write(c, prop_words::timer, 1.0f);
    log.clear();
    call_guest(g, sym::func_0024A5F0, a, c);
    EXPECT_EQ(log.lines(), Strings{"state 2"}) << gate;
  }
}

// The timer loses one frame step (2.0) per call, but only if there is something to start, the last
// started animation differs from the descriptor's, and either flag 0x1 or the controller's request
// is set. Reaching zero or less then requests state 1, unless flag 0x2 and kActorPosed are both
// present.
TEST_F(TimedObjectsTest, RearmCountsDownOnlyWhenArmed) {
  struct Case {
    const char* what;
    // Something to start means a non-zero word, or both halves other than -1. The first case has
    // only one half, so its timer stays at 1.0.
    uint32_t word;
    int16_t ra, rb;
    int32_t last;    // the last started animation; the descriptor's is 5
    uint32_t flags;  // descriptor +0x14
    uint32_t on;     // controller +0x158
    uint32_t actor_flags;
    float timer;
    // A hold stops the state request, not the countdown: the held case still goes from 1.0 to
    // -1.0. An unarmed case leaves the timer as it was.
    float timer_after;
    bool fires;
  };
  const Case cases[] = {
      {"nothing to start", 0, -1, 7, 0, 0x1, 0, 0, 1.0f, 1.0f, false},
      {"a word to start", 1, -1, -1, 0, 0x1, 0, 0, 3.0f, 1.0f, false},
      {"both halves", 0, 2, 7, 0, 0x1, 0, 0, 3.0f, 1.0f, false},
      {"already started", 1, -1, -1, 5, 0x1, 0, 0, 3.0f, 3.0f, false},
      {"neither flag nor request", 1, -1, -1, 0, 0, 0, 0, 3.0f, 3.0f, false},
      {"a request", 1, -1, -1, 0, 0, 1, 0, 3.0f, 1.0f, false},
      {"runs out", 1, -1, -1, 0, 0x1, 0, 0, 2.0f, 0.0f, true},
      {"held by flag 0x2", 1, -1, -1, 0, 0x3, 0, kActorPosed, 1.0f, -1.0f, false},
      {"flag 0x2 alone does not hold", 1, -1, -1, 0, 0x3, 0, 0, 1.0f, -1.0f, true},
  };
  // Stored as 16 bits but matched against the controller's 32-bit last_anim. Only the "already
  // started" case sets that to 5.
  g.write(desc, prop_desc::rearm_anim, int16_t{5});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    g.write(desc, prop_desc::rearm_word, k.word);
    g.write(desc, prop_desc::rearm_a, k.ra);
    g.write(desc, prop_desc::rearm_b, k.rb);
    g.write(desc, prop_desc::flags, k.flags);
    g.write(c, prop_words::last_anim, k.last);
    g.write(c, prop_words::rearm_on, k.on);
    g.write(a, Actor::flags, k.actor_flags);
    g.write(c, prop_words::timer, k.timer);
    log.clear();
    call_guest(g, sym::func_0024AF88, a, c);
    EXPECT_EQ(g.read(c, prop_words::timer), k.timer_after);
    EXPECT_EQ(log.lines(), k.fires ? Strings{"state 1"} : Strings{});
  }
}

// Runs each callback on a prepared actor and compares three results: the actor's flags, the
// controller's flags and the log. Cases come in pairs where a descriptor bit or the loop count
// decides the outcome, so both sides of each condition are covered.
TEST_F(TimedObjectsTest, VisibilityAndActivationCallbacks) {
  struct Case {
    const char* name;
    uint32_t routine;
    uint32_t desc_flags, object_flags;
    // Finished loops. The first two routines hide the actor only when this is non-zero and their
    // own descriptor flag is set: 0x4 for 0024CE2C, 0x20 for 0024CF88.
    uint8_t loops;
    uint32_t flags_after, controller_after;
    Strings log;
  };
  // Bit 0x40 belongs to neither named flag. It is there to show that a callback clearing one bit
  // leaves the rest of the word alone.
  const uint32_t all = kControllerActivated | kControllerEventPending | 0x40u;
  // The zero address is a placeholder; the loop below swaps in the real actor before comparing.
  const std::string fire = "fire 00000000 00020000";
  const std::vector<Case> cases = {
      {"0024CE2C after a loop", sym::func_0024CE2C, 0x4, 0, 1, 0x1u, all, {}},
      {"0024CE2C before", sym::func_0024CE2C, 0x4, 0, 0, kShown | 0x1u, all, {}},
      {"0024CE2C other flag", sym::func_0024CE2C, 0x20, 0, 1, kShown | 0x1u, all, {}},
      {"0024CF88 after a loop", sym::func_0024CF88, 0x20, 0, 2, 0x1u, all, {}},
      {"0024CF88 other flag", sym::func_0024CF88, 0x4, 0, 1, kShown | 0x1u, all, {}},
      {"0024A4C8 drops", sym::func_0024A4C8, 0, 0, 0, kShown | 0x1u, all & ~kControllerActivated, {}},
      {"0024A4C8 keeps", sym::func_0024A4C8, 0, 0x40, 0, kShown | 0x1u, all, {}},
      {"0024A858", sym::func_0024A858, 0, 0, 0, kShown | 0x1u, all, {"state 1"}},
      {"0024A9D8", sym::func_0024A9D8, 0, 0, 0, kShown | 0x1u, all, {}},
      {"0024A75C drops", sym::func_0024A75C, 0, 0, 0, kShown | 0x1u, all & ~kControllerEventPending, {fire}},
      {"0024A75C keeps", sym::func_0024A75C, 0, 0x80, 0, kShown | 0x1u, all, {fire}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // These two routines show the actor, so they must start from a hidden one: no kShown bits and
    // no kControllerActivated. The other routines start shown, with all controller bits set.
    const bool showing = k.routine == sym::func_0024A858 || k.routine == sym::func_0024A9D8;
    g.write(desc, prop_desc::flags, k.desc_flags);
    g.write(desc, prop_desc::object_flags, k.object_flags);
    g.write(c, C::loops, k.loops);
    g.write(a, Actor::flags, showing ? 0x1u : kShown | 0x1u);
    g.write(c, C::flags, showing ? 0x40u : all);
    log.clear();
    call_guest(g, k.routine, a, c);
    EXPECT_EQ(g.read(a, Actor::flags), k.flags_after);
    // For the showing routines the table's controller_after is not used. The expected word is
    // built here from their own starting value of 0x40.
    EXPECT_EQ(g.read(c, C::flags), showing ? 0x40u | kControllerActivated : k.controller_after);
    Strings want;
    for (const std::string& l : k.log) want.push_back(l == fire ? "fire " + hex(a) + " 00020000" : l);
    EXPECT_EQ(log.lines(), want);
  }
}

// Zero is the only id that hides. The negative id -3 shows the actor as well and must come back
// with its sign intact.
TEST_F(TimedObjectsTest, AnimationSelectorShowsWithAnIdAndHidesWithout) {
  for (int16_t id : {int16_t{0}, int16_t{9}, int16_t{-3}}) {
    g.write(desc, prop_desc::anim_select, id);
    // Starts in use but not active, so both outcomes need a change: showing has to add
    // kActorActive, and hiding has to clear kActorInUse.
    g.write(a, Actor::flags, kActorInUse | 0x1u);
    EXPECT_EQ(call_guest<int32_t>(g, sym::func_0024D268, a, guest::unread), id);
    EXPECT_EQ(g.read(a, Actor::flags), id != 0 ? kShown | 0x1u : 0x1u) << id;
  }
}

}  // namespace
