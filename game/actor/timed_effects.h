// The timed status effects' per-frame updates, their ending and clearing,
// and the push an actor under the resize effect gets when touched.
#pragma once

#include <cstdint>

#include "game/actor/status_effects.h"
#include "game/records/actor/timed_effects.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

void actor_resize_effect_update(guest::Guest& g, uint32_t actor);
void actor_status_clear(guest::Guest& g, uint32_t actor);
void actor_resize_effect_push(guest::Guest& g, uint32_t toucher, uint32_t touched);
void actor_resize_effect_end(guest::Guest& g, uint32_t actor);
void actor_switch_effect_update(guest::Guest& g, uint32_t actor);

}  // namespace game::actor
