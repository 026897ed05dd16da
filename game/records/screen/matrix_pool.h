// The records and game data of the level's MatrixPool: the guest words that the routines of game/screen/matrix_pool.h
// read and write.
#pragma once

#include <cstdint>

#include "game/records/world/world.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::screen {

using guest::Field;

struct MatrixPool {
  static constexpr Field<uint32_t> base{
      0x00};  // 2 x per_half MtxFixed, contiguous; half h from base + h x per_half x 64
  static constexpr Field<int32_t> per_half{0x04};
  static constexpr Field<int32_t> left{0x08};   // still free in the current half; set by matrix_pool_reset
  static constexpr Field<uint32_t> next{0x0C};  // next free matrix; set by matrix_pool_reset
  static constexpr uint32_t size = 0x10;
};
// The level's one pool, in the World.
inline constexpr uint32_t kLevelMatrixPool = world::World::at(world::World::matrix_pool);
static_assert(kLevelMatrixPool == 0x800C4B5C);

}  // namespace game::screen
