// A count of events that idle threads sleep on. A waiter spins only a short,
// fixed while (a microsecond or two of pause, no sched_yield) before it
// sleeps on the count itself, so an idle drawing thread never takes a core
// from the thread that has work, even when every thread shares one core.
// Notifying costs an atomic add and, only while some thread sleeps, a wake;
// it never waits for a lock a sleeper could hold.
#pragma once

#include <atomic>
#include <cstdint>

#include "src/host/futex.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace RT64 {

class Parking {
 public:
  // The count to pass to wait: read before looking for work, so that work
  // published after the look ends the wait.
  uint32_t count() const { return m_count.load(); }

  // Returns once the count differs from seen.
  void wait(uint32_t seen) {
    for (int i = 0; i < kSpins; i++) {
      if (m_count.load(std::memory_order_relaxed) != seen) return;
      relax();
    }
    m_sleepers.fetch_add(1);
    while (m_count.load() == seen) host::wait_on_word(m_count, seen);
    m_sleepers.fetch_sub(1);
  }

  // Advances the count and wakes up to n sleepers (all for n < 0).
  void notify(int n = -1) {
    m_count.fetch_add(1);
    // Either the waiter sees the new count before it sleeps (and the sleep
    // itself returns at once on a changed count), or this sees it counted
    // among the sleepers: both orders are sequentially consistent.
    if (n == 0 || m_sleepers.load() == 0) return;
    host::wake_word(m_count, n);
  }

  uint32_t sleepers() const { return m_sleepers.load(); }

 private:
  static constexpr int kSpins = 64;
  static void relax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
  }

  std::atomic<uint32_t> m_count{0};
  std::atomic<uint32_t> m_sleepers{0};  // threads inside the sleeping part of wait
};

}  // namespace RT64
