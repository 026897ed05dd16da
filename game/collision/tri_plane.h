// What the game asks of one collision triangle: its normals through the
// one-entry caches, floor and ceiling heights, containment seen from above,
// steepness, surface kinds, segment crossings of its planes and of its
// area's liquid level, and the next floor below a point.
#pragma once

#include <cstdint>

#include "game/collision/mesh.h"
#include "game/records/collision/tri_plane.h"
#include "game/records/math/vector.h"
#include "lib/guest/guest.h"

namespace game::collision {

// --- the caches (normals.cpp) ---
// Each brings its cache up to date for the non-null triangle t, stores t in
// its key and returns the value's guest address. A unit cache refreshes the
// underlying normal (and its key) only on a miss of its own key.
uint32_t floor_normal_cached(guest::Guest& g, uint32_t t);
uint32_t unit_floor_normal_cached(guest::Guest& g, uint32_t t);
uint32_t ceiling_normal_cached(guest::Guest& g, uint32_t t);
uint32_t unit_ceiling_normal_cached(guest::Guest& g, uint32_t t);
// The null triangle's default (0, the f32 at null_y, 0) into the value, 0 into the key.
uint32_t null_normal(guest::Guest& g, const NormalCache& c, uint32_t null_y);

// --- shared steps (tri_plane.cpp) ---
// The floor height of the non-null t at (x, z), as surface_height computes it,
// with the vertical-plane factor read at vertical_factor.
float floor_height(guest::Guest& g, uint32_t t, float x, float z, uint32_t vertical_factor);
// (x, z) over the non-null t seen from above, edges included.
bool contains_xz(guest::Guest& g, uint32_t t, float x, float z);

// --- routines, in address order ---
void ceiling_unit_normal(guest::Guest& g, uint32_t out, uint32_t t);
float ceiling_height(guest::Guest& g, uint32_t t, float x, float z);
uint32_t floor_segment_hit(guest::Guest& g, uint32_t t, uint32_t p, uint32_t q, uint32_t t_out);
uint32_t ceiling_segment_hit(guest::Guest& g, uint32_t t, uint32_t p, uint32_t q, uint32_t t_out);
uint32_t tri_is_steep(guest::Guest& g, uint32_t t);
uint32_t floor_below_excluding(guest::Guest& g, uint32_t skip, float x, float y, float z);
uint32_t tri_contains_xz(guest::Guest& g, uint32_t t, float x, float z);
void tri_normal(guest::Guest& g, uint32_t out, uint32_t t);
void tri_unit_normal(guest::Guest& g, uint32_t out, uint32_t t);
float surface_height(guest::Guest& g, uint32_t t, float x, float z);
void ceiling_normal(guest::Guest& g, uint32_t out, uint32_t t);
uint32_t tri_surface_kind(guest::Guest& g, uint32_t t);
uint32_t tri_slope_surface_kind(guest::Guest& g, uint32_t t);
uint32_t tri_level_segment_hit(guest::Guest& g, uint32_t t, uint32_t p, uint32_t q, uint32_t t_out);

}  // namespace game::collision
