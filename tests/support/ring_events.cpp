#include "tests/support/ring_events.h"

#include <mutex>

#include "lib/runtime/instance.h"

namespace tftest {

namespace {

std::mutex g_ring_mutex;  // guards g_ring: the hook runs on guest and service threads
std::vector<RingEvent> g_ring;

void ring_hook(const char* name, uint32_t a, uint32_t, uint32_t) {
  std::lock_guard lk(g_ring_mutex);
  g_ring.push_back(RingEvent{name, a});
}

}  // namespace

void capture_ring_events() {
  {
    std::lock_guard lk(g_ring_mutex);
    g_ring.clear();
  }
  rt::Runtime::current().set_ring_log_hook(ring_hook);
}

std::vector<RingEvent> ring_events() {
  std::lock_guard lk(g_ring_mutex);
  return g_ring;
}

}  // namespace tftest
