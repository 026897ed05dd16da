// The records and game data of the level's collision mesh: the guest words that the routines of game/collision/mesh.h
// read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/memory_map.h"

namespace game::collision {

using guest::ArrayField;
using guest::Field;
using guest::Global;

// The collision block (World +0x5C) is an OffsetBlock of four ArrayBlocks.
enum CollisionEntry : int32_t {
  /* 0 */ kEntryAreas,      // AreaRecord
  /* 1 */ kEntryVertices,   // CollisionVertex
  /* 2 */ kEntryTriangles,  // CollisionTriangle; the level's triangle i is record i
  /* 3 */ kEntryRegions,    // CollisionRegion
};

struct CollisionVertex {
  static constexpr Field<float> x{0x0};
  static constexpr Field<float> floor{0x4};  // floor height (y)
  static constexpr Field<float> z{0x8};
  static constexpr Field<float> ceiling{0xC};  // ceiling height
  static constexpr uint32_t size = 0x10;       // in the resource the four words are s32, scaled at the build
};
static_assert(CollisionVertex::ceiling.end() == CollisionVertex::size);

// Edge i runs from v[i] to v[(i + 1) mod 3]; nb[i] is the triangle across it.
// Links are mutual. The containment test finds the inside only when the floor
// normal has a positive y.
struct CollisionTriangle {
  static constexpr Field<uint16_t> area{0x00};        // index of its AreaRecord
  static constexpr Field<uint16_t> flags{0x02};       // TriangleFlag bits
  static constexpr ArrayField<uint32_t, 3> v{0x04};   // CollisionVertex addresses
  static constexpr ArrayField<uint32_t, 3> nb{0x10};  // neighbour triangles, 0 = none
  static constexpr Field<uint32_t> visibility{0x1C};  // ANDed with a View's region mask
  static constexpr uint32_t size = 0x20;
};
static_assert(CollisionTriangle::visibility.end() == CollisionTriangle::size);

// Entry 2 of the level's collision resource, turned into a CollisionTriangle
// by tri_build.
struct PackedTriangle {
  static constexpr Field<uint16_t> area{0x00};
  static constexpr Field<uint16_t> flags{0x02};
  static constexpr ArrayField<uint16_t, 3> v{0x04};   // indices into the vertex array
  static constexpr ArrayField<uint16_t, 3> nb{0x0A};  // indices into the triangle array
  static constexpr Field<uint32_t> visibility{0x10};
  static constexpr uint32_t size = 0x14;
  static constexpr uint16_t kNoNeighbour = 0xFFFF;  // the only mark of a missing neighbour
};
static_assert(PackedTriangle::visibility.end() == PackedTriangle::size);

// A rectangle that owns the next count triangles of entry 2, in region order.
struct CollisionRegion {
  static constexpr Field<float> min_x{0x00};
  static constexpr Field<float> min_z{0x04};
  static constexpr Field<float> max_x{0x08};
  static constexpr Field<float> max_z{0x0C};
  static constexpr Field<uint32_t> count{0x10};
  static constexpr uint32_t size = 0x14;
};
static_assert(CollisionRegion::count.end() == CollisionRegion::size);

// One per area (entry 0); only the fields the game's code is known to read.
struct AreaRecord {
  // The environment the Views blend toward: fog colour bytes r, g, b, then
  // the same in liquid with the liquid fog's base alpha as the fourth byte.
  static constexpr uint32_t fog_colour = 0x00;
  static constexpr uint32_t liquid_fog_colour = 0x04;
  static constexpr Field<uint8_t> liquid_fog_alpha{0x07};
  static constexpr Field<uint32_t> fog_start{0x08};
  static constexpr Field<uint32_t> liquid_fog_start{0x0C};
  static constexpr Field<float> hearing_distance{0x10};  // the sound code's hearing range in the area
  static constexpr Field<float> far_dist{0x10};          // the same word: the Views' draw distance
  static constexpr Field<float> fov{0x14};
  static constexpr Field<float> liquid_far_dist{0x18};
  static constexpr Field<float> liquid_fov{0x1C};
  static constexpr Field<float> liquid_level{0x20};         // meaningful with kTriLiquid
  static constexpr Field<float> env_transition_time{0x24};  // 0.0: the Views take the values at once
  static constexpr Field<float> hazard_period{0x28};
  static constexpr Field<float> camera_height{0x2C};       // the players' view height eases toward it
  static constexpr Field<float> step_factor{0x30};         // scales a player's step on its ground
  static constexpr ArrayField<float, 3> arc_target{0x34};  // where a launch arc from the area lands
  static constexpr Field<float> arc_height{0x40};          // the arc's rise, times the players' factor
  static constexpr Field<uint32_t> area_flags{0x44};       // 0x4000 no floor snap, 0x80000 hazard, 0x400000 liquid
                                                           // kind 8, 0x01000000 and 0x20000000 special liquids
  static constexpr Field<uint16_t> exit_target{0x48};      // start-point key an exit area leads to
  static constexpr Field<uint16_t> area_key{0x4C};         // a checkpoint area's start-point key
  static constexpr Field<uint16_t> hazard_hit_kind{0x50};
  static constexpr Field<uint16_t> unk_52{0x52};       // bit 0x80 tested by the edge rules
  static constexpr Field<uint16_t> flow_flags{0x52};   // the same word: the actor area flow's kFlow* bits
  static constexpr Field<uint16_t> unk_54{0x54};       // bit 0x8 tested by the edge rules while routing
  static constexpr Field<uint16_t> env_flags{0x54};    // the same word: kAreaNoBackdrop
  static constexpr Field<uint16_t> plane_kinds{0x56};  // bit i: the level's plane layer kind i shows here
  static constexpr Field<uint8_t> surface_kind{0x58};
  static constexpr Field<uint8_t> steep_surface_kind{0x59};
  static constexpr Field<uint8_t> music{0x5A};     // track id the area asks for
  static constexpr Field<uint8_t> ambience{0x5B};  // ambient sound id
  static constexpr Field<uint8_t> flow_strength{0x5D};
  static constexpr Field<uint8_t> arc_duration{0x5E};  // of a launch arc, in units of 15 frame-step units
  static constexpr ArrayField<int8_t, 3> flow{0x5F};   // flow direction, read by the actor area flow
  static constexpr uint32_t size = 100;
};
static_assert(AreaRecord::flow.end() <= AreaRecord::size);
inline constexpr uint16_t kAreaNoBackdrop = 0x0004;  // AreaRecord::env_flags: the Views show no sky backdrop

// CollisionTriangle::flags. The level data sets them; the walks change 0x0004,
// 0x1000 and 0x8000 at run time.
enum TriangleFlag : uint16_t {
  kTriLiquid = 0x0001,      // the area's liquid level is AreaRecord::liquid_level
  kTriSwitchable = 0x0002,  // closed to movers while kTriSwitchedOn is clear; starts an area walk
  kTriSwitchedOn = 0x0004,  // opens a switchable area; the visited mark of the area walks
  kTriSteep = 0x0008,       // a wall, unless kTriSteepByNormal
  kTriSlide = 0x0010,       // slide slope
  kTriOneWay = 0x0020,      // edges passable where the neighbour links back
  kTriCeiling = 0x0040,     // the ceiling plane is tested
  kTriSurface80 = 0x0080,   // surface marks for actors close above the floor
  kTriSurface100 = 0x0100,
  kTriPersisted = 0x0400,      // the level's triangle bit was set at the build
  kTriZone = 0x1000,           // crossing into or out of it needs a mover permission
  kTriSteepByNormal = 0x2000,  // steepness from the unit normal instead of kTriSteep
  kTriNoShadow = 0x4000,
  kTriVisited = 0x8000,  // visited mark of the wall walk and the route search
};

// Receives the first runtime triangle at the build; no game code reads it.
inline constexpr Global<uint32_t> kTriangleArrayBase{0x800C4268};

// One-entry caches of the four normals and of the liquid test's area
// record: a key (the triangle whose value is stored, compared by address)
// and the value. Only the plane queries and slope routines touch them, and
// tri_build and tri_area_set_height forget what their changes made stale.
struct NormalCache {
  Global<uint32_t> key;
  uint32_t value;  // three f32
};
inline constexpr NormalCache kCeilingNormal{{0x800B1B08}, 0x800E9468};
inline constexpr NormalCache kUnitCeilingNormal{{0x800B1B0C}, 0x800E9478};
inline constexpr NormalCache kFloorNormal{{0x800B1B10}, 0x800E9488};
inline constexpr NormalCache kUnitFloorNormal{{0x800B1B14}, 0x800E9498};
inline constexpr Global<uint32_t> kLiquidAreaKey{0x800B1B18};     // triangle of the last liquid test
inline constexpr Global<uint32_t> kLiquidAreaRecord{0x800B1B1C};  // its AreaRecord, 0 for none

static_assert(guest::memory_map::contains(guest::memory_map::kGameImage, kCeilingNormal.key.addr, 0x18));
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kCeilingNormal.value, 0x40));
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kTriangleArrayBase.addr, 4));

// Constants of the game's data image that the routines of mesh.cpp read.
namespace mesh_data {

inline constexpr uint32_t kVertexScale = 0x800A9B50;  // float: resource units to world units
}  // namespace mesh_data

}  // namespace game::collision
