// Taking and giving back a Lock (the kernel's record: a one-message console
// queue and a depth counter). These are inline sequences in the code of every
// folder that holds a lock, not guest routines. Not recursive; only the
// holder gives it back; a free lock is taken and given back without touching
// its queue. The depth word changes with interrupts disabled on the console;
// one game thread runs at a time here, so plain reads and writes do.
#pragma once

#include <cstdint>

#include "game/os/os_calls.h"
#include "game/records/kernel/lock.h"
#include "lib/guest/guest.h"

namespace game::os {

inline void lock_take(Guest& g, uint32_t lock) {
  using kernel::Lock;
  int32_t old = g.read(lock, Lock::depth);
  g.write(lock, Lock::depth, old + 1);
  // Held by another thread: its give-back sends the one message we wait for.
  if (old != 0) receive(g, lock + Lock::queue, 0, kBlock);
}

inline void lock_give(Guest& g, uint32_t lock) {
  using kernel::Lock;
  int32_t depth = g.read(lock, Lock::depth) - 1;
  g.write(lock, Lock::depth, depth);
  if (depth != 0) send(g, lock + Lock::queue, 0, kBlock);
}

}  // namespace game::os
