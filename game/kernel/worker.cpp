// The worker thread and its posters (0x0021F0D0..0x0021F28C).
#include "game/kernel/worker.h"

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/thread_priorities.h"

namespace game::kernel {

namespace {
using W = WorkerRecord;
using J = WorkerJob;
}  // namespace

/// 0x0021F0D0 worker_start: the job queue and the worker thread, started at
/// its normal priority.
void worker_start(Guest& g, uint32_t rec, int32_t id) {
  os::create_queue(g, rec + W::job_queue, rec + W::job_buffer, W::kJobQueueCapacity);
  os::create_thread(g, rec + W::thread, id, sym::worker_thread, rec, rec + W::stack_top,
                    thread_priorities::worker.get(g));
  os::start_thread(g, rec + W::thread);
}
GUEST_ROUTINE(worker_start);

/// 0x0021F140 worker_run_sync: runs the job ahead of every queued one and
/// returns 1 once it has run.
int32_t worker_run_sync(Guest& g, uint32_t rec, uint32_t job) {
  guest::GuestFrame frame(g, os::MessageQueue::size + 4);
  uint32_t reply = frame.addr();
  os::create_queue(g, reply, frame.addr(os::MessageQueue::size), 1);
  g.write(job, J::reply_queue, reply);
  os::jam(g, rec + W::job_queue, job, os::kBlock);
  os::receive(g, reply, 0, os::kBlock);
  return 1;
}
GUEST_ROUTINE(worker_run_sync);

/// 0x0021F1B0 worker_post: queues the job at the back without waiting.
/// Returns 1 when queued, 0 when the job queue was full (the job is then not
/// run and the caller handles it).
int32_t worker_post(Guest& g, uint32_t rec, uint32_t job, uint32_t reply_queue) {
  g.write(job, J::reply_queue, reply_queue);
  return os::send(g, rec + W::job_queue, job, os::kNoBlock) == 0 ? 1 : 0;
}
GUEST_ROUTINE(worker_post);

/// 0x0021F1DC worker_flush: returns when the job queue is empty, with the
/// worker raised meanwhile so that it runs ahead of the caller.
/// It spins: never call it with the resource lock held, since the jobs take
/// that lock and the worker would wait for it for ever.
void worker_flush(Guest& g, uint32_t rec) {
  while (g.read(rec + W::job_queue, os::MessageQueue::count) != 0)
    os::set_thread_priority(g, rec + W::thread, thread_priorities::worker_raised.get(g));
  os::set_thread_priority(g, rec + W::thread, thread_priorities::worker.get(g));
}
GUEST_ROUTINE(worker_flush);

/// 0x0021F234 worker_thread: runs jobs in queue order, each with a0 = its
/// argument and a1 = the job, and sends each back when it has run.
void worker_thread(Guest& g, uint32_t rec) {
  for (;;) {
    uint32_t job = os::receive_value(g, rec + W::job_queue);
    g.write(rec, W::job_frame, words::frame_counter.get(g));
    guest::call_guest(g, g.read(job, J::fn), g.read(job, J::arg), job);
    os::send(g, g.read(job, J::reply_queue), job, os::kBlock);
  }
}
GUEST_ROUTINE(worker_thread);

}  // namespace game::kernel
