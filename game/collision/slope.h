// What movement and drawing derive from a collision triangle: the ground's
// pitch between two positions, the slide along a slope, quaternions that
// tilt a model to the floor or ceiling, edge and wall headings, centres.
#pragma once

#include <cstdint>

#include "game/records/collision/slope.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::collision {

void tri_slide_vector(guest::Guest& g, uint32_t out, uint32_t t, float magnitude);
float tri_uphill_cos(guest::Guest& g, uint32_t t, float x1, float z1, float x2, float z2);
float tri_slope_angle(guest::Guest& g, uint32_t t, float x1, float z1, float x2, float z2);
void tri_align_quat(guest::Guest& g, uint32_t out, uint32_t t);
void ceiling_align_quat(guest::Guest& g, uint32_t out, uint32_t t);
void tri_edge_quat(guest::Guest& g, uint32_t out, uint32_t t, int32_t edge);
float tri_centre_distance_xz(guest::Guest& g, uint32_t a, uint32_t b);
float tri_edge_yaw(guest::Guest& g, uint32_t t, int32_t edge);
void tri_edge_normal_xz(guest::Guest& g, uint32_t out, uint32_t t, int32_t edge);
float tri_wall_yaw(guest::Guest& g, uint32_t t);
void tri_centre_xz(guest::Guest& g, uint32_t t, uint32_t out);

}  // namespace game::collision
