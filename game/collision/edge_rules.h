// Whether a body may cross an edge of its floor triangle.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::collision {

uint32_t tri_edge_crossable(guest::Guest& g, uint32_t state, uint32_t t, int32_t e, uint32_t point);

}  // namespace game::collision
