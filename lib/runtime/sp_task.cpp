/*
 * Runs queued RSP tasks on one worker thread. Submitting copies the task record into the queue;
 * the worker takes it out, loads DMEM, calls the host function chosen for it and posts the sp
 * event to the runtime. DMEM is a single shared buffer, so tasks must run one after another. A
 * task that fails is fatal.
 */
#include "lib/runtime/sp_task.h"

#include <cstdio>
#include <cstring>

#include "lib/guest/address.h"
#include "lib/runtime/error.h"
#include "src/host/thread_name.h"
#include "lib/runtime/instance.h"
#include "lib/runtime/port/thread_start.h"

namespace rt {

namespace {

namespace os = guest::os;

// DMEM: one per process, like the console's (a documented process-wide value).
alignas(8) uint8_t g_dmem[kDmemSize];

constexpr uint32_t kTaskInDmem = 0xFC0;     // the task record's copy: 0xFC0..0xFFF
// The data copy ends below the task record, and neither copy writes 0xF80..0xFBF, so those bytes
// keep what was there before.
constexpr uint32_t kUcodeDataSize = 0xF80;  // 3968 bytes: DMEM 0x000..0xF7F

}  // namespace

uint8_t* dmem() { return g_dmem; }

bool run_rsp_task(uint8_t* rdram, const uint8_t* task, RspUcodeFunc* (*get_microcode)(const uint8_t* task)) {
  uint32_t type = os::task_word(task, os::Task::type);
  RspUcodeFunc* fn = get_microcode ? get_microcode(task) : nullptr;
  if (!fn) {
    fprintf(stderr, "No registered RSP ucode for %u (returned `nullptr`)\n", type);
    return false;
  }
  // Both sides keep host-order words, so aligned word ranges copy as they are.
  std::memcpy(g_dmem + kTaskInDmem, task, os::Task::size);
  const uint32_t data = guest::rsp_dma_address(os::task_word(task, os::Task::ucode_data));
  std::memcpy(g_dmem, rdram + data, kUcodeDataSize);  // a physical address in RDRAM is its image offset
  int result = fn(rdram, os::task_word(task, os::Task::ucode));
  if (result != 1) {
    fprintf(stderr, "RSP ucode %u exited unexpectedly. exit_reason: %i\n", type, result);
    return false;
  }
  return true;
}

void SpTaskThread::start(uint8_t* rdram) {
  if (m_thread.joinable()) return;
  m_stop.store(false);
  m_thread = std::thread(&SpTaskThread::run, this, rdram);
}

void SpTaskThread::stop() {
  if (!m_thread.joinable()) return;
  // Set before the empty task is queued, so the worker it wakes sees the flag and leaves without
  // running that task.
  m_stop.store(true);
  m_tasks.enqueue(Task{});
  m_thread.join();
}

void SpTaskThread::submit(const uint8_t task[os::Task::size]) {
  Task t;
  std::memcpy(t.data(), task, t.size());
  // Counted before queueing; otherwise the worker could finish first and take the count to -1.
  m_pending.fetch_add(1);
  m_tasks.enqueue(t);
}

void SpTaskThread::run(uint8_t* rdram) {
  host::set_thread_name("SP Task Thread");
  port::run_thread_start_hook();
  Task t;
  for (;;) {
    m_tasks.wait_dequeue(t);
    if (m_stop.load()) break;
    if (!run_rsp_task(rdram, t.data(), m_rt.config().rsp.get_rsp_microcode)) {
      fprintf(stderr, "Failed to execute task type: %u\n", os::task_word(t.data(), os::Task::type));
      RT_FATAL(1);
    }
    // Posted before the count drops, so idle() does not turn true while this completion is still
    // to be posted.
    m_rt.post_event(event::sp, MessageKind::rsp);
    m_pending.fetch_sub(1);
  }
}

}  // namespace rt
