// The RCP scheduler (0x00257F88..0x00259314): its thread and message
// handlers, the task lists and the choice of the next task, task start and
// completion, the frame pacing over the retraces and the clients' notices.
// Only the scheduler thread changes the lists and the pacing words.
#include "game/kernel/scheduler.h"
#include "game/records/frontend/memory_map_setup.h"

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/kernel/worker.h"
#include "game/os/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/main_queue.h"
#include "game/records/kernel/thread_priorities.h"
#include "lib/runtime/error.h"
#include "lib/runtime/runtime.h"

namespace game::kernel {

using guest::call_guest;

namespace {

using S = Scheduler;
using T = SchedTask;

// Console events the scheduler registers for its interrupt queue.
constexpr uint32_t kEventSp = 4, kEventDp = 9, kEventPreReset = 14;
constexpr uint32_t kSchedulerThreadId = 7;
constexpr uint32_t kNoTaskYet = 0;

uint32_t task_type(const Guest& g, uint32_t task) { return g.read(task + T::list, guest::os::Task::type); }
uint32_t kind(const Guest& g, uint32_t task) { return g.read(task, T::flags) & kTaskKindMask; }

void send_to_clients(Guest& g, uint32_t sched, uint32_t msg, uint32_t keep_free = 0) {
  for (uint32_t c = g.read(sched, S::clients); c != 0; c = g.read(c, SchedClient::next)) {
    const uint32_t queue = g.read(c, SchedClient::queue);
    const uint32_t used = g.read(queue, guest::os::MessageQueue::count);
    if (used + keep_free >= g.read(queue, guest::os::MessageQueue::capacity)) continue;
    os::send(g, queue, msg, os::kNoBlock);
  }
}

// deviation: a retrace notice leaves a client's last free slots to the
// frames' done messages. On the console the main thread always keeps up with
// its queue; here a starved game falls behind the real retraces, its queue
// fills with notices, and a done message sent into the full queue would lose
// its frame slot for good: with both slots lost the game never draws again.
uint32_t slots_kept_for_done_messages(const Guest& g) { return data::frame_record_count.get(g); }

void set_worker_priority(Guest& g, int32_t priority) {
  os::set_thread_priority(g, WorkerRecord::base + WorkerRecord::thread, priority);
}

void swap_to(Guest& g, uint32_t framebuffer) { call_guest(g, sym::vi_swap_buffer_recomp, framebuffer); }

// Every task waiting on the command queue goes to its list; a frame's
// arrival raises the worker for two retraces when asked to.
void take_commands(Guest& g, uint32_t sched, bool boost_worker) {
  guest::GuestFrame frame(g, 8);
  while (os::receive(g, sched + S::command_queue, frame.addr(), os::kNoBlock) == 0) {
    const uint32_t task = g.u32(frame.addr());
    if (boost_worker && task_type(g, task) == guest::os::kTaskGraphics &&
        (g.read(task, T::flags) & kTaskFlagFrameEnd) && words::worker_boost.get(g) == 0) {
      words::worker_boost.set(g, 2);
      set_worker_priority(g, thread_priorities::worker_raised.get(g));
    }
    sched_enqueue_task(g, sched, task);
  }
}

// Chooses what the free units run next and starts it.
void schedule_step(Guest& g, uint32_t sched) {
  const uint32_t avail =
      (g.read(sched, S::cur_rsp) == 0 ? kUnitRsp : 0) | (g.read(sched, S::cur_rdp) == 0 ? kUnitRdp : 0);
  guest::GuestFrame choices(g, 8);
  const uint32_t rsp_choice = choices.addr(0), rdp_choice = choices.addr(4);
  g.write_u32(rsp_choice, kNoTaskYet);
  g.write_u32(rdp_choice, kNoTaskYet);
  if (sched_schedule(g, sched, rsp_choice, rdp_choice, avail) != avail)
    sched_exec_task(g, sched, g.u32(rsp_choice), g.u32(rdp_choice));
}

// An audio task waits and the RSP is busy: ask for it; otherwise schedule.
void yield_or_schedule(Guest& g, uint32_t sched) {
  if (g.read(sched, S::audio_pending) != 0 && g.read(sched, S::cur_rsp) != 0)
    sched_yield(g, sched);
  else
    schedule_step(g, sched);
}

// The FrameRecord a graphics task draws for. Every graphics task the game
// submits is one of them; any other is an internal error that stops the game.
uint32_t frame_record_of(const Guest& g, uint32_t task) {
  const uint32_t fb = g.read(task, T::framebuffer);
  for (uint32_t i = 0; i < kFrameRecordCount; i++) {
    const uint32_t rec = GameState::base + FrameRecord::size * i;
    if (g.read(rec, FrameRecord::frame_buffer) == fb) return rec;
  }
  // decision: skipping the step would also skip res_post_frame_done and hang a later purge.
  rt::error_report(
      "Internal error: no frame record draws into frame buffer 0x%08X, the buffer of a finished graphics task.", fb);
  RT_FATAL(1);
}

uint32_t next_ring_index(const Guest& g, uint32_t i) {
  i++;
  return i >= data::frame_record_count.get(g) ? 0 : i;
}

// Takes G off the front of the graphics list.
void leave_gfx_list(Guest& g, uint32_t sched, uint32_t task) {
  const uint32_t next = g.read(task, T::next);
  g.write(sched, S::gfx_head, next);
  if (next == 0) g.write(sched, S::gfx_tail, 0);
}

}  // namespace

/// 0x00257F88 sched_handle_retrace: a0 Scheduler; message 666. Lowers the
/// worker boost, takes new tasks, shows a finished frame when it is due,
/// schedules, notifies the clients and runs the controller service.
void sched_handle_retrace(Guest& g, uint32_t sched) {
  if (uint32_t boost = words::worker_boost.get(g); boost != 0) {
    words::worker_boost.set(g, boost - 1);
    if (boost - 1 == 0) set_worker_priority(g, thread_priorities::worker.get(g));
  }
  g.write(sched, S::retrace_count, g.read(sched, S::retrace_count) + 1);
  take_commands(g, sched, false);

  words::retraces_since_swap.set(g, words::retraces_since_swap.get(g) + 1);
  if (words::swap_pending.get(g) != 0) {  // the last swap has now reached the screen
    words::shown_fb.set(g, words::swapped_fb.get(g));
    words::retraces_since_swap.set(g, 0);
    words::swap_pending.set(g, 0);
    words::swapped_fb.set(g, 0);
  }
  if (uint32_t pending = words::pending_frames.get(g); pending != 0) {
    const uint32_t read = words::ring_read.get(g);
    const uint32_t rec = g.u32(words::kFrameRing + 4 * read);
    if (words::retraces_since_swap.get(g) + 1 >= g.read(rec, FrameRecord::retraces)) {
      const uint32_t fb = g.read(rec, FrameRecord::frame_buffer);
      words::swapped_fb.set(g, fb);
      swap_to(g, fb);
      words::pending_frames.set(g, pending - 1);
      words::swap_pending.set(g, words::swap_pending.get(g) + 1);
      words::ring_read.set(g, next_ring_index(g, read));
    }
  }
  yield_or_schedule(g, sched);
  send_to_clients(g, sched, sched + S::retrace_msg, slots_kept_for_done_messages(g));
  call_guest(g, sym::input_service);
}
GUEST_ROUTINE(sched_handle_retrace);

/// 0x00258224 sched_handle_rsp_done: a0 Scheduler; message 667. A graphics
/// frame's done message goes out here, before its RDP part has finished.
void sched_handle_rsp_done(Guest& g, uint32_t sched) {
  const uint32_t task = g.read(sched, S::cur_rsp);
  // deviation: a completion while no task runs is ignored; the runtime posts
  // both completions for every graphics task, also for one whose RDP part
  // was not started with it.
  if (task == 0) return;
  g.write(sched, S::cur_rsp, 0);
  const uint32_t state = g.read(task, T::state);
  if ((state & kTaskStateYieldAsked) && call_guest<int32_t>(g, sym::rsp_task_yielded_recomp, task + T::list) != 0) {
    g.write(task, T::state, state | kTaskStateYielded);
    if (kind(g, task) == 3) {
      const uint32_t head = g.read(sched, S::gfx_head);
      g.write(task, T::next, head);
      g.write(sched, S::gfx_head, task);
      if (head == 0) g.write(sched, S::gfx_tail, task);
    }
    schedule_step(g, sched);
    return;
  }
  g.write(task, T::state, state & ~kTaskStateRsp);
  if (task_type(g, task) == guest::os::kTaskGraphics) {
    const uint32_t rec = frame_record_of(g, task);
    const int32_t parity =
        g.read(rec, FrameRecord::list_start) == game::frontend::memmap::command_halves[1].get(g) ? 1 : 0;
    call_guest(g, sym::res_post_frame_done, guest::unread, parity);
    if (g.read(task, T::flags) & kTaskFlagFrameEnd)
      os::send(g, g.read(task, T::reply_queue), g.read(task, T::reply_msg), os::kNoBlock);
  } else if (os::send(g, g.read(task, T::reply_queue), g.read(task, T::reply_msg), os::kNoBlock) != 0) {
    // decision: the audio thread waits for this message; without it sound stops for good.
    rt::error_report(
        "Internal error: the done message of an audio task could not be posted because its queue is full.");
    RT_FATAL(1);
  }
  sched_task_complete(g, guest::unread, task);
  schedule_step(g, sched);
}
GUEST_ROUTINE(sched_handle_rsp_done);

/// 0x00258708 sched_handle_dp_done: a0 Scheduler; message 668. Records the
/// frame's time and shows the frame now, or queues it in frame_ring when the
/// frame on screen is not yet due to go or earlier frames wait.
void sched_handle_dp_done(Guest& g, uint32_t sched) {
  const uint32_t task = g.read(sched, S::cur_rdp);
  // deviation: a completion while no task draws is ignored (see rsp_done).
  if (task == 0) return;
  g.write(task, T::state, g.read(task, T::state) & ~kTaskStateRdp);
  if (task_type(g, task) == guest::os::kTaskGraphics) {
    g.write(sched, S::cur_rdp, 0);
    if (g.read(task, T::flags) & kTaskFlagFrameEnd) {
      const uint32_t rec = frame_record_of(g, task);
      const auto& h = words::frame_time_history;
      h[3].set(g, h[2].get(g));
      h[2].set(g, h[1].get(g));
      h[1].set(g, h[0].get(g));
      const uint32_t took = words::retraces_since_swap.get(g) + 1;
      h[0].set(g, took);
      if (took >= g.read(rec, FrameRecord::retraces) && words::pending_frames.get(g) == 0 &&
          words::swap_pending.get(g) == 0) {
        const uint32_t fb = g.read(rec, FrameRecord::frame_buffer);
        words::swapped_fb.set(g, fb);
        swap_to(g, fb);
        words::swap_pending.set(g, words::swap_pending.get(g) + 1);
      } else {
        words::pending_frames.set(g, words::pending_frames.get(g) + 1);
        const uint32_t write = words::ring_write.get(g);
        g.write_u32(words::kFrameRing + 4 * write, rec);
        words::ring_write.set(g, next_ring_index(g, write));
      }
    }
  }
  sched_task_complete(g, guest::unread, task);
  schedule_step(g, sched);
}
GUEST_ROUTINE(sched_handle_dp_done);

/// 0x002589DC sched_schedule: a0 Scheduler, a1 and a2 the addresses of the
/// RSP and RDP choices, a3 the free units. Audio first; then the head of the
/// graphics list when its frame buffer is neither on screen nor about to be.
/// Returns the units left free.
uint32_t sched_schedule(Guest& g, uint32_t sched, uint32_t rsp_out, uint32_t rdp_out, uint32_t avail) {
  const uint32_t start = avail;
  const uint32_t head = g.read(sched, S::gfx_head);
  if (g.read(sched, S::audio_pending) != 0 && (avail & kUnitRsp)) {
    if (head != 0 && (g.read(head, T::flags) & kTaskFlagAheadOfAudio)) {
      g.write_u32(rsp_out, head);  // it stays at the head; the audio task still waits
      avail &= ~kUnitRsp;
    } else {
      const uint32_t audio = g.read(sched, S::audio_head);
      g.write_u32(rsp_out, audio);
      avail &= ~kUnitRsp;
      g.write(sched, S::audio_pending, 0);
      const uint32_t next = g.read(audio, T::next);
      g.write(sched, S::audio_head, next);
      if (next == 0) g.write(sched, S::audio_tail, 0);
    }
  } else if (head != 0 && sched_task_ready(g, head) != 0) {
    const uint32_t state = g.read(head, T::state);
    switch (kind(g, head)) {
      case 3:
        if (!(state & kTaskStateYielded)) {
          if (avail == kUnitsBoth) {
            g.write_u32(rsp_out, head);
            g.write_u32(rdp_out, head);
            avail = 0;
            leave_gfx_list(g, sched, head);
          }
        } else if (avail & kUnitRsp) {
          g.write_u32(rsp_out, head);
          avail &= ~kUnitRsp;
          if (state & kTaskStateRdp) {
            g.write_u32(rdp_out, head);
            avail &= ~kUnitRdp;
          }
          leave_gfx_list(g, sched, head);
        }
        break;
      case 2:
      case 6:
      case 7:
        if (state & kTaskStateRsp) {
          if (avail & kUnitRsp) {
            g.write_u32(rsp_out, head);  // stays at the head until its RDP part
            avail &= ~kUnitRsp;
          }
        } else if ((state & kTaskStateRdp) && (avail & kUnitRdp)) {
          g.write_u32(rdp_out, head);
          avail &= ~kUnitRdp;
          leave_gfx_list(g, sched, head);
        }
        break;
      default: break;
    }
  }
  if (avail != start) return sched_schedule(g, sched, rsp_out, rdp_out, avail);
  return avail;
}
GUEST_ROUTINE(sched_schedule);

/// 0x00258BEC sched_init: a0 Scheduler, a1 stack top, a2 priority, a3 not
/// read, stack word +16 retraces per notice (its low byte). Queues, events,
/// the retrace notice and the started thread.
void sched_init(Guest& g, uint32_t sched, uint32_t stack_top, int32_t priority, guest::Unread, uint32_t retraces) {
  g.write(sched + S::retrace_msg, MessageRecord::type, kMsgRetrace);
  g.write(sched + S::reset_msg, MessageRecord::type, kMsgReset);
  for (Field<uint32_t> f : {S::cur_rsp, S::cur_rdp, S::clients, S::retrace_count, S::audio_head, S::gfx_head,
                            S::audio_tail, S::gfx_tail, S::audio_pending})
    g.write(sched, f, 0);
  os::create_queue(g, sched + S::interrupt_queue, sched + S::interrupt_buffer, S::kQueueCapacity);
  os::create_queue(g, sched + S::command_queue, sched + S::command_buffer, S::kQueueCapacity);
  call_guest(g, sym::set_event_message_hook, kEventSp, sched + S::interrupt_queue, uint32_t{kSchedRspDone});
  call_guest(g, sym::set_event_message_hook, kEventDp, sched + S::interrupt_queue, uint32_t{kSchedRdpDone});
  call_guest(g, sym::set_event_message_hook, kEventPreReset, sched + S::interrupt_queue, uint32_t{kSchedPreReset});
  call_guest(g, sym::vi_set_event_recomp, sched + S::interrupt_queue, uint32_t{kSchedRetrace}, retraces & 0xFF);
  os::create_thread(g, sched + S::thread, kSchedulerThreadId, sym::sched_thread, sched, stack_top, priority);
  os::start_thread(g, sched + S::thread);
}
GUEST_ROUTINE(sched_init);

/// 0x00258CFC sched_add_client: a0 Scheduler, a1 client record, a2 its
/// queue; the client goes to the front of the list.
void sched_add_client(Guest& g, uint32_t sched, uint32_t client, uint32_t queue) {
  const uint32_t mask = call_guest<uint32_t>(g, sym::set_interrupt_mask_recomp, 1u);
  g.write(client, SchedClient::queue, queue);
  g.write(client, SchedClient::next, g.read(sched, S::clients));
  g.write(sched, S::clients, client);
  call_guest(g, sym::set_interrupt_mask_recomp, mask);
}
GUEST_ROUTINE(sched_add_client);

/// 0x00258D54 sched_remove_client: a0 Scheduler, a1 client record; unlinks
/// it when it is on the list. Nothing in the game calls it.
void sched_remove_client(Guest& g, uint32_t sched, uint32_t client) {
  const uint32_t mask = call_guest<uint32_t>(g, sym::set_interrupt_mask_recomp, 1u);
  uint32_t prev = 0;
  for (uint32_t c = g.read(sched, S::clients); c != 0; prev = c, c = g.read(c, SchedClient::next)) {
    if (c != client) continue;
    const uint32_t next = g.read(c, SchedClient::next);
    if (prev == 0)
      g.write(sched, S::clients, next);
    else
      g.write(prev, SchedClient::next, next);
    break;
  }
  call_guest(g, sym::set_interrupt_mask_recomp, mask);
}
GUEST_ROUTINE(sched_remove_client);

/// 0x00258DE4 sched_get_cmd_queue: a0 Scheduler; its command queue.
uint32_t sched_get_cmd_queue(Guest&, uint32_t sched) { return sched + S::command_queue; }
GUEST_ROUTINE(sched_get_cmd_queue);

/// 0x00258DEC sched_submit_task: a0 Scheduler, a1 task; both sends block,
/// so a submitter waits while eight tasks are still to be taken.
void sched_submit_task(Guest& g, uint32_t sched, uint32_t task) {
  os::send(g, sched + S::command_queue, task, os::kBlock);
  os::send(g, sched + S::interrupt_queue, kSchedNewTasks, os::kBlock);
}
GUEST_ROUTINE(sched_submit_task);

/// 0x00258E28 sched_thread: a0 Scheduler; the thread's loop, never returns.
void sched_thread(Guest& g, uint32_t sched) {
  guest::GuestFrame frame(g, 8);
  for (;;) {
    os::receive(g, sched + S::interrupt_queue, frame.addr(), os::kBlock);
    const uint32_t msg = g.u32(frame.addr());
    rt::ring_log_event("sched msg", msg, 0, 0);
    switch (msg) {
      case kSchedRspDone: sched_handle_rsp_done(g, sched); break;
      case kSchedNewTasks: sched_handle_new_tasks(g, sched); break;
      case kSchedRetrace: sched_handle_retrace(g, sched); break;
      case kSchedRdpDone: sched_handle_dp_done(g, sched); break;
      case kSchedPreReset: send_to_clients(g, sched, sched + S::reset_msg); break;
      default: break;
    }
  }
}
GUEST_ROUTINE(sched_thread);

/// 0x00258F24 sched_enqueue_task: a0 Scheduler, a1 task; appends it to the
/// audio or the graphics list with both its parts still to run.
void sched_enqueue_task(Guest& g, uint32_t sched, uint32_t task) {
  const bool audio = task_type(g, task) == guest::os::kTaskAudio;
  const Field<uint32_t> head = audio ? S::audio_head : S::gfx_head, tail = audio ? S::audio_tail : S::gfx_tail;
  if (g.read(sched, head) == 0)
    g.write(sched, head, task);
  else
    g.write(g.read(sched, tail), T::next, task);
  g.write(sched, tail, task);
  if (audio) g.write(sched, S::audio_pending, 1);
  g.write(task, T::next, 0);
  g.write(task, T::state, g.read(task, T::flags) & (kTaskStateRsp | kTaskStateRdp));
}
GUEST_ROUTINE(sched_enqueue_task);

/// 0x00258F7C sched_task_ready: a0 task; the task when its frame buffer is
/// not on screen, not the VI's current one and not just swapped in, else 0.
uint32_t sched_task_ready(Guest& g, uint32_t task) {
  const uint32_t fb = g.read(task, T::framebuffer);
  if (fb == words::shown_fb.get(g)) return 0;
  if (fb == call_guest<uint32_t>(g, sym::vi_get_current_framebuffer_recomp)) return 0;
  if (fb == words::swapped_fb.get(g)) return 0;
  return task;
}
GUEST_ROUTINE(sched_task_ready);

/// 0x00258FDC sched_task_complete: a0 Scheduler, a1 task; 1 when both parts
/// are done (swapping to its frame buffer when it asks), else 0.
int32_t sched_task_complete(Guest& g, guest::Unread, uint32_t task) {
  if (g.read(task, T::state) & (kTaskStateRsp | kTaskStateRdp)) return 0;
  const uint32_t both = kTaskFlagFrameEnd | kTaskFlagSwap;
  if (task_type(g, task) == guest::os::kTaskGraphics && (g.read(task, T::flags) & both) == both)
    swap_to(g, g.read(task, T::framebuffer));
  return 1;
}
GUEST_ROUTINE(sched_task_complete);

/// 0x00259030 sched_exec_task: a0 Scheduler, a1 the task for the RSP or 0,
/// a2 the task for the RDP or 0. Starts them.
void sched_exec_task(Guest& g, uint32_t sched, uint32_t rsp_task, uint32_t rdp_task) {
  if (rsp_task != 0) {
    if (task_type(g, rsp_task) == guest::os::kTaskAudio) call_guest(g, sym::write_back_data_cache_all_recomp);
    g.write(rsp_task, T::state, g.read(rsp_task, T::state) & ~(kTaskStateYieldAsked | kTaskStateYielded));
    call_guest(g, sym::rsp_task_load_recomp, rsp_task + T::list);
    call_guest(g, sym::task_start_hook, rsp_task + T::list);
    g.write(sched, S::cur_rsp, rsp_task);
    if (rsp_task == rdp_task) g.write(sched, S::cur_rdp, rdp_task);
  }
  if (rdp_task != 0 && rdp_task != rsp_task) {
    const uint32_t list = rdp_task + T::list;
    call_guest(g, sym::dp_set_next_buffer_recomp, g.read(list, guest::os::Task::output_buff),
               g.u64(g.read(list, guest::os::Task::output_buff_size)));
    g.write(sched, S::cur_rdp, rdp_task);
  }
}
GUEST_ROUTINE(sched_exec_task);

/// 0x002591A8 sched_yield: a0 Scheduler; asks the running graphics task to
/// yield. Audio tasks are never asked.
void sched_yield(Guest& g, uint32_t sched) {
  const uint32_t task = g.read(sched, S::cur_rsp);
  if (task_type(g, task) != guest::os::kTaskGraphics) return;
  g.write(task, T::state, g.read(task, T::state) | kTaskStateYieldAsked);
  call_guest(g, sym::rsp_task_yield_recomp);
}
GUEST_ROUTINE(sched_yield);

/// 0x002591E0 sched_handle_new_tasks: a0 Scheduler; message 6.
void sched_handle_new_tasks(Guest& g, uint32_t sched) {
  take_commands(g, sched, true);
  yield_or_schedule(g, sched);
}
GUEST_ROUTINE(sched_handle_new_tasks);

/// 0x00259314 sched_get_interrupt_queue: a0 Scheduler; its interrupt queue.
uint32_t sched_get_interrupt_queue(Guest&, uint32_t sched) { return sched + S::interrupt_queue; }
GUEST_ROUTINE(sched_get_interrupt_queue);

}  // namespace game::kernel
