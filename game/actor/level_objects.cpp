// Per-frame dispatchers of the level's interactive objects and the handlers
// of their persistence bits that have no file of their own family (each
// object's own live beside it). The record handlers serve event actions for
// a level that is not loaded, so they write the bit by level and index.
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

/// 0x0024D678 prop_persist_record_on: a0 event record. Sets the bit of its actor.
void prop_persist_record_on(Guest& g, uint32_t event) { object_bit_write_record(g, event, 1); }
GUEST_ROUTINE(prop_persist_record_on);

}  // namespace game::actor
