// The orientation a projectile leaves its shooter with, and the game data
// it is computed from.
#pragma once

#include <cstdint>

#include "game/records/actor/projectile_aim.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

uint32_t projectile_aim(guest::Guest& g, uint32_t out, uint32_t shooter, float x, float y, float z);

}  // namespace game::actor
