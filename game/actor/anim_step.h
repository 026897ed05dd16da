// An actor's animation step and moves: the two AnimStates and their
// cross-fade, root motion, the collision move to the goal with its area and
// bump events, and the small clip operations reached through guest addresses.
#pragma once

#include <cstdint>

#include "game/records/actor/anim_step.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

void actor_move_to(guest::Guest& g, uint32_t actor, uint32_t goal);
void actor_anim_update(guest::Guest& g, uint32_t actor);
void actor_anim_clear(guest::Guest& g, uint32_t actor);
int32_t actor_pick_anim_weighted(guest::Guest& g, uint32_t actor, uint32_t list, int32_t variant);
void actor_clip_events_broadcast(guest::Guest& g, uint32_t actor, uint32_t state);
int32_t actor_anim_id_at(guest::Guest& g, uint32_t actor, int32_t index);
uint32_t actor_collide_probe(guest::Guest& g, uint32_t record, float x, float y, float z, uint32_t mover_out);

}  // namespace game::actor
