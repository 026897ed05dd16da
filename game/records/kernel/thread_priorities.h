// thread_priorities: every guest thread's priority is a word of the game's
// data image (loaded from the ROM with the code), read when the thread is
// created or changed; the code carries no values of its own. Also the
// records of the game's first two threads.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/memory_map.h"
#include "lib/guest/os.h"

namespace game::kernel {

namespace thread_priorities {

using guest::Global;
inline constexpr Global<int32_t> idle_after_start{0x800B22B0};  // idle, once it has started the main thread
inline constexpr Global<int32_t> idle{0x800B22B4};              // idle at creation
inline constexpr Global<int32_t> worker{0x800B22BC};            // worker's normal priority
inline constexpr Global<int32_t> main{0x800B22C4};              // main thread
inline constexpr Global<int32_t> worker_raised{0x800B22C8};     // worker for two retraces after a frame
inline constexpr Global<int32_t> resource_loader{0x800B22CC};
inline constexpr Global<int32_t> sound{0x800B22D0};  // the sound manager's audio thread
inline constexpr Global<int32_t> cart_dma{0x800B22D4};
inline constexpr Global<int32_t> scheduler{0x800B22D8};  // passed to sched_init by the main thread
}  // namespace thread_priorities

// A guest thread the kernel creates: its console thread record (filled by
// the runtime), id and stack top.
struct KernelThread {
  uint32_t record;
  int32_t id;
  uint32_t stack_top;
};
inline constexpr KernelThread kIdleThread{0x800C42F0, 0, 0x800F98F0};
inline constexpr KernelThread kMainThread{0x800C4520, 1, 0x801038F0};
static_assert(kIdleThread.record + guest::os::ThreadRecord::size <= kMainThread.record);
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kIdleThread.record,
                                          kMainThread.record + guest::os::ThreadRecord::size - kIdleThread.record));

}  // namespace game::kernel
