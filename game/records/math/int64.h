// The records and game data of 64-bit integer division: the guest words that the routines of game/math/int64.h read and
// write.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::math {

// Constants of the game's data image that the routines of int64.cpp read.
namespace int64_data {

// Doubles of the game's data for the unsigned view of a word.
inline constexpr uint32_t kHighWordCorrection = 0x800AB538;  // added to a high word negative as s32 (2^32)
inline constexpr uint32_t kHalfWordScale = 0x800AB540;       // multiplied in twice (2^16)
inline constexpr uint32_t kLowWordCorrection = 0x800AB548;   // added to a low word negative as s32 (2^32)
}  // namespace int64_data

}  // namespace game::math
