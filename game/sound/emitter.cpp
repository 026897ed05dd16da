// Sound emitters (0x00274260 .. 0x0027462C): the pool of 15 remembered
// sounds that a pause silences and a resume starts again, and the start and
// stop an owner makes through the emitter it holds. Main thread.
#include "game/records/sound/emitter.h"

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/sound/sym.h"

namespace game::sound {

using guest::call_guest;
using guest::Guest;
using kernel::ListHeader;
using M = SoundEmitter;
using Pool = SoundEmitterPool;

namespace {

uint32_t first_active(Guest& g, uint32_t pool) { return g.read(pool + Pool::active, ListHeader::head); }

void finished(Guest& g, uint32_t e) {
  g.write(e, M::handle, -1);
  g.write(e, M::sound_id, -1);
}

int32_t start_sound(Guest& g, int16_t id, uint32_t pos, uint32_t followed, int32_t tag) {
  return call_guest<int32_t>(g, sym::sound_play_at_tagged, static_cast<int32_t>(id), g.f32(pos), g.f32(pos + 4),
                             g.f32(pos + 8), followed, 0u, tag);
}

void stop_sound(Guest& g, uint32_t e) { call_guest<int32_t>(g, sym::sound_stop, g.read(e, M::handle)); }

void move(Guest& g, uint32_t from, uint32_t to, uint32_t e) {
  call_guest(g, sym::list_remove, from, e);
  call_guest(g, sym::list_push_tail, to, e);
}

}  // namespace

/// 0x00274260 emitter_mark_finished: a0 emitter; -1. No callers.
int32_t emitter_mark_finished(Guest& g, uint32_t e) {
  finished(g, e);
  return -1;
}
GUEST_ROUTINE(emitter_mark_finished);

/// 0x00274278 emitter_pool_init: a0 pool, a1 first record, a2 count. Every
/// record free, not paused; whatever was active is forgotten.
void emitter_pool_init(Guest& g, uint32_t pool, uint32_t first, int32_t count) {
  call_guest(g, sym::list_init, pool + Pool::free, M::previous.off, M::next.off);
  call_guest(g, sym::list_init, pool + Pool::active, M::previous.off, M::next.off);
  for (int32_t i = 0; i < count; i++)
    call_guest(g, sym::list_push_tail, pool + Pool::free, first + M::size * static_cast<uint32_t>(i));
  g.write(pool, Pool::paused, 0);
}
GUEST_ROUTINE(emitter_pool_init);

/// 0x002742FC emitter_start: a0 pool, a1 sound id, a2 position (three
/// floats), a3 followed position or 0, 5th tag. Started also while paused.
/// The emitter, its handle -1 when nothing started; 0 when none is free.
uint32_t emitter_start(Guest& g, uint32_t pool, int32_t id, uint32_t pos, uint32_t followed, int32_t tag) {
  const uint32_t e = g.read(pool + Pool::free, ListHeader::head);
  if (e == 0) return 0;
  move(g, pool + Pool::free, pool + Pool::active, e);
  finished(g, e);
  g.write(e, M::handle, start_sound(g, static_cast<int16_t>(id), pos, followed, tag));
  g.write(e, M::tag, tag);
  g.write(e, M::sound_id, id);
  for (uint32_t i = 0; i < 3; i++) g.write(e, M::position[i], g.f32(pos + 4 * i));
  g.write(e, M::followed, followed);
  return e;
}
GUEST_ROUTINE(emitter_start);

/// 0x002743D4 emitter_stop: a0 pool, a1 emitter or 0. 1 when it was active;
/// its handle and id stay as they were.
int32_t emitter_stop(Guest& g, uint32_t pool, uint32_t e) {
  if (e == 0) return 0;
  uint32_t at = first_active(g, pool);
  while (at != 0 && at != e) at = g.read(at, M::next);
  if (at == 0) return 0;
  stop_sound(g, e);
  move(g, pool + Pool::active, pool + Pool::free, e);
  return 1;
}
GUEST_ROUTINE(emitter_stop);

/// 0x00274460 emitter_pool_pause: a0 pool; silences every active emitter,
/// which keeps its id for the resume.
void emitter_pool_pause(Guest& g, uint32_t pool) {
  for (uint32_t e = first_active(g, pool); e != 0; e = g.read(e, M::next)) stop_sound(g, e);
  g.write(pool, Pool::paused, 1);
}
GUEST_ROUTINE(emitter_pool_pause);

/// 0x002744BC emitter_pool_resume: a0 pool; starts every active emitter's
/// sound again where it first started. A finished one (id -1) stays silent.
void emitter_pool_resume(Guest& g, uint32_t pool) {
  for (uint32_t e = first_active(g, pool); e != 0; e = g.read(e, M::next))
    g.write(e, M::handle,
            start_sound(g, g.read(e, M::restart_id), e + M::position.off, g.read(e, M::followed), g.read(e, M::tag)));
  g.write(pool, Pool::paused, 0);
}
GUEST_ROUTINE(emitter_pool_resume);

/// 0x00274538 emitter_pool_update: a0 pool; once per frame, idle while
/// paused: active emitters whose sound no voice plays any more are marked
/// finished (they stay active until their owner stops them).
void emitter_pool_update(Guest& g, uint32_t pool) {
  if (g.read(pool, Pool::paused) != 0) return;
  for (uint32_t e = first_active(g, pool); e != 0; e = g.read(e, M::next))
    if (call_guest<int32_t>(g, sym::sound_is_playing, g.read(e, M::handle)) == 0) finished(g, e);
}
GUEST_ROUTINE(emitter_pool_update);

/// 0x0027459C emitter_pool_stop_all: a0 pool; every emitter stopped,
/// finished and free.
void emitter_pool_stop_all(Guest& g, uint32_t pool) {
  for (uint32_t e = first_active(g, pool); e != 0;) {
    const uint32_t next = g.read(e, M::next);
    stop_sound(g, e);
    finished(g, e);
    move(g, pool + Pool::active, pool + Pool::free, e);
    e = next;
  }
}
GUEST_ROUTINE(emitter_pool_stop_all);

/// 0x0027461C emitter_pool_get: the one pool.
uint32_t emitter_pool_get(Guest&) { return Pool::base; }
GUEST_ROUTINE(emitter_pool_get);

/// 0x0027462C func_0027462C: does nothing. No callers.
void func_0027462C(Guest&) {}
GUEST_ROUTINE(func_0027462C);

}  // namespace game::sound
