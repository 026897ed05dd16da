// The extra blocks of the preview items (kinds 4 and 5) and the game data
// their drawers read.
#pragma once

#include <cstdint>

#include "game/records/actor/actor.h"
#include "game/records/actor/world_item.h"
#include "game/records/frontend/menu.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"

namespace game::frontend {

// Kind 4: a whole Actor and the placement entry it is described by.
struct ModelBlock {
  static constexpr uint32_t actor = 0x000;
  static constexpr uint32_t descriptor = 0x368;  // copy of a World placement entry
  static constexpr uint32_t kDescriptorSize = 188;
  static constexpr guest::Field<int32_t> active{kModelBlockActive};  // 0: never drawn again
  static constexpr guest::Field<float> lift{0x428};                  // the copy's +0x30; 0 until set up
};
static_assert(ModelBlock::descriptor == actor::Actor::size);
static_assert(ModelBlock::descriptor + ModelBlock::kDescriptorSize == kModelBlockActive);
static_assert(ModelBlock::lift.end() <= kModelBlockSize);

// Kind 5: a WorldItem, then the active word.
static_assert(actor::WorldItem::size == kPickupBlockActive);

namespace preview_data {

inline constexpr guest::Global<float> lift_scale{0x800BC018};      // of lift x scale y, taken off the height
inline constexpr guest::Global<float> descriptor_08{0x800BC01C};   // written into the copy's +0x08
inline constexpr guest::Global<float> heading_offset{0x800BC020};  // added to the View's heading at set-up
inline constexpr guest::Global<float> spin_rate{0x800BC024};       // radians per unit of frame_step
inline constexpr guest::Global<float> pickup_13c{0x800BC028};      // WorldItem +0x13C at set-up
}  // namespace preview_data

}  // namespace game::frontend
