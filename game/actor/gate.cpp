// The two-state gate: closed (state 0, bit clear) or open (state 1, bit
// set). A state without an animation takes it out of play; an open gate may
// leave play once its opening has played, and close by itself on request.
#include "game/actor/level_objects.h"
#include "game/actor/stateful_objects.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/world/sym.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using C = ActorStateController;

/// 0x0024D108 actor_cond_true: the condition that always holds.
uint32_t actor_cond_true(Guest&, guest::Unread, guest::Unread) { return 1; }
GUEST_ROUTINE(actor_cond_true);

/// 0x0024D1EC gate_anim_closed: a0 gate. Animation selector of the closed
/// state: its animation id, which also decides whether it is in play.
int32_t gate_anim_closed(Guest& g, uint32_t actor) {
  const int16_t id = g.read(g.read(actor, Actor::descriptor), gate::closed_anim);
  if (id != 0)
    actor_flags_change(g, actor, kActorActive, 0);
  else
    actor_flags_change(g, actor, 0, kActorActive);
  return id;
}
GUEST_ROUTINE(gate_anim_closed);

/// 0x0024D224 gate_close: a0 gate. Clears the bit and fires its closing events.
void gate_close(Guest& g, uint32_t actor) {
  object_bit_set(g, actor, 0);
  call_guest(g, sym::events_fire_for_actor, actor, kGateCloseTrigger, guest::unread);
}
GUEST_ROUTINE(gate_close);

/// 0x0024D2F4 gate_open_step: a0 gate, a1 controller. Per-frame slot of the
/// open state: after the opening has looped it may leave play, and closes
/// when asked to.
void gate_open_step(Guest& g, uint32_t actor, uint32_t c) {
  if (g.read(c, C::loops) == 0) return;
  const uint32_t desc = g.read(actor, Actor::descriptor);
  if ((g.read(desc, gate::kind_flags) & kGateOpenLeavesPlay) != 0) actor_flags_change(g, actor, 0, kActorInPlay);
  if (g.read(c, gate::close_request) != 0) call_guest(g, sym::actor_set_state, actor, c, kGateClosed);
}
GUEST_ROUTINE(gate_open_step);

/// 0x0024D3C4 gate_persist_record_off: a0 event record. Clears the bit of its actor.
void gate_persist_record_off(Guest& g, uint32_t event) { object_bit_write_record(g, event, 0); }
GUEST_ROUTINE(gate_persist_record_off);

}  // namespace game::actor
