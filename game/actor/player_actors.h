// Where a Player record keeps its three inline Actors, until the players'
// own header takes this over. A player's actors name their Player as the
// controller's owner (+0x64).
#pragma once

#include <cstdint>

#include "game/actor/actor.h"

namespace game::actor::player_actors {

inline constexpr uint32_t body = 0x000;
inline constexpr uint32_t held_item = 0x368;  // set up from kHeldItemSetup, not its kind's record
inline constexpr uint32_t copy = 0x6D0;
inline constexpr uint32_t player_size = 5568;

static_assert(held_item == body + Actor::size && copy == held_item + Actor::size);
static_assert(copy + Actor::size <= player_size);

}  // namespace game::actor::player_actors
