// The records of every collision move: the CollisionResult (what the last
// move touched), the MoverParams (how a kind of body moves), their level
// table, the MoverState of one move and the WallWalk of the wall hook.
#pragma once

#include <cstdint>

#include "game/records/collision/collision_records.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::collision {

using guest::ArrayField;
using guest::Field;
using guest::Global;

void collision_results_init(guest::Guest& g);
void collision_result_reset(guest::Guest& g);
void mover_params_load(guest::Guest& g, uint32_t table);

}  // namespace game::collision
