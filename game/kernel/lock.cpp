// The Lock: taking, giving back, lock_sync and lock_init (0x0021EBA0,
// 0x0021EC54). The depth word changes with interrupts disabled on the
// console; one game thread runs at a time here, so plain reads and writes do.
#include "game/kernel/lock.h"

#include "game/guest/registry.h"
#include "game/kernel/sym.h"

namespace kernel {

void lock_take(Guest& g, uint32_t lock) {
  int32_t old = g.read(lock, Lock::depth);
  g.write(lock, Lock::depth, old + 1);
  // Held by another thread: its give-back sends the one message we wait for.
  if (old != 0) os::receive(g, lock + Lock::queue, 0, os::kBlock);
}

void lock_give(Guest& g, uint32_t lock) {
  int32_t depth = g.read(lock, Lock::depth) - 1;
  g.write(lock, Lock::depth, depth);
  if (depth != 0) os::send(g, lock + Lock::queue, 0, os::kBlock);
}

/// 0x0021EBA0 lock_sync: returns once every thread that held or waited for
/// the lock at the time of the call has had its turn. No callers.
void lock_sync(Guest& g, uint32_t lock) {
  if (g.read(lock, Lock::depth) == 0) return;
  lock_take(g, lock);
  lock_give(g, lock);
}
GUEST_ROUTINE(lock_sync);

/// 0x0021EC54 lock_init: a free lock.
void lock_init(Guest& g, uint32_t lock) {
  g.write(lock, Lock::depth, 0);
  os::create_queue(g, lock + Lock::queue, lock + Lock::msg_buf.off, 1);
}
GUEST_ROUTINE(lock_init);

}  // namespace kernel
