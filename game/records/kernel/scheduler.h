// The records and game data of the RCP scheduler: the guest words that the routines of game/kernel/scheduler.h read and
// write.
#pragma once

#include <cstdint>

#include "game/records/kernel/frame_record.h"
#include "game/records/kernel/os_calls.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"
#include "lib/guest/os.h"

namespace game::kernel {

using guest::Field;
using guest::Guest;

struct Scheduler {
  static constexpr uint32_t base = 0x800CF8E8;
  static constexpr uint32_t retrace_msg = 0x000;      // 32-byte message record, type 1 (kMsgRetrace)
  static constexpr uint32_t reset_msg = 0x020;        // 32-byte message record, type 4 (kMsgReset)
  static constexpr uint32_t interrupt_queue = 0x040;  // SchedMessage words
  static constexpr uint32_t interrupt_buffer = 0x058;
  static constexpr uint32_t command_queue = 0x078;  // SchedTask addresses
  static constexpr uint32_t command_buffer = 0x090;
  static constexpr uint32_t kQueueCapacity = 8;
  static constexpr uint32_t thread = 0x0B0;            // console thread record
  static constexpr Field<uint32_t> clients{0x2E0};     // first SchedClient, 0 when none
  static constexpr Field<uint32_t> audio_head{0x2E4};  // waiting audio tasks
  static constexpr Field<uint32_t> gfx_head{0x2E8};    // waiting graphics tasks
  static constexpr Field<uint32_t> audio_tail{0x2EC};
  static constexpr Field<uint32_t> gfx_tail{0x2F0};
  static constexpr Field<uint32_t> cur_rsp{0x2F4};  // task whose RSP part runs; 0 when free
  static constexpr Field<uint32_t> cur_rdp{0x2F8};  // task whose RDP part runs; 0 when free
  static constexpr Field<uint32_t> retrace_count{0x2FC};
  static constexpr Field<uint32_t> audio_pending{0x300};  // from an audio task's arrival until one is taken
  static constexpr uint32_t size = 0x304;
};
static_assert(Scheduler::interrupt_queue + os::MessageQueue::size == Scheduler::interrupt_buffer);
static_assert(Scheduler::interrupt_buffer + 4 * Scheduler::kQueueCapacity == Scheduler::command_queue);
static_assert(Scheduler::command_buffer + 4 * Scheduler::kQueueCapacity == Scheduler::thread);
static_assert(Scheduler::thread + os::ThreadRecord::size == Scheduler::clients.off);
static_assert(Scheduler::audio_pending.end() == Scheduler::size);
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, Scheduler::base, Scheduler::size));

// A task record, owned by its submitter (each FrameRecord begins with one).
struct SchedTask {
  static constexpr Field<uint32_t> next{0x00};         // link in the audio or graphics list
  static constexpr Field<uint32_t> state{0x04};        // kTaskState* bits
  static constexpr Field<uint32_t> flags{0x08};        // kind in bits 0-2, kTaskFlag* bits
  static constexpr Field<uint32_t> framebuffer{0x0C};  // what a graphics task draws into
  static constexpr uint32_t list = 0x10;               // the console's task record (guest::os::Task)
  static constexpr Field<uint32_t> reply_queue{0x50};
  static constexpr Field<uint32_t> reply_msg{0x54};
  static constexpr uint32_t size = 0x58;
};
static_assert(SchedTask::list + guest::os::Task::size == SchedTask::reply_queue.off);
static_assert(FrameRecord::task_list == SchedTask::list && FrameRecord::task_flags.off == SchedTask::flags.off &&
              FrameRecord::task_framebuffer.off == SchedTask::framebuffer.off &&
              FrameRecord::task_reply_msg.off == SchedTask::reply_msg.off);

inline constexpr uint32_t kTaskStateRdp = 0x01;  // RDP part still to run
inline constexpr uint32_t kTaskStateRsp = 0x02;  // RSP part still to run
inline constexpr uint32_t kTaskStateYieldAsked = 0x10;
inline constexpr uint32_t kTaskStateYielded = 0x20;
inline constexpr uint32_t kTaskKindMask = 0x07;  // 3 both parts together; 2, 6, 7 RSP then RDP; others never start
inline constexpr uint32_t kTaskFlagAheadOfAudio = 0x10;  // may take the RSP before a waiting audio task
inline constexpr uint32_t kTaskFlagFrameEnd = 0x20;      // done message at RSP completion, pacing at RDP completion
inline constexpr uint32_t kTaskFlagSwap = 0x40;          // with 0x20: swap to the frame buffer when complete

// A client of the retrace and reset notices; the record is the client's.
struct SchedClient {
  static constexpr Field<uint32_t> next{0x00};
  static constexpr Field<uint32_t> queue{0x04};
  static constexpr uint32_t size = 0x08;
};

// Words on the scheduler's interrupt queue.
enum SchedMessage : uint32_t {
  /* 6 */ kSchedNewTasks = 6,      // tasks wait on the command queue
  /* 666 */ kSchedRetrace = 666,   // from the VI, every n retraces
  /* 667 */ kSchedRspDone = 667,   // console event 4
  /* 668 */ kSchedRdpDone = 668,   // console event 9
  /* 669 */ kSchedPreReset = 669,  // console event 14
};

// Free units: a bit set in sched_schedule's argument and result.
inline constexpr uint32_t kUnitRdp = 1, kUnitRsp = 2, kUnitsBoth = 3;

}  // namespace game::kernel
