// The actor state machine: controller set-up, entering a state, the per-frame
// tick and the state's looping sound.
#pragma once

#include <cstdint>

#include "game/guest/call.h"
#include "game/records/actor/controller.h"
#include "lib/guest/guest.h"

namespace game::actor {

void actor_state_update(guest::Guest& g, uint32_t actor);

// Runs the current state entry's per-frame word with (actor, controller);
// idle without an entry or without the word.
inline void state_entry_update_run(guest::Guest& g, uint32_t actor, uint32_t c) {
  if (const uint32_t update = state_entry_update(g, c); update != 0) guest::call_guest(g, update, actor, c);
}
void actor_controller_init(guest::Guest& g, uint32_t actor, uint32_t c, uint32_t setup);
int32_t actor_set_state(guest::Guest& g, uint32_t actor, uint32_t c, int32_t id);
uint32_t actor_controller_reset_vitals(guest::Guest& g, uint32_t c, uint32_t desc);
void actor_state_tick(guest::Guest& g, uint32_t actor, uint32_t c);
void actor_state_emitter_start(guest::Guest& g, uint32_t actor, uint32_t c, int32_t sound);
void actor_state_emitter_stop(guest::Guest& g, uint32_t actor, uint32_t c);

}  // namespace game::actor
