// The game's own matrix builders and the transforms of points and
// directions by a Mtx44.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::math {

void mtx_identity(guest::Guest& g, uint32_t mtx);
void mtx_clamp(guest::Guest& g, uint32_t mtx);
void mtx_transform_point(guest::Guest& g, uint32_t mtx, uint32_t p, uint32_t out);
void mtx_transform_points(guest::Guest& g, uint32_t mtx, uint32_t in, uint32_t out, uint32_t count);
void mtx_project_point(guest::Guest& g, uint32_t mtx, uint32_t p, uint32_t out);
void mtx_rotate_vector(guest::Guest& g, uint32_t mtx, uint32_t v, uint32_t out);
void mtx_unrotate_vector(guest::Guest& g, uint32_t mtx, uint32_t v, uint32_t out);
void mtx_translation(guest::Guest& g, uint32_t mtx, float x, float y, float z);
void mtx_scaling(guest::Guest& g, uint32_t mtx, float sx, float sy, float sz);
void mtx_rotation_axis(guest::Guest& g, uint32_t mtx, float angle, float x, float y, float z);
void mtx_rotation_rph(guest::Guest& g, uint32_t mtx, float roll, float pitch, float heading);
void mtx_copy(guest::Guest& g, uint32_t dst, uint32_t src);
void mtx_flatten_onto_y(guest::Guest& g, uint32_t mtx, uint32_t d, float h);
void mtx_from_direction(guest::Guest& g, uint32_t mtx, uint32_t dir);
void mtx_rotation_x(guest::Guest& g, uint32_t mtx, float angle);
void mtx_rotation_y(guest::Guest& g, uint32_t mtx, float angle);
void mtx_rotation_z(guest::Guest& g, uint32_t mtx, float angle);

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

inline constexpr uint32_t kDirectionUp = 0x800A794C;          // Vec3: the up axis rows 0 and 1 are built from
inline constexpr uint32_t kDirectionVerticalDown = 0x800A7A64;  // float: -dir.y at or above it is vertical
inline constexpr uint32_t kDirectionVerticalUp = 0x800A7A68;    // float: dir.y at or above it is vertical
inline constexpr uint32_t kDirectionVerticalRow = 0x800A7A6C;   // float: m0 of a vertical dir
inline constexpr uint32_t kDirectionOne = 0x800A7A70;
}  // namespace mtx_build_data

}  // namespace game::math
