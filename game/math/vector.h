// The game's shared three-component vector and its routines.
#pragma once

#include <cstdint>

#include "game/records/math/vector.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::math {

void vec3_add(guest::Guest& g, uint32_t out, uint32_t a, uint32_t b);
void vec3_sub(guest::Guest& g, uint32_t out, uint32_t a, uint32_t b);
void vec3_scale(guest::Guest& g, uint32_t out, uint32_t v, float s);
void vec3_lerp(guest::Guest& g, uint32_t out, float t, uint32_t a, uint32_t b);
void vec3_cross(guest::Guest& g, uint32_t out, uint32_t a, uint32_t b);
void vec3_normalize(guest::Guest& g, uint32_t v);
void vec3_segment_at_y(guest::Guest& g, uint32_t out, uint32_t p, uint32_t q, float y);
// With v = (1, -2, 0), n = (0, 1, 0) and e = 0.5, d is -2 and k is -3, so out becomes (1, 1, 0):
// the fall of 2 returns as a rise of 1.
void vec3_reflect(guest::Guest& g, uint32_t out, uint32_t v, uint32_t n, float e);
void vec3_project_plane(guest::Guest& g, uint32_t out, uint32_t v, uint32_t n);
void vec3_project_onto_normal(guest::Guest& g, uint32_t out, uint32_t v, uint32_t a, uint32_t b);
// v = (3, 4, 0) with n = (0, 1, 0) leaves (3, 0, 0), which is stretched by 5 / 3 to (5, 0, 0).
void vec3_slide(guest::Guest& g, uint32_t out, uint32_t v, uint32_t n);
int32_t vec3_clamp_length(guest::Guest& g, uint32_t v, float max);
void func_00213730(guest::Guest& g);
float vec3_distance_sq(guest::Guest& g, uint32_t p, uint32_t q);
float vec3_distance(guest::Guest& g, uint32_t p, uint32_t q);
// Needs no zero test: max * max is never negative, so a squared length strictly above it is
// positive and its root can be divided by.
void vec3_limit_length(guest::Guest& g, uint32_t v, float max);

}  // namespace game::math
