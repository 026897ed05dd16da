// The records and game data of the ModelSystem's trail records: the guest words that the routines of
// game/render/trail.h read and write.
#pragma once

#include <cstdint>

#include "game/records/kernel/game_mode_table.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"

namespace game::render {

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
  static constexpr uint32_t tex = 0x14;          // TexHandle
  static constexpr Field<uint32_t> owner{0x1C};  // Actor, object or key; 0 once detached
  static constexpr Field<int32_t> id{0x20};      // key mode: the objects' type id, else -1
  static constexpr Field<float> life{0x24};
  static constexpr Field<float> u_acc{0x28};      // accumulating u modes
  static constexpr Field<float> anim_hold{0x2C};  // the animation timer runs while >= 0
  static constexpr Field<float> anim_timer{0x30};
  static constexpr Field<int32_t> texture{0x34};       // World texture table index, -1 untextured
  static constexpr Field<int32_t> random_frame{0x38};  // animation mode 5, -1 until chosen
  static constexpr Field<uint32_t> flags{0x3C};        // kTrail*
  static constexpr uint32_t nodes = 0x40;              // ModelList, oldest at the head
  static constexpr Field<float> length{0x4C};          // sum of the nodes' segment lengths
  static constexpr Field<int32_t> idle_updates{0x50};  // since the last node was added
  static constexpr uint32_t size = 84;
};
static_assert(ModelRecord::nodes + ModelList::size == ModelRecord::length.off);

struct ModelNode {
  static constexpr Field<uint32_t> prev{0x00};  // next older
  static constexpr Field<uint32_t> next{0x04};  // next newer
  static constexpr Field<float> life{0x08};     // below 0 it falls by the fixed step until freed
  static constexpr ArrayField<float, 3> pos{0x10};
  static constexpr ArrayField<float, 3> scale{0x1C};  // camera-facing records only
  static constexpr uint32_t mtx = 0x28;               // two MtxFixed, by frame parity
  static constexpr Field<float> u{0xA8};
  static constexpr Field<float> seg_length{0xAC};    // to the next newer node, 0 for the newest
  static constexpr Field<uint32_t> key_owner{0xB0};  // key mode: the object, kNodeReleased, 0 none
  static constexpr uint32_t size = 184;
  static constexpr uint32_t mtx_of(uint32_t node, uint32_t parity) { return node + mtx + 64 * parity; }
};
static_assert(ModelNode::mtx + 2 * 64 == ModelNode::u.off);
inline constexpr uint32_t kNodeReleased = 0xFFFFFFFF;

struct ModelSystem {
  static constexpr uint32_t base = 0x800C6E08;  // in GameState
  static constexpr uint32_t vertices = 0x0000;  // two halves of kVertexBudget 16-byte vertices
  static constexpr Field<int32_t> vertices_left{0x2580};
  static constexpr Field<uint32_t> next_vertex{0x2584};
  static constexpr uint32_t node_array = 0x2588;
  static constexpr uint32_t free_nodes = 0x6A88;  // ModelList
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
  static constexpr Field<float> linger{0x04};  // least life once detached; length of the final fade
  static constexpr Field<float> node_life{0x08};
  static constexpr Field<int32_t> matrix_index{0x0C};  // of the owner's matrix array
  static constexpr Field<int16_t> texture{0x10};       // -1 untextured
  static constexpr Field<uint8_t> closed{0x12};
  static constexpr ArrayField<uint8_t, 3> prim{0x16};
  static constexpr ArrayField<uint8_t, 3> env{0x19};
  static constexpr Field<uint8_t> u_mode{0x1C};  // 0 along the chain, else by distance; 2 renormalises key chains
  static constexpr Field<uint8_t> repeats{0x1D};
  static constexpr Field<uint8_t> anim_mode{0x1E};
  static constexpr Field<uint8_t> shape_a{0x1F};  // model_shape_table index
  static constexpr Field<uint8_t> shape_b{0x20};
  static constexpr Field<uint8_t> scale_a{0x21};  // in units of trail_data::shape_unit
  static constexpr Field<uint8_t> scale_b{0x22};
  static constexpr Field<uint8_t> ring_size{0x23};  // V
  static constexpr uint32_t ring = 0x24;            // V RingVertex entries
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

}  // namespace game::render

namespace guest {
class Guest;
}
