// Small shape records of the actor and object contacts: a flat four-cornered
// Quad with its plane normal, a box's eight BoxCorners and a horizontal
// CircleXZ. All three live in their users' guest stack frames.
#pragma once

#include <cstdint>

#include "game/records/collision/shapes.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::collision {

void quad_update_normal(guest::Guest& g, uint32_t quad);
uint32_t quad_point_behind(guest::Guest& g, uint32_t quad, uint32_t p);
uint32_t quad_plane_separates(guest::Guest& g, uint32_t quad, uint32_t a, uint32_t b);
uint32_t quad_segment_enter_t(guest::Guest& g, uint32_t quad, uint32_t a, uint32_t b, uint32_t t_out);
uint32_t quad_segment_intersect(guest::Guest& g, uint32_t quad, uint32_t a, uint32_t b, uint32_t out);
uint32_t quad_contains_point(guest::Guest& g, uint32_t quad, float x, float y, float z);
uint32_t quad_contains_yz(guest::Guest& g, uint32_t quad, float y, float z);
uint32_t quad_contains_xz(guest::Guest& g, uint32_t quad, float x, float z);
uint32_t quad_contains_xy(guest::Guest& g, uint32_t quad, float x, float y);
float quad_height_at(guest::Guest& g, uint32_t quad, float x, float z);
void quad_translate(guest::Guest& g, uint32_t quad, uint32_t v);
void quad_set_from_points(guest::Guest& g, uint32_t quad, uint32_t points);
void quad_set_corners_0374(guest::Guest& g, uint32_t quad, uint32_t box);
void quad_set_corners_2156(guest::Guest& g, uint32_t quad, uint32_t box);
void quad_set_corners_3267(guest::Guest& g, uint32_t quad, uint32_t box);
void quad_set_corners_4510(guest::Guest& g, uint32_t quad, uint32_t box);
void quad_set_from_corners(guest::Guest& g, uint32_t quad, uint32_t box);
void circle_xz_set(guest::Guest& g, uint32_t circle, uint32_t centre, float radius);
uint32_t circle_xz_contains(guest::Guest& g, uint32_t circle, uint32_t p);

}  // namespace game::collision
