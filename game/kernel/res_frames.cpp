// Frame parity of the resource manager (0x0021F5AC..0x00222D10): data drawn
// by a frame the RCP has not finished carries that frame's parity flag and
// is neither freed nor moved until the frame's done notice reaches the
// loader thread. Also the per-frame step and the full purge.
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/kernel/resource.h"

namespace game::kernel {

namespace {

using H = MemHandle;
using S = ResState;
using res::set_state;
using res::state;

bool is_parity(int32_t p) { return p == 0 || p == 1; }

}  // namespace

/// 0x0021F5AC res_wait_frames: with the lock held. The frame being built
/// loses its drawn flags at once and is marked invalid; for a frame of the
/// other parity still in flight the lock is given back until its done
/// notice arrives.
void res_wait_frames(Guest& g) {
  int32_t open = state(g, S::open_parity);
  uint32_t waits = 0;
  for (uint32_t p = 0; p < 2; p++) {
    if (state(g, S::drawn_count[p]) == 0) continue;
    if (static_cast<int32_t>(p) == open) {
      set_state(g, S::frame_valid[p], 0);
      res_parity_clear(g, p);
    } else {
      set_state(g, S::purge_waiting[p], 1);
      waits++;
    }
  }
  if (waits == 0) return;
  res::unlock(g);
  for (uint32_t i = 0; i < waits; i++) os::receive(g, res::kPurgeQueue, 0, os::kBlock);
  res::lock(g);
}
GUEST_ROUTINE(res_wait_frames);

/// 0x00221330 res_frame_step: once per frame; counts down the forced
/// synchronous loads, advances the use counter and runs a few compaction
/// steps.
void res_frame_step(Guest& g) {
  uint32_t sync = state(g, S::sync_frames);
  if (sync != 0) set_state(g, S::sync_frames, sync - 1);
  set_state(g, S::use_counter, state(g, S::use_counter) + 1);
  res::lock(g);
  for (uint32_t i = 0; i < res::kCompactStepsPerFrame; i++) res_compact(g, 0);
  res::unlock(g);
}
GUEST_ROUTINE(res_frame_step);

/// 0x002218F8 res_purge_all: waits for the frames in flight (invalidating
/// the one being built), purges every purgeable handle and compacts the
/// whole heap.
void res_purge_all(Guest& g) {
  res::lock(g);
  res_wait_frames(g);
  while (res_purge_step(g, guest::unread, 0, 0) != 0) {
  }
  res_compact(g, 1);
  res::unlock(g);
}
GUEST_ROUTINE(res_purge_all);

/// 0x002219DC res_frame_begin: a1 = the parity of the frame about to be built.
void res_frame_begin(Guest& g, guest::Unread, uint32_t parity) {
  res::lock(g);
  set_state(g, S::open_parity, static_cast<int32_t>(parity));
  set_state(g, S::frame_valid[parity & 1], 1);
  res::unlock(g);
}
GUEST_ROUTINE(res_frame_begin);

/// 0x00221AC4 res_frame_end: closes the open frame. Returns its valid word:
/// 0 when a purge during the frame took data it may have drawn.
uint32_t res_frame_end(Guest& g) {
  res::lock(g);
  int32_t open = state(g, S::open_parity);
  // Called only while a frame is open; without one the frame counts as invalid.
  uint32_t valid = is_parity(open) ? state(g, S::frame_valid[static_cast<uint32_t>(open)]) : 0;
  set_state(g, S::open_parity, -1);
  res::unlock(g);
  return valid;
}
GUEST_ROUTINE(res_frame_end);

/// 0x00221BAC res_touch: a1 = handle put into the open frame's display list;
/// it carries the frame's drawn flag (counted once) until the frame is done.
/// Nothing when no frame is open or the open one is already invalid.
void res_touch(Guest& g, guest::Unread, uint32_t h) {
  //! faithful: the parity is read before the lock is taken.
  int32_t open = state(g, S::open_parity);
  res::lock(g);
  if (is_parity(open)) {
    uint32_t p = static_cast<uint32_t>(open);
    uint32_t flags = g.read(h, H::flags);
    if (state(g, S::frame_valid[p]) != 0 && (flags & drawn_flag(p)) == 0) {
      g.write(h, H::flags, flags | drawn_flag(p));
      set_state(g, S::drawn_count[p], state(g, S::drawn_count[p]) + 1);
    }
  }
  res::unlock(g);
}
GUEST_ROUTINE(res_touch);

/// 0x00221CDC res_post_frame_done: a1 = parity of the frame the RCP has
/// finished; the scheduler's notice, sent to the loader thread (blocking).
void res_post_frame_done(Guest& g, guest::Unread, uint32_t parity) {
  os::send(g, res::kLoaderQueue, parity, os::kBlock);
}
GUEST_ROUTINE(res_post_frame_done);

/// 0x00222A78 res_frame_invalidate: the open frame loses its drawn flags and
/// is marked invalid. No lock.
void res_frame_invalidate(Guest& g) {
  int32_t open = state(g, S::open_parity);
  // Called only while a frame is open; without one there is nothing to clear.
  if (!is_parity(open)) return;
  res_parity_clear(g, static_cast<uint32_t>(open));
  set_state(g, S::frame_valid[static_cast<uint32_t>(open)], 0);
}
GUEST_ROUTINE(res_frame_invalidate);

/// 0x00222ABC res_parity_clear: a0 = parity; its drawn flag off every handle
/// of the array, its count 0.
void res_parity_clear(Guest& g, uint32_t parity) {
  uint32_t handles = state(g, S::handles);
  uint32_t count = res_handle_count.get(g);
  uint32_t flag = drawn_flag(parity & 1);
  for (uint32_t i = 0; i < count; i++) {
    uint32_t h = handles + i * H::size_bytes;
    g.write(h, H::flags, g.read(h, H::flags) & ~flag);
  }
  set_state(g, S::drawn_count[parity & 1], 0);
}
GUEST_ROUTINE(res_parity_clear);

/// 0x00222D10 res_frame_done: a0 = parity; run by the loader thread with the
/// lock held when the frame's done notice arrives. Wakes a purge waiting for
/// that frame, then clears the parity.
void res_frame_done(Guest& g, uint32_t parity) {
  uint32_t p = parity & 1;
  if (state(g, S::purge_waiting[p]) != 0) {
    set_state(g, S::purge_waiting[p], 0);
    os::send(g, res::kPurgeQueue, p, os::kBlock);
  }
  res_parity_clear(g, p);
}
GUEST_ROUTINE(res_frame_done);

}  // namespace game::kernel
