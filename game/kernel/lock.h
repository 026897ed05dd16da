// Lock: the game's mutual exclusion, a one-message console queue and a depth
// counter. Not recursive; only the holder gives it back. Waiters are served
// in the order the queue wakes its receivers (first come, first served).
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"
#include "game/kernel/os_calls.h"

namespace kernel {

using guest::Field;
using guest::Guest;

struct Lock {
  static constexpr uint32_t queue = 0x00;           // console queue with room for one message
  static constexpr Field<uint32_t> msg_buf{0x18};   // that queue's buffer
  static constexpr Field<int32_t> depth{0x1C};      // holder plus waiters; 0 when free
  static constexpr uint32_t size = 0x20;
};
static_assert(Lock::queue + os::MessageQueue::size == Lock::msg_buf.off);
static_assert(Lock::depth.end() == Lock::size);

// Taking and giving back are inline sequences in the code that uses a lock
// (the resource manager's lock), not guest routines. A free lock is taken and
// given back without touching its queue.
void lock_take(Guest& g, uint32_t lock);
void lock_give(Guest& g, uint32_t lock);

void lock_sync(Guest& g, uint32_t lock);
void lock_init(Guest& g, uint32_t lock);

}  // namespace kernel
