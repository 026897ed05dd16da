// The records and game data of the collision cylinder of actors and world items: the guest words that the routines of
// game/actor/collision_shape.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// Game data the shape queries read.
namespace shape_data {

inline constexpr guest::Global<float> kTargetLoweredShare{
    0x800A7F64};  // of max hit points: below it a target is lowered
inline constexpr guest::Global<float> kPooledItemHeight{0x800A7FA4};
inline constexpr guest::Global<float> kTrigger6Height{0x800A7FA8};
inline constexpr guest::Global<float> kPooledItemRadius{0x800A7FEC};
inline constexpr guest::Global<float> kBoxRadiusScale{0x800A7FF0};  // box sub-kind 2's largest extent
}  // namespace shape_data

}  // namespace game::actor
