// Per-frame dispatchers of the level's interactive objects and the handlers
// of their persistence bits. The record handlers serve event actions for a
// level that is not loaded, so they write the bit by level and index.
#include "game/actor/level_objects.h"

#include "game/actor/state_machine.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/world/placement_event.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using C = ActorStateController;

/// 0x0024B90C turret_update: a0 turret, a1 controller. Runs the state's slot.
void turret_update(Guest& g, uint32_t actor, uint32_t c) { state_entry_update_run(g, actor, c); }
GUEST_ROUTINE(turret_update);

/// 0x0024C010 carriable_update: a0 object, a1 controller. Runs the state's slot.
void carriable_update(Guest& g, uint32_t actor, uint32_t c) { state_entry_update_run(g, actor, c); }
GUEST_ROUTINE(carriable_update);

/// 0x0024CCA8 breakable_update: a0 object, a1 controller. Runs the state's slot.
void breakable_update(Guest& g, uint32_t actor, uint32_t c) { state_entry_update_run(g, actor, c); }
GUEST_ROUTINE(breakable_update);

/// 0x0024AEE8 spawner_update: a0 spawner, a1 controller. A spawner works only
/// while its bit is set; a pooled record outside the actor array tests 0.
void spawner_update(Guest& g, uint32_t actor, uint32_t c) {
  if (object_bit_test(g, actor) == 1) state_entry_update_run(g, actor, c);
}
GUEST_ROUTINE(spawner_update);

/// 0x0024A3F4 platform_update: a0 platform, a1 controller. Solid only while
/// its bit is set; then the state's slot, the bob phase, sinking and placement.
void platform_update(Guest& g, uint32_t actor, uint32_t c) {
  if (object_bit_test(g, actor) != 0)
    actor_flags_change(g, actor, kActorCollides, 0);
  else
    actor_flags_change(g, actor, 0, kActorCollides | kActorInUse);
  state_entry_update_run(g, actor, c);
  const uint32_t desc = g.read(actor, Actor::descriptor);
  g.write(c, platform::bob_phase,
          g.read(c, platform::bob_phase) + g.read(desc, platform::bob_rate) * kernel::words::frame_step.get(g));
  call_guest(g, sym::platform_sink_update, actor, c);
  call_guest(g, sym::platform_place, actor, c);
}
GUEST_ROUTINE(platform_update);

/// 0x0024A1F8 platform_persist_test: a0 platform. Its persistence bit.
uint32_t platform_persist_test(Guest& g, uint32_t actor) { return object_bit_test(g, actor); }
GUEST_ROUTINE(platform_persist_test);

/// 0x0024A8D8 platform_persist_on: a0 platform. Sets its bit and marks it in use.
void platform_persist_on(Guest& g, uint32_t actor) {
  object_bit_set(g, actor, 1);
  actor_flags_change(g, actor, kActorInUse, 0);
}
GUEST_ROUTINE(platform_persist_on);

/// 0x0024A948 platform_persist_off: a0 platform. Clears its bit and the in-use mark.
void platform_persist_off(Guest& g, uint32_t actor) {
  object_bit_set(g, actor, 0);
  actor_flags_change(g, actor, 0, kActorInUse);
}
GUEST_ROUTINE(platform_persist_off);

/// 0x0024B09C spawner_persist_on: a0 spawner. Sets its bit.
void spawner_persist_on(Guest& g, uint32_t actor) { object_bit_set(g, actor, 1); }
GUEST_ROUTINE(spawner_persist_on);

/// 0x0024B0F4 spawner_persist_off: a0 spawner. Clears its bit.
void spawner_persist_off(Guest& g, uint32_t actor) { object_bit_set(g, actor, 0); }
GUEST_ROUTINE(spawner_persist_off);

/// 0x0024A918 platform_persist_record_on: a0 event record. Sets the bit of its actor.
void platform_persist_record_on(Guest& g, uint32_t event) { object_bit_write_record(g, event, 1); }
GUEST_ROUTINE(platform_persist_record_on);

/// 0x0024B0C4 spawner_persist_record_on: a0 event record. Sets the bit of its actor.
void spawner_persist_record_on(Guest& g, uint32_t event) { object_bit_write_record(g, event, 1); }
GUEST_ROUTINE(spawner_persist_record_on);

/// 0x0024D678 prop_persist_record_on: a0 event record. Sets the bit of its actor.
void prop_persist_record_on(Guest& g, uint32_t event) { object_bit_write_record(g, event, 1); }
GUEST_ROUTINE(prop_persist_record_on);

/// 0x0024CA60 switch_persist_record_off: a0 event record. Clears the bit of its actor.
void switch_persist_record_off(Guest& g, uint32_t event) { object_bit_write_record(g, event, 0); }
GUEST_ROUTINE(switch_persist_record_off);

/// 0x0024D3C4 gate_persist_record_off: a0 event record. Clears the bit of its actor.
void gate_persist_record_off(Guest& g, uint32_t event) { object_bit_write_record(g, event, 0); }
GUEST_ROUTINE(gate_persist_record_off);

}  // namespace game::actor
