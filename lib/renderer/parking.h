// A count of events that idle threads sleep on. A waiter spins only a short,
// fixed while (a few microseconds of pause, no sched_yield) before it sleeps on
// a condition variable, so an idle drawing thread never takes a core from the
// thread that has work, even when every thread shares one core. Notifying
// costs an atomic add and, only while some thread sleeps, a lock and a wake.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace RT64 {

class Parking {
 public:
  // The count to pass to wait: read before looking for work, so that work
  // published after the look ends the wait.
  uint32_t count() const { return m_count.load(); }

  // Returns once the count differs from seen (spurious returns allowed).
  void wait(uint32_t seen) {
    for (int i = 0; i < kSpins; i++) {
      if (m_count.load(std::memory_order_relaxed) != seen) return;
      relax();
    }
    std::unique_lock lock(m_mutex);
    m_sleepers.fetch_add(1);
    while (m_count.load() == seen) m_cv.wait(lock);
    m_sleepers.fetch_sub(1);
  }

  // Advances the count and wakes up to n sleepers (all for n < 0).
  void notify(int n = -1) {
    m_count.fetch_add(1);
    // Either the waiter sees the new count before it sleeps, or this sees it
    // counted among the sleepers (both orders are sequentially consistent).
    const uint32_t sleepers = m_sleepers.load();
    if (sleepers == 0 || n == 0) return;
    std::lock_guard lock(m_mutex);  // a counted sleeper is inside m_cv.wait, or about to check again
    if (n < 0 || static_cast<uint32_t>(n) >= sleepers) {
      m_cv.notify_all();
    } else {
      for (int i = 0; i < n; i++) m_cv.notify_one();
    }
  }

  uint32_t sleepers() const { return m_sleepers.load(); }

 private:
  static constexpr int kSpins = 64;  // about 2 to 10 microseconds
  static void relax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
  }

  std::atomic<uint32_t> m_count{0};
  std::atomic<uint32_t> m_sleepers{0};  // threads inside the sleeping part of wait
  std::mutex m_mutex;                   // guards nothing but the sleep itself
  std::condition_variable m_cv;
};

}  // namespace RT64
