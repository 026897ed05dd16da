/*
 * Forwards one event to the hook, with zeros for its last two arguments.
 */
#include "lib/runtime/port/ring_events.h"

#include "lib/runtime/instance.h"

namespace rt::port {

void ring_event(Runtime& rt, const char* name, uint32_t a) {
  if (RingLogHook hook = rt.ring_log_hook()) hook(name, a, 0, 0);
}

}  // namespace rt::port
