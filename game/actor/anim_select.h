// An actor's model resources and clips by animation id: loading the keys
// and the first clip, choosing among a model's clips that share an id,
// requesting a clip, and the frame events a clip's time passes over.
#pragma once

#include <cstdint>

#include "game/records/actor/anim_select.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::actor {

int32_t actor_find_anim(guest::Guest& g, uint32_t actor, int32_t id, int32_t avoid);
void actor_load_resources(guest::Guest& g, uint32_t actor, uint32_t headers, uint32_t rom_base, int32_t initial);
void actor_anim_events_fire(guest::Guest& g, uint32_t actor, uint32_t state, float from, float to);
void actor_anim_set_clip(guest::Guest& g, uint32_t actor, int32_t clip);
uint32_t actor_play_anim(guest::Guest& g, uint32_t actor, int32_t id, uint32_t force);
uint32_t actor_anim_request(guest::Guest& g, uint32_t actor, int32_t clip, uint32_t force);

}  // namespace game::actor
