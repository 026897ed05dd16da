// The records and game data of the cartridge DMA thread: the guest words that the routines of game/kernel/dma.h read
// and write.
#pragma once

#include <cstdint>

#include "game/records/kernel/list.h"
#include "game/records/kernel/os_calls.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::kernel {

using guest::Field;
using guest::Guest;

struct DmaRequest {
  static constexpr Field<uint32_t> rom{0x00};          // PI bus address or plain ROM offset (low 28 bits used)
  static constexpr Field<uint32_t> ram{0x04};          // destination in RAM
  static constexpr Field<uint32_t> size{0x08};         // bytes
  static constexpr Field<uint32_t> reply_queue{0x0C};  // notified when done; 0 for none
  static constexpr Field<uint32_t> reply_msg{0x10};
  static constexpr Field<uint32_t> busy{0x14};  // 1 from taken until released
  static constexpr Field<uint32_t> prev{0x18};  // free or busy list link
  static constexpr Field<uint32_t> next{0x1C};
  static constexpr uint32_t size_bytes = 0x20;
};
static_assert(DmaRequest::next.end() == DmaRequest::size_bytes);

// The DMA thread's record; the game has one, at base.
struct DmaRecord {
  static constexpr uint32_t base = 0x800DEF08;
  static constexpr uint32_t thread = 0x0000;         // console thread record
  static constexpr uint32_t request_queue = 0x0230;  // DmaRequest addresses
  static constexpr uint32_t request_buffer = 0x0248;
  static constexpr uint32_t kRequestQueueCapacity = 512;
  static constexpr uint32_t done_queue = 0x0A48;  // the PI event's message of each transfer
  static constexpr uint32_t done_buffer = 0x0A60;
  static constexpr uint32_t stack = 0x0A64;
  static constexpr uint32_t stack_top = 0x0E68;
  static constexpr uint32_t pool = 0x0E68;  // the requests, in address order
  static constexpr uint32_t kPoolCount = 528;
  static constexpr uint32_t free_list = 0x5068;  // ListHeader of requests with busy 0
  static constexpr uint32_t busy_list = 0x507C;  // ListHeader of taken requests
  static constexpr uint32_t size = 0x5090;
};
static_assert(DmaRecord::thread + os::ThreadRecord::size == DmaRecord::request_queue);
static_assert(DmaRecord::request_queue + os::MessageQueue::size == DmaRecord::request_buffer);
static_assert(DmaRecord::request_buffer + 4 * DmaRecord::kRequestQueueCapacity == DmaRecord::done_queue);
static_assert(DmaRecord::done_queue + os::MessageQueue::size == DmaRecord::done_buffer);
static_assert(DmaRecord::done_buffer + 4 == DmaRecord::stack);
static_assert(DmaRecord::pool + DmaRequest::size_bytes * DmaRecord::kPoolCount == DmaRecord::free_list);
static_assert(DmaRecord::free_list + ListHeader::size == DmaRecord::busy_list);
static_assert(DmaRecord::busy_list + ListHeader::size == DmaRecord::size);
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, DmaRecord::base, DmaRecord::size));

inline constexpr uint32_t kDmaChunk = 8192;
// Console event of the cartridge DMA and the message the DMA thread has it post.
inline constexpr uint32_t kPiEvent = 8;
inline constexpr uint32_t kPiDoneMessage = 2001;

inline constexpr uint32_t dma_request(uint32_t rec, uint32_t i) {
  return rec + DmaRecord::pool + DmaRequest::size_bytes * i;
}

}  // namespace game::kernel
