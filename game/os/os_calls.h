// The console-OS calls of the game's threads, made through the runtime's
// wrappers at their guest addresses. Queue and thread calls are scheduling
// points: another game thread may run before they return. The game's
// interrupt brackets and cache calls do nothing here and are left out.
#pragma once

#include <cstdint>

#include "game/guest/call.h"
#include "game/os/sym.h"
#include "lib/guest/guest.h"
#include "lib/guest/os.h"

namespace game::os {

using guest::Guest;

inline constexpr bool kBlock = true;
inline constexpr bool kNoBlock = false;

inline void create_queue(Guest& g, uint32_t queue, uint32_t buffer, uint32_t capacity) {
  guest::call_guest(g, sym::create_message_queue_recomp, queue, buffer, capacity);
}
// 0 sent, -1 full (only without blocking).
inline int32_t send(Guest& g, uint32_t queue, uint32_t msg, bool block) {
  return guest::call_guest<int32_t>(g, sym::send_message_recomp, queue, msg, block ? 1u : 0u);
}
// As send, at the front of the queue.
inline int32_t jam(Guest& g, uint32_t queue, uint32_t msg, bool block) {
  return guest::call_guest<int32_t>(g, sym::jam_message_recomp, queue, msg, block ? 1u : 0u);
}
// Stores the message at out unless out is 0. 0 received, -1 empty (only
// without blocking).
inline int32_t receive(Guest& g, uint32_t queue, uint32_t out, bool block) {
  return guest::call_guest<int32_t>(g, sym::receive_message_recomp, queue, out, block ? 1u : 0u);
}
// Blocks for one message and returns it.
inline uint32_t receive_value(Guest& g, uint32_t queue) {
  guest::GuestFrame frame(g, 8);
  receive(g, queue, frame.addr(), kBlock);
  return g.u32(frame.addr());
}

inline void create_thread(Guest& g, uint32_t record, int32_t id, uint32_t entry, uint32_t arg, uint32_t stack_top,
                          int32_t priority) {
  guest::call_guest(g, sym::create_thread_recomp, record, id, entry, arg, stack_top, priority);
}
inline void start_thread(Guest& g, uint32_t record) { guest::call_guest(g, sym::start_thread_recomp, record); }
// record 0: the calling thread.
inline void set_thread_priority(Guest& g, uint32_t record, int32_t priority) {
  guest::call_guest(g, sym::set_thread_priority_recomp, record, priority);
}

}  // namespace game::os
