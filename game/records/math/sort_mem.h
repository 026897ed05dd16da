// The records and game data of sorting through callbacks: the guest words that the routines of game/math/sort_mem.h
// read and write.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::math {

// Constants of the game's data image that the routines of sort_mem.cpp read.
namespace sort_mem_data {

inline constexpr uint32_t kEaseMaxT = 0x800A9AA8;   // float: t is clamped to [0, this]
inline constexpr uint32_t kEaseScale = 0x800A9AAC;  // float: t to radians
inline constexpr uint32_t kEaseOne = 0x800A9AB0;    // float
inline constexpr uint32_t kEaseHalf = 0x800A9AB4;   // float
}  // namespace sort_mem_data

}  // namespace game::math
