// The records and game data of dynamic point lights: the guest words that the routines of game/render/dyn_lights.h read
// and write.
#pragma once

#include <cstdint>

#include "game/records/world/world.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::render {

using guest::Field;
using guest::Global;

// 24 bytes: one slot, on the free or the used list.
struct DynLight {
  static constexpr Field<uint32_t> prev{0x00};  // 0 at the head
  static constexpr Field<uint32_t> next{0x04};  // 0 at the end
  static constexpr Field<uint32_t> def{0x08};   // its DynLightDef
  static constexpr Field<float> scale{0x0C};    // of the definition's four light bytes
  static constexpr Field<int16_t> x{0x10};      // centre, world units, written by the owner every frame
  static constexpr Field<int16_t> y{0x12};
  static constexpr Field<int16_t> z{0x14};
  static constexpr Field<int16_t> on{0x16};  // non-zero while it shines
  static constexpr uint32_t size = 24;
};
static_assert(DynLight::on.end() == DynLight::size);

// The free stack and the used list (newest at the head) of the eight slots.
struct DynLightList {
  static constexpr uint32_t base = game::world::World::base + game::world::World::dyn_lights;
  static constexpr Field<uint32_t> free_head{0x00};
  static constexpr Field<uint32_t> used_head{0x04};
  static constexpr Field<uint32_t> used_tail{0x08};
  static constexpr uint32_t slots = 0x0C;
  static constexpr uint32_t kSlotCount = 8;
  static constexpr uint32_t size = slots + kSlotCount * DynLight::size;
  static constexpr uint32_t slot(uint32_t list, uint32_t i) { return list + slots + i * DynLight::size; }
};
static_assert(DynLightList::base == 0x800C620C);

// A record of the World's light-definition table (World +0x84).
struct DynLightDef {
  static constexpr Field<uint16_t> radius{0x00};  // the boxes read it signed, sampling unsigned
  static constexpr Field<int16_t> radius_signed{0x00};
  static constexpr Field<uint16_t> param{0x02};  // copied into the point light
  static constexpr uint32_t bytes = 0x04;        // four u8 light bytes
};

// 16 bytes: a point light as the microcode loads it.
struct PointLight {
  static constexpr Field<int16_t> x{0x00};  // eye space, x and z negated
  static constexpr Field<int16_t> y{0x02};
  static constexpr Field<int16_t> z{0x04};
  static constexpr uint32_t colour = 0x06;        // u8[4]: definition bytes 6, 5, 4, 7 scaled
  static constexpr Field<uint16_t> radius{0x0A};  // kNoLight marks a record without a light
  static constexpr Field<uint16_t> param{0x0C};
  static constexpr Field<uint16_t> tail{0x0E};  // kPointLightTail
  static constexpr uint32_t size = 16;
};
inline constexpr uint16_t kNoLight = 0x8000;
inline constexpr uint16_t kPointLightTail = 0x7F80;

namespace dyn_light_data {

// Per-frame boxes {min x, y, z, max x, y, z} of the slots switched on.
inline constexpr Global<int32_t> box_count{0x800D58B8};
inline constexpr uint32_t kBoxes = 0x800D58C0;
inline constexpr uint32_t kBoxBytes = 24;
// Two halves of 32 point lights; the parity word (0 or 32) picks this
// frame's, the cursor is the next record to fill.
inline constexpr uint32_t kPointLights = 0x800D5980;
inline constexpr uint32_t kPointLightCount = 64;
inline constexpr uint32_t kHalf = 32;
inline constexpr Global<uint32_t> parity{0x800AC908};
inline constexpr Global<uint32_t> cursor{0x800D5D80};
static_assert(kPointLights + kPointLightCount * PointLight::size == cursor.addr);
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kPointLights,
                                          kPointLightCount* PointLight::size + 4));

inline constexpr Global<float> unsigned_threshold{0x800A7B28};  // 2^31
inline constexpr Global<float> sample_one{0x800A7B30};
inline constexpr Global<float> sample_weight{0x800A7B34};
inline constexpr Global<float> initial_scale{0x800A7B38};
}  // namespace dyn_light_data

}  // namespace game::render
