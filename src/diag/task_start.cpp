/*
 * Records each started task in the debug ring, hands it to the runtime and then lets the level-end
 * code act, in that order.
 */
#include "src/diag/task_start.h"

#include "src/diag/diag_state.h"
#include "lib/guest/guest.h"
#include "lib/runtime/rsp.h"
#include "lib/runtime/runtime.h"
#include "src/shared/port.h"

namespace tf {

void task_start_hook(uint8_t* rdram, recomp_context* ctx) {
  // A guest hook: the Port is the process's.
  Port& port = process_port();
  guest::Guest g(rdram, ctx);
  const uint32_t task = g.a0();
  using guest::os::Task;
  const uint32_t type = g.read(task, Task::type);
  port.diag->ring.record("task start type/flags/dl", type, g.read(task, Task::flags), g.read(task, Task::data_ptr));
  // Counted before the submit, so the count already includes this task when the runtime receives
  // it.
  if (type == guest::os::kTaskGraphics) port.graphics_task_count.fetch_add(1);
  rt::submit_rsp_task(rdram, task);
  port.diag->level_end.after_task_start(g);
}

}  // namespace tf
