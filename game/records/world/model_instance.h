// The records and game data of a level cell's placed model: the guest words that the routines of
// game/world/model_instance.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::world {

using guest::ArrayField;
using guest::Field;
using guest::Global;

struct ModelInstance {
  static constexpr Field<uint8_t> kind{0x00};         // 0
  static constexpr Field<uint8_t> unk_01{0x01};       // 0
  static constexpr Field<uint16_t> type_index{0x02};  // through actor_type_class
  static constexpr ArrayField<float, 3> position{0x04};
  // Floor surface (a 32-byte surface of the level) or 0; the collision result
  // takes it as the liquid key of its liquid surface.
  static constexpr Field<uint32_t> liquid_word{0x10};
  static constexpr Field<uint32_t> model{0x14};       // placement record (world_placement): signed bytes +0x0E, +0x12
  static constexpr Field<uint32_t> header_key{0x18};  // ROM key of the 24-byte model header
  static constexpr Field<uint32_t> model_key{0x1C};   // ROM key of the model data; 0 until the header is read
  static constexpr Field<uint32_t> model_size{0x20};  // bytes, once model_key is set
  static constexpr Field<uint32_t> cell{0x24};        // MemHandle of the owning cell's data (its lights)
  static constexpr uint32_t placement = 0x28;         // MtxFixed, model to world
  static constexpr uint32_t bounds = 0x68;            // Aabb {min xyz, max xyz}
  static constexpr Field<uint32_t> second_key{0x80};  // serial: the resource key of the lit colours
  static constexpr Field<uint32_t> placement_word{0x84};  // word +0x00 of the placement it was built from
  static constexpr Field<uint16_t> flags{0x88};           // kInstance*
  static constexpr Field<uint8_t> frame_stamp{0x8A};      // frame counter's low byte at the last draw
  static constexpr uint32_t size = 0x90;
};
static_assert(ModelInstance::frame_stamp.end() <= ModelInstance::size);
static_assert(ModelInstance::placement + 0x40 == ModelInstance::bounds);

inline constexpr uint16_t kInstanceDepthSorted = 0x4;
inline constexpr uint16_t kInstanceAnimated = 0x8;  // listed for the frame's instance tick
inline constexpr uint16_t kInstanceNoCollision = 0x10;
inline constexpr uint16_t kInstanceDrawnThisFrame = 0x100;  // set by the first draw of a frame

// The model record an instance names.
namespace instance_model {

inline constexpr guest::Field<int8_t> collision_variant{0x0E};  // also the first draw-queue key byte
inline constexpr guest::Field<int8_t> draw_key{0x12};           // the second draw-queue key byte
}  // namespace instance_model

// Entries of a loaded cell's data block.
inline constexpr int32_t kCellInstances = 0;
inline constexpr int32_t kCellItems = 1;
inline constexpr int32_t kCellLights = 2;

// Entry kCellInstances of a cell's data.
struct CellInstances {
  static constexpr guest::Field<uint32_t> count{0x04};
  static constexpr uint32_t records = 0x08;
};

// First-form placement (28 bytes of a cell's raw entry 0).
struct CompactPlacement {
  static constexpr Field<uint32_t> word{0x00};
  static constexpr Field<float> scale{0x04};  // uniform
  static constexpr Field<uint16_t> type_index{0x08};
  static constexpr Field<uint16_t> floor_index{0x0A};  // kNoInstanceFloor none
  static constexpr Field<uint16_t> flags{0x0C};
  static constexpr Field<uint16_t> placement_index{0x0E};
  static constexpr Field<int16_t> height{0x10};      // steps of instance_data::height_step
  static constexpr ArrayField<int8_t, 6> box{0x12};  // x min, x max, y min, y max, z min, z max in box steps
  static constexpr Field<uint8_t> code{0x18};        // bits 0..1 rotation; kCompactNegativeX, Z
  static constexpr Field<uint8_t> x{0x19};           // level units
  static constexpr Field<uint8_t> z{0x1A};
  static constexpr uint32_t size = 28;
};
inline constexpr uint8_t kCompactNegativeX = 0x10;
inline constexpr uint8_t kCompactNegativeZ = 0x20;

// Second-form placement (52 bytes of a cell's raw entry 1).
struct InstancePlacement {
  static constexpr Field<uint32_t> word{0x00};
  static constexpr ArrayField<float, 3> position{0x04};
  static constexpr ArrayField<float, 3> scale{0x10};
  static constexpr ArrayField<uint16_t, 6> box{0x1C};  // high halves of f32: min xyz, max xyz
  static constexpr Field<uint16_t> type_index{0x28};
  static constexpr Field<uint16_t> floor_index{0x2A};  // kNoInstanceFloor none
  static constexpr Field<uint16_t> placement_index{0x2C};
  static constexpr Field<uint8_t> flags{0x2E};
  static constexpr ArrayField<int8_t, 4> quat{0x2F};  // x, y, z, w in steps of instance_data::quat_step
  static constexpr uint32_t size = 52;
};
inline constexpr uint16_t kNoInstanceFloor = 0xFFFF;

// The model header (24 bytes at the header key): an OffsetBlock whose
// offsets are relative to the header's ROM key.
inline constexpr uint32_t kModelHeaderSize = 24;
inline constexpr int32_t kHeaderModel = 1;
inline constexpr int32_t kHeaderEventPoints = 3;

// Lit vertex colours (light_model's result, keyed by the serial) as read here.
struct LitColours {
  static constexpr Field<uint32_t> animated{0x00};      // kLitAnimated: the two offsets follow
  static constexpr Field<uint32_t> vertex_sets{0x04};   // offset of the vertex-set block
  static constexpr Field<uint32_t> base_colours{0x08};  // offset of the base-colour table
  static constexpr uint32_t plain = 0x08;               // colours of an unanimated copy
};
inline constexpr uint32_t kLitAnimated = 1;

// Model event points (model header entry 3).
struct EventPointList {
  static constexpr Field<uint32_t> count{0x04};
  static constexpr uint32_t points = 0x08;
};
struct EventPoint {
  static constexpr Field<uint16_t> message{0x02};  // kEveryTickMessage fires on every call
  static constexpr uint32_t position = 0x08;       // model space
  static constexpr Field<uint32_t> arg_a{0x14};
  static constexpr Field<uint32_t> arg_b{0x18};
  static constexpr uint32_t size = 28;
};
inline constexpr uint16_t kEveryTickMessage = 8;

// Game data read by the instance routines.
namespace instance_data {

inline constexpr Global<float> height_step{0x800A7EC0};
inline constexpr Global<float> box_step{0x800A7EC4};
inline constexpr Global<float> compact_margin{0x800A7EC8};
inline constexpr Global<float> rotation[3] = {{0x800A7ECC}, {0x800A7ED0}, {0x800A7ED4}};  // codes 1..3
inline constexpr Global<float> margin{0x800A7ED8};
inline constexpr Global<float> quat_step{0x800A7EDC};
inline constexpr Global<uint32_t> serial{0x800AD958};  // never -1
inline constexpr uint32_t kSerialWrap = 0xE0000000;
inline constexpr uint32_t kHeaderFlags = 4, kModelFlags = 8, kLightFlags = 8;
inline constexpr uint32_t kPointsHeaderFlags = 8, kPointsFlags = 0;
}  // namespace instance_data

}  // namespace game::world
