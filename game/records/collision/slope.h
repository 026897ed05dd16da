// The records and game data of what movement and drawing derive from a collision triangle: the guest words that the
// routines of game/collision/slope.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::collision {

// Constants of the game's data image that the routines of slope.cpp read
// (floats). Each routine reads its own, even where two hold the same value.
namespace slope_data {

inline constexpr uint32_t kSlideUpY = 0x800A9AD8;               // tri_slide_vector: up vector (0, k, 0)
inline constexpr uint32_t kSlideFactor = 0x800A9ADC;            // factor of the slide magnitude
inline constexpr uint32_t kUphillVerticalFactor1 = 0x800A9AE4;  // tri_uphill_cos: first height
inline constexpr uint32_t kUphillVerticalFactor2 = 0x800A9AEC;  // second height
inline constexpr uint32_t kUphillNone = 0x800A9AF0;             // result when not uphill, and for null
inline constexpr uint32_t kSlopeVerticalFactor1 = 0x800A9AF4;   // tri_slope_angle: first height
inline constexpr uint32_t kSlopeVerticalFactor2 = 0x800A9AFC;   // second height
inline constexpr uint32_t kSlopeCosUpper = 0x800A9B00;          // clamp of the cosine
inline constexpr uint32_t kSlopeCosLower = 0x800A9B04;
inline constexpr uint32_t kAlignNullY = 0x800A9B1C;       // tri_align_quat: null triangle's unit normal y
inline constexpr uint32_t kAlignUpY = 0x800A9B24;         // up vector y, and w without an axis
inline constexpr uint32_t kAlignHalf = 0x800A9B28;        // angle to half angle
inline constexpr uint32_t kCeilingAlignUpY = 0x800A9B2C;  // ceiling_align_quat: the same two roles
inline constexpr uint32_t kCeilingAlignHalf = 0x800A9B30;
inline constexpr uint32_t kEdgeQuatSinFactor = 0x800A9B34;  // tri_edge_quat: heading factor before the sine
inline constexpr uint32_t kEdgeQuatCosFactor = 0x800A9B38;  // and before the cosine
inline constexpr uint32_t kEdgeQuatTilt = 0x800A9B3C;       // fixed half angle about x
inline constexpr uint32_t kEdgeNormalLength = 0x800A9B70;   // tri_edge_normal_xz
inline constexpr uint32_t kCentreMidpoint = 0x800A9B78;     // tri_centre_xz: factor of each edge's vertex sum
}  // namespace slope_data

// The scratch float the game's quaternion routines store their sine in;
// nothing reads it back.
inline constexpr guest::Global<float> kQuatSineScratch{0x800D58B4};
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kQuatSineScratch.addr, 4));

}  // namespace game::collision
