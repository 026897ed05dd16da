// Small actor queries of behaviours, projectiles and surface code: whether
// an actor faces up its slope, the animation's root offset in world
// orientation, moving by the clip's root displacement, and the class of a
// type id.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::actor {

uint32_t actor_faces_uphill(guest::Guest& g, uint32_t actor);
uint32_t actor_anim_root_offset(guest::Guest& g, uint32_t out, uint32_t actor, uint32_t anim);
void actor_apply_anim_root(guest::Guest& g, uint32_t actor, uint32_t anim);
int32_t actor_type_class(guest::Guest& g, uint32_t obj);

}  // namespace game::actor
