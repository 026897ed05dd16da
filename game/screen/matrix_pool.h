// The level's MatrixPool: fixed-point matrices that a frame's display lists
// point at, in two halves by frame_parity, so the frame being built never
// overwrites the matrices of the frame the RSP may still read.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"
#include "game/world/world.h"

namespace game::screen {

using guest::Field;

struct MatrixPool {
  static constexpr Field<uint32_t> base{0x00};      // 2 x per_half MtxFixed, contiguous; half h from base + h x per_half x 64
  static constexpr Field<int32_t> per_half{0x04};
  static constexpr Field<int32_t> left{0x08};       // still free in the current half; set by matrix_pool_reset
  static constexpr Field<uint32_t> next{0x0C};      // next free matrix; set by matrix_pool_reset
  static constexpr uint32_t size = 0x10;
};
// The level's one pool, in the World.
inline constexpr uint32_t kLevelMatrixPool = world::World::at(world::World::matrix_pool);
static_assert(kLevelMatrixPool == 0x800C4B5C);

void matrix_pool_init(guest::Guest& g, uint32_t pool, uint32_t block, int32_t count);
void matrix_pool_reset(guest::Guest& g, uint32_t pool);
uint32_t matrix_pool_take(guest::Guest& g, uint32_t pool, int32_t k);

}  // namespace game::screen
