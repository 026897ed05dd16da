// The records and game data of the kernel's subsystem start-up, called once by the main thread: the guest words that
// the routines of game/kernel/sys_init.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::kernel {

using guest::Field;
using guest::Guest;

// Words that sys_init sets; boot code reads them to lay out frame buffers.
struct SysMemory {
  static constexpr uint32_t base = 0x800E3F98;
  static constexpr Field<uint32_t> ram_size{0x00};  // the OS's memory size (8 MiB here)
  static constexpr Field<uint32_t> heap_end{0x04};  // game heap end, exclusive
  static constexpr uint32_t size = 0x08;
};
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, SysMemory::base, SysMemory::size));

// Thread ids the kernel gives its service threads.
inline constexpr int32_t kWorkerThreadId = 3;
inline constexpr int32_t kDmaThreadId = 4;
inline constexpr int32_t kResourceLoaderThreadId = 5;

}  // namespace game::kernel
