// The switch: its set-up from the bit, the point of its animation at which it
// switches, the reset delay and the enter events. Persistence, events,
// messages and the state machine are the object fixture's fakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actor/stateful_objects.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/records/world/world.h"
#include "tests/actor/object_fixture.h"

namespace {

using namespace game::actor;
using game::collision::AnimState;
using game::world::World;
using game::guest::call_guest;
using Strings = std::vector<std::string>;

// One step of a descriptor's switch point, as a share of the clip or blend. The fixture's point 2
// gives 2 * 0.25 = 0.5, so a ten-frame clip switches at time 5.0.
constexpr float kUnit = 0.25f;

// Fixture with one kind-0 object at a fixed place. Tests set the stored bit, the animation and the
// controller fields, run one switch routine, and compare the fakes' log with lines built by the
// helpers below.
class SwitchTest : public actortest::ActorTest {
 protected:
  actortest::ActorObjects objects{*this};
  // References, not copies: they are bound before SetUp builds the objects, and so show the
  // addresses that build_objects fills in later.
  uint32_t &a = objects.a, &c = objects.c;  // the object and its controller
  using C = actortest::ActorObjects::C;
  // build_objects has to come before the writes, because a, c and the descriptor address they use
  // are set by it.
  void SetUp() override {
    ActorTest::SetUp();
    objects.build_objects({kDescKind0});
    switch_data::kOnUnit.set(g, kUnit);
    switch_data::kOffUnit.set(g, kUnit);
    objects.place(a, 1.5f, 2.5f, -3.0f);
    g.write(objects.desc, switch_obj::kind_flags, 0u);
    g.write(objects.desc, switch_obj::on_point, int8_t{2});
    g.write(objects.desc, switch_obj::off_point, int8_t{2});
    // The set-up installs the game's table: the test's stands at its address.
    actortest::StateTableChain chain{g, kSwitchTables};
    chain.add_table({{.id = kSwitchOn, .on_enter = sym::switch_on_enter, .update = sym::switch_on_step},
                     {.id = kSwitchOff, .on_enter = sym::switch_off_enter, .update = sym::switch_off_step}});
    g.write(c, C::tables, chain.head());
    // Time 0 of ten frames lies before the half-way point, so a step does not switch by its point
    // until a test moves the time.
    frames(10, 0.0f);
  }
  void frames(int16_t n, float time) {
    g.write(a + Actor::anim, AnimState::frame_count, n);
    g.write(a + Actor::anim, AnimState::time, time);
  }
  // Changes just the blending bit and keeps the actor's other flags. Length and time are written
  // even when the bit is off, which lets a test show that they are then ignored.
  void blending(bool on, int16_t length = 0, float time = 0.0f) {
    const uint32_t f = g.read(a, Actor::flags);
    g.write(a, Actor::flags, on ? f | kActorBlending : f & ~kActorBlending);
    g.write(a, Actor::blend_frames, length);
    g.write(a, Actor::blend_time, time);
  }
  // The position in the text is the one SetUp gives the object, so a test that moves it cannot use
  // this helper. The actor's address appears twice because the object is logged in both actor
  // places of the message.
  std::string msg(uint32_t id) const {
    return "msg " + hex(a) + " " + hex(a) + " " + std::to_string(id) + " 1.500000 2.500000 -3.000000 00000000";
  }
  std::string bit_line(int v) const { return "bit " + hex(a) + " " + std::to_string(v); }
  std::string state_line(int id) const { return "state " + hex(a) + " " + std::to_string(id); }
  std::string events(uint32_t mask) const { return "events " + hex(a) + " " + hex(mask); }
};

// Covers both stored states with the level running and not running. A bit value of 2 leads to the
// off state, so just 1 counts as on here, and the idle flag appears exactly in the rows where the
// level is not running.
TEST_F(SwitchTest, InitEntersTheStoredStateAndAnnouncesIt) {
  struct Case {
    uint32_t bit;
    int32_t running;
    int state;
    uint32_t message, trigger;
    int32_t set_up_off;
    bool idle_flag;
  };
  for (const Case& k : {Case{1, 1, kSwitchOn, kMsgSwitchedOn, kSwitchOnTrigger, 0, false},
                        Case{0, 1, kSwitchOff, kMsgSwitchedOff, kSwitchOffTrigger, 1, false},
                        Case{2, 0, kSwitchOff, kMsgSwitchedOff, kSwitchOffTrigger, 1, true},
                        Case{1, 0, kSwitchOn, kMsgSwitchedOn, kSwitchOnTrigger, 0, true}}) {
    SCOPED_TRACE(testing::Message() << "bit " << k.bit << " running " << k.running);
    objects.bits[a] = k.bit;
    g.write(World::base, World::level_running, k.running);
    g.write(a, Actor::flags, 0u);
    // 7 is neither of the expected values 0 and 1, so the check below passes only if the set-up
    // wrote the field.
    g.write(c, switch_obj::set_up_off, 7);
    // The order matters: the state is entered first, then the trigger events fire, and the message
    // goes out last.
    EXPECT_EQ(objects.run(sym::switch_init), (Strings{state_line(k.state), events(k.trigger), msg(k.message)}));
    EXPECT_EQ(g.read(c, C::state), k.state);
    EXPECT_EQ(g.read(c, switch_obj::set_up_off), k.set_up_off);
    EXPECT_EQ(g.read(c, C::tables), kSwitchTables);
    EXPECT_EQ(g.read(c, C::update_cb), sym::switch_dispatch);
    // The flags were zeroed before the run, so comparing the whole word also shows that no other
    // flag was set.
    EXPECT_EQ(g.read(a, Actor::flags), k.idle_flag ? kActorSetUpIdle : 0u);
  }
}

// With three or more frames the clip's time decides, and a blend is ignored: 1.49 is short of 3 *
// 0.5 = 1.5 although the blend stands at 8 of 8. With two frames a running blend decides, at 8 *
// 0.5 = 4.0, and the clip time of 9.0 does not count. With two frames or none and no blend the
// switch happens at once.
TEST_F(SwitchTest, PointTestGoesByTimeByBlendOrAtOnce) {
  struct Case {
    const char* name;
    int16_t n;
    float time;
    bool blend;
    int16_t blend_length;
    float blend_time;
    bool reached;
  };
  // Point 2 of unit 0.25: half the clip, or half the blend.
  const Case cases[] = {
      {"ten frames, before", 10, 4.99f, false, 0, 0.0f, false},
      {"ten frames, at", 10, 5.0f, false, 0, 0.0f, true},
      {"three frames, before", 3, 1.49f, true, 8, 8.0f, false},
      {"three frames, at", 3, 1.5f, false, 0, 0.0f, true},
      {"two frames, blend before", 2, 9.0f, true, 8, 3.99f, false},
      {"two frames, blend at", 2, 0.0f, true, 8, 4.0f, true},
      {"two frames, no blend", 2, 0.0f, false, 8, 0.0f, true},
      {"no frames, no blend", 0, 0.0f, false, 0, 0.0f, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (bool on : {true, false}) {
      SCOPED_TRACE(on ? "on" : "off");
      // The bit starts opposite to the step's result, since a switch that already has its new
      // value sends nothing.
      objects.bits[a] = on ? 0 : 1;
      frames(k.n, k.time);
      blending(k.blend, k.blend_length, k.blend_time);
      // No finished loop, so the point test alone can cause the switch.
      g.write(c, C::loops, uint8_t{0});
      // The message comes before the bit is stored, and the list comparison holds the routine to
      // that order.
      const Strings want =
          k.reached ? Strings{msg(on ? kMsgSwitchedOn : kMsgSwitchedOff), bit_line(on ? 1 : 0)} : Strings{};
      EXPECT_EQ(objects.run(on ? sym::switch_on_step : sym::switch_off_step), want);
    }
  }
}

// kPointLooped turns the point test off, leaving the loop count to decide. One finished loop is
// enough, but not while a blend is running, and three loops still give a single message.
TEST_F(SwitchTest, LoopedSwitchesOnceWithoutABlendAndPointMinusOneOnlyThen) {
  g.write(objects.desc, switch_obj::on_point, kPointLooped);
  g.write(objects.desc, switch_obj::off_point, kPointLooped);
  frames(2, 0.0f);  // the point test would pass at once
  struct Case {
    uint8_t loops;
    bool blend;
    bool switches;
  };
  for (const Case& k : {Case{0, false, false}, Case{1, true, false}, Case{1, false, true}, Case{3, false, true}}) {
    SCOPED_TRACE(testing::Message() << int{k.loops} << " loops, blend " << k.blend);
    for (bool on : {true, false}) {
      objects.bits[a] = on ? 0 : 1;
      g.write(c, C::loops, k.loops);
      blending(k.blend, 8, 0.0f);
      const Strings want =
          k.switches ? Strings{msg(on ? kMsgSwitchedOn : kMsgSwitchedOff), bit_line(on ? 1 : 0)} : Strings{};
      EXPECT_EQ(objects.run(on ? sym::switch_on_step : sym::switch_off_step), want) << on;
    }
  }
  // With a point: passed and looped in one frame still sends one message.
  g.write(objects.desc, switch_obj::on_point, int8_t{0});
  // Point 0 is reached at time 0 and one loop is finished too, so both conditions hold in the same
  // step. One message and one bit write must come out.
  objects.bits[a] = 0;
  g.write(c, C::loops, uint8_t{1});
  blending(false);
  EXPECT_EQ(objects.run(sym::switch_on_step), (Strings{msg(kMsgSwitchedOn), bit_line(1)}));
}

// Time 9 of 10 is past the point and two loops are finished, so both conditions for switching
// hold. The stored bit already has the step's value, and that alone keeps the log empty; the off
// step is held to the same rule.
TEST_F(SwitchTest, AnAlreadyOnSwitchSendsNoSecondMessage) {
  objects.bits[a] = 1;
  frames(10, 9.0f);
  g.write(c, C::loops, uint8_t{2});
  EXPECT_EQ(objects.run(sym::switch_on_step), Strings{});
  objects.bits[a] = 0;
  EXPECT_EQ(objects.run(sym::switch_off_step), Strings{});
}

// The stored bit is 1 throughout, so the on step sends no message and the log shows nothing but a
// return to off. A delay starting from 0 restarts the state time, 5 grows to 8 with the time kept
// at 3, and 10 is not cut to 8. A descriptor delay of 0 clears a running one. Reaching the delay
// turns the switch off, as at 8.0 of 8.0 but not at 7.9.
TEST_F(SwitchTest, ResetDelayIsOnlyLengthenedAndZeroStopsTheReturn) {
  objects.bits[a] = 1;
  g.write(objects.desc, switch_obj::kind_flags, kSwitchResets);
  struct Case {
    const char* name;
    float reset, running, time;
    uint8_t loops;
    float want_delay, want_time;
    bool turns_off;
  };
  const Case cases[] = {
      {"starts", 8.0f, 0.0f, 3.0f, 0, 8.0f, 0.0f, false},
      {"not shortened", 8.0f, 10.0f, 3.0f, 0, 10.0f, 3.0f, false},
      {"lengthened", 8.0f, 5.0f, 3.0f, 0, 8.0f, 3.0f, false},
      {"zero stops it", 0.0f, 5.0f, 6.0f, 0, 0.0f, 6.0f, false},
      {"zero on zero", 0.0f, 0.0f, 6.0f, 0, 0.0f, 0.0f, false},
      {"elapsed", 8.0f, 8.0f, 8.0f, 0, 8.0f, 0.0f, true},
      {"not yet", 8.0f, 8.0f, 7.9f, 1, 8.0f, 7.9f, false},
      {"elapsed after the loop", 2.0f, 8.0f, 9.0f, 1, 8.0f, 0.0f, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Enters the on state afresh, because an earlier row may have left the switch off. It comes
    // before the writes so that the row's own delay, time and loop count are what the step sees.
    objects.enter(a, c, kSwitchOn);
    g.write(objects.desc, switch_obj::reset_delay, k.reset);
    g.write(c, switch_obj::delay, k.running);
    g.write(c, C::state_time, k.time);
    g.write(c, C::loops, k.loops);
    const Strings lines = objects.run(sym::switch_on_step);
    EXPECT_EQ(lines, (k.turns_off ? Strings{state_line(kSwitchOff), events(kSwitchOffTrigger)} : Strings{}));
    // The wanted delay and time of a row that turns off are not compared.
    if (k.turns_off) continue;
    EXPECT_EQ(g.read(c, switch_obj::delay), k.want_delay);
    EXPECT_EQ(g.read(c, C::state_time), k.want_time);
  }
  // Without the kind flag no delay starts.
  g.write(objects.desc, switch_obj::kind_flags, 0u);
  // With the flag cleared, a state time of 30 against a descriptor delay of 8 would be long past
  // due, yet the step neither returns to off nor stores a delay.
  objects.enter(a, c, kSwitchOn);
  g.write(objects.desc, switch_obj::reset_delay, 8.0f);
  g.write(c, C::state_time, 30.0f);
  EXPECT_EQ(objects.run(sym::switch_on_step), Strings{});
  EXPECT_EQ(g.read(c, switch_obj::delay), 0.0f);
}

// Calls the extend routine directly, with the delay given as an argument instead of read from the
// descriptor. Given 6, a delay of 0 becomes 6 and the time restarts, 5 becomes 6 with the time
// kept, and 10 stays. A negative zero stops the delay just as zero does.
TEST_F(SwitchTest, DelayExtendFollowsTheSameRule) {
  struct Case {
    float running, time, given, want_delay, want_time;
  };
  for (const Case& k :
       {Case{0.0f, 4.0f, 6.0f, 6.0f, 0.0f}, Case{10.0f, 4.0f, 6.0f, 10.0f, 4.0f}, Case{5.0f, 4.0f, 6.0f, 6.0f, 4.0f},
        Case{5.0f, 4.0f, 0.0f, 0.0f, 4.0f}, Case{5.0f, 4.0f, -0.0f, 0.0f, 4.0f}}) {
    SCOPED_TRACE(testing::Message() << k.running << " given " << k.given);
    g.write(c, switch_obj::delay, k.running);
    g.write(c, C::state_time, k.time);
    call_guest(g, sym::switch_delay_extend, guest::unread, c, k.given);
    EXPECT_EQ(g.read(c, switch_obj::delay), k.want_delay);
    EXPECT_EQ(g.read(c, C::state_time), k.want_time);
  }
}

// Entering on clears a leftover delay of 4, while entering off leaves it in place. switch_turn_off
// sends its message and clears the bit without entering a state or firing an event.
TEST_F(SwitchTest, EnterSlotsFireTheirEventsAndTurnOffClearsTheBit) {
  g.write(c, switch_obj::delay, 4.0f);
  EXPECT_EQ(objects.run(sym::switch_on_enter), Strings{events(kSwitchOnTrigger)});
  EXPECT_EQ(g.read(c, switch_obj::delay), 0.0f);
  g.write(c, switch_obj::delay, 4.0f);
  EXPECT_EQ(objects.run(sym::switch_off_enter), Strings{events(kSwitchOffTrigger)});
  EXPECT_EQ(g.read(c, switch_obj::delay), 4.0f);
  objects.bits[a] = 1;
  // The next routine is called directly and the whole log is compared, so lines from the enter
  // calls must go first.
  log.clear();
  call_guest(g, sym::switch_turn_off, a);
  EXPECT_EQ(log.lines(), (Strings{msg(kMsgSwitchedOff), bit_line(0)}));
}

}  // namespace
