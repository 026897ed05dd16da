// A crate, a switch and a gate of one level through their dispatchers and
// the real state requests, frame by frame, and set up again from their bits.
// A minimal tick stands in for the state machine's: it chooses a new state's
// animation with the entry's selector and restarts the clip. The switch's and
// gate's dispatchers, the crate's and gate's set-ups, the crate's hit hook,
// the gate's opening entry and the event actions are test stand-ins at guest
// addresses; the object fixture keeps the bits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actor/props.h"
#include "game/actor/state_machine.h"
#include "game/actor/stateful_objects.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/world/world.h"
#include "tests/actor/object_fixture.h"

namespace {

using namespace game::actor;
using game::collision::AnimState;
using game::world::World;
using game::guest::call_guest;
using Strings = std::vector<std::string>;

constexpr uint32_t kGateTables = 0x800B0B78;
constexpr uint32_t kGateOpenTrigger = 0x80000;
constexpr int16_t kFrames = 10;

class LevelScenarioTest : public actortest::ActorTest {
 protected:
  actortest::ActorObjects objects{*this};
  uint32_t &a = objects.a, &c = objects.c;  // the object and its controller
  using C = actortest::ActorObjects::C;
  void SetUp() override {
    ActorTest::SetUp();
    build({kDescKind0, kDescKind0, kDescTrigger10});
    crate = actor(0);
    sw = actor(1);
    gt = actor(2);
    objects.fake_objects(false);
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    switch_data::kOnUnit.set(g, 0.25f);
    switch_data::kOffUnit.set(g, 0.25f);

    const uint32_t cd = g.read(crate, Actor::descriptor);
    g.write(cd, breakable::broken_anim, 0);  // the crate leaves play when broken
    g.write(cd, breakable::break_debris, 40);
    g.write(cd, breakable::break_sound, 0x21);
    g.write(cd, breakable::break_drop, 0x3u);
    const uint32_t sd = g.read(sw, Actor::descriptor);
    g.write(sd, switch_obj::kind_flags, kSwitchResets);
    g.write(sd, switch_obj::reset_delay, 8.0f);
    g.write(sd, switch_obj::on_point, int8_t{2});  // half the clip
    g.write(sd, switch_obj::off_point, kPointLooped);
    const uint32_t gd = g.read(gt, Actor::descriptor);
    g.write(gd, gate::kind_flags, 0u);
    g.write(gd, gate::closed_anim, int16_t{31000});

    // Stand-ins.
    auto run_slot = [](guest::Guest& g) { state_entry_update_run(g, g.a0(), g.a1()); };
    fake(sym::switch_dispatch, run_slot);
    fake(sym::gate_dispatch, run_slot);
    crate_init = callbacks.add("crate_init", [this](guest::Guest& g, uint32_t a, uint32_t c) {
      g.write(c, C::tables, kBreakableTables);
      g.write(c, C::update_cb, sym::breakable_update);
      g.write(c, C::hit_points, uint16_t{2});
      g.write(c, C::hit_hook, crate_hit);
      call_guest(g, sym::actor_set_state, a, c, objects.bits[a] == 1 ? 1 : 0);
    });
    crate_hit = callbacks.add("crate_hit", [](guest::Guest& g, uint32_t a, uint32_t c) {
      const uint16_t hp = g.read(c, C::hit_points) - 1;
      g.write(c, C::hit_points, hp);
      if (hp == 0) call_guest(g, sym::actor_set_state, a, c, 1);
    });
    gate_init = callbacks.add("gate_init", [this](guest::Guest& g, uint32_t a, uint32_t c) {
      g.write(c, C::tables, kGateTables);
      g.write(c, C::update_cb, sym::gate_dispatch);
      g.write(c, gate::close_request, 0);
      call_guest(g, sym::actor_set_state, a, c, objects.bits[a] == 1 ? kGateOpen : kGateClosed);
    });
    const uint32_t gate_opening = callbacks.add("gate_opening", [this](guest::Guest& g, uint32_t a, uint32_t) {
      objects.bits[a] = 1;
      call_guest(g, sym::events_fire_for_actor, a, kGateOpenTrigger, guest::unread);
    });

    actortest::StateTableChain crates{g, kBreakableTables};
    crates.add_table({{.id = 0, .anim = sym::breakable_anim_intact},
                      {.id = 1, .on_enter = sym::breakable_break, .anim = sym::breakable_anim_broken},
                      {.id = 2, .on_enter = sym::breakable_shatter}});
    actortest::StateTableChain switches{g, kSwitchTables};
    switches.add_table({{.id = kSwitchOn, .on_enter = sym::switch_on_enter, .update = sym::switch_on_step},
                        {.id = kSwitchOff, .on_enter = sym::switch_off_enter, .update = sym::switch_off_step}});
    actortest::StateTableChain gates{g, kGateTables};
    gates.add_table({{.id = kGateClosed, .anim = sym::gate_anim_closed},
                     {.id = kGateOpen, .on_enter = gate_opening, .update = sym::gate_open_step}});
  }

  // The level starts (or is loaded again): fresh controllers, set up from the bits.
  void set_up_level(int32_t running) {
    g.write(World::base, World::level_running, running);
    for (uint32_t a : {crate, sw, gt}) {
      for (uint32_t i = 0; i < C::size; i += 4) g.write_u32(a + Actor::controller + i, 0);
      g.write(a + Actor::controller, C::applied_state, int8_t{-1});
      g.write(a, Actor::flags, kActorActive | kActorInUse | kActorCollides);
    }
    call_guest(g, crate_init, crate, crate + Actor::controller);
    call_guest(g, sym::switch_init, sw, sw + Actor::controller);
    call_guest(g, gate_init, gt, gt + Actor::controller);
  }
  // One frame: a new state's animation is chosen and its clip restarted,
  // every animation advances a frame and counts its loops, then each
  // object's per-frame callback runs.
  void frame() {
    for (uint32_t a : {crate, sw, gt}) {
      const uint32_t c = a + Actor::controller;
      choose_anim(a);
      g.write(c, C::state_time, g.read(c, C::state_time) + 1.0f);
      g.write(a + Actor::anim, AnimState::frame_count, kFrames);
      float t = g.read(a + Actor::anim, AnimState::time) + 1.0f;
      if (t >= kFrames) {
        t -= kFrames;
        g.write(c, C::loops, static_cast<uint8_t>(g.read(c, C::loops) + 1));
      }
      g.write(a + Actor::anim, AnimState::time, t);
      call_guest(g, g.read(c, C::update_cb), a, c);
    }
  }
  void choose_anim(uint32_t a) {
    const uint32_t c = a + Actor::controller;
    if (g.read(c, C::applied_state) == g.read(c, C::state)) return;
    g.write(c, C::applied_state, g.read(c, C::state));
    const uint32_t selector = g.read(g.read(c, C::entry), ActorStateEntry::anim);
    if (selector != 0) g.write(c, C::anim_id, static_cast<int16_t>(call_guest<int32_t>(g, selector, a, c)));
    g.write(a + Actor::anim, AnimState::time, 0.0f);
  }
  int state(uint32_t a) const { return g.read(a + Actor::controller, C::state); }
  int lines_with(const std::string& part) const {
    int n = 0;
    for (const std::string& l : log.lines()) n += l.find(part) != std::string::npos;
    return n;
  }
  std::string msg(uint32_t id) const { return "msg " + hex(sw) + " " + hex(sw) + " " + std::to_string(id); }

  uint32_t crate = 0, sw = 0, gt = 0;
  uint32_t crate_init = 0, crate_hit = 0, gate_init = 0;
};

TEST_F(LevelScenarioTest, ObjectsActAndComeBackInTheirStoredStates) {
  set_up_level(1);
  EXPECT_EQ(state(crate), 0);
  EXPECT_EQ(state(sw), kSwitchOff);
  EXPECT_EQ(state(gt), kGateClosed);
  EXPECT_EQ(lines_with(msg(kMsgSwitchedOff)), 1) << "the stored state is announced";
  frame();
  EXPECT_EQ(g.read(crate + Actor::controller, C::anim_id), kBreakableIntactDefault);

  // The crate takes two hits and breaks: bit, events, sound, debris, drop, out of play.
  log.clear();
  const uint32_t cc = crate + Actor::controller;
  call_guest(g, sym::actor_call_hook, crate, cc, 0u);
  EXPECT_EQ(state(crate), 0);
  call_guest(g, sym::actor_call_hook, crate, cc, 0u);
  EXPECT_EQ(state(crate), 1);
  EXPECT_EQ(objects.bits[crate], 1u);
  EXPECT_EQ(lines_with("events " + hex(crate) + " 00040000"), 1);
  EXPECT_EQ(lines_with("sound 33 "), 1);
  EXPECT_EQ(lines_with("debris " + hex(crate) + " 40 "), 1);
  EXPECT_EQ(lines_with("drop " + hex(crate) + " 00000003"), 1);
  EXPECT_EQ(g.read(crate, Actor::flags) & (kActorInPlay | kActorCollides), 0u);

  // The switch is flipped on by an event action; it switches at half its
  // clip, and its reset delay of 8 turns it off; off, it switches once looped.
  log.clear();
  call_guest(g, sym::actor_set_state, sw, sw + Actor::controller, kSwitchOn);
  int on_at = -1, off_state_at = -1, off_at = -1;
  for (int f = 1; f <= 30; f++) {
    const size_t before = log.lines().size();
    frame();
    const Strings all = log.lines();
    for (size_t i = before; i < all.size(); i++) {
      if (all[i].rfind(msg(kMsgSwitchedOn), 0) == 0) on_at = f;
      if (all[i] == "events " + hex(sw) + " 00008000") off_state_at = f;
      if (all[i].rfind(msg(kMsgSwitchedOff), 0) == 0) off_at = f;
    }
  }
  EXPECT_EQ(on_at, 5);
  EXPECT_EQ(off_state_at, 9) << "the delay starts with the first frame of the on state";
  EXPECT_EQ(off_at, 19) << "once the off clip has looped";
  EXPECT_EQ(lines_with(msg(kMsgSwitchedOn)), 1);
  EXPECT_EQ(lines_with(msg(kMsgSwitchedOff)), 1);
  EXPECT_EQ(lines_with("events " + hex(sw) + " 00004000"), 1);
  EXPECT_EQ(lines_with("events " + hex(sw) + " 00008000"), 1);
  EXPECT_EQ(objects.bits[sw], 0u);

  // Flipped on again, the level is reloaded once it has switched.
  call_guest(g, sym::actor_set_state, sw, sw + Actor::controller, kSwitchOn);
  for (int f = 0; f < 5; f++) frame();
  EXPECT_EQ(objects.bits[sw], 1u);

  // The gate opens; asked to close, it closes once its opening has looped.
  log.clear();
  const uint32_t gc = gt + Actor::controller;
  call_guest(g, sym::actor_set_state, gt, gc, kGateOpen);
  EXPECT_EQ(objects.bits[gt], 1u);
  EXPECT_EQ(lines_with("events " + hex(gt) + " 00080000"), 1);
  for (int f = 0; f < 3; f++) frame();
  EXPECT_EQ(state(gt), kGateOpen);
  set_up_level(0);  // a reload with the gate open, the crate broken and the switch on
  EXPECT_EQ(state(gt), kGateOpen);
  EXPECT_EQ(state(sw), kSwitchOn);
  EXPECT_EQ(state(crate), 1);

  log.clear();
  call_guest(g, sym::gate_close, gt);
  g.write(gc, gate::close_request, 1);
  for (int f = 0; f < kFrames + 1; f++) frame();
  EXPECT_EQ(state(gt), kGateClosed);
  EXPECT_EQ(objects.bits[gt], 0u);
  EXPECT_EQ(lines_with("events " + hex(gt) + " 00200000"), 1);
  EXPECT_NE(g.read(gt, Actor::flags) & kActorActive, 0u) << "its closed animation brings it in";

  // Set up once more: the crate breaks again silently, the gate is closed.
  log.clear();
  set_up_level(0);
  EXPECT_EQ(state(crate), 1);
  EXPECT_EQ(state(gt), kGateClosed);
  EXPECT_EQ(state(sw), kSwitchOn);
  EXPECT_EQ(lines_with("events " + hex(crate) + " 00040000"), 1);
  EXPECT_EQ(lines_with("sound "), 0);
  EXPECT_EQ(lines_with("debris "), 0);
  EXPECT_EQ(lines_with("drop "), 0);
  EXPECT_EQ(lines_with(msg(kMsgSwitchedOn)), 1);
  EXPECT_NE(g.read(sw, Actor::flags) & kActorSetUpIdle, 0u);
}

}  // namespace
