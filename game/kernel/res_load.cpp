// Loading resources from ROM into cache entries (0x0021FBA8..0x00222C44):
// res_get and res_request, the loader thread, completion and the entry
// lists. The lock is never held across a ROM read, a worker post or wait,
// or a callback.
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/kernel/dma.h"
#include "game/kernel/heap.h"
#include "game/kernel/key_index.h"
#include "game/kernel/resource.h"

namespace game::kernel {

namespace {

using H = MemHandle;
using R = LoadRequest;
using S = ResState;
using res::set_state;
using res::state;

constexpr uint32_t kContainerFlags = MH_PINNED | MH_PERSIST | 0x8 | MH_URGENT;  // 0x1B

void add_state(Guest& g, uint32_t r, uint32_t bits) { g.write(r, R::state, g.read(r, R::state) | bits); }
void clear_state(Guest& g, uint32_t r, uint32_t bits) { g.write(r, R::state, g.read(r, R::state) & ~bits); }

void move_list(Guest& g, uint32_t r, uint32_t from, uint32_t to, bool to_head) {
  list_remove(g, from, r);
  if (to_head)
    list_push_head(g, to, r);
  else
    list_push_tail(g, to, r);
}

// A cache hit: one more reference, refreshed as most recently used.
uint32_t take_hit(Guest& g, uint32_t e) {
  uint32_t h = g.read(e, R::handle);
  res::add_ref(g, h);
  res_mark_used(g, h);
  return h;
}

bool pending_has(const Guest& g, uint32_t key, uint32_t size) {
  for (uint32_t r = g.read(res::kPendingRequests, ListHeader::head); r != 0; r = g.read(r, R::next))
    if (g.read(r, R::key) == key && g.read(r, R::size) >= size) return true;
  return false;
}

void drop_dependencies(Guest& g, uint32_t r) {
  for (uint32_t dep : {g.read(r, R::handle), g.read(r, R::dep2)})
    if (dep != 0) res::drop_ref(g, dep);
}

uint32_t take_request(Guest& g, uint32_t r) {
  list_remove(g, res::kFreeRequests, r);
  g.write(r, R::state, LR_ACTIVE);
  list_push_head(g, res::kIdleRequests, r);
  return r;
}

}  // namespace

/// 0x0021FBA8 res_get: a1 key (ROM address), a2 size, a3 flags; stack words:
/// callback_arg, callback, a name label (ignored), sync. A cached copy of at
/// least size bytes is a hit: its handle with one more reference. Otherwise
/// a load starts: synchronous (sync or the forced-synchronous word) returns
/// the loaded handle with one reference; asynchronous returns 0 at once, and
/// also when a pending load already covers the call. 0 as well when memory
/// or entries run out.
uint32_t res_get(Guest& g, guest::Unread, uint32_t key, uint32_t size, uint32_t flags, uint32_t callback_arg,
                 uint32_t callback, guest::Unread, uint32_t sync) {
  res::lock(g);
  uint32_t e = key_index_find(g, key);
  if (e != 0 && g.read(e, R::size) >= size) {
    uint32_t h = take_hit(g, e);
    res::unlock(g);
    return h;
  }
  sync |= state(g, S::sync_frames);
  uint32_t r = sync == 0 && pending_has(g, key, size) ? 0 : load_request_alloc(g, flags);
  if (r == 0) {
    res::unlock(g);
    return 0;
  }
  g.write(r, R::dep2, 0);
  // With a callback the read lands in a staging block at the top of the
  // heap, which the callback replaces with the final data.
  uint32_t hflags = callback != 0 ? (flags & 0x1C) | MH_TOP | MH_PERSIST : flags;
  uint32_t h = mem_handle_alloc(g, hflags);
  uint32_t block = 0;
  if (h != 0) {
    res::add_ref(g, h);
    block = res_heap_alloc(g, size, hflags & MH_TOP, hflags);
    if (block == 0) {
      g.write(h, H::data, 0);
      res::drop_ref(g, h);
      mem_handle_free(g, h);
    }
  }
  if (block == 0) {
    g.write(r, R::handle, 0);
    load_request_free(g, r);
    res::unlock(g);
    return 0;
  }
  g.write(h, H::data, block);
  g.write(h, H::size, size);
  g.write(h, H::flags, g.read(h, H::flags) | hflags);
  res_addr_list_insert(g, h);
  g.write(r, R::handle, h);
  // Reads are of even length; the heap's 16-byte granularity leaves room for
  // the extra byte.
  uint32_t read_size = size + (size & 1);
  g.write(r, R::key, key);
  g.write(r, R::size, read_size);
  g.write(r, R::callback, callback);
  g.write(r, R::flags, flags);
  g.write(r, R::callback_arg, callback_arg);
  move_list(g, r, res::kIdleRequests, res::kPendingRequests, false);

  if (sync != 0) {
    if (callback != 0) add_state(g, r, LR_CALLBACK);
    res::unlock(g);
    dma_read_sync(g, DmaRecord::base, key, read_size, block);
    if (callback != 0) worker_run_sync(g, WorkerRecord::base, r);
    res::lock(g);
    if (callback != 0) clear_state(g, r, LR_CALLBACK);
    uint32_t done = res_complete(g, r, 0);
    // An equal or larger copy completed meanwhile: the caller's reference
    // is taken on that one.
    if (done != 0 && done != r) res::add_ref(g, g.read(done, R::handle));
    res::unlock(g);
    return done != 0 ? g.read(done, R::handle) : 0;
  }
  add_state(g, r, callback != 0 ? LR_READING | LR_CALLBACK | LR_QUEUE_CALLBACK : LR_READING);
  res::unlock(g);
  dma_read_async(g, DmaRecord::base, key, read_size, block, res::kLoaderQueue, r, 0);
  return 0;
}
GUEST_ROUTINE(res_get);

/// 0x002201CC res_request: a1 key, a2 and a3 the dependency handles (either
/// may be 0); stack words: flags, callback_arg, callback, a name label
/// (ignored), sync. A cached key is returned with one more reference and no
/// callback. Otherwise the callback builds the result on the worker from the
/// dependencies, which are held meanwhile: synchronously (the result with
/// one reference) or asynchronously (0 now, cached later).
uint32_t res_request(Guest& g, guest::Unread, uint32_t key, uint32_t dep1, uint32_t dep2, uint32_t flags,
                     uint32_t callback_arg, uint32_t callback, guest::Unread, uint32_t sync) {
  res::lock(g);
  uint32_t e = key_index_find(g, key);
  if (e != 0) {
    uint32_t h = take_hit(g, e);
    res::unlock(g);
    return h;
  }
  sync |= state(g, S::sync_frames);
  // The pending test is made whether or not the call is synchronous.
  uint32_t r = pending_has(g, key, 0) ? 0 : load_request_alloc(g, flags);
  if (r == 0) {
    res::unlock(g);
    return 0;
  }
  g.write(r, R::key, key);
  g.write(r, R::size, 0);
  g.write(r, R::callback_arg, callback_arg);
  g.write(r, R::flags, flags);
  g.write(r, R::handle, dep1);
  g.write(r, R::dep2, dep2);
  g.write(r, R::callback, callback);
  for (uint32_t dep : {dep1, dep2})
    if (dep != 0) res::add_ref(g, dep);
  move_list(g, r, res::kIdleRequests, res::kPendingRequests, false);
  res::unlock(g);

  if (sync != 0) {
    clear_state(g, r, LR_READING | LR_CALLBACK | LR_QUEUE_CALLBACK);
    worker_run_sync(g, WorkerRecord::base, r);
    res::lock(g);
    uint32_t done = res_complete(g, r, 0);
    // deviation: the console returns a copy completed meanwhile without a
    // reference, so the caller's later release would drop another holder's;
    // the caller's reference is taken on it, as res_get does.
    if (done != 0 && done != r) res::add_ref(g, g.read(done, R::handle));
    res::unlock(g);
    return done != 0 ? g.read(done, R::handle) : 0;
  }
  if (worker_post(g, WorkerRecord::base, r, res::kLoaderQueue) == 0) {
    res::lock(g);
    drop_dependencies(g, r);
    move_list(g, r, res::kPendingRequests, res::kIdleRequests, true);
    load_request_free(g, r);
    res::unlock(g);
  }
  return 0;
}
GUEST_ROUTINE(res_request);

/// 0x00220710 res_loader_thread: receives frame-done notices (parities 0 and
/// 1) and finished reads and callbacks (LoadRequests), in arrival order. A
/// read with a callback goes on to the worker and comes back here; then the
/// entry is completed and its data cached without a reference.
void res_loader_thread(Guest& g) {
  for (;;) {
    uint32_t msg = os::receive_value(g, res::kLoaderQueue);
    if (msg < res::kFrameDoneLimit) {
      res::lock(g);
      res_frame_done(g, msg);
      res::unlock(g);
      continue;
    }
    uint32_t r = msg;
    clear_state(g, r, LR_READING);
    if (g.read(r, R::state) & LR_QUEUE_CALLBACK) {
      clear_state(g, r, LR_QUEUE_CALLBACK);
      if (worker_post(g, WorkerRecord::base, r, res::kLoaderQueue) != 0) continue;
      // The worker's queue is full: the load is abandoned and its memory given back.
      res::lock(g);
      move_list(g, r, res::kPendingRequests, res::kIdleRequests, true);
      uint32_t h = g.read(r, R::handle);
      g.write(h, H::flags, g.read(h, H::flags) & ~MH_PERSIST);
      res::drop_all_refs(g, h);
      res::free_if_purgeable(g, h);
      load_request_free(g, r);
      res::unlock(g);
      continue;
    }
    clear_state(g, r, LR_CALLBACK);
    res::lock(g);
    res_complete(g, r, 1);
    res::unlock(g);
  }
}
GUEST_ROUTINE(res_loader_thread);

/// 0x002209D4 res_complete: a0 request, a1 drop. Makes a finished load the
/// cache entry of its key: an equal or larger cached copy wins (the new one
/// is freed and the cached entry returned); a smaller one is replaced. With
/// drop set the load's own reference goes. 0 when the load has no handle.
uint32_t res_complete(Guest& g, uint32_t r, uint32_t drop) {
  move_list(g, r, res::kPendingRequests, res::kIdleRequests, true);
  uint32_t h = g.read(r, R::handle);
  if (h == 0) {
    load_request_free(g, r);
    return 0;
  }
  uint32_t key = g.read(r, R::key);
  uint32_t e = key_index_find(g, key);
  if (e != 0 && g.read(e, R::size) >= g.read(r, R::size)) {
    heap_free(g, kGameHeap, g.read(h, H::data));
    mem_handle_free(g, h);
    load_request_free(g, r);
    return e;
  }
  if (e != 0) {
    key_index_remove(g, g.read(e, R::key));
    uint32_t old = g.read(e, R::handle);
    g.write(old, H::request, 0);
    // Still referenced or drawn: it lives on as plain memory of its holders.
    if ((g.read(old, H::flags) & kMhUnpurgeable) == 0) {
      heap_free(g, kGameHeap, g.read(old, H::data));
      mem_handle_free(g, old);
    }
    load_request_free(g, e);
  }
  key_index_insert(g, key, r);
  g.write(h, H::request, r);
  if (drop != 0) res::drop_ref(g, h);
  return r;
}
GUEST_ROUTINE(res_complete);

/// 0x00221D00 res_replace: a1 request, a2 new handle (or 0). The request's
/// handle loses persistence and every reference and is freed unless a frame
/// in flight draws it; the new one takes its place.
void res_replace(Guest& g, guest::Unread, uint32_t r, uint32_t h2) {
  res::lock(g);
  uint32_t h = g.read(r, R::handle);
  g.write(h, H::flags, g.read(h, H::flags) & ~MH_PERSIST);
  res::drop_all_refs(g, h);
  res::free_if_purgeable(g, h);
  g.write(r, R::handle, h2);
  res::unlock(g);
}
GUEST_ROUTINE(res_replace);

/// 0x00221E54 res_request_complete: a1 request, a2 result handle (one
/// reference) or 0; called by res_request callbacks. The dependencies each
/// lose the reference the request held.
void res_request_complete(Guest& g, guest::Unread, uint32_t r, uint32_t result) {
  res::lock(g);
  drop_dependencies(g, r);
  g.write(r, R::handle, result);
  res::unlock(g);
}
GUEST_ROUTINE(res_request_complete);

/// 0x00221F7C res_mark_recent: a1 key; a cached key's handle is refreshed as
/// most recently used, without a reference.
void res_mark_recent(Guest& g, guest::Unread, uint32_t key) {
  res::lock(g);
  uint32_t e = key_index_find(g, key);
  if (e != 0) res_mark_used(g, g.read(e, R::handle));
  res::unlock(g);
}
GUEST_ROUTINE(res_mark_recent);

/// 0x002220E4 res_load_offset_table: a1 word to receive the table's data,
/// a2 ROM address of a container's OffsetBlock (a3, a name label, is
/// ignored). Reads the count, then the count word and its offsets padded to
/// 8 bytes, synchronously; returns the table's handle.
uint32_t res_load_offset_table(Guest& g, guest::Unread, uint32_t out, uint32_t rom, guest::Unread) {
  uint32_t head = res_get(g, guest::unread, rom, 4, kContainerFlags, 0, 0, guest::unread, 1);
  // deviation: the console reads the count through the handle even when the
  // read found no memory; here that gives 0 and *out is left alone.
  if (head == 0) return 0;
  uint32_t n = g.u32(g.read(head, H::data));
  // Not kept: the cache would hold a 4-byte copy under the table's key.
  res::lock(g);
  mem_free_core(g, head);
  res::unlock(g);
  uint32_t table = res_get(g, guest::unread, rom, (n * 4 + 15) & ~7u, kContainerFlags, 0, 0, guest::unread, 1);
  if (table != 0) g.write_u32(out, g.read(table, H::data));
  return table;
}
GUEST_ROUTINE(res_load_offset_table);

/// 0x0022225C res_load_entry: a1 a container's table (OffsetBlock), a2 entry
/// index, a3 the entries' ROM base; stack words: callback_arg, callback, a
/// name label. Loads the entry synchronously and returns its handle.
uint32_t res_load_entry(Guest& g, guest::Unread, uint32_t table, uint32_t index, uint32_t base, uint32_t callback_arg,
                        uint32_t callback, guest::Unread) {
  guest::GuestFrame frame(g, 8);
  uint32_t key = guest::call_guest<uint32_t>(g, sym::block_entry_rebased_sized, table, base, index, frame.addr());
  uint32_t size = g.u32(frame.addr());
  return res_get(g, guest::unread, key, size, kContainerFlags, callback_arg, callback, guest::unread, 1);
}
GUEST_ROUTINE(res_load_entry);

/// 0x002222CC res_alloc_for_request: a1 request, a2 size; a handle placed
/// with the request's flags, one reference, or 0.
uint32_t res_alloc_for_request(Guest& g, guest::Unread, uint32_t r, uint32_t size) {
  res::lock(g);
  uint32_t h = mem_alloc_core(g, guest::unread, size, g.read(r, R::flags));
  res::unlock(g);
  return h;
}
GUEST_ROUTINE(res_alloc_for_request);

/// 0x0022244C res_alloc_staging: a2 size; a persistent handle at the top of
/// the heap with one reference, or 0.
uint32_t res_alloc_staging(Guest& g, guest::Unread, guest::Unread, uint32_t size) {
  res::lock(g);
  uint32_t h = mem_alloc_core(g, guest::unread, size, MH_TOP | MH_PERSIST);
  res::unlock(g);
  return h;
}
GUEST_ROUTINE(res_alloc_staging);

/// 0x002225B8 res_set_sync_loads: a0 = frames during which every load is
/// synchronous.
void res_set_sync_loads(Guest& g, uint32_t frames) { set_state(g, S::sync_frames, frames); }
GUEST_ROUTINE(res_set_sync_loads);

/// 0x002225C8 res_get_sync_loads: the forced-synchronous frames left.
uint32_t res_get_sync_loads(Guest& g) { return state(g, S::sync_frames); }
GUEST_ROUTINE(res_get_sync_loads);

/// 0x002225E0 res_free_request_count: entries on the free list. No lock.
uint32_t res_free_request_count(Guest& g) {
  return static_cast<uint32_t>(g.read(res::kFreeRequests, ListHeader::count));
}
GUEST_ROUTINE(res_free_request_count);

/// 0x00222BA4 load_request_alloc_nopurge: a free entry, now active on the
/// idle list, or 0.
uint32_t load_request_alloc_nopurge(Guest& g, guest::Unread) {
  uint32_t r = g.read(res::kFreeRequests, ListHeader::head);
  return r != 0 ? take_request(g, r) : 0;
}
GUEST_ROUTINE(load_request_alloc_nopurge);

/// 0x00222BFC load_request_free: a0 = entry; off the idle list, state 0, at
/// the head of the free list.
void load_request_free(Guest& g, uint32_t r) {
  list_remove(g, res::kIdleRequests, r);
  g.write(r, R::state, 0);
  list_push_head(g, res::kFreeRequests, r);
}
GUEST_ROUTINE(load_request_free);

/// 0x00222C44 load_request_alloc: a0 = flags; a free entry, purging cached
/// data (old only unless MH_URGENT) until one comes free; 0 when nothing more
/// can be purged.
uint32_t load_request_alloc(Guest& g, uint32_t flags) {
  for (;;) {
    uint32_t r = load_request_alloc_nopurge(g, guest::unread);
    if (r != 0) return r;
    if (res_purge_one(g, (flags & MH_URGENT) ? 0 : 1) == 0) return 0;
  }
}
GUEST_ROUTINE(load_request_alloc);

}  // namespace game::kernel
