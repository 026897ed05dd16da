// The resource manager: a fixed pool of memory handles whose data lives on
// the game heap, kept as a cache after the last reference goes (least
// recently used data is purged first), slid down by compaction, and never
// freed or moved while a frame in flight still draws it. Loads from ROM are
// cache entries (LoadRequests) finished by the loader thread and the worker.
// Every public operation takes the resource lock once for its whole body;
// the internal steps expect it held.
#pragma once

#include <cstdint>

#include "game/kernel/list.h"
#include "game/kernel/lock.h"
#include "game/kernel/os_calls.h"
#include "game/kernel/worker.h"
#include "game/records/kernel/resource.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::kernel {

using guest::ArrayField;
using guest::Field;
using guest::Global;
using guest::Guest;

namespace res {

inline void lock(Guest& g) { lock_take(g, kLock); }
inline void unlock(Guest& g) { lock_give(g, kLock); }
// refs + 1 and MH_REFERENCED.
void add_ref(Guest& g, uint32_t h);
// refs - 1, never below 0; MH_REFERENCED cleared at 0.
void drop_ref(Guest& g, uint32_t h);
// refs 0 and MH_REFERENCED clear.
void drop_all_refs(Guest& g, uint32_t h);
// Heap-frees an unreferenced, undrawn handle's data and the handle itself
// after taking its key out of the cache; true when it was freed.
bool free_if_purgeable(Guest& g, uint32_t h);
}  // namespace res

// --- handles, references and heap space ---
void res_init(Guest& g, guest::Unread, int32_t id);
uint32_t mem_handle_alloc(Guest& g, uint32_t flags);
void res_compact(Guest& g, uint32_t all);
uint32_t res_is_referenced(Guest& g, uint32_t h);
void res_addref_nolock(Guest& g, guest::Unread, uint32_t h);
void res_release_nolock(Guest& g, guest::Unread, uint32_t h);
uint32_t mem_alloc(Guest& g, guest::Unread tag, uint32_t size, uint32_t flags, guest::Unread label);
uint32_t mem_alloc_at(Guest& g, guest::Unread, uint32_t addr, uint32_t size);
void res_addref(Guest& g, guest::Unread, uint32_t h);
void res_release(Guest& g, guest::Unread, uint32_t h);
void mem_free(Guest& g, guest::Unread, uint32_t h);
void res_nop(Guest& g);
uint32_t res_free_handle_count(Guest& g);
uint32_t res_live_handles(Guest& g);
uint32_t res_live_handles_2(Guest& g);
uint32_t res_live_handles_3(Guest& g);
uint32_t mem_alloc_core(Guest& g, guest::Unread, uint32_t size, uint32_t flags);
void mem_free_core(Guest& g, uint32_t h);
uint32_t mem_handle_alloc_nopurge(Guest& g, uint32_t flags);
void mem_handle_free(Guest& g, uint32_t h);
uint32_t res_heap_alloc(Guest& g, uint32_t size, uint32_t top, uint32_t flags);
void res_addr_list_insert(Guest& g, uint32_t h);
void res_mark_used(Guest& g, uint32_t h);
void res_detach(Guest& g, uint32_t h);
// Usable size of the free space the purged block joined; 0 when nothing was purged.
uint32_t res_purge_one(Guest& g, uint32_t old_only);
uint32_t res_purge_step(Guest& g, guest::Unread, uint32_t old_only, uint32_t flags);
uint32_t res_find_old(Guest& g, uint32_t list, uint32_t cell);

// --- frame parity ---
void res_wait_frames(Guest& g);
void res_frame_step(Guest& g);
void res_purge_all(Guest& g);
void res_frame_begin(Guest& g, guest::Unread, uint32_t parity);
uint32_t res_frame_end(Guest& g);
void res_touch(Guest& g, guest::Unread, uint32_t h);
void res_post_frame_done(Guest& g, guest::Unread, uint32_t parity);
void res_frame_invalidate(Guest& g);
void res_parity_clear(Guest& g, uint32_t parity);
void res_frame_done(Guest& g, uint32_t parity);

// --- loading ---
uint32_t res_get(Guest& g, guest::Unread, uint32_t key, uint32_t size, uint32_t flags, uint32_t callback_arg,
                 uint32_t callback, guest::Unread label, uint32_t sync);
uint32_t res_request(Guest& g, guest::Unread, uint32_t key, uint32_t dep1, uint32_t dep2, uint32_t flags,
                     uint32_t callback_arg, uint32_t callback, guest::Unread label, uint32_t sync);
void res_loader_thread(Guest& g);
uint32_t res_complete(Guest& g, uint32_t r, uint32_t drop);
void res_replace(Guest& g, guest::Unread, uint32_t r, uint32_t h2);
void res_request_complete(Guest& g, guest::Unread, uint32_t r, uint32_t result);
void res_mark_recent(Guest& g, guest::Unread, uint32_t key);
uint32_t res_load_offset_table(Guest& g, guest::Unread, uint32_t out, uint32_t rom, guest::Unread);
uint32_t res_load_entry(Guest& g, guest::Unread, uint32_t table, uint32_t index, uint32_t base, uint32_t callback_arg,
                        uint32_t callback, guest::Unread);
uint32_t res_alloc_for_request(Guest& g, guest::Unread, uint32_t r, uint32_t size);
uint32_t res_alloc_staging(Guest& g, guest::Unread, guest::Unread, uint32_t size);
void res_set_sync_loads(Guest& g, uint32_t frames);
uint32_t res_get_sync_loads(Guest& g);
uint32_t res_free_request_count(Guest& g);
uint32_t load_request_alloc_nopurge(Guest& g, guest::Unread flags);
void load_request_free(Guest& g, uint32_t r);
uint32_t load_request_alloc(Guest& g, uint32_t flags);
uint32_t res_unpack_callback(Guest& g, guest::Unread arg, uint32_t r);
uint32_t res_load_unpack(Guest& g, uint32_t r, uint32_t in_place);

// --- debugging view ---
void res_draw_memory_map(Guest& g, guest::Unread, int32_t left, int32_t top, int32_t right, int32_t bottom);

}  // namespace game::kernel
