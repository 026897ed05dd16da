// Line segments seen from above: cached difference, direction and the
// horizontal normal, for crossing and side tests in the x-z plane (y up).
#pragma once

#include <cstdint>

#include "game/math/vector.h"
#include "game/records/math/segment.h"
#include "lib/guest/guest.h"

namespace game::math {

void segment_init(guest::Guest& g, uint32_t seg, uint32_t start, uint32_t end);
void segment_dir_flat(guest::Guest& g, uint32_t seg);
void segment_dir_unit(guest::Guest& g, uint32_t seg);
int32_t segment_cross_param(guest::Guest& g, uint32_t a, uint32_t b, uint32_t out);
int32_t segment_side(guest::Guest& g, uint32_t seg, uint32_t point);

}  // namespace game::math
