// The records and game data of virtual-memory paging of the TLB-mapped regions backed by the ROM: the guest words that
// the routines of game/kernel/vmem.h read and write.
#pragma once

#include <cstdint>

#include "game/records/kernel/os_calls.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::kernel {

using guest::Field;
using guest::Guest;

// A region: a run of virtual pages backed by the ROM. The list starts at
// vm::kCodeRegion and ascends by address through next.
struct VmRegion {
  static constexpr Field<uint32_t> next{0x00};        // 0 at the end
  static constexpr Field<uint16_t> first_page{0x04};  // virtual address / 4096
  static constexpr Field<uint16_t> page_count{0x06};
  static constexpr Field<uint32_t> rom{0x08};       // ROM address of the first byte
  static constexpr Field<uint32_t> handle{0x0C};    // MemHandle whose data this is; 0 for the code region
  static constexpr Field<uint32_t> page_map{0x10};  // a byte per page: its slot, 0xFF when not resident
  static constexpr Field<uint32_t> unk_14{0x14};
  static constexpr uint32_t size = 0x18;
};

// One per page frame, on the LRU list (least recently used first).
struct PageSlot {
  static constexpr Field<uint32_t> next{0x00};
  static constexpr Field<uint32_t> prev{0x04};
  static constexpr Field<uint16_t> page{0x08};  // virtual page held, 0xFFFF none
  static constexpr Field<uint8_t> frame{0x0A};  // the slot's own number
  static constexpr Field<uint8_t> tlb{0x0B};    // TLB entry mapping it, 0xFF none
  static constexpr Field<uint32_t> age{0x0C};   // 0 when it gets a page; raised only by vmem_stats_tick
  static constexpr uint32_t size = 0x10;
};

// Paging TLB entry t is console TLB entry t, mapping an even/odd page pair.
struct TlbEntry {
  static constexpr Field<uint16_t> pair_page{0x00};  // even page of the pair, 0xFFFF free
  static constexpr Field<uint8_t> even_slot{0x02};   // 0xFF none
  static constexpr Field<uint8_t> odd_slot{0x03};
  static constexpr uint32_t size = 0x04;
};

// A page load, also the message between the paging and loader threads.
struct PageRequest {
  static constexpr Field<uint16_t> kind{0x00};  // 1 when sent back by the loader
  static constexpr Field<uint32_t> rom{0x04};
  static constexpr Field<uint32_t> size{0x08};  // 0x1000
  static constexpr Field<uint16_t> page{0x0C};
  static constexpr Field<uint32_t> slot{0x10};    // PageSlot receiving it
  static constexpr Field<uint32_t> thread{0x14};  // the faulted thread's record
  static constexpr Field<uint32_t> map{0x18};     // the page's page-map byte
  static constexpr uint32_t size_bytes = 0x1C;
};

// Messages on the paging queue: addresses of records whose first u16 is the kind.
enum class VmMessage : uint16_t { /* 0 */ fault, /* 1 */ page_loaded, /* 2 */ unregister, /* 3 */ register_region };
struct VmUnregisterMessage {  // kind 2
  static constexpr Field<uint16_t> kind{0x00};
  static constexpr Field<uint32_t> address{0x04};
  static constexpr Field<uint32_t> reply_queue{0x08};  // gets the region record
  static constexpr uint32_t size = 0x0C;
};
struct VmRegisterMessage {  // kind 3
  static constexpr Field<uint16_t> kind{0x00};
  static constexpr Field<uint32_t> region_size{0x04};
  static constexpr Field<uint32_t> region{0x08};
  static constexpr Field<uint32_t> reply_queue{0x0C};  // gets the region's virtual address
  static constexpr uint32_t size = 0x10;
};

// Fields of a console thread record that the fault path uses.
struct FaultedThread {
  static constexpr Field<uint16_t> unk_12{0x12};  // set to 2 before the thread is restarted
  static constexpr Field<uint32_t> id{0x14};
  static constexpr Field<uint32_t> cause{0x120};      // saved cause register
  static constexpr Field<uint32_t> bad_vaddr{0x124};  // saved bad virtual address
};

struct VmStats {
  static constexpr uint32_t base = 0x800ED258;
  static constexpr Field<uint32_t> faults{0x00};
  static constexpr Field<uint32_t> loads{0x04};
  static constexpr Field<uint32_t> last_fault{0x08};  // last faulting address
  static constexpr Field<uint32_t> unk_0C{0x0C};
  static constexpr Field<uint32_t> age_max{0x10};  // this and below: vmem_stats_tick only
  static constexpr Field<uint32_t> age_min{0x14};
  static constexpr Field<uint32_t> lru_age{0x18};  // age of the least recently used slot
  static constexpr Field<uint32_t> region_bytes{0x1C};
  static constexpr uint32_t size = 0x20;
};

namespace vm {

inline constexpr uint32_t kStateStart = 0x800ED258;    // vmem_init clears up to kStateEnd
inline constexpr uint32_t kFaultMessage = 0x800ED278;  // kind 0; the fault event posts its address
inline constexpr uint32_t kQueue = 0x800ED27C;         // the paging thread's queue
inline constexpr uint32_t kQueueBuffer = 0x800ED294;
inline constexpr uint32_t kQueueCapacity = 33;
inline constexpr uint32_t kPagerThread = 0x800ED318;
inline constexpr uint32_t kPagerStackTop = 0x800ED748;
inline constexpr uint32_t kLoaderThread = 0x800ED748;
inline constexpr uint32_t kLoaderStackTop = 0x800EDB78;
inline constexpr uint32_t kSlots = 0x800EDB78;
inline constexpr uint32_t kSlotCount = 24;
inline constexpr uint32_t kFreeRequests = 0x800EDCF8;  // queue of the free PageRequests
inline constexpr uint32_t kFreeRequestsBuffer = 0x800EDD10;
inline constexpr uint32_t kLoadQueue = 0x800EDD30;  // the loader thread's queue
inline constexpr uint32_t kLoadQueueBuffer = 0x800EDD48;
inline constexpr uint32_t kRequestCount = 8;
inline constexpr uint32_t kRequests = 0x800EDD68;
inline constexpr uint32_t kLru = 0x800EDE48;  // u32 head, u32 tail
inline constexpr uint32_t kCodePageMap = 0x800EDE50;
inline constexpr uint32_t kTlbEntries = 0x800EDED0;
inline constexpr uint32_t kCodeRegion = 0x800EDF30;
inline constexpr uint32_t kFirstTlb = 0x800EDF48;  // u16: 1 when entry 0 holds the whole code section
inline constexpr uint32_t kNextTlb = 0x800EDF4A;   // u16: next entry to reuse, round robin
inline constexpr uint32_t kStateEnd = 0x800EDF50;

inline constexpr uint32_t kFrames = 0x80108000;  // 24 page frames of 4 KiB
// With more than 4 MiB of RAM, the top 512 KiB hold the second code
// section's copy for good; the heap ends below it.
inline constexpr uint32_t kCodeCopyReserve = 0x80000;
inline constexpr uint32_t kPageSize = 0x1000;
inline constexpr int32_t kPagerThreadId = 99;
inline constexpr int32_t kLoaderThreadId = 98;
inline constexpr int32_t kPagerPriority = 147;
inline constexpr int32_t kLoaderPriority = 148;
inline constexpr uint32_t kFaultEvent = 12;

inline constexpr uint32_t slot(uint32_t i) { return kSlots + PageSlot::size * i; }
inline constexpr uint32_t tlb_entry(uint32_t t) { return kTlbEntries + TlbEntry::size * t; }
inline constexpr uint32_t request(uint32_t i) { return kRequests + PageRequest::size_bytes * i; }

static_assert(kStateStart + VmStats::size == kFaultMessage);
static_assert(kQueueBuffer == kQueue + os::MessageQueue::size);
static_assert(kQueueBuffer + 4 * kQueueCapacity == kPagerThread);
static_assert(kPagerThread + os::ThreadRecord::size + 0x200 == kPagerStackTop);
static_assert(kLoaderThread + os::ThreadRecord::size + 0x200 == kLoaderStackTop);
static_assert(slot(kSlotCount) == kFreeRequests);
static_assert(kFreeRequestsBuffer + 4 * kRequestCount == kLoadQueue);
static_assert(kLoadQueueBuffer + 4 * kRequestCount == kRequests);
static_assert(request(kRequestCount) == kLru);
static_assert(kCodePageMap + 0x80 == kTlbEntries);
static_assert(tlb_entry(kSlotCount) == kCodeRegion);
static_assert(kCodeRegion + VmRegion::size == kFirstTlb);
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kStateStart, kStateEnd - kStateStart));
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kFrames, kPageSize* kSlotCount));
}  // namespace vm

// Constants of the game's data image that the routines of vmem.cpp read.
namespace vmem_data {

// 64-bit wait spans of the fatal fault path, in the data image.
inline constexpr uint32_t kWaitOutsideRegions = 0x800AA788;
inline constexpr uint32_t kWaitOtherCause = 0x800AA790;
inline constexpr uint32_t kRestartWord = 0x800B3340;
}  // namespace vmem_data

}  // namespace game::kernel
