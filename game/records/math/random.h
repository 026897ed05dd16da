// The records and game data of the game's random numbers: the guest words that the routines of game/math/random.h read
// and write.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::math {

// u32 states in the game's cleared data, so the main state starts from 0
// unless rand_seed is reached.
inline constexpr uint32_t kRandState = 0x800D58AC;   // stepped by every routine here but rand_next2
inline constexpr uint32_t kRandState2 = 0x800D58B0;  // stepped by rand_next2 only
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kRandState, 8) &&
              kRandState2 == kRandState + 4);

// One step of either state (mod 2^32).
constexpr uint32_t rand_step(uint32_t s) { return s * 0xA84A5B53u + 0x58348C2Du; }
// The output word of a new state: rotated by 16, top bit cleared.
constexpr int32_t rand_output(uint32_t s) { return static_cast<int32_t>(((s << 16) | (s >> 16)) & 0x7FFFFFFFu); }

// Constants of the game's data image that the routines of random.cpp read.
namespace random_data {

inline constexpr uint32_t kBlendUnit = 0x800A7974;     // float: length of the random vector
inline constexpr uint32_t kBlendDirUnit = 0x800A7978;  // float: length dir is normalised to
inline constexpr uint32_t kFloatScale = 0x800A7AC8;    // float: rand_float's scale of the 15-bit sample
inline constexpr uint32_t kLerpScale = 0x800A7B14;     // float: (out mod 10000) to t
inline constexpr uint32_t kLerpOne = 0x800A7B18;       // float: 1 - t is this minus t
inline constexpr uint32_t kRangeScale = 0x800A7EB8;    // float: rand_in_range16's scale of the 15-bit sample

// Constants of one single-axis blend: scale of the random offset, then the
// lengths of the random vector and of dir.
struct AxisBlend {
  uint32_t offset_scale;
  uint32_t unit;
  uint32_t dir_unit;
};
inline constexpr AxisBlend kBlendX{0x800A797C, 0x800A7980, 0x800A7984};
inline constexpr AxisBlend kBlendY{0x800A7988, 0x800A798C, 0x800A7990};
inline constexpr AxisBlend kBlendZ{0x800A7994, 0x800A7998, 0x800A799C};
}  // namespace random_data

}  // namespace game::math
