#include "src/diag/task_start.h"

#include "src/diag/level_end.h"
#include "src/diag/ring_log.h"
#include "lib/guest/guest.h"
#include "lib/runtime/rsp.h"
#include "lib/runtime/runtime.h"
#include "src/shared/port_state.h"

namespace tf {

void task_start_hook(uint8_t* rdram, recomp_context* ctx) {
  guest::Guest g(rdram, ctx);
  const uint32_t task = g.a0();
  using guest::os::Task;
  const uint32_t type = g.read(task, Task::type);
  ring_log_event("task start type/flags/dl", type, g.read(task, Task::flags), g.read(task, Task::data_ptr));
  if (type == guest::os::kTaskGraphics) graphics_task_count.fetch_add(1);
  rt::submit_rsp_task(rdram, task);
  port_level_end().after_task_start(g);
}

}  // namespace tf
