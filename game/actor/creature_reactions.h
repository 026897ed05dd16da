// Creatures' hit reaction, the state callbacks of walking and flying
// creatures, and the held objects and turrets: the behaviour words and game
// data these routines share.
#pragma once

#include <cstdint>

#include "game/records/actor/creature_reactions.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

using guest::Field;
using guest::Global;

void creature_hit_hook(guest::Guest& g, uint32_t actor, uint32_t c, uint32_t hit);
int32_t creature_reaction_anim_pick(guest::Guest& g, uint32_t actor, uint32_t c);
void actor_anim_start_reset(guest::Guest& g, uint32_t actor, uint32_t c, int32_t id);

}  // namespace game::actor
