// The records and game data of the resource manager: the guest words that the routines of game/kernel/resource.h read
// and write.
#pragma once

#include <cstdint>

#include "game/records/kernel/list.h"
#include "game/records/kernel/lock.h"
#include "game/records/kernel/os_calls.h"
#include "game/records/kernel/worker.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::kernel {

using guest::ArrayField;
using guest::Field;
using guest::Global;
using guest::Guest;

struct MemHandle {
  static constexpr Field<uint32_t> data{0x00};  // heap block's data; 0 when none
  static constexpr Field<uint32_t> size{0x04};  // bytes asked for (the block is larger)
  static constexpr Field<int32_t> refs{0x08};
  static constexpr Field<uint32_t> flags{0x0C};        // MH_* bits
  static constexpr Field<uint32_t> stamp{0x10};        // use counter when last taken or refreshed
  static constexpr Field<uint32_t> request{0x14};      // LoadRequest whose data this is; 0 plain
  static constexpr Field<uint32_t> recent_prev{0x18};  // recent list
  static constexpr Field<uint32_t> recent_next{0x1C};
  static constexpr Field<uint32_t> addr_prev{0x20};  // address list
  static constexpr Field<uint32_t> addr_next{0x24};
  static constexpr uint32_t size_bytes = 0x28;
};
static_assert(MemHandle::addr_next.end() == MemHandle::size_bytes);

inline constexpr uint32_t MH_PINNED = 0x1;     // never moved by compaction
inline constexpr uint32_t MH_PERSIST = 0x2;    // never purged; mem_free clears it
inline constexpr uint32_t kMhClassBits = 0xC;  // copied into every new handle, never tested
inline constexpr uint32_t MH_URGENT = 0x10;    // allocation: recently used data may be purged
inline constexpr uint32_t MH_TOP = 0x20;       // allocation: carve from the top of the heap
inline constexpr uint32_t MH_REFERENCED = 0x100;
inline constexpr uint32_t MH_DRAWN_EVEN = 0x200;  // drawn by the unfinished frame of parity 0
inline constexpr uint32_t MH_DRAWN_ODD = 0x400;   // ... of parity 1
inline constexpr uint32_t MH_IN_USE = 0x800;
inline constexpr uint32_t MH_IN_ADDRESS_LIST = 0x1000;
// Purging needs all of these clear; moving needs kMhUnmovable clear.
inline constexpr uint32_t kMhUnpurgeable = MH_PERSIST | MH_REFERENCED | MH_DRAWN_EVEN | MH_DRAWN_ODD;
inline constexpr uint32_t kMhUnmovable = MH_PINNED | MH_REFERENCED | MH_DRAWN_EVEN | MH_DRAWN_ODD;
static_assert(kMhUnpurgeable == 0x702 && kMhUnmovable == 0x701);
inline constexpr uint32_t drawn_flag(uint32_t parity) { return MH_DRAWN_EVEN << parity; }

// A cache entry; also the job the worker runs for it.
struct LoadRequest {
  static constexpr Field<uint32_t> handle{0x00};    // data; res_request: first dependency, then the result
  static constexpr Field<uint32_t> dep2{0x04};      // res_request's second dependency; 0 for res_get
  static constexpr Field<uint32_t> key{0x08};       // ROM address for res_get
  static constexpr Field<uint32_t> size{0x0C};      // bytes read: the asked size made even; 0 for res_request
  static constexpr Field<uint32_t> state{0x10};     // LR_* bits; 0 when free
  static constexpr Field<uint32_t> callback{0x14};  // run on the worker with (callback_arg, request), or 0
  static constexpr Field<uint32_t> callback_arg{0x18};
  static constexpr Field<uint32_t> flags{0x1C};        // the caller's MH_* allocation flags
  static constexpr Field<uint32_t> reply_queue{0x20};  // where the worker sends the finished job
  static constexpr Field<uint32_t> next{0x24};         // free, idle or pending list
  static constexpr Field<uint32_t> prev{0x28};
  static constexpr uint32_t size_bytes = 0x2C;
};
static_assert(LoadRequest::callback.off == WorkerJob::fn.off);
static_assert(LoadRequest::callback_arg.off == WorkerJob::arg.off);
static_assert(LoadRequest::reply_queue.off == WorkerJob::reply_queue.off);
static_assert(LoadRequest::prev.end() == LoadRequest::size_bytes);

inline constexpr uint32_t LR_ACTIVE = 0x1;          // taken from the free list
inline constexpr uint32_t LR_READING = 0x2;         // an asynchronous ROM read is in flight
inline constexpr uint32_t LR_CALLBACK = 0x4;        // the callback is pending or running
inline constexpr uint32_t LR_QUEUE_CALLBACK = 0x8;  // hand to the worker when the read completes

// The packed-data header at the start of RNC data (big-endian words).
struct RncHeader {
  static constexpr uint32_t kMagic = 0x524E4300;   // "RNC" in the top three bytes
  static constexpr Field<uint8_t> method{0x03};    // 1 or 2
  static constexpr uint32_t unpacked_size = 0x04;  // big-endian u32
  static constexpr uint32_t packed_size = 0x08;    // big-endian u32: bytes after the header
  static constexpr uint32_t size = 18;             // checksums, leeway and chunk count unread
};

// Handle count: 800, or 1600 with more than 4 MiB of memory.
inline constexpr Global<uint32_t> res_handle_count{0x800ACC18};

// The manager's state; one instance, cleared with the game's BSS.
struct ResState {
  static constexpr uint32_t base = 0x800E5300;
  static constexpr Field<uint32_t> handles{0x00};                // MemHandle array
  static constexpr Field<uint32_t> free_stack{0x04};             // handle addresses; the top is taken first
  static constexpr Field<uint32_t> compact_cursor{0x08};         // next address-list handle to examine; 0 start over
  static constexpr Field<uint32_t> requests{0x0C};               // LoadRequest array
  static constexpr uint32_t recent_list = 0x10;                  // ListHeader: every handle in use, MRU first
  static constexpr uint32_t address_list = 0x24;                 // ListHeader: handles with data, ascending
  static constexpr ArrayField<uint32_t, 2> frame_valid{0x38};    // per parity; 0 after a purge during the frame
  static constexpr ArrayField<uint32_t, 2> purge_waiting{0x40};  // a purge waits for that frame's done notice
  static constexpr Field<int32_t> open_parity{0x48};             // frame being built, -1 none
  static constexpr uint32_t loader_thread = 0x50;
  static constexpr uint32_t loader_queue = 0x280;  // 64 messages: parities 0/1 or LoadRequests
  static constexpr uint32_t loader_buffer = 0x298;
  static constexpr uint32_t kLoaderQueueCapacity = 64;
  static constexpr uint32_t loader_stack_top = 0xB98;           // 2 KiB stack below
  static constexpr uint32_t free_requests = 0xB98;              // ListHeaders of LoadRequests
  static constexpr uint32_t idle_requests = 0xBAC;              // completed entries and just-taken ones
  static constexpr uint32_t pending_requests = 0xBC0;           // loads in progress
  static constexpr ArrayField<uint32_t, 2> drawn_count{0xBD4};  // handles carrying that parity's flag
  static constexpr Field<uint32_t> free_handles{0xBDC};         // handles on the free stack
  static constexpr uint32_t lock = 0xBE0;                       // the resource lock
  static constexpr uint32_t purge_queue = 0xC00;                // 1 message
  static constexpr uint32_t purge_buffer = 0xC18;
  static constexpr Field<uint32_t> sync_frames{0xC1C};  // frames left of forced synchronous loading
  static constexpr Field<uint32_t> use_counter{0xC20};  // +1 per frame; the time base of stamps
  static constexpr uint32_t size = 0xC24;
};
static_assert(ResState::address_list == ResState::recent_list + ListHeader::size);
static_assert(ResState::loader_queue == ResState::loader_thread + os::ThreadRecord::size);
static_assert(ResState::loader_buffer == ResState::loader_queue + os::MessageQueue::size);
static_assert(ResState::loader_stack_top == ResState::loader_buffer + 4 * ResState::kLoaderQueueCapacity + 2048);
static_assert(ResState::pending_requests + ListHeader::size == ResState::drawn_count.off);
static_assert(ResState::lock + Lock::size == ResState::purge_queue);
static_assert(ResState::purge_buffer == ResState::purge_queue + os::MessageQueue::size);
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, ResState::base, ResState::size));
static_assert(guest::memory_map::contains(guest::memory_map::kGameImage, res_handle_count.addr, sizeof(uint32_t)));

// Addresses of the state's records.
namespace res {

inline constexpr uint32_t kRecent = ResState::base + ResState::recent_list;
inline constexpr uint32_t kAddress = ResState::base + ResState::address_list;
inline constexpr uint32_t kLoaderThread = ResState::base + ResState::loader_thread;
inline constexpr uint32_t kLoaderQueue = ResState::base + ResState::loader_queue;
inline constexpr uint32_t kFreeRequests = ResState::base + ResState::free_requests;
inline constexpr uint32_t kIdleRequests = ResState::base + ResState::idle_requests;
inline constexpr uint32_t kPendingRequests = ResState::base + ResState::pending_requests;
inline constexpr uint32_t kLock = ResState::base + ResState::lock;
inline constexpr uint32_t kPurgeQueue = ResState::base + ResState::purge_queue;
// Loader queue messages below this are frame-done parities.
inline constexpr uint32_t kFrameDoneLimit = 2;
// Stamps this far behind the use counter make data old: purged before younger data.
inline constexpr uint32_t kOldAge = 5;
inline constexpr uint32_t kCompactStepsPerFrame = 10;

template <class T>
T state(const Guest& g, Field<T> f) {
  return g.read(ResState::base, f);
}
template <class T>
void set_state(Guest& g, Field<T> f, std::type_identity_t<T> v) {
  g.write(ResState::base, f, v);
}
}  // namespace res

}  // namespace game::kernel
