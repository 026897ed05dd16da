// The records and game data of game/math/mtx_build.h's routines (mtx build): the guest words they read and write.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::math {

// Constants of the game's data image that the routines of mtx_build.cpp read.
namespace mtx_build_data {

// The diagonal unit of each builder.
inline constexpr uint32_t kIdentityOne = 0x800A7A40;
inline constexpr uint32_t kTranslationOne = 0x800A7A50;
inline constexpr uint32_t kScalingOne = 0x800A7A54;
inline constexpr uint32_t kAxisOne = 0x800A7A58;
inline constexpr uint32_t kRphOne = 0x800A7A5C;
inline constexpr uint32_t kFlattenOne = 0x800A7A60;
inline constexpr uint32_t kRotationXOne = 0x800A7A78;
inline constexpr uint32_t kRotationYOne = 0x800A7A7C;
inline constexpr uint32_t kRotationZOne = 0x800A7A80;

inline constexpr uint32_t kClampUpper = 0x800A7A44;
inline constexpr uint32_t kClampLower = 0x800A7A48;
inline constexpr uint32_t kProjectOne = 0x800A7A4C;  // float: numerator of 1 / w

inline constexpr uint32_t kDirectionUp = 0x800A794C;            // Vec3: the up axis rows 0 and 1 are built from
inline constexpr uint32_t kDirectionVerticalDown = 0x800A7A64;  // float: -dir.y at or above it is vertical
inline constexpr uint32_t kDirectionVerticalUp = 0x800A7A68;    // float: dir.y at or above it is vertical
inline constexpr uint32_t kDirectionVerticalRow = 0x800A7A6C;   // float: m0 of a vertical dir
inline constexpr uint32_t kDirectionOne = 0x800A7A70;
}  // namespace mtx_build_data

}  // namespace game::math
