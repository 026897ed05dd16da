#include "diag/task_start.h"

#include <atomic>

#include "diag/ring_log.h"
#include "guest/guest.h"
#include "runtime/rsp.h"
#include "runtime/runtime.h"

namespace tf {

namespace {
// Documented process-wide value: game threads count, the graphics thread's
// frame-rate counter may read.
std::atomic<uint32_t> g_graphics_tasks{0};
}  // namespace

void task_start_hook(uint8_t* rdram, recomp_context* ctx) {
  guest::Guest g(rdram, ctx);
  const uint32_t task = g.a0();
  const uint32_t type = g.u32(task + rt::ostask::type);
  ring_log_event("task start type/flags/dl", type, g.u32(task + rt::ostask::flags), g.u32(task + rt::ostask::data_ptr));
  if (type == rt::kTaskGraphics) g_graphics_tasks.fetch_add(1);
  rt::submit_rsp_task(rdram, task);
}

uint32_t graphics_task_count() { return g_graphics_tasks.load(); }

}  // namespace tf
