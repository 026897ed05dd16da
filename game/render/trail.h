// The ModelSystem's trail records: the per-frame vertex budget, the pools of
// 32 ModelRecords and 96 ModelNodes, the ROM's ModelRecordDefs and shape
// tables, and the constants of the game's data that the trail code reads.
#pragma once

#include <cstdint>

#include "game/records/game_state.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/render/trail.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"

namespace game::render {

// --- lists and pools (trail_lists.cpp) ---
void model_list_init(guest::Guest& g, uint32_t list);
void model_list_prepend(guest::Guest& g, uint32_t list, uint32_t member);
void model_list_append(guest::Guest& g, uint32_t list, uint32_t member);
void model_list_remove(guest::Guest& g, uint32_t list, uint32_t member);
void model_pool_build(guest::Guest& g, uint32_t pair, uint32_t first, int32_t size, int32_t count);
uint32_t model_pool_take(guest::Guest& g, uint32_t pair);
void model_pool_give_back(guest::Guest& g, uint32_t pair, uint32_t record);

// --- records (trail.cpp) ---
uint32_t model_record_add_node(guest::Guest& g, uint32_t ms, uint32_t record, uint32_t mtx);
int32_t model_record_update(guest::Guest& g, uint32_t ms, uint32_t record);
uint32_t model_vertex_alloc(guest::Guest& g, uint32_t ms, int32_t n);
void model_record_detach(guest::Guest& g, uint32_t record);
uint32_t model_record_find(guest::Guest& g, uint32_t ms, uint32_t owner, int32_t id);
// u from 0 at the oldest node to 1 at the newest, by segment length; nothing when the total is not positive.
void model_record_normalise_u(guest::Guest& g, uint32_t record);
// Between two float[3] positions.
float trail_distance(guest::Guest& g, uint32_t a, uint32_t b);
// The owner object's MtxFixed for this frame.
uint32_t trail_owner_fixed(guest::Guest& g, uint32_t object);
// The owner's MtxFixed as a float matrix at mtx, scaled uniformly by scale and clamped.
void trail_owner_matrix(guest::Guest& g, uint32_t mtx, uint32_t fixed, float scale);
// The node takes mtx: its position, and this frame's MtxFixed or, camera-facing, the row lengths.
void trail_node_take_matrix(guest::Guest& g, uint32_t record, uint32_t node, uint32_t mtx);
// Of a pair of scale constants, the one for this owner object's type.
float trail_owner_scale(guest::Guest& g, uint32_t object, const guest::Global<float> (&pair)[2]);

// --- before drawing (trail_follow.cpp) ---
void model_record_follow_owners(guest::Guest& g, uint32_t record);
void model_node_follow_owner(guest::Guest& g, uint32_t record, uint32_t node);
void model_record_face_camera(guest::Guest& g, uint32_t record, uint32_t view);
void model_node_facing_matrix(guest::Guest& g, uint32_t node, uint32_t next, uint32_t view, uint32_t out);

}  // namespace game::render
