// Timed status effects: resize (effect 1) scales the actor for a while and
// doubles its hits; transform (effect 2) turns a player's body into another
// character and takes its held item and copy out of play meanwhile.
#pragma once

#include <cstdint>

#include "game/records/actor/status_effects.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// One frame of the resize effect: this frame's scale, the time advanced
// and the effect ended once it reaches the duration.
void resize_ramp_step(guest::Guest& g, uint32_t actor, const ResizeRamp& ramp);

void actor_resize_effect_start(guest::Guest& g, uint32_t actor);
void actor_transform_effect_start(guest::Guest& g, uint32_t actor, uint32_t sound_variant);
void actor_resize_double(guest::Guest& g, uint32_t actor, uint32_t hit);
void actor_resize_effect_tick(guest::Guest& g, uint32_t actor);
void actor_transform_effect_end(guest::Guest& g, uint32_t actor);

}  // namespace game::actor
