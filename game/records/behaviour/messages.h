// The records and game data of the message table and message delivery: the guest words that the routines of
// game/behaviour/messages.h read and write.
#pragma once

#include <array>
#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::behaviour {

// One 8-byte entry per message id, game data; ids are not range-checked.
struct MessageEntry {
  static constexpr guest::Field<uint32_t> handler{0x00};  // guest code address, 0 = not delivered
  static constexpr guest::Field<uint32_t> flags{0x04};    // kMessage*
  static constexpr uint32_t size = 0x08;
};
inline constexpr uint32_t kMessageTable = 0x800B0EC0;
inline constexpr uint32_t message_entry(uint32_t id) { return kMessageTable + MessageEntry::size * id; }

inline constexpr uint32_t kMessageBroadcast = 0x2;
// A broadcast walks the World's whole actor array instead of the frame's
// actor list; while broadcasts are forced it makes the message a broadcast.
inline constexpr uint32_t kMessageWholeArray = 0x8;

// By convention words 0..2 are a world position; 3 and 4 are the message's own.
using Payload = std::array<uint32_t, 5>;

struct Message {
  uint32_t receiver = 0;  // the target, in the broadcast shape
  uint32_t sender = 0;
  uint32_t id = 0;
  Payload payload{};
};

// The translated-shape entry of a routine in the handler shape: reads the
// message, runs fn, returns its result in v0.
using HandlerFn = uint32_t (*)(guest::Guest&, const Message&);

}  // namespace game::behaviour
