// The task start: where the console OS would load and run an RSP task, the
// runtime takes it (graphics tasks to the renderer, audio tasks to the audio
// microcode) and posts the task's completion events.
#include "guest/guest.h"
#include "runtime/rsp.h"
#include "runtime/runtime.h"
#include "tf_os/hooks.h"

namespace tf {

void task_start_hook(uint8_t* rdram, recomp_context* ctx) {
  guest::Guest g(rdram, ctx);
  const uint32_t task = g.a0();
  const uint32_t type = g.u32(task + rt::ostask::type);
  rt::ring_log_event("task start type/flags/dl", type, g.u32(task + rt::ostask::flags),
                     g.u32(task + rt::ostask::data_ptr));
  if (type == rt::kTaskGraphics) os_hook_state().graphics_task_count.fetch_add(1);
  rt::submit_rsp_task(rdram, task);
}

}  // namespace tf
