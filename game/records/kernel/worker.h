// The records and game data of the worker thread: the guest words that the routines of game/kernel/worker.h read and
// write.
#pragma once

#include <cstdint>

#include "game/records/kernel/os_calls.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::kernel {

using guest::Field;
using guest::Guest;

// The worker's record; the game has one, at base.
struct WorkerRecord {
  static constexpr uint32_t base = 0x800E3FA0;
  static constexpr uint32_t thread = 0x0000;     // console thread record
  static constexpr uint32_t job_queue = 0x0230;  // WorkerJob addresses
  static constexpr uint32_t job_buffer = 0x0248;
  static constexpr uint32_t kJobQueueCapacity = 64;
  static constexpr uint32_t stack = 0x0348;  // 4 KiB
  static constexpr uint32_t stack_top = 0x1348;
  static constexpr Field<uint32_t> job_frame{0x1348};  // frame counter when the current job started
  static constexpr Field<uint32_t> unk_134C{0x134C};   // never touched
  static constexpr uint32_t size = 0x1350;
};
static_assert(WorkerRecord::thread + os::ThreadRecord::size == WorkerRecord::job_queue);
static_assert(WorkerRecord::job_queue + os::MessageQueue::size == WorkerRecord::job_buffer);
static_assert(WorkerRecord::job_buffer + 4 * WorkerRecord::kJobQueueCapacity == WorkerRecord::stack);
static_assert(WorkerRecord::unk_134C.end() == WorkerRecord::size);
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, WorkerRecord::base,
                                          WorkerRecord::size));

// Any record of at least 0x24 bytes; the worker uses these three words and
// the rest belongs to the poster (the resource manager's load request).
struct WorkerJob {
  static constexpr Field<uint32_t> fn{0x14};  // guest function, called with (arg, job)
  static constexpr Field<uint32_t> arg{0x18};
  static constexpr Field<uint32_t> reply_queue{0x20};  // gets the job's address once fn has returned
  static constexpr uint32_t size = 0x24;
};

}  // namespace game::kernel
