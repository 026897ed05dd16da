// Flag-masked animation selectors: the state entries' animation slots that
// name a routine get here, and each passes one flag table of the game's data
// and one mask word of the actor's descriptor to actor_pick_flag_anim. Three
// composites draw among the picks of three other selectors.
#pragma once

#include <cstdint>

#include "game/records/actor/anim_selectors.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::actor {

int32_t anim_pick_58_a(guest::Guest& g, uint32_t actor, guest::Unread);
int32_t anim_pick_58_b(guest::Guest& g, uint32_t actor, guest::Unread);
int32_t anim_pick_by_mode(guest::Guest& g, uint32_t actor, uint32_t c);

}  // namespace game::actor
