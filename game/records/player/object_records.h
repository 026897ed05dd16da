// The model objects' records: the ObjectPool of 128 ObjectInstances (World
// +0x167C), the 504-byte ObjectInstance, and the level data that the spawn
// reads: ObjectType, ObjectSpawnParams, ObjectColourSpec. Other subsystems
// that take an object read its fields from here.
#pragma once

#include <cstdint>

#include "game/records/actor/actor.h"
#include "game/records/kernel/list.h"
#include "game/records/world/world.h"
#include "lib/guest/field.h"

namespace game::player {

using guest::ArrayField;
using guest::Field;

struct ObjectPool {
  static constexpr uint32_t base = world::World::base + world::World::object_pool;
  static constexpr Field<uint32_t> mem{0x00};         // MemHandle of the record array
  static constexpr Field<uint32_t> array{0x04};       // record i at + ObjectInstance::size * i
  static constexpr uint32_t free_list = 0x08;         // ListHeader, links link_prev / link_next
  static constexpr uint32_t draw_list = 0x1C;         // ListHeader, links draw_prev / draw_next
  static constexpr uint32_t active_lists = 0x30;      // three ListHeaders, links link_prev / link_next
  static constexpr Field<uint32_t> type_block{0x6C};  // the level's ObjectType OffsetBlock
  static constexpr uint32_t size = 0x70;
  static constexpr uint32_t kRecords = 128;
  static constexpr uint32_t kActiveLists = 3;

  static constexpr uint32_t active_list(uint32_t i) { return active_lists + kernel::ListHeader::size * i; }
};
static_assert(ObjectPool::base == 0x800C60FC);
static_assert(ObjectPool::active_list(3) == ObjectPool::type_block.off);

struct ObjectInstance {
  static constexpr Field<uint8_t> kind{0x000};      // always kRecordObject
  static constexpr Field<uint16_t> type_id{0x002};  // low half of the id given to the spawn
  static constexpr ArrayField<float, 3> pos{0x004};
  static constexpr Field<uint32_t> floor{0x010};  // CollisionTriangle under it, 0 none
  static constexpr Field<uint32_t> desc{0x014};   // always kObjectNullDesc
  static constexpr ArrayField<float, 3> vel{0x018};
  static constexpr ArrayField<uint32_t, 4> header_words{0x024};  // Actor-header words, zero from the spawn
  static constexpr ArrayField<float, 3> attach_point{0x034};     // in the carrier's node or parent frame when attached
  static constexpr Field<uint32_t> flags{0x040};                 // kObject*
  static constexpr uint32_t mtx = 0x048;                         // two MtxFixed, by frame parity
  static constexpr uint32_t light_sample = 0x0C8;                // two 24-byte samples, by frame parity
  static constexpr Field<uint32_t> type{0x0F8};                  // ObjectType record
  static constexpr uint32_t tex = 0x0FC;                         // 8-byte texture handle
  static constexpr Field<uint32_t> owner{0x104};
  static constexpr Field<uint32_t> source{0x108};   // the player or actor that caused the spawn
  static constexpr Field<uint32_t> counter{0x10C};  // shared counter word, 0 none
  static constexpr Field<uint32_t> target{0x110};   // record it is bound to or sticks to, 0 none
  static constexpr Field<uint32_t> light{0x114};    // DynLight slot, 0 none
  static constexpr Field<float> age{0x118};         // frames; negative during the start delay
  static constexpr Field<float> frame_pos{0x11C};
  static constexpr Field<float> frame_rate{0x120};
  static constexpr Field<int16_t> life{0x124};  // frames; 1 = expire at the next update
  static constexpr Field<uint8_t> frame_shown{0x126};
  static constexpr Field<int8_t> rand_frame{0x127};       // -1 not chosen yet
  static constexpr ArrayField<float, 3> size_xyz{0x128};  // x, y, overall
  static constexpr ArrayField<float, 3> size_rate{0x134};
  static constexpr ArrayField<float, 3> prev_pos{0x140};
  static constexpr ArrayField<float, 3> dir{0x14C};    // unit
  static constexpr ArrayField<float, 3> angle{0x158};  // model: roll, pitch, heading; quad: pivot x, y, turn
  static constexpr ArrayField<float, 3> angle_rate{0x164};
  static constexpr Field<float> draw_alpha{0x170};  // 0..255
  static constexpr ArrayField<float, 2> sway_phase{0x174};
  static constexpr ArrayField<float, 2> sway_rate{0x17C};
  static constexpr ArrayField<float, 2> sway_amp{0x184};  // negative: display sway of the transform
  static constexpr uint32_t mover = 0x18C;                // MoverParams, 28 bytes
  static constexpr Field<uint32_t> mover_flags{0x18C};
  static constexpr Field<int8_t> mover_byte_a{0x190};
  static constexpr Field<int8_t> mover_byte_b{0x191};
  static constexpr Field<int8_t> mover_byte_c{0x192};
  static constexpr Field<float> mover_gravity{0x194};
  static constexpr ArrayField<float, 4> mover_floats{0x198};
  static constexpr Field<int8_t> mode{0x1A8};  // placement mode kMode*, or a wall edge 0..2
  static constexpr Field<int8_t> node{0x1A9};  // target node, -1 none
  static constexpr ArrayField<uint8_t, 3> colour1{0x1AA};
  static constexpr ArrayField<uint8_t, 3> colour2{0x1AD};
  static constexpr Field<uint8_t> opacity{0x1B0};
  static constexpr Field<uint8_t> model_count{0x1B1};  // ModelSystem records that belong to it
  static constexpr Field<uint8_t> spawn_tag{0x1B2};
  static constexpr Field<float> flight_progress{0x1B4};  // type 112
  static constexpr Field<uint32_t> triggered{0x1B8};     // types 2119, 2124
  static constexpr Field<float> trigger_time{0x1BC};     // type 2124, console-clock measured
  static constexpr Field<uint64_t> sound_stamp{0x1C0};   // console clock count, high word first
  static constexpr Field<uint64_t> stamp{0x1C8};
  static constexpr ArrayField<float, 3> spawn_pos{0x1D0};
  static constexpr Field<float> last_dist{0x1DC};     // types 102, 103
  static constexpr Field<uint32_t> link_prev{0x1E0};  // free list or active list
  static constexpr Field<uint32_t> link_next{0x1E4};
  static constexpr Field<uint32_t> draw_prev{0x1E8};
  static constexpr Field<uint32_t> draw_next{0x1EC};
  static constexpr Field<uint32_t> spawn_word{0x1F0};  // passed on by the child and trail spawns
  static constexpr uint32_t size = 0x1F8;
};
static_assert(ObjectInstance::mtx + 2 * 64 == ObjectInstance::light_sample);
static_assert(ObjectInstance::light_sample + 2 * 24 == ObjectInstance::type.off);
static_assert(ObjectInstance::mover + 28 == ObjectInstance::mode.off);
static_assert(ObjectInstance::spawn_word.end() <= ObjectInstance::size);
static_assert(ObjectPool::kRecords * ObjectInstance::size == 0xFC00);

// Record kinds are the shared header's.
using game::actor::kRecordActor;
using game::actor::kRecordObject;
using game::actor::kRecordWorldItem;

// ObjectInstance::flags.
inline constexpr uint32_t kObjectFlag1 = 0x00000001;
inline constexpr uint32_t kObjectInWater = 0x00000002;
inline constexpr uint32_t kObjectLive = 0x00000100;
inline constexpr uint32_t kObjectFloorHandled = 0x00000200;  // a floor, ceiling or water contact was handled
inline constexpr uint32_t kObjectWallHandled = 0x00000400;
inline constexpr uint32_t kObjectPinned = 0x00000800;
inline constexpr uint32_t kObjectTaken = 0x00001000;  // taken by a player: expires at the next walk
inline constexpr uint32_t kObjectNoCollision = 0x00002000;
inline constexpr uint32_t kObjectFlag4000 = 0x00004000;
inline constexpr uint32_t kObjectNoTrail = 0x00008000;
inline constexpr uint32_t kObjectSticks = 0x00010000;
inline constexpr uint32_t kObjectDropped = 0x00020000;
inline constexpr uint32_t kObjectUpdating = 0x00040000;     // cleared at the start of every update
inline constexpr uint32_t kObjectTransformed = 0x00080000;  // mtx holds this frame's transform
inline constexpr uint32_t kObjectSilent = 0x00100000;
inline constexpr uint32_t kObjectBoundToActor = 0x00200000;
inline constexpr uint32_t kObjectOnFloor = 0x00400000;  // set by a floor placement of object_transform

// Placement modes (ObjectInstance::mode); 0..2 align to that floor edge.
inline constexpr int8_t kModeAlongDir = -8, kModeFree = -7, kModeViewB = -6, kModeFlat = -5;
inline constexpr int8_t kModeViewA = -4, kModeFloor = -3, kModeCeiling = -2, kModeViewA2 = -1;

// ObjectType: 56 bytes of level data per record.
struct ObjectType {
  static constexpr Field<uint32_t> flags{0x00};   // kType*
  static constexpr Field<int16_t> texture{0x04};  // World texture table entry
  static constexpr Field<int8_t> model{0x06};     // World model table, -1 none
  static constexpr Field<int8_t> light{0x07};     // light data entry, -1 none
  static constexpr Field<int8_t> frame_mode{
      0x08};  // animated texture: 0 once, 1 hold, 2 loop, 3 back and forth, 4 random, 5 random once
  static constexpr Field<int8_t> mover_a{0x09};
  static constexpr Field<int8_t> mover_b{0x0A};
  static constexpr Field<int8_t> mover_c{0x0B};
  static constexpr Field<int16_t> sound{0x0C};      // 0 none
  static constexpr Field<uint32_t> is_model{0x10};  // 0 sprite, else 3D model
  static constexpr Field<uint32_t> events{0x14};
  static constexpr Field<uint32_t> offsets{0x18};     // 3 PackedRange
  static constexpr Field<uint32_t> angles{0x1C};      // 6 PackedRange: (start, rate) for x, y, z
  static constexpr Field<uint32_t> sizes{0x20};       // 6 PackedRange, then the near and far size factors
  static constexpr Field<uint32_t> directions{0x24};  // 3 PackedRange
  static constexpr Field<uint32_t> sway{0x28};        // 6 PackedRange, then the ramp-in byte
  static constexpr Field<uint32_t> motion{0x2C};
  static constexpr Field<uint32_t> colours{0x30};  // ObjectColourSpec
  static constexpr Field<uint32_t> params{0x34};   // ObjectSpawnParams
  static constexpr uint32_t size = 56;
};
static_assert(ObjectType::params.end() == ObjectType::size);

// Record offsets inside the range records of an ObjectType.
struct SizeRanges {
  static constexpr Field<float> shadow_size{0x18};
  static constexpr Field<float> near_factor{0x1C};
  static constexpr Field<float> far_factor{0x20};
};
struct SwayRanges {
  static constexpr uint32_t amp1 = 0x00, rate1 = 0x04, phase1 = 0x08, amp2 = 0x0C, rate2 = 0x10, phase2 = 0x14;
  static constexpr Field<int8_t> ramp_frames{0x18};
};
struct MotionRanges {
  static constexpr uint32_t gravity = 0x00, speed = 0x04;       // PackedRange
  static constexpr ArrayField<uint16_t, 4> mover_floats{0x08};  // upper halves
  static constexpr Field<uint16_t> acceleration{0x10};          // upper half of a float
  static constexpr Field<uint16_t> speed_limit{0x12};           // upper half of a float
};

// ObjectType::flags.
inline constexpr uint32_t kTypeRandomFrame = 0x00000002;
inline constexpr uint32_t kTypeDepthSize = 0x00000004;
inline constexpr uint32_t kTypeLift = 0x00000008;
inline constexpr uint32_t kTypeContactDirection = 0x00000010;
inline constexpr uint32_t kTypeAddVelocity = 0x00000020;
inline constexpr uint32_t kTypeSparesOwner = 0x00000040;  // its hits never hurt its source (the behaviours' hit rules)
inline constexpr uint32_t kTypeOnePerOwner = 0x00000080;
inline constexpr uint32_t kTypeFloorSnap = 0x00000400;
inline constexpr uint32_t kTypeMoverFlag1 = 0x00000800;
inline constexpr uint32_t kTypeAdditiveSize = 0x00001000;
inline constexpr uint32_t kTypeDrawHead = 0x00002000;
inline constexpr uint32_t kTypeAttachParent = 0x00008000;
inline constexpr uint32_t kTypeFreeInWater = 0x00020000;  // freed when it crosses a water surface
inline constexpr uint32_t kTypeAim = 0x00040000;
inline constexpr uint32_t kTypeFarFromPlayer = 0x00200000;
inline constexpr uint32_t kTypeNearPlayer = 0x00400000;
inline constexpr uint32_t kTypeIdentity = 0x01000000;
inline constexpr uint32_t kTypeNoWallEvent = 0x10000000;
inline constexpr uint32_t kTypeNoFloorEvent = 0x20000000;  // neither floor nor ceiling contacts are handled
inline constexpr uint32_t kTypeMoverFlag2 = 0x40000000;
inline constexpr uint32_t kTypeTrailKeyMode = 0x00010000;       // its trail records are shared by key and id
inline constexpr uint32_t kTypeTrailCameraFacing = 0x80000000;  // its trail records face the camera

struct ObjectSpawnParams {
  static constexpr Field<int16_t> life{0x00};
  static constexpr Field<int16_t> life_range{0x02};
  static constexpr Field<int8_t> chance{0x04};      // percent; exactly 100 draws nothing
  static constexpr Field<int8_t> draw_class{0x05};  // kNotDrawn: never on the draw list
  static constexpr Field<int8_t> count{0x06};
  static constexpr Field<int8_t> count_range{0x07};
  static constexpr Field<uint8_t> list{0x08};     // active list 0..2
  static constexpr Field<int8_t> fade_in{0x09};   // frames
  static constexpr Field<int8_t> fade_out{0x0A};  // frames
  static constexpr Field<int8_t> frame_rate{0x0B};
  static constexpr Field<int8_t> trail_count{0x0C};
  static constexpr Field<int8_t> start_delay{0x0D};  // negative fixed, positive a random range
  static constexpr Field<int8_t> selector{0x0E};     // placement mode selector 0..6
};
inline constexpr int8_t kNotDrawn = 3;

struct ObjectColourSpec {
  static constexpr ArrayField<uint8_t, 3> colour1{0x00};
  static constexpr ArrayField<uint8_t, 3> colour2{0x03};
  static constexpr ArrayField<uint8_t, 3> end_colour1{0x06};  // reached at the end of life
  static constexpr ArrayField<uint8_t, 3> end_colour2{0x09};
  static constexpr Field<int8_t> hue_spread{0x0C};
  static constexpr Field<int8_t> whiten{0x0D};  // percent range
  static constexpr Field<int8_t> darken{0x0E};  // percent range
};

// The object type block: entry 1 the sorted ids, entry 2 the records.
struct ObjectTypeIds {
  static constexpr Field<int32_t> count{0x04};
  static constexpr uint32_t ids = 0x08;
};
inline constexpr uint32_t kObjectTypeRecords = 0x08;  // offset of record 0 in entry 2

// Per-level records of the object code, rebuilt by objects_pool_init.
inline constexpr uint32_t kObjectScratchMatrix = 0x800E9148;  // 4x4 floats, rebuilt per object_surface_matrix call
inline constexpr uint32_t kObjectNullDesc = 0x800E9188;       // the descriptor of every object
inline constexpr uint32_t kObjectFlatRotation = 0x800E9248;   // quarter turn about x
inline constexpr uint32_t kObjectQuadVertices = 0x800E9288;   // four 16-byte vertices

}  // namespace game::player
