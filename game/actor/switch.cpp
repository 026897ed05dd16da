// The switch: on (state 0, bit set) or off (state 1, bit clear). The bit is
// written, and message 6 or 7 sent from the switch to itself, at a marked
// point of the state's animation or once it has looped, so a level reloaded
// mid-movement comes back in the state last written. An on switch may turn
// itself off after a reset delay.
#include "game/actor/level_objects.h"
#include "game/actor/stateful_objects.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using world::World;
using collision::AnimState;
using C = ActorStateController;

namespace {

// From and to the switch, at its position. The game leaves the eighth word
// as the frame holds it; no handler of these ids reads it, so 0 stands in.
void send(Guest& g, uint32_t sw, uint32_t id) {
  call_guest(g, sym::msg_send, sw, sw, id, g.read(sw, Actor::position[0]), g.read(sw, Actor::position[1]),
             g.read(sw, Actor::position[2]), 0u, 0u);
}

// Whether the animation has reached point c of its length (in units of unit);
// a clip of under three frames goes by the blend, or at once without one.
bool point_reached(Guest& g, uint32_t sw, int8_t c, float unit) {
  const float at = static_cast<float>(c) * unit;
  const int16_t n = g.read(sw + Actor::anim, AnimState::frame_count);
  if (n >= 3) return g.read(sw + Actor::anim, AnimState::time) >= at * static_cast<float>(n);
  if ((g.read(sw, Actor::flags) & kActorBlending) == 0) return true;
  return g.read(sw, Actor::blend_time) >= at * static_cast<float>(g.read(sw, Actor::blend_frames));
}

// Steps 1 and 2 of both states: switch once the point is passed, or once the
// clip has looped with no blend running, unless the bit already says so
// (on: while it is not 1; off: while it is 1).
void switch_at_point(Guest& g, uint32_t sw, uint32_t c, bool on, int8_t point, float unit) {
  auto due = [&] { return (object_bit_test(g, sw) == 1) != on; };
  auto do_switch = [&] {
    send(g, sw, on ? kMsgSwitchedOn : kMsgSwitchedOff);
    object_bit_set(g, sw, on ? 1 : 0);
  };
  if (due() && point != kPointLooped && point_reached(g, sw, point, unit)) do_switch();
  if (g.read(c, C::loops) != 0 && due() && (g.read(sw, Actor::flags) & kActorBlending) == 0) do_switch();
}

// A running delay is only ever lengthened; 0 stops the automatic return.
void delay_extend(Guest& g, uint32_t c, float d) {
  const float running = g.read(c, switch_obj::delay);
  if (d == 0.0f || running < d) {
    if (running == 0.0f) g.write(c, C::state_time, 0.0f);
    g.write(c, switch_obj::delay, d);
  }
}

}  // namespace

/// 0x0024C468 switch_on_step: a0 switch, a1 controller. Per-frame slot of
/// the on state: switches on at its point, starts the reset delay while the
/// first loop plays, turns off once the delay has run.
void switch_on_step(Guest& g, uint32_t sw, uint32_t c) {
  const uint32_t desc = g.read(sw, Actor::descriptor);
  switch_at_point(g, sw, c, true, g.read(desc, switch_obj::on_point), switch_data::kOnUnit.get(g));
  if ((g.read(desc, switch_obj::kind_flags) & kSwitchResets) != 0 && g.read(c, C::loops) == 0)
    delay_extend(g, c, g.read(desc, switch_obj::reset_delay));
  const float delay = g.read(c, switch_obj::delay);
  if (delay != 0.0f && delay <= g.read(c, C::state_time)) call_guest(g, sym::actor_set_state, sw, c, kSwitchOff);
}
GUEST_ROUTINE(switch_on_step);

/// 0x0024C6A0 switch_off_step: a0 switch, a1 controller. Per-frame slot of
/// the off state: switches off at its point.
void switch_off_step(Guest& g, uint32_t sw, uint32_t c) {
  const uint32_t desc = g.read(sw, Actor::descriptor);
  switch_at_point(g, sw, c, false, g.read(desc, switch_obj::off_point), switch_data::kOffUnit.get(g));
}
GUEST_ROUTINE(switch_off_step);

/// 0x0024C840 switch_init: a0 switch, a1 controller. The set-up callback:
/// the stored state, announced to the receivers at every set-up.
void switch_init(Guest& g, uint32_t sw, uint32_t c) {
  g.write(c, C::tables, kSwitchTables);
  g.write(c, C::update_cb, sym::switch_dispatch);
  if (object_bit_test(g, sw) != 1) {
    g.write(c, switch_obj::set_up_off, 1);
    call_guest(g, sym::actor_set_state, sw, c, kSwitchOff);
    send(g, sw, kMsgSwitchedOff);
  } else {
    g.write(c, switch_obj::set_up_off, 0);
    call_guest(g, sym::actor_set_state, sw, c, kSwitchOn);
    send(g, sw, kMsgSwitchedOn);
  }
  if (g.read(World::base, World::level_running) == 0) actor_flags_change(g, sw, kActorSetUpIdle, 0);
}
GUEST_ROUTINE(switch_init);

/// 0x0024C984 switch_on_enter: a0 switch, a1 controller. Fires its on
/// events; no reset delay runs yet.
void switch_on_enter(Guest& g, uint32_t sw, uint32_t c) {
  call_guest(g, sym::events_fire_for_actor, sw, kSwitchOnTrigger, guest::unread);
  g.write(c, switch_obj::delay, 0.0f);
}
GUEST_ROUTINE(switch_on_enter);

/// 0x0024C9B4 switch_off_enter: a0 switch. Fires its off events.
void switch_off_enter(Guest& g, uint32_t sw, guest::Unread) {
  call_guest(g, sym::events_fire_for_actor, sw, kSwitchOffTrigger, guest::unread);
}
GUEST_ROUTINE(switch_off_enter);

/// 0x0024CA60 switch_persist_record_off: a0 event record. Clears the bit of its actor.
void switch_persist_record_off(Guest& g, uint32_t event) { object_bit_write_record(g, event, 0); }
GUEST_ROUTINE(switch_persist_record_off);

/// 0x0024CB28 switch_turn_off: a0 switch. Message 7 and the bit cleared.
void switch_turn_off(Guest& g, uint32_t sw) {
  send(g, sw, kMsgSwitchedOff);
  object_bit_set(g, sw, 0);
}
GUEST_ROUTINE(switch_turn_off);

/// 0x0024CB90 switch_delay_extend: a1 controller, a2 delay. Lengthens the
/// reset delay (never shortens a running one); 0 stops the return.
void switch_delay_extend(Guest& g, guest::Unread, uint32_t c, float delay) { delay_extend(g, c, delay); }
GUEST_ROUTINE(switch_delay_extend);

}  // namespace game::actor
