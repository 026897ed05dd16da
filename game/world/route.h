// Routes over the level's floor triangles: the search record route_follow
// lays out in its own guest frame, its nodes, the route points a controller
// keeps, and the fixed globals of the search.
#pragma once

#include <cstdint>

#include "game/records/collision/collision_records.h"
#include "game/records/collision/frustum.h"
#include "game/records/world/route.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::world {

using guest::ArrayField;
using guest::Field;
using guest::Global;

void route_search_visit(guest::Guest& g, uint32_t parent, uint32_t triangle);
uint32_t route_follow(guest::Guest& g, uint32_t actor, float x, float y, float z, uint32_t target_triangle,
                      uint32_t crossing, uint32_t out, uint32_t keep);

}  // namespace game::world
