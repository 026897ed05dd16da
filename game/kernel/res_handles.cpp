// The resource manager's handles, references, purging and compaction
// (0x0021F290..0x00222DB8, without the frame-parity and loading steps).
#include <vector>

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/heap.h"
#include "game/kernel/key_index.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/thread_priorities.h"

namespace game::kernel {

static_assert(WorkerRecord::base + WorkerRecord::size == KeyIndexTable::base);
static_assert(KeyIndexTable::base + KeyIndexTable::size <= ResState::base);

namespace {

using H = MemHandle;
using S = ResState;
using res::set_state;
using res::state;

constexpr uint32_t kSmallCount = 800, kLargeCount = 1600;
constexpr uint32_t kLoaderStack = 2048;

uint32_t flags_of(const Guest& g, uint32_t h) { return g.read(h, H::flags); }
void set_flags(Guest& g, uint32_t h, uint32_t f) { g.write(h, H::flags, f); }
uint32_t age(const Guest& g, uint32_t h) { return state(g, S::use_counter) - g.read(h, H::stamp); }

void push_free(Guest& g, uint32_t h) {
  uint32_t n = state(g, S::free_handles);
  g.write_u32(state(g, S::free_stack) + 4 * n, h);
  set_state(g, S::free_handles, n + 1);
}

// Walks list from its tail for the least recently used purgeable handle at
// least kOldAge stamps old; notes the first younger purgeable one in young
// (when young is still 0).
uint32_t find_old(const Guest& g, uint32_t list, uint32_t& young) {
  for (uint32_t h = g.read(list, ListHeader::tail); h != 0; h = list_prev(g, list, h)) {
    if ((flags_of(g, h) & kMhUnpurgeable) != 0) continue;
    if (age(g, h) >= res::kOldAge) return h;
    if (young == 0) young = h;
  }
  return 0;
}

}  // namespace

namespace res {

void add_ref(Guest& g, uint32_t h) {
  g.write(h, H::refs, g.read(h, H::refs) + 1);
  set_flags(g, h, flags_of(g, h) | MH_REFERENCED);
}

void drop_ref(Guest& g, uint32_t h) {
  int32_t refs = g.read(h, H::refs);
  if (refs > 0) refs--;
  g.write(h, H::refs, refs);
  if (refs == 0) set_flags(g, h, flags_of(g, h) & ~MH_REFERENCED);
}

void drop_all_refs(Guest& g, uint32_t h) {
  g.write(h, H::refs, 0);
  set_flags(g, h, flags_of(g, h) & ~MH_REFERENCED);
}

bool free_if_purgeable(Guest& g, uint32_t h) {
  if ((flags_of(g, h) & kMhUnpurgeable) != 0) return false;
  res_detach(g, h);
  heap_free(g, kGameHeap, g.read(h, H::data));
  mem_handle_free(g, h);
  return true;
}

}  // namespace res

/// 0x0021F290 res_init: the lock, the handle pool, the LoadRequests and
/// their lists, the key index, the loader queue and the loader thread.
/// a1 = the loader thread's id.
void res_init(Guest& g, guest::Unread, int32_t id) {
  lock_init(g, res::kLock);
  res::lock(g);
  uint32_t count = guest::os::memory_size.get(g) > guest::kBaseRdramSize ? kLargeCount : kSmallCount;
  res_handle_count.set(g, count);
  uint32_t handles = heap_alloc(g, kGameHeap, count * H::size_bytes);
  uint32_t stack = heap_alloc(g, kGameHeap, count * 4);
  uint32_t requests = heap_alloc(g, kGameHeap, count * LoadRequest::size_bytes);
  set_state(g, S::handles, handles);
  set_state(g, S::free_stack, stack);
  set_state(g, S::requests, requests);
  os::create_queue(g, res::kPurgeQueue, S::base + S::purge_buffer, 1);
  for (uint32_t p = 0; p < 2; p++) set_state(g, S::purge_waiting[p], 0);
  list_init(g, res::kRecent, H::recent_prev.off, H::recent_next.off);
  list_init(g, res::kAddress, H::addr_prev.off, H::addr_next.off);
  // The stack is filled in array order, so the last handle goes out first.
  for (uint32_t i = 0; i < count; i++) {
    uint32_t h = handles + i * H::size_bytes;
    set_flags(g, h, 0);
    g.write_u32(stack + 4 * i, h);
  }
  set_state(g, S::free_handles, count);
  for (uint32_t p = 0; p < 2; p++) {
    set_state(g, S::frame_valid[p], 1);
    set_state(g, S::drawn_count[p], 0);
  }
  set_state(g, S::open_parity, -1);
  set_state(g, S::compact_cursor, 0);
  set_state(g, S::sync_frames, 0);
  set_state(g, S::use_counter, 0);
  for (uint32_t list : {res::kFreeRequests, res::kIdleRequests, res::kPendingRequests})
    list_init(g, list, LoadRequest::prev.off, LoadRequest::next.off);
  for (uint32_t i = 0; i < count; i++) {
    uint32_t r = requests + i * LoadRequest::size_bytes;
    g.write(r, LoadRequest::state, 0);
    list_push_tail(g, res::kFreeRequests, r);
  }
  key_index_init(g, count);
  os::create_queue(g, res::kLoaderQueue, S::base + S::loader_buffer, S::kLoaderQueueCapacity);
  res::unlock(g);
  static_assert(S::loader_stack_top - kLoaderStack == S::loader_buffer + 4 * S::kLoaderQueueCapacity);
  os::create_thread(g, res::kLoaderThread, id, sym::res_loader_thread, 0, S::base + S::loader_stack_top,
                    thread_priorities::resource_loader.get(g));
  os::start_thread(g, res::kLoaderThread);
}
GUEST_ROUTINE(res_init);

/// 0x0021F728 res_purge_one: a0 = old_only. Frees the least recently used
/// purgeable handle that is old; without one, the least recently used young
/// one unless old_only is set. Returns the usable size of the free space its
/// block joined, 0 when nothing was purged.
uint32_t res_purge_one(Guest& g, uint32_t old_only) {
  uint32_t young = 0;
  uint32_t victim = find_old(g, res::kRecent, young);
  if (victim == 0) {
    if (old_only != 0) return 0;
    victim = young;
    if (victim == 0) return 0;
  }
  res_detach(g, victim);
  uint32_t joined = heap_free(g, kGameHeap, g.read(victim, H::data));
  mem_handle_free(g, victim);
  return joined;
}
GUEST_ROUTINE(res_purge_one);

/// 0x0021F8A8 mem_handle_alloc: a fresh handle from the free stack, at the
/// head of the recent list, with the class bits of flags. With the stack
/// empty one purge is tried (old data only unless MH_URGENT). 0 when none.
uint32_t mem_handle_alloc(Guest& g, uint32_t flags) {
  if (state(g, S::free_handles) == 0) {
    if (res_purge_one(g, (flags & MH_URGENT) ? 0 : 1) == 0) return 0;
  }
  return mem_handle_alloc_nopurge(g, flags);
}
GUEST_ROUTINE(mem_handle_alloc);

/// 0x0021F9F0 res_compact: slides unpinned, unreferenced, undrawn data down
/// into free heap space below it. all = 0: one step from the cursor, ending
/// after the first handle that had free space below it; otherwise the whole
/// address list.
void res_compact(Guest& g, uint32_t all) {
  uint32_t h = state(g, S::compact_cursor);
  if (all != 0 || h == 0) h = g.read(res::kAddress, ListHeader::head);
  if (h == 0) {
    set_state(g, S::compact_cursor, 0);
    return;
  }
  std::vector<uint32_t> moved;
  for (; h != 0; h = state(g, S::compact_cursor)) {
    set_state(g, S::compact_cursor, g.read(h, H::addr_next));
    uint32_t data = g.read(h, H::data);
    if ((flags_of(g, h) & kMhUnmovable) != 0) continue;
    if (g.read(kGameHeap, Heap::free_head) + HeapBlock::size >= data) continue;
    uint32_t size = g.read(h, H::size);
    heap_free(g, kGameHeap, data);
    uint32_t to = heap_alloc(g, kGameHeap, size);
    if (to < data) {
      guest::call_guest(g, sym::mem_move, to, data, size);
      g.write(h, H::data, to);
      list_remove(g, res::kAddress, h);
      moved.push_back(h);
    }
    if (all == 0) break;
  }
  for (uint32_t m : moved) res_addr_list_insert(g, m);
}
GUEST_ROUTINE(res_compact);

/// 0x002212E0 res_is_referenced: a0 = handle; its MH_REFERENCED bit. No lock.
uint32_t res_is_referenced(Guest& g, uint32_t h) { return flags_of(g, h) & MH_REFERENCED; }
GUEST_ROUTINE(res_is_referenced);

/// 0x002212EC res_addref_nolock: a1 = handle; one more reference. No callers.
void res_addref_nolock(Guest& g, guest::Unread, uint32_t h) { res::add_ref(g, h); }
GUEST_ROUTINE(res_addref_nolock);

/// 0x00221308 res_release_nolock: a1 = handle; one reference less. No callers.
void res_release_nolock(Guest& g, guest::Unread, uint32_t h) { res::drop_ref(g, h); }
GUEST_ROUTINE(res_release_nolock);

/// 0x0022142C mem_alloc: a1 size, a2 allocation flags; a0 and the name label
/// in a3 are ignored. A new handle with one reference, or 0.
uint32_t mem_alloc(Guest& g, guest::Unread, uint32_t size, uint32_t flags, guest::Unread) {
  res::lock(g);
  uint32_t h = mem_alloc_core(g, guest::unread, size, flags);
  res::unlock(g);
  return h;
}
GUEST_ROUTINE(mem_alloc);

/// 0x00221520 mem_alloc_at: a1 block address, a2 size (a3, a name label, is
/// ignored). A pinned, persistent handle without a reference, or 0 when the
/// place is not free.
uint32_t mem_alloc_at(Guest& g, guest::Unread, uint32_t addr, uint32_t size) {
  res::lock(g);
  uint32_t h = mem_handle_alloc(g, 0);
  if (h != 0) {
    uint32_t block = heap_alloc_at(g, kGameHeap, addr, size);
    if (block != 0) {
      g.write(h, H::data, block);
      g.write(h, H::size, size);
      set_flags(g, h, flags_of(g, h) | MH_PINNED | MH_PERSIST);
      res_addr_list_insert(g, h);
    } else {
      mem_handle_free(g, h);
      h = 0;
    }
  }
  res::unlock(g);
  return h;
}
GUEST_ROUTINE(mem_alloc_at);

/// 0x00221660 res_addref: a1 = handle; refreshed as most recently used, one
/// more reference.
void res_addref(Guest& g, guest::Unread, uint32_t h) {
  res::lock(g);
  res_mark_used(g, h);
  res::add_ref(g, h);
  res::unlock(g);
}
GUEST_ROUTINE(res_addref);

/// 0x00221744 res_release: a1 = handle; one reference less, never below 0.
/// The data stays as a cache.
void res_release(Guest& g, guest::Unread, uint32_t h) {
  res::lock(g);
  res::drop_ref(g, h);
  res::unlock(g);
}
GUEST_ROUTINE(res_release);

/// 0x00221828 mem_free: a1 = handle; drops persistence and every reference
/// and frees the handle unless a frame in flight draws it.
void mem_free(Guest& g, guest::Unread, uint32_t h) {
  res::lock(g);
  mem_free_core(g, h);
  res::unlock(g);
}
GUEST_ROUTINE(mem_free);

/// 0x002225D8 res_nop.
void res_nop(Guest&) {}
GUEST_ROUTINE(res_nop);

/// 0x002225F0 res_free_handle_count: handles on the free stack. No lock.
uint32_t res_free_handle_count(Guest& g) { return state(g, S::free_handles); }
GUEST_ROUTINE(res_free_handle_count);

/// 0x00222600 res_live_handles and its twins 0x00222610, 0x00222620: handles
/// in use. No lock.
uint32_t res_live_handles(Guest& g) { return static_cast<uint32_t>(g.read(res::kRecent, ListHeader::count)); }
GUEST_ROUTINE(res_live_handles);
uint32_t res_live_handles_2(Guest& g) { return res_live_handles(g); }
GUEST_ROUTINE(res_live_handles_2);
uint32_t res_live_handles_3(Guest& g) { return res_live_handles(g); }
GUEST_ROUTINE(res_live_handles_3);

/// 0x00222630 mem_alloc_core: a1 size, a2 flags. A handle with one reference
/// whose data is placed by res_heap_alloc; on failure the handle goes back
/// and the result is 0.
uint32_t mem_alloc_core(Guest& g, guest::Unread, uint32_t size, uint32_t flags) {
  uint32_t h = mem_handle_alloc(g, flags);
  if (h == 0) return 0;
  // Referenced first, so that purging for its own space cannot take it.
  res::add_ref(g, h);
  uint32_t block = res_heap_alloc(g, size, flags & MH_TOP, flags);
  if (block == 0) {
    g.write(h, H::data, 0);
    res::drop_ref(g, h);
    mem_handle_free(g, h);
    return 0;
  }
  g.write(h, H::data, block);
  g.write(h, H::size, size);
  set_flags(g, h, flags_of(g, h) | flags);
  res_addr_list_insert(g, h);
  return h;
}
GUEST_ROUTINE(mem_alloc_core);

/// 0x00222708 mem_free_core: a0 = handle; as mem_free, with the lock held.
void mem_free_core(Guest& g, uint32_t h) {
  set_flags(g, h, flags_of(g, h) & ~MH_PERSIST);
  res::drop_all_refs(g, h);
  // Drawn by a frame in flight: stays cached until a purge after that frame.
  res::free_if_purgeable(g, h);
}
GUEST_ROUTINE(mem_free_core);

/// 0x002227A0 mem_handle_alloc_nopurge: a0 = flags; a fresh handle from the
/// free stack or 0, without purging.
uint32_t mem_handle_alloc_nopurge(Guest& g, uint32_t flags) {
  uint32_t n = state(g, S::free_handles);
  if (n == 0) return 0;
  set_state(g, S::free_handles, n - 1);
  uint32_t h = g.u32(state(g, S::free_stack) + 4 * (n - 1));
  set_flags(g, h, MH_IN_USE);
  g.write(h, H::refs, 0);
  g.write(h, H::data, 0);
  g.write(h, H::addr_prev, 0);
  g.write(h, H::addr_next, 0);
  g.write(h, H::request, 0);
  g.write(h, H::stamp, state(g, S::use_counter));
  list_push_head(g, res::kRecent, h);
  set_flags(g, h, flags_of(g, h) | (flags & kMhClassBits));
  return h;
}
GUEST_ROUTINE(mem_handle_alloc_nopurge);

/// 0x00222848 mem_handle_free: a0 = handle; off both lists and back on the
/// free stack with flags 0. Its data is the caller's to free.
void mem_handle_free(Guest& g, uint32_t h) {
  list_remove(g, res::kRecent, h);
  if (flags_of(g, h) & MH_IN_ADDRESS_LIST) list_remove(g, res::kAddress, h);
  if (state(g, S::compact_cursor) == h) set_state(g, S::compact_cursor, 0);
  set_flags(g, h, 0);
  push_free(g, h);
}
GUEST_ROUTINE(mem_handle_free);

/// 0x002228D0 res_purge_step: res_purge_one, taking young data too when a2
/// has MH_URGENT, else old only when a1 is non-zero.
uint32_t res_purge_step(Guest& g, guest::Unread, uint32_t old_only, uint32_t flags) {
  return res_purge_one(g, (flags & MH_URGENT) ? 0 : old_only);
}
GUEST_ROUTINE(res_purge_step);

/// 0x00222904 res_heap_alloc: a block of size bytes, from the top when top is
/// non-zero. When the heap is short, least recently used data is purged
/// (old only unless flags has MH_URGENT) until the space a purge reports is
/// large enough, and the allocation is tried once more. 0 when it fails.
uint32_t res_heap_alloc(Guest& g, uint32_t size, uint32_t top, uint32_t flags) {
  auto place = [&] { return top != 0 ? heap_alloc_top(g, kGameHeap, size) : heap_alloc(g, kGameHeap, size); };
  uint32_t block = place();
  if (block != 0) return block;
  uint32_t old_only = (flags & MH_URGENT) ? 0 : 1;
  for (;;) {
    uint32_t joined = res_purge_one(g, old_only);
    if (joined == 0) return 0;
    if (joined >= size) return place();
  }
}
GUEST_ROUTINE(res_heap_alloc);

/// 0x002229E8 res_addr_list_insert: a0 = handle; into the address list in
/// ascending data address.
void res_addr_list_insert(Guest& g, uint32_t h) {
  uint32_t data = g.read(h, H::data);
  uint32_t at = g.read(res::kAddress, ListHeader::head);
  while (at != 0 && g.read(at, H::data) <= data) at = g.read(at, H::addr_next);
  if (at != 0)
    list_insert_before(g, res::kAddress, at, h);
  else
    list_push_tail(g, res::kAddress, h);
  set_flags(g, h, flags_of(g, h) | MH_IN_ADDRESS_LIST);
}
GUEST_ROUTINE(res_addr_list_insert);

/// 0x00222B18 res_mark_used: a0 = handle; stamped now and most recently used.
void res_mark_used(Guest& g, uint32_t h) {
  g.write(h, H::stamp, state(g, S::use_counter));
  list_move_to_head(g, res::kRecent, h);
}
GUEST_ROUTINE(res_mark_used);

/// 0x00222B44 res_detach: a0 = handle about to be freed; its cache entry, if
/// any, leaves the key index and goes back to the free list. The handle's
/// request field is left as it is.
void res_detach(Guest& g, uint32_t h) {
  uint32_t r = g.read(h, H::request);
  if (r == 0) return;
  key_index_remove(g, g.read(r, LoadRequest::key));
  load_request_free(g, r);
}
GUEST_ROUTINE(res_detach);

/// 0x00222DB8 res_find_old: a0 list, a1 guest word. The least recently used
/// purgeable handle of the list that is old, or 0; the first younger
/// purgeable one met is stored into the word when it still holds 0.
uint32_t res_find_old(Guest& g, uint32_t list, uint32_t cell) {
  uint32_t young = g.u32(cell);
  uint32_t victim = find_old(g, list, young);
  g.write_u32(cell, young);
  return victim;
}
GUEST_ROUTINE(res_find_old);

}  // namespace game::kernel
