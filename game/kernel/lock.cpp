// The Lock's guest routines lock_sync and lock_init (0x0021EBA0,
// 0x0021EC54).
#include "game/kernel/lock.h"

#include "game/guest/registry.h"
#include "game/kernel/os_calls.h"
#include "game/kernel/sym.h"

namespace game::kernel {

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

}  // namespace game::kernel
