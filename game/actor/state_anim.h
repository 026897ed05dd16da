// Three steps of the per-frame state tick: the surface bits and hazard
// damage (before the state's callback), the ride on a box-kind platform, and
// the state animation step (after the callback), which keeps the clip in
// step with the current state entry, counts its loops and scales frame_step.
#pragma once

#include <cstdint>

#include "game/records/actor/state_anim.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

void actor_ride_platform(guest::Guest& g, uint32_t actor, uint32_t c);
void actor_surface_flags_update(guest::Guest& g, uint32_t actor, uint32_t c);
void actor_state_anim_update(guest::Guest& g, uint32_t actor, uint32_t c);

}  // namespace game::actor
