// The RCP scheduler: one thread that owns the RSP and the RDP, runs the
// tasks other threads hand it (audio first), paces finished frames over the
// retraces and passes each retrace on to its clients.
#pragma once

#include <cstdint>

#include "game/kernel/os_calls.h"
#include "game/records/kernel/frame_record.h"
#include "game/records/kernel/scheduler.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"
#include "lib/runtime/rsp.h"

namespace game::kernel {

using guest::Field;
using guest::Guest;

void sched_handle_retrace(Guest& g, uint32_t sched);
void sched_handle_rsp_done(Guest& g, uint32_t sched);
void sched_handle_dp_done(Guest& g, uint32_t sched);
uint32_t sched_schedule(Guest& g, uint32_t sched, uint32_t rsp_out, uint32_t rdp_out, uint32_t avail);
void sched_init(Guest& g, uint32_t sched, uint32_t stack_top, int32_t priority, guest::Unread unused,
                uint32_t retraces);
void sched_add_client(Guest& g, uint32_t sched, uint32_t client, uint32_t queue);
void sched_remove_client(Guest& g, uint32_t sched, uint32_t client);
uint32_t sched_get_cmd_queue(Guest& g, uint32_t sched);
void sched_submit_task(Guest& g, uint32_t sched, uint32_t task);
void sched_thread(Guest& g, uint32_t sched);
void sched_enqueue_task(Guest& g, uint32_t sched, uint32_t task);
uint32_t sched_task_ready(Guest& g, uint32_t task);
int32_t sched_task_complete(Guest& g, guest::Unread sched, uint32_t task);
void sched_exec_task(Guest& g, uint32_t sched, uint32_t rsp_task, uint32_t rdp_task);
void sched_yield(Guest& g, uint32_t sched);
void sched_handle_new_tasks(Guest& g, uint32_t sched);
uint32_t sched_get_interrupt_queue(Guest& g, uint32_t sched);

}  // namespace game::kernel
