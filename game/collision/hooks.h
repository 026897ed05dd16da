// The collision hooks: members of the collision hook list, each called
// with the pass's MoverState, and the routines they share.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::collision {

// Shared steps of the object hooks (hook_boxes.cpp).
// The move's box {min xyz, max xyz}: the body's position and the goal, no radius.
void move_box(guest::Guest& g, uint32_t state, uint32_t box);
// Boxes {min xyz, max xyz} that overlap strictly on all three axes.
bool boxes_overlap(const guest::Guest& g, uint32_t a, uint32_t b);
// The eight corners of {min xyz, max xyz}, min-y face first.
void corners_of_bounds(guest::Guest& g, uint32_t box, uint32_t corners);
// n SweepCandidates at base into increasing fraction through the game's qsort.
void sort_candidates(guest::Guest& g, uint32_t base, uint32_t n, uint32_t compare, uint32_t swap);

uint32_t circle_xz_segment_hit(guest::Guest& g, uint32_t circle, uint32_t a, uint32_t b);
void collide_hook_models(guest::Guest& g, uint32_t state);
void collide_model_tri(guest::Guest& g, uint32_t sweep, uint32_t tri);
void collide_model_dlist(guest::Guest& g, uint32_t sweep, uint32_t group);
void model_cand_swap(guest::Guest& g, uint32_t a, uint32_t b);
int32_t model_cand_compare(guest::Guest& g, uint32_t a, uint32_t b);
void collide_model_instance(guest::Guest& g, uint32_t sweep);
void mtxf_look_at_guarded(guest::Guest& g, uint32_t m, float ex, float ey, float ez, float tx, float ty, float tz,
                          float ux, float uy, float uz);
void collide_hook_actors(guest::Guest& g, uint32_t state);
uint32_t collide_box_faces(guest::Guest& g, uint32_t state, guest::Unread box, uint32_t obj, uint32_t pos,
                           uint32_t corners, uint32_t record, int32_t part);
void collide_actor_boxes(guest::Guest& g, uint32_t state, uint32_t obj, uint32_t pos, uint32_t box);
void collide_hook_actor_boxes(guest::Guest& g, uint32_t state);
void box_corners_from_bounds(guest::Guest& g, uint32_t box, uint32_t corners);
void box_cand_swap(guest::Guest& g, uint32_t a, uint32_t b);
int32_t box_cand_compare(guest::Guest& g, uint32_t a, uint32_t b);
void collide_wall_walk(guest::Guest& g, uint32_t t);
void collide_hook_walls(guest::Guest& g, uint32_t state);
void collide_hook_mesh(guest::Guest& g, uint32_t state);

}  // namespace game::collision
