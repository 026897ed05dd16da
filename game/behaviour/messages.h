// The message table and message delivery. A message is an id, a sender, a
// receiver and five payload words; it travels in one of two argument shapes,
// each read and written in one place here so that no payload word shifts:
//   handler shape:   receiver a0, sender a1, id a2, word 0 in a3, words 1..4 at sp+0x10..+0x1C
//                    (every handler, msg_send, msg_send_alt);
//   broadcast shape: target a0, sender a1, id a2, a3 unused, words 0..4 at sp+0x10..+0x20
//                    (msg_broadcast).
#pragma once

#include <array>
#include <cstdint>

#include "game/records/behaviour/messages.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::behaviour {

// By convention words 0..2 are a world position; 3 and 4 are the message's own.
using Payload = std::array<uint32_t, 5>;

// Handler shape.
Message read_handler_args(const guest::Guest& g);
// The handler's v0.
uint32_t call_handler(guest::Guest& g, uint32_t handler, const Message& m);

// Broadcast shape.
Message read_broadcast_args(const guest::Guest& g);
// msg_broadcast by its guest address, a3 = -1 as the game's callers pass.
void call_broadcast(guest::Guest& g, const Message& m);

// The translated-shape entry of a routine in the handler shape: reads the
// message, runs fn, returns its result in v0.
using HandlerFn = uint32_t (*)(guest::Guest&, const Message&);
template <HandlerFn Fn>
void handler_entry(uint8_t* rdram, recomp_context* ctx) {
  guest::Guest g(rdram, ctx);
  g.set_v0(Fn(g, read_handler_args(g)));
}

void msg_broadcast(guest::Guest& g, const Message& m);
uint32_t msg_send(guest::Guest& g, const Message& m);

}  // namespace game::behaviour
