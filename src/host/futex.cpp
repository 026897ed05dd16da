/*
 * Thin wrappers over the futex system call, private to this process.
 */
#include "src/host/futex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

namespace host {

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);

void wait_on_word(const std::atomic<uint32_t>& word, uint32_t expected) {
  // The kernel compares the word and goes to sleep as one step, so a change and wake just before
  // the call are not missed.
  syscall(SYS_futex, reinterpret_cast<const uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void wake_word(const std::atomic<uint32_t>& word, int n) {
  syscall(SYS_futex, reinterpret_cast<const uint32_t*>(&word), FUTEX_WAKE_PRIVATE, n < 0 ? INT_MAX : n, nullptr,
          nullptr, 0);
}

}  // namespace host
