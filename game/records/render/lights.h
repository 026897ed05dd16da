// The records and game data of game/render/lights.h's routines (lights): the guest words they read and write.
#pragma once

#include <cstdint>

#include "game/records/math/matrix.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::render {

using guest::ArrayField;
using guest::Field;
using guest::Global;

// A box in the world (a unit cube scaled, rotated and moved) lit by one light.
struct LightVolume {
  static constexpr Field<float> falloff{0x00};      // soft edge width in normalised distance
  static constexpr Field<float> ambient{0x04};      // share reaching surfaces facing away
  static constexpr Field<uint32_t> negative{0x08};  // non-zero: subtracts its light
  static constexpr Field<uint8_t> flicker{0x0C};    // 0 steady, 1 phase by index, 2 by position, others depth only
  static constexpr Field<uint8_t> type{0x0D};       // LightType
  static constexpr Field<uint8_t> index{0x0E};      // position in its table where the builder sets it; flicker phase
  static constexpr ArrayField<float, 3> colour{0x10};
  static constexpr ArrayField<float, 3> direction{0x1C};  // kLightDirectional only
  static constexpr uint32_t inverse = 0x28;               // Mtx44: world -> unit cube
  static constexpr uint32_t forward = 0x68;               // Mtx44: unit cube -> world
  static constexpr uint32_t bounds = 0xA8;                // Aabb of the transformed cube
  static constexpr Field<uint32_t> axis_aligned{0xC0};    // 1: no box angle above 0
  static constexpr uint32_t size = 196;
};
static_assert(LightVolume::inverse + game::math::Mtx44::size == LightVolume::forward);
static_assert(LightVolume::forward + game::math::Mtx44::size == LightVolume::bounds);
static_assert(LightVolume::bounds + game::math::Aabb::size == LightVolume::axis_aligned.off);
static_assert(LightVolume::axis_aligned.end() == LightVolume::size);

enum LightType : uint8_t { /* 0 */ kLightSphere,
                           /* 1 */ kLightDirectional,
                           /* 2 */ kLightCone };  // others: uniform box

// A level's light as loaded (already interleaved); only these fields are read.
struct LightPlacement {
  static constexpr ArrayField<int32_t, 3> centre{0x00};
  static constexpr ArrayField<int32_t, 3> angles{0x0C};  // about X, Y, Z; directional: +0x0C about Z, +0x10 about Y
  static constexpr ArrayField<int32_t, 3> scale{0x18};
  static constexpr Field<int32_t> falloff{0x24};
  static constexpr Field<int32_t> ambient{0x28};
  static constexpr Field<uint8_t> type{0x2F};
  static constexpr Field<uint32_t> negative{0x34};
  static constexpr Field<uint8_t> flicker{0x3B};
  static constexpr ArrayField<uint32_t, 3> colour{0x3C};
  static constexpr uint32_t size = 72;
};
static_assert(LightPlacement::colour.end() == LightPlacement::size);

// The choice rule keeps at most this many volumes for one box.
inline constexpr int32_t kMaxChosenLights = 64;
// Entry of a level cell's OffsetBlock that is its light volume table (an ArrayBlock of LightVolumes).
inline constexpr int32_t kCellLightTable = 2;

// Scratch r, g, b floats per vertex slot of the model being lit; the heap follows it.
inline constexpr uint32_t kLightColourBuffer = 0x800D5EF8;
inline constexpr uint32_t kLightColourSlots = 3072;
inline constexpr uint32_t kLightColourSlotBytes = 12;
static_assert(kLightColourBuffer + kLightColourSlots * kLightColourSlotBytes == 0x800DEEF8);
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kLightColourBuffer,
                                          kLightColourSlots* kLightColourSlotBytes));

// The lit copy with flicker: an OffsetBlock header {1, 16, 16 + size, kLitCopyMark}.
inline constexpr uint32_t kLitCopyMark = 0xDEADBEEF;
inline constexpr uint32_t kLitCopyFlickerHeader = 16;
inline constexpr uint32_t kLitCopyHeader = 8;  // word 0 = 0, word 1 unwritten

namespace light_data {

inline constexpr Global<float> position_scale{0x800A7D20};
inline constexpr Global<float> angle_scale{0x800A7D24};
inline constexpr Global<float> direction_y{0x800A7D28};  // directional light before aiming
inline constexpr Global<float> aim_scale{0x800A7D2C};
inline constexpr Global<float> box_scale{0x800A7D30};
inline constexpr Global<float> share_scale{0x800A7D34};  // falloff and ambient, after doubling
inline constexpr Global<float> colour_scale{0x800A7D40};
inline constexpr Global<float> corner_low{0x800A7D58};
inline constexpr Global<float> corner_high_x{0x800A7D5C};
inline constexpr Global<float> corner_high_y{0x800A7D60};
inline constexpr Global<float> corner_high_z{0x800A7D64};
inline constexpr Global<float> cube_upper{0x800A7D68};  // exclusive; also the sphere's squared radius
inline constexpr Global<float> cube_lower{0x800A7D6C};  // exclusive
inline constexpr Global<float> sphere_index_scale{0x800A7D70};
inline constexpr Global<float> cone_index_scale{0x800A7D74};
inline constexpr Global<float> full_intensity{0x800A7D78};
inline constexpr Global<float> full_lambert{0x800A7D7C};
inline constexpr Global<float> unsigned_threshold{0x800A7D80};  // 2^31
inline constexpr Global<float> depth_two_below{0x800A7D88};
inline constexpr Global<float> depth_one_below{0x800A7D84};
inline constexpr Global<float> flicker_minimum{0x800A7D8C};
inline constexpr Global<float> default_back{0x800A7D90};
inline constexpr Global<float> default_offset{0x800A7D94};
inline constexpr Global<float> default_scale{0x800A7D98};
inline constexpr Global<float> fill_red{0x800A7DC4};  // models no volume touches in a lit level
inline constexpr Global<float> fill_blue{0x800A7DC8};
inline constexpr uint32_t kSphereTable = 0x800AC9F8;   // floats by trunc(q x sphere_index_scale)
inline constexpr uint32_t kConeTable = 0x800ACAFC;     // floats by trunc((y^2 + z^2) x cone_index_scale)
inline constexpr uint32_t kFlickerTable = 0x800AD95C;  // s8 x 90
inline constexpr uint32_t kFlickerTableSize = 90;
inline constexpr Global<uint32_t> volume_lighting{0x800ACC00};  // non-zero: models lit by volumes
}  // namespace light_data

}  // namespace game::render
