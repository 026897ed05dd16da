// The per-frame actor update that follows the state tick: animation and root
// motion with collision, trigger checks, orientation easing toward the floor
// and the model matrix with its world bounds.
#pragma once

#include <cstdint>

#include "game/records/actor/actor_update.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

void actor_update(guest::Guest& g, uint32_t actor);

}  // namespace game::actor
