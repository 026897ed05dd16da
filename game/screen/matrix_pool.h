// The level's MatrixPool: fixed-point matrices that a frame's display lists
// point at, in two halves by frame_parity, so the frame being built never
// overwrites the matrices of the frame the RSP may still read.
#pragma once

#include <cstdint>

#include "game/records/screen/matrix_pool.h"
#include "game/records/world/world.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::screen {

using guest::Field;

void matrix_pool_init(guest::Guest& g, uint32_t pool, uint32_t block, int32_t count);
void matrix_pool_reset(guest::Guest& g, uint32_t pool);
uint32_t matrix_pool_take(guest::Guest& g, uint32_t pool, int32_t k);

}  // namespace game::screen
