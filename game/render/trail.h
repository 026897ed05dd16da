// The ModelSystem's trail records: the per-frame vertex budget, the pools of
// 32 ModelRecords and 96 ModelNodes, the ROM's ModelRecordDefs and shape
// tables, and the constants of the game's data that the trail code reads.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "game/kernel/game_mode_table.h"
#include "game/kernel/game_state.h"

namespace render {

using guest::ArrayField;
using guest::Field;
using guest::Global;

// Head, tail and count; members link through their own +0x00 prev and +0x04 next.
struct ModelList {
  static constexpr Field<uint32_t> head{0x00};
  static constexpr Field<uint32_t> tail{0x04};
  static constexpr Field<int32_t> count{0x08};
  static constexpr uint32_t size = 0x0C;
};
// Every pooled member starts with these two words.
struct ModelLink {
  static constexpr Field<uint32_t> prev{0x00};
  static constexpr Field<uint32_t> next{0x04};
};

// ModelRecord::flags.
inline constexpr uint32_t kTrailActorOwner = 1;
inline constexpr uint32_t kTrailObjectOwner = 2;
inline constexpr uint32_t kTrailCameraFacing = 4;  // nodes keep a scale, turned toward the camera when drawn
inline constexpr uint32_t kTrailKeyMode = 8;       // owner word is a key shared by several objects

struct ModelRecord {
  static constexpr Field<uint32_t> prev{0x00};
  static constexpr Field<uint32_t> next{0x04};
  static constexpr Field<uint32_t> def{0x08};      // ModelRecordDef
  static constexpr Field<uint32_t> shape_a{0x0C};  // ShapePoint array
  static constexpr Field<uint32_t> shape_b{0x10};
  static constexpr uint32_t tex = 0x14;            // TexHandle
  static constexpr Field<uint32_t> owner{0x1C};    // Actor, object or key; 0 once detached
  static constexpr Field<int32_t> id{0x20};        // key mode: the objects' type id, else -1
  static constexpr Field<float> life{0x24};
  static constexpr Field<float> u_acc{0x28};       // accumulating u modes
  static constexpr Field<float> anim_hold{0x2C};   // the animation timer runs while >= 0
  static constexpr Field<float> anim_timer{0x30};
  static constexpr Field<int32_t> texture{0x34};   // World texture table index, -1 untextured
  static constexpr Field<int32_t> random_frame{0x38};  // animation mode 5, -1 until chosen
  static constexpr Field<uint32_t> flags{0x3C};    // kTrail*
  static constexpr uint32_t nodes = 0x40;          // ModelList, oldest at the head
  static constexpr Field<float> length{0x4C};      // sum of the nodes' segment lengths
  static constexpr Field<int32_t> idle_updates{0x50};  // since the last node was added
  static constexpr uint32_t size = 84;
};
static_assert(ModelRecord::nodes + ModelList::size == ModelRecord::length.off);

struct ModelNode {
  static constexpr Field<uint32_t> prev{0x00};     // next older
  static constexpr Field<uint32_t> next{0x04};     // next newer
  static constexpr Field<float> life{0x08};        // below 0 it falls by the fixed step until freed
  static constexpr ArrayField<float, 3> pos{0x10};
  static constexpr ArrayField<float, 3> scale{0x1C};  // camera-facing records only
  static constexpr uint32_t mtx = 0x28;            // two MtxFixed, by frame parity
  static constexpr Field<float> u{0xA8};
  static constexpr Field<float> seg_length{0xAC};  // to the next newer node, 0 for the newest
  static constexpr Field<uint32_t> key_owner{0xB0};  // key mode: the object, kNodeReleased, 0 none
  static constexpr uint32_t size = 184;
  static constexpr uint32_t mtx_of(uint32_t node, uint32_t parity) { return node + mtx + 64 * parity; }
};
static_assert(ModelNode::mtx + 2 * 64 == ModelNode::u.off);
inline constexpr uint32_t kNodeReleased = 0xFFFFFFFF;

struct ModelSystem {
  static constexpr uint32_t base = kernel::GameState::base + kernel::GameState::model_system;
  static constexpr uint32_t vertices = 0x0000;     // two halves of kVertexBudget 16-byte vertices
  static constexpr Field<int32_t> vertices_left{0x2580};
  static constexpr Field<uint32_t> next_vertex{0x2584};
  static constexpr uint32_t node_array = 0x2588;
  static constexpr uint32_t free_nodes = 0x6A88;   // ModelList
  static constexpr uint32_t record_array = 0x6A94;
  static constexpr uint32_t record_pair = 0x7514;  // free ModelList, then the active one
  static constexpr uint32_t free_records = 0x7514;
  static constexpr uint32_t active_records = 0x7520;
  static constexpr uint32_t size = 0x752C;
  static constexpr int32_t kVertexBudget = 300;
  static constexpr uint32_t kVertexBytes = 16;
  static constexpr uint32_t kNodes = 96, kRecords = 32;
  static constexpr uint32_t node(uint32_t ms, uint32_t i) { return ms + node_array + ModelNode::size * i; }
  static constexpr uint32_t record(uint32_t ms, uint32_t i) { return ms + record_array + ModelRecord::size * i; }
};
static_assert(ModelSystem::base == 0x800C6E08);
static_assert(ModelSystem::kVertexBudget * ModelSystem::kVertexBytes * 2 == ModelSystem::vertices_left.off);
static_assert(ModelSystem::node_array + ModelSystem::kNodes * ModelNode::size == ModelSystem::free_nodes);
static_assert(ModelSystem::free_nodes + ModelList::size == ModelSystem::record_array);
static_assert(ModelSystem::record_array + ModelSystem::kRecords * ModelRecord::size == ModelSystem::free_records);
static_assert(ModelSystem::active_records + ModelList::size == ModelSystem::size);
static_assert(ModelSystem::size <= 0x7530);  // its GameState slot

// ROM data: entry i of the World's +0x64 block.
struct ModelRecordDef {
  static constexpr Field<float> life{0x00};
  static constexpr Field<float> linger{0x04};      // least life once detached; length of the final fade
  static constexpr Field<float> node_life{0x08};
  static constexpr Field<int32_t> matrix_index{0x0C};  // of the owner's matrix array
  static constexpr Field<int16_t> texture{0x10};   // -1 untextured
  static constexpr Field<uint8_t> closed{0x12};
  static constexpr ArrayField<uint8_t, 3> prim{0x16};
  static constexpr ArrayField<uint8_t, 3> env{0x19};
  static constexpr Field<uint8_t> u_mode{0x1C};    // 0 along the chain, else by distance; 2 renormalises key chains
  static constexpr Field<uint8_t> repeats{0x1D};
  static constexpr Field<uint8_t> anim_mode{0x1E};
  static constexpr Field<uint8_t> shape_a{0x1F};   // model_shape_table index
  static constexpr Field<uint8_t> shape_b{0x20};
  static constexpr Field<uint8_t> scale_a{0x21};   // in units of trail_data::shape_unit
  static constexpr Field<uint8_t> scale_b{0x22};
  static constexpr Field<uint8_t> ring_size{0x23};  // V
  static constexpr uint32_t ring = 0x24;           // V RingVertex entries
};
// Colours as bytes a, b, g, r.
struct RingVertex {
  static constexpr uint32_t colour_a = 0, colour_b = 4;
  static constexpr Field<uint16_t> point_a{0x08};
  static constexpr Field<uint16_t> point_b{0x0A};
  static constexpr uint32_t size = 12;
};
struct ShapePoint {
  static constexpr ArrayField<float, 3> offset{0x00};
  static constexpr uint32_t size = 20;
};
inline constexpr uint32_t kModelShapeTable = 0x800B0EB0;  // words: ShapePoint arrays

// The frame-step multipliers of the game-mode inits.
inline constexpr Global<float> time_scale_actors = kernel::mode_words::mode_scales[0];
inline constexpr Global<float> time_scale_objects = kernel::mode_words::mode_scales[1];

// Constants of the game's data.
namespace trail_data {
inline constexpr Global<float> u_per_length{0x800A9750};
inline constexpr Global<float> fade_angle{0x800A9754};
inline constexpr Global<float> fade_amplitude{0x800A9758};
inline constexpr Global<float> shape_unit{0x800A975C};
inline constexpr Global<float> blend_one{0x800A9760};
inline constexpr Global<float> shape_to_vertex{0x800A9764};
inline constexpr Global<float> unsigned_threshold{0x800A9768};
inline constexpr Global<float> expired_step{0x800A976C};
inline constexpr Global<float> expired_floor{0x800A9770};
inline constexpr Global<float> view_dir_z{0x800A9774};
inline constexpr Global<float> follow_scale[2] = {{0x800A9778}, {0x800A977C}};
inline constexpr Global<float> u_period{0x800A9780};
inline constexpr Global<float> release_key_scale[2] = {{0x800A97A0}, {0x800A97A4}};
inline constexpr Global<float> release_last_scale[2] = {{0x800A97A8}, {0x800A97AC}};
inline constexpr Global<float> set_transform_scale{0x800A97B0};
inline constexpr Global<float> records_place_scale[2] = {{0x800A97B4}, {0x800A97B8}};
inline constexpr Global<float> node_follow_scale[2] = {{0x800A97BC}, {0x800A97C0}};
inline constexpr Global<float> record_place_scale[2] = {{0x800A97C4}, {0x800A97C8}};
}  // namespace trail_data

}  // namespace render

namespace guest { class Guest; }

namespace render {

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

}  // namespace render
