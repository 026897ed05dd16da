// View-volume culling: the six planes of a View's volume, point, box and
// point-set tests against them, and the bounds of point sets.
#pragma once

#include <cstdint>

#include "game/records/collision/frustum.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::collision {

// Tests points, point sets and boxes against six planes, which frustum_planes_build must fill
// first; normals face outward, so inside means n . p <= d. Sets and boxes are judged plane by
// plane, so one that lies outside the volume but not wholly beyond any single plane still passes.
void frustum_planes_build(guest::Guest& g, uint32_t planes, uint32_t eye, uint32_t p1, uint32_t p2, uint32_t p3,
                          uint32_t p4);
void plane_from_points(guest::Guest& g, uint32_t plane, uint32_t p1, uint32_t p2, uint32_t p3);
// Not clamped to the segment: with n . P = 2, n . Q = 6 and d = 3 it gives 0.25, with d = 10 it
// gives 2.
float plane_segment_t(guest::Guest& g, uint32_t plane, uint32_t p, uint32_t q);
uint32_t point_in_frustum(guest::Guest& g, uint32_t planes, uint32_t point);
uint32_t points_in_frustum(guest::Guest& g, uint32_t planes, int32_t n, uint32_t points);
uint32_t points_in_frustum_no_far(guest::Guest& g, uint32_t planes, int32_t n, uint32_t points);
uint32_t box_in_frustum(guest::Guest& g, uint32_t planes, uint32_t box);
uint32_t box_in_plane(guest::Guest& g, uint32_t plane, uint32_t box);
void bounds_of_points(guest::Guest& g, uint32_t box, int32_t n, uint32_t points);
void geometry_stub_a(guest::Guest& g);
// Grows from the bounds already stored, so box must hold valid ones first; bounds_of_points seeds
// both corners with its first point.
void bounds_extend(guest::Guest& g, uint32_t box, int32_t n, uint32_t points);
void bounds_xz_of_points(guest::Guest& g, uint32_t bounds, int32_t n, uint32_t points);
// Ignores y, yet points are still spaced as full three-float vectors.
void bounds_xz_extend(guest::Guest& g, uint32_t bounds, int32_t n, uint32_t points);
void geometry_stub_b(guest::Guest& g);

}  // namespace game::collision
