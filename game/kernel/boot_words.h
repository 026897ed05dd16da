// Words owned by the boot and frame code that the service threads and the
// paging system read: the OS's memory-size word, the thread-priority words of
// the data image (loaded from the ROM with the code) and the frame counter.
// Only the words read here are listed.
#pragma once

#include <cstdint>

namespace kernel {

// The console OS's memory-size word in the boot data (8 MiB here).
inline constexpr uint32_t kOsMemorySize = 0x80000318;

// Priority words of the data image, read when a thread is created or changed.
namespace thread_priority {
inline constexpr uint32_t kWorker = 0x800B22BC;        // worker's normal priority
inline constexpr uint32_t kWorkerRaised = 0x800B22C8;  // worker while jobs are being flushed
inline constexpr uint32_t kDma = 0x800B22D4;           // cartridge DMA thread
}  // namespace thread_priority

// u32 frames advanced since boot.
inline constexpr uint32_t kFrameCounter = 0x800AB6AC;

}  // namespace kernel
