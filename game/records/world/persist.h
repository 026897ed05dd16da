// The records and game data of persistence bits: the guest words that the routines of game/world/persist.h read and
// write.
#pragma once

#include <cstdint>

#include "game/records/actor/actor.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::world {

enum PersistCategory : int32_t {
  /* 0 */ kPersistFlags,       // free flags of behaviours and level logic
  /* 1 */ kPersistActors,      // by the actor's slot in the World's actor array
  /* 2 */ kPersistPlacements,  // by the record's placement index
  /* 3 */ kPersistEvents,      // by PlacementEvent::persist_bit
};

inline constexpr int32_t kStoreLevels = 0;   // store entry: the level table
inline constexpr int32_t kStoreGroups = 1;   // store entry whose entry 1 holds the countdown bytes
inline constexpr int32_t kCategoryBits = 1;  // category entry: the bit array (entry 0 is unused)
inline constexpr int32_t kGroupBytes = 1;

// A WorldItem's placement index, the category-2 bit. An Actor passed to the
// same operations has its maximum hit points there.
inline constexpr guest::Field<uint16_t> kPlacementIndex{0x16E};
static_assert(kPlacementIndex.off == game::actor::actor_offset(game::actor::ActorStateController::max_hit_points));

}  // namespace game::world
