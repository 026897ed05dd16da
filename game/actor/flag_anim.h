// Flag-selected animation tables: a FlagAnimTable's entries whose mask meets
// a flag word of the actor's descriptor and whose clip the model has, one of
// them picked at equal weight; and the one-line selectors over fixed tables
// that state entries name as their animation.
#pragma once

#include <cstdint>

#include "game/actor/anim_selectors.h"
#include "game/records/actor/flag_anim.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::actor {

int32_t actor_pick_flag_anim(guest::Guest& g, uint32_t actor, guest::Unread unused, uint32_t table, uint32_t flags);
int32_t func_00242CB8(guest::Guest& g, uint32_t actor, uint32_t controller);

}  // namespace game::actor
