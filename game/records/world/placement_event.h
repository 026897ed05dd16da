// The records and game data of PlacementEvent: the guest words that the routines of game/world/placement_event.h read
// and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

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

// PlacementEvent::flags.
inline constexpr uint8_t kEventRepeatable = 0x01;
inline constexpr uint8_t kEventDelayed = 0x02;  // through a timer while the level runs
inline constexpr uint8_t kEventTriggered = 0x10;
inline constexpr uint8_t kEventActivated = 0x20;
inline constexpr uint8_t kEventArmed = 0x40;
inline constexpr uint8_t kEventCounted = 0x80;  // has counted down its group once

// PlacementEvent::scene_value that clears the level's creatures before its cut-scene.
inline constexpr uint16_t kEventRetireScene = 197;

inline constexpr int32_t kEventTimers = 32;
// Game data: a delayed event's delay is multiplied by it.
inline constexpr guest::Global<float> kEventDelayScale{0x800A75DC};

// Game data: per event type the address of its handler table (or 0), whose
// 8-byte entries are {actor handler, event handler}, either 0 for none.
inline constexpr uint32_t kEventHandlerDirectory = 0x800AC9BC;
struct EventHandlers {
  static constexpr guest::Field<uint32_t> actor_handler{0x00};  // (actor, its controller, event)
  static constexpr guest::Field<uint32_t> event_handler{0x04};  // (event)
  static constexpr uint32_t size = 0x08;
};
// Game data: 8-byte entries by message number, {address of the text pointer, stream sound id or 0}.
inline constexpr uint32_t kEventMessages = 0x800C197C;
struct EventMessage {
  static constexpr guest::Field<uint32_t> text_word{0x00};
  static constexpr guest::Field<uint32_t> stream_sound{0x04};
  static constexpr uint32_t size = 0x08;
};
inline constexpr guest::Global<float> kEventMessageDuration{0x800A7D18};

}  // namespace game::world
