// The game's own matrix builders and the transforms of points and
// directions by a Mtx44.
#pragma once

#include <cstdint>

#include "game/records/math/mtx_build.h"
#include "lib/guest/guest.h"

namespace game::math {

// Declares routines that build a Mtx44 in guest memory or apply one to points and directions.
// Matrices and vectors are passed as uint32_t guest addresses, while angles, offsets and scale
// factors come by value as floats. Each routine returns void, so a result reaches the caller only
// through g.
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
// The destination comes first here, whereas the transforms above take out after their inputs. Both
// are plain uint32_t, so exchanged arguments still compile.
void mtx_copy(guest::Guest& g, uint32_t dst, uint32_t src);
void mtx_flatten_onto_y(guest::Guest& g, uint32_t mtx, uint32_t d, float h);
void mtx_from_direction(guest::Guest& g, uint32_t mtx, uint32_t dir);
void mtx_rotation_x(guest::Guest& g, uint32_t mtx, float angle);
void mtx_rotation_y(guest::Guest& g, uint32_t mtx, float angle);
void mtx_rotation_z(guest::Guest& g, uint32_t mtx, float angle);

}  // namespace game::math
