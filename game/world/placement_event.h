// PlacementEvent: a 20-byte record of the level's placement events (level
// entry 7), reached through the World's event links and timers.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"

namespace game::world {

struct PlacementEvent {
  static constexpr guest::Field<uint32_t> trigger_mask{0x00};  // reasons that may fire it
  static constexpr guest::Field<uint16_t> actor_slot{0x04};    // World actor array index
  static constexpr guest::Field<uint16_t> value{0x06};         // sound, music, ambient or voice id
  static constexpr guest::Field<uint16_t> scene_value{0x08};   // cut-scene id, item kind or start-point key
  static constexpr guest::Field<uint16_t> actor_level{0x0A};   // the actor handler runs only in this level
  static constexpr guest::Field<uint16_t> delay{0x0C};         // upper 16 bits of an IEEE single
  static constexpr guest::Field<uint8_t> flags{0x0E};          // 0x01 repeatable .. 0x80 counted in its group
  static constexpr guest::Field<uint8_t> group{0x0F};          // 0 none
  static constexpr guest::Field<uint8_t> message{0x10};        // 0 none
  static constexpr guest::Field<uint8_t> type{0x11};           // row of the handler-table directory
  static constexpr guest::Field<uint8_t> handler{0x12};        // index within the type's handler table
  static constexpr guest::Field<uint8_t> persist_bit{0x13};    // its category-3 persistence bit
  static constexpr uint32_t size = 0x14;
};
static_assert(PlacementEvent::persist_bit.end() == PlacementEvent::size);

}  // namespace game::world
