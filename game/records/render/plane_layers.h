// The records and game data of the horizontal plane layers of a View: the guest words that the routines of
// game/render/plane_layers.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::render {

using guest::Field;
using guest::Global;

// 44 bytes: one plane kind of the level (World::sorted_item_defs).
struct SortedItemDef {
  static constexpr Field<int16_t> texture{0x00};   // level texture table index; 0 never activated
  static constexpr uint32_t vertex_colour = 0x02;  // u8 r, g, b (texture format 3)
  static constexpr uint32_t env_colour = 0x05;     // u8 r, g, b (texture format 3)
  static constexpr Field<float> scroll_speed{0x08};
  static constexpr Field<float> tex_scale{0x0C};
  static constexpr Field<float> phase_step{0x10};  // per update, not scaled by the frame step
  static constexpr Field<float> base_height{0x14};
  static constexpr Field<float> near_fade{0x18};  // distance below which the eye point fades
  static constexpr Field<float> eye_factor{0x1C};
  static constexpr Field<float> fade_rate{0x20};  // per unit of frame step
  static constexpr Field<uint8_t> eye_alpha{0x28};
  static constexpr Field<uint8_t> height_mode{0x29};  // kHeight* bits
  static constexpr uint32_t size = 44;
};
inline constexpr uint8_t kHeightFollowsEye = 1, kHeightFollowsGround = 2;
inline constexpr uint32_t kPlaneKinds = 16;   // the masks are 16 bits
inline constexpr uint32_t kAreaHasLevel = 1;  // AreaRecord::area_flags: a water surface at liquid_level

// Game data the plane layers read.
namespace plane_data {

inline constexpr Global<float> period{0x800A9FF0};  // T: texture period
inline constexpr Global<float> corner_average{0x800A9FF4};
inline constexpr Global<float> clip_limit{0x800A9FF8};
inline constexpr Global<float> parallax{0x800A9FFC};
inline constexpr Global<float> near_fade_width{0x800AA000};
inline constexpr Global<float> tex_numerator{0x800AA004};
inline constexpr Global<float> unsigned_threshold{0x800AA008};  // 2^31
inline constexpr Global<float> near_fade_offset{0x800AA00C};
inline constexpr Global<float> sink_factor{0x800AA010};
inline constexpr Global<float> sink_limit{0x800AA014};
// One set per routine that steps an item: fade maximum, scroll factors of u and v.
struct StepConstants {
  Global<float> fade_max, scroll_u, scroll_v;
};
inline constexpr StepConstants kUpdate{{0x800AA018}, {0x800AA01C}, {0x800AA020}};
inline constexpr StepConstants kItemStep{{0x800AA024}, {0x800AA028}, {0x800AA02C}};
inline constexpr uint32_t kLoadFlags = 0x18;
}  // namespace plane_data

}  // namespace game::render
