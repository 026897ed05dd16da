// The per-frame tick, its paused-game guard and the state's looping sound.
#include <gtest/gtest.h>

#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/records/game_state.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/sound/emitter.h"
#include "game/sound/sym.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace game::actor;
using actortest::call_line;
using actortest::kEmitters;
using actortest::kPool;
using actortest::StateTableChain;
using game::sound::SoundEmitter;
using game::guest::call_guest;
using C = ActorStateController;

// Runs the per-frame tick of an actor's controller and the start and stop of the state's looping
// sound, mostly checking the order of the logged calls. A tick first drops a sound that has ended,
// then honours a freeze, and only then runs the surface, platform, update and animation steps and
// moves the timers. The global frame step is shared by all of this: a freeze zeroes it and the
// animation step may scale it, so the helper writes it again before each tick. Tests of the sound
// call the emitter functions directly on the same fixture.
constexpr uint32_t kTables = 0x80281000;

class StateTickTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    actortest::ActorTest::SetUp();
    fake_neighbours();
    setup_actor(1);
  }
  // An actor of this descriptor kind with one table (state 1) and a current entry.
  void setup_actor(int32_t kind) {
    // Building again may change the actor, so the addresses are fetched anew, and whatever a test
    // wrote to the controller must be written after this call.
    build({kind});
    a = actor();
    c = controller();
    call_guest(g, sym::actor_controller_init, a, c, 0u);
    StateTableChain chain{g, kTables};
    g.write(c, C::tables, chain.add_table({{.id = 1}}));
    // The entry and state are written directly instead of being requested, so no state is entered
    // and the log and timers stay untouched.
    g.write(c, C::entry, chain.entry(0, 0));
    g.write(c, C::state, 1);
  }
  // Calls the tick itself, which takes the controller and lies below the pause check made by the
  // update function.
  void tick(float step = 1.0f) {
    g.write_f32(game::kernel::kFrameStep, step);
    call_guest(g, sym::actor_state_tick, a, c);
  }
  float frame_step() const { return g.f32(game::kernel::kFrameStep); }

  uint32_t a = 0, c = 0;

  void start(int32_t sound) { call_guest(g, sym::actor_state_emitter_start, a, c, sound); }
  void stop() { call_guest(g, sym::actor_state_emitter_stop, a, c); }
};

TEST_F(StateTickTest, CallsTheStepsInOrder) {
  const uint32_t update = callbacks.add("update");
  g.write(c, C::update_cb, update);
  tick();
  EXPECT_EQ(log.lines(), (std::vector<std::string>{call_line("surface_flags_update", a, c), call_line("update", a, c),
                                                   call_line("anim_step", a, c)}));
  log.clear();
  g.write(a, Actor::flags, g.read(a, Actor::flags) | kActorCollides);
  tick();
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{call_line("surface_flags_update", a, c), call_line("ride_platform", a, c),
                                      call_line("update", a, c), call_line("anim_step", a, c)}))
      << "only actors that move with collision ride platforms";
}

TEST_F(StateTickTest, FreezeOnlyCountsDownAndStopsTime) {
  g.write(c, C::freeze, 3);
  g.write(c, C::countdown, 10.0f);
  g.write(c, C::state_time, 4.0f);
  // The tick that brings the counter to 0 is still frozen, so a freeze of 3 swallows three ticks.
  // Each writes a step of 2 and finds it zeroed afterwards.
  for (int i = 2; i >= 0; i--) {
    tick(2.0f);
    EXPECT_EQ(g.read(c, C::freeze), i);
    EXPECT_EQ(frame_step(), 0.0f);
  }
  EXPECT_EQ(g.read(c, C::countdown), 10.0f);
  EXPECT_EQ(g.read(c, C::state_time), 4.0f);
  EXPECT_TRUE(log.lines().empty());

  tick(2.0f);
  EXPECT_EQ(g.read(c, C::state_time), 6.0f) << "the fourth tick runs";
  EXPECT_EQ(g.read(c, C::countdown), 8.0f);
}

TEST_F(StateTickTest, CountdownFallsByTheScaledStepToExactlyZero) {
  fake(sym::actor_state_anim_step,
       [](guest::Guest& g) { g.write_f32(game::kernel::kFrameStep, 2.0f * g.f32(game::kernel::kFrameStep)); });
  g.write(c, C::countdown, 5.0f);
  // With the step doubled to 2 the countdown goes 5, 3, 1 and then stops at 0 instead of reaching
  // -1. The state time gains the unscaled 1 in each of the four ticks, giving 4.
  const float expected[] = {3.0f, 1.0f, 0.0f, 0.0f};
  for (float e : expected) {
    tick(1.0f);
    EXPECT_EQ(g.read(c, C::countdown), e);
  }
  EXPECT_EQ(g.read(c, C::state_time), 4.0f) << "the state time takes the step before the scaling";
  EXPECT_EQ(frame_step(), 2.0f) << "left scaled for the rest of the actor's update";

  g.write(c, C::countdown, -3.0f);
  tick(1.0f);
  EXPECT_EQ(g.read(c, C::countdown), -3.0f) << "a negative countdown is left alone";
}

TEST_F(StateTickTest, BoxesSavePositionBeforeTheirUpdateOthersAfter) {
  struct Case {
    const char* name;
    int32_t kind;
    float saved_x;
    float saved_heading;
  };
  const Case kCases[] = {{"box", 2, 1.0f, 0.5f}, {"creature", 1, 6.0f, 1.5f}, {"turret", 4, 6.0f, 1.5f}};
  for (const Case& k : kCases) {
    setup_actor(k.kind);
    g.write(a, Actor::position[0], 1.0f);
    g.write(a, Actor::heading, 0.5f);
    // The update callback moves the actor from 1 to 6, so the saved x tells when the tick took it:
    // 1 means before the callback, 6 means after.
    g.write(c, C::update_cb, callbacks.add("moves", [](guest::Guest& g, uint32_t actor, uint32_t) {
      g.write(actor, Actor::position[0], 6.0f);
      g.write(actor, Actor::heading, 1.5f);
    }));
    tick();
    EXPECT_EQ(g.read(c, C::saved_position[0]), k.saved_x) << k.name;
    EXPECT_EQ(g.read(c, C::saved_heading), k.saved_heading) << k.name;
    EXPECT_EQ(g.read(c, C::tick_position[0]), 1.0f) << k.name << ": the position at the start of the tick";
  }
}

TEST_F(StateTickTest, WithoutTablesOnlyTheSoundAndFreezeSteps) {
  // A controller without tables stops before the timers as well: with a step of 1 the countdown
  // would otherwise fall to 4 and the state time rise to 1.
  g.write(c, C::tables, 0);
  g.write(c, C::countdown, 5.0f);
  tick();
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(g.read(c, C::countdown), 5.0f);
  EXPECT_EQ(g.read(c, C::state_time), 0.0f);
}

TEST_F(StateTickTest, EndedStateSoundIsStoppedFirst) {
  const uint32_t emitter = kEmitters;
  // An emitter whose sound id is -1 has finished. The tick recognises the end by this and not by a
  // timer.
  g.write(emitter, SoundEmitter::sound_id, -1);
  g.write(c, C::emitter, emitter);
  g.write(c, C::freeze, 1);
  tick();
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"sound_stop_owner " + hex(a), "emitter_stop " + hex(kPool) + " " + hex(emitter)}))
      << "even in a frozen tick";
  EXPECT_EQ(g.read(c, C::emitter), 0u);

  log.clear();
  g.write(emitter, SoundEmitter::sound_id, 17);
  g.write(c, C::emitter, emitter);
  tick();
  // The freeze of 1 was used up by the tick before, so this one runs in full and logs its other
  // steps. Only the stop line is counted for that reason.
  EXPECT_EQ(log.count("sound_stop_owner " + hex(a)), 0) << "a sound still playing is kept";
  EXPECT_EQ(g.read(c, C::emitter), emitter);
}

TEST_F(StateTickTest, UpdateDoesNothingWhilePaused) {
  game::kernel::state::paused.set(g, 1);
  call_guest(g, sym::actor_state_update, a);
  EXPECT_TRUE(log.lines().empty());
  game::kernel::state::paused.set(g, 0);
  call_guest(g, sym::actor_state_update, a);
  EXPECT_EQ(log.count(call_line("surface_flags_update", a, c)), 1) << "the tick of the actor's own controller";
}

using StateSoundTest = StateTickTest;

TEST_F(StateSoundTest, SameSoundTwiceStartsOneEmitter) {
  start(40);
  start(40);
  // The log shows sound 40 as hexadecimal 28. The address four bytes into the actor is passed
  // twice, and the last argument is the tag, here the actor itself.
  EXPECT_EQ(log.lines(), std::vector<std::string>{"emitter_start " + hex(kPool) + " 00000028 " + hex(a + 4) + " " +
                                                  hex(a + 4) + " " + hex(a)});
  EXPECT_EQ(g.read(c, C::emitter), kEmitters);

  log.clear();
  start(41);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"emitter_stop " + hex(kPool) + " " + hex(kEmitters),
                                                   "emitter_start " + hex(kPool) + " 00000029 " + hex(a + 4) + " " +
                                                       hex(a + 4) + " " + hex(a)}))
      << "another sound replaces it without stopping the owner's voices";
  EXPECT_EQ(g.read(c, C::emitter), kEmitters + SoundEmitter::size);
}

TEST_F(StateSoundTest, TagAndOwnerByRecordKind) {
  // The actor's address is known only at run time, so the constant table holds this marker and the
  // checks below replace it with the real address.
  constexpr uint32_t kSelf = 1;  // the record itself
  constexpr uint32_t kWord80 = 0x80345678;
  struct Case {
    const char* name;
    uint8_t kind;
    uint32_t tag;    // emitter_start's
    uint32_t owner;  // sound_stop_owner's
  };
  const Case kCases[] = {
      {"kind 0", 0, kWord80, kWord80},
      {"actor", 1, kSelf, kSelf},
      {"object", 2, kSelf, kSelf},
      {"world item: tagged -1, stopped as owner 0", 3, 0xFFFFFFFF, 0},
  };
  for (const Case& k : kCases) {
    log.clear();
    g.write(c, C::emitter, 0);
    g.write(a, Actor::kind, k.kind);
    g.write(a, kind0_record::sound_tag, kWord80);
    start(40);
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u) << k.name;
    // The tag is the last argument of the logged line, so its final eight hexadecimal digits are
    // compared.
    EXPECT_EQ(lines[0].substr(lines[0].size() - 8), hex(k.tag == kSelf ? a : k.tag)) << k.name;

    log.clear();
    stop();
    EXPECT_EQ(log.lines().at(0), "sound_stop_owner " + hex(k.owner == kSelf ? a : k.owner)) << k.name;
    EXPECT_EQ(g.read(c, C::emitter), 0u) << k.name;
  }
}

TEST_F(StateSoundTest, NoFreeEmitterLeavesTheStateSilent) {
  free_emitters = 0;
  start(40);
  EXPECT_EQ(g.read(c, C::emitter), 0u);
  log.clear();
  // A null emitter ends the stop at once, so even the owner's voices are not asked to stop.
  stop();
  EXPECT_TRUE(log.lines().empty()) << "nothing to stop";
}

TEST_F(StateSoundTest, StopKeepsAnEmitterTheOwnerStopAlreadyReturned) {
  start(40);
  log.clear();
  fake(sym::sound_stop_owner, [this](guest::Guest& g) {
    log.note("sound_stop_owner " + hex(g.a0()));
    g.write(c, C::emitter, 0);
  });
  stop();
  EXPECT_EQ(log.lines(), std::vector<std::string>{"sound_stop_owner " + hex(a)}) << "no second stop";
}

}  // namespace
