// The records and game data of per-frame rates applied to values: the guest words that the routines of
// game/math/approach.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::math {

// Constants of the game's data image that the routines of approach.cpp read.
namespace approach_data {

inline constexpr uint32_t kBrakeFactor = 0x800A7ADC;  // float: acceleration factor against the speed
inline constexpr uint32_t kSnapRate = 0x800A7AE0;     // float: approach_smooth's k that lands at once
}  // namespace approach_data

}  // namespace game::math
