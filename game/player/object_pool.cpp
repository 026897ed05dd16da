// The pool of 128 model objects: boot allocation, the per-level reset,
// taking and recycling records, freeing and the owner lookup (0x00253998 ..
// 0x00257B40).
#include <cmath>

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/objects.h"
#include "game/player/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/list.h"
#include "game/records/kernel/resource.h"
#include "game/records/player/object_data.h"
#include "game/records/player/object_records.h"
#include "game/records/render/records.h"
#include "game/render/sym.h"
#include "lib/runtime/error.h"

namespace game::player {

using guest::call_guest;
using kernel::ListHeader;
using O = ObjectInstance;
using render::Vertex;
namespace od = object_data;

namespace {

constexpr uint32_t kPoolAllocFlags = 3;
constexpr uint32_t kLightActive = 0x16;  // DynLight half-word: non-zero while lit

uint32_t record_at(const Guest& g, uint32_t pool, uint32_t i) { return g.read(pool, ObjectPool::array) + O::size * i; }

uint32_t spawn_params(const Guest& g, uint32_t object) { return g.read(g.read(object, O::type), ObjectType::params); }

bool on_draw_list(const Guest& g, uint32_t object) {
  return g.read(spawn_params(g, object), ObjectSpawnParams::draw_class) != kNotDrawn;
}

bool freeable(const Guest& g, uint32_t object) {
  const uint32_t f = g.read(object, O::flags);
  return (f & kObjectLive) != 0 && (f & kObjectPinned) == 0;
}

void reset_record(Guest& g, uint32_t r) {
  g.write(r, O::desc, kObjectNullDesc);
  g.write(r, O::kind, kRecordObject);
  g.write(r, O::flags, 0u);
}

void write_vertex(Guest& g, uint32_t v, int16_t x, int16_t y, uint16_t s, uint16_t t) {
  g.write(v, Vertex::x, x);
  g.write(v, Vertex::y, y);
  g.write(v, Vertex::z, 0);
  g.write(v, Vertex::flag, 0);
  g.write(v, Vertex::s, static_cast<int16_t>(s));
  g.write(v, Vertex::t, static_cast<int16_t>(t));
  for (auto c : {Vertex::r, Vertex::g, Vertex::b, Vertex::c3}) g.write(v, c, 0xFF);
}

// object_free's steps 1 and 2 (object_detach).
void release_attachments(Guest& g, uint32_t object) {
  if (g.read(object, O::model_count) != 0) {
    object_update_transform(g, object);
    call_guest(g, sym::model_node_position, od::kModelSystem, object);
  }
  const uint32_t light = g.read(object, O::light);
  if (light != 0) {
    g.write_u16(light + kLightActive, 0);
    call_guest(g, sym::dyn_light_release, od::kDynLights, light);
    g.write(object, O::light, 0u);
  }
}

// object_free's steps 1 to 6, for an object already known to be freeable.
void free_steps(Guest& g, uint32_t pool, uint32_t object, uint32_t list) {
  release_attachments(g, object);
  const uint32_t counter = g.read(object, O::counter);
  if (counter != 0) g.write_u32(counter, g.u32(counter) - 1);
  g.write(object, O::flags, g.read(object, O::flags) & ~kObjectLive);
  call_guest(g, sym::list_remove, list, object);
  call_guest(g, sym::list_push_head, pool + ObjectPool::free_list, object);
  if (on_draw_list(g, object)) call_guest(g, sym::list_remove, pool + ObjectPool::draw_list, object);
}

void free_all_steps(Guest& g, uint32_t pool) {
  for (uint32_t i = 0; i < ObjectPool::kActiveLists; i++) {
    const uint32_t list = pool + ObjectPool::active_list(i);
    for (uint32_t o = g.read(list, ListHeader::head); o != 0;) {
      const uint32_t next = g.read(o, O::link_next);
      if (freeable(g, o)) free_steps(g, pool, o, list);
      o = next;
    }
  }
}

}  // namespace

uint32_t object_matrix_slot(const Guest& g, uint32_t object) {
  return object + O::mtx + 64u * kernel::words::frame_parity.get(g);
}

void object_recycle_oldest(Guest& g, uint32_t pool, uint32_t max_list) {
  for (uint32_t i = 0; i <= max_list; i++) {
    const uint32_t list = pool + ObjectPool::active_list(i);
    const uint32_t tail = g.read(list, ListHeader::tail);
    if (tail == 0) continue;
    object_free(g, pool, tail, list);
    return;
  }
}

/// 0x00253998 objects_pool_init: a0 pool, a1 the level's object type block.
/// Objects left from the last level are forgotten with the lists: their
/// lights, model records and counters are not released.
void objects_pool_init(Guest& g, uint32_t pool, uint32_t type_block) {
  for (uint32_t i = 0; i < ObjectPool::kRecords; i++) reset_record(g, record_at(g, pool, i));
  const uint32_t free_list = pool + ObjectPool::free_list;
  call_guest(g, sym::list_init, free_list, O::link_prev.off, O::link_next.off);
  for (uint32_t i = 0; i < ObjectPool::kRecords; i++)
    call_guest(g, sym::list_push_tail, free_list, record_at(g, pool, i));
  call_guest(g, sym::list_init, pool + ObjectPool::draw_list, O::draw_prev.off, O::draw_next.off);
  for (uint32_t i = 0; i < ObjectPool::kActiveLists; i++)
    call_guest(g, sym::list_init, pool + ObjectPool::active_list(i), O::link_prev.off, O::link_next.off);
  call_guest(g, sym::tex_handle_init, kObjectNullDesc);
  //! faithful: s / t 0x8000 is stored as that half-word.
  write_vertex(g, kObjectQuadVertices, -1, 1, 0x8000, 0x8000);
  write_vertex(g, kObjectQuadVertices + Vertex::size, 1, 1, 0, 0x8000);
  write_vertex(g, kObjectQuadVertices + 2 * Vertex::size, 1, -1, 0, 0);
  write_vertex(g, kObjectQuadVertices + 3 * Vertex::size, -1, -1, 0x8000, 0);
  call_guest(g, sym::mtx_rotation_x, kObjectFlatRotation, od::kFlatRotationAngle);
  g.write(pool, ObjectPool::type_block, type_block);
}
GUEST_ROUTINE(objects_pool_init);

/// 0x00253B68 objects_clear: the steps of objects_free_all.
void objects_clear(Guest& g, uint32_t pool) { free_all_steps(g, pool); }
GUEST_ROUTINE(objects_clear);

/// 0x00255BBC objects_free_all: frees every live unpinned object of the
/// three active lists (called by the cut-scene player).
void objects_free_all(Guest& g, uint32_t pool) { free_all_steps(g, pool); }
GUEST_ROUTINE(objects_free_all);

/// 0x00256788 objects_pool_alloc: a0 pool; the record array, once at boot.
void objects_pool_alloc(Guest& g, uint32_t pool) {
  const uint32_t bytes = ObjectPool::kRecords * O::size;
  const uint32_t handle = call_guest<uint32_t>(g, sym::mem_alloc, guest::unread, bytes, kPoolAllocFlags, guest::unread);
  // deviation: the game reads through the missing handle; without the pool no
  // level can run, so the failure ends the game with a sentence.
  if (handle == 0) {
    rt::error_report("The model object pool could not be allocated: %u bytes were asked for.", bytes);
    RT_FATAL(1);
  }
  g.write(pool, ObjectPool::mem, handle);
  const uint32_t array = g.read(handle, kernel::MemHandle::data);
  g.write(pool, ObjectPool::array, array);
  call_guest(g, sym::mem_set, array, 0u, bytes);
}
GUEST_ROUTINE(objects_pool_alloc);

/// 0x002567D8 object_free: a0 pool, a1 object, a2 the ListHeader of the
/// active list that holds it. A dead or pinned object is left alone.
void object_free(Guest& g, uint32_t pool, uint32_t object, uint32_t list) {
  if (freeable(g, object)) free_steps(g, pool, object, list);
}
GUEST_ROUTINE(object_free);

/// 0x002568D0 object_record_reset: a0 record; objects_pool_init's step for one.
void object_record_reset(Guest& g, uint32_t object) { reset_record(g, object); }
GUEST_ROUTINE(object_record_reset);

/// 0x002568EC object_free_pooled: object_free on the level's pool.
void object_free_pooled(Guest& g, uint32_t object, uint32_t list) { object_free(g, ObjectPool::base, object, list); }
GUEST_ROUTINE(object_free_pooled);

/// 0x00256E98 object_detach: releases model records and light; the object
/// stays live.
void object_detach(Guest& g, uint32_t object) { release_attachments(g, object); }
GUEST_ROUTINE(object_detach);

/// 0x00257854 object_free_if_active: a0 object or 0; frees it from the first
/// active list that holds it.
void object_free_if_active(Guest& g, uint32_t object) {
  if (object == 0) return;
  const uint32_t pool = ObjectPool::base;
  for (uint32_t i = 0; i < ObjectPool::kActiveLists; i++) {
    const uint32_t list = pool + ObjectPool::active_list(i);
    for (uint32_t o = g.read(list, ListHeader::head); o != 0; o = g.read(o, O::link_next)) {
      if (o != object) continue;
      object_free(g, pool, object, list);
      return;
    }
  }
}
GUEST_ROUTINE(object_free_if_active);

/// 0x00257A00 object_alloc: a0 pool, a1 active list index. v0 the record
/// (live, on that list, off the draw list) or 0.
uint32_t object_alloc(Guest& g, uint32_t pool, uint32_t list_index) {
  const uint32_t c = list_index & 0xFF;
  const uint32_t free_list = pool + ObjectPool::free_list;
  if (g.read(free_list, ListHeader::head) == 0) object_recycle_oldest(g, pool, c);
  const uint32_t r = g.read(free_list, ListHeader::head);
  if (r == 0) return 0;
  call_guest(g, sym::list_remove, free_list, r);
  call_guest(g, sym::list_push_head, pool + ObjectPool::active_list(c), r);
  g.write(r, O::draw_next, 0u);
  g.write(r, O::draw_prev, 0u);
  g.write(r, O::flags, kObjectLive);
  return r;
}
GUEST_ROUTINE(object_alloc);

/// 0x00257AE4 objects_free_oldest: a0 pool, a1 the highest list to search;
/// frees at most one tail, list 0 first.
void objects_free_oldest(Guest& g, uint32_t pool, uint32_t max_list) {
  object_recycle_oldest(g, pool, max_list & 0xFF);
}
GUEST_ROUTINE(objects_free_oldest);

/// 0x00257B40 object_find_by_owner: a0 pool, a1 owner, a2 type record or 0.
uint32_t object_find_by_owner(Guest& g, uint32_t pool, uint32_t owner, uint32_t type) {
  auto search = [&](uint32_t list) -> uint32_t {
    for (uint32_t o = g.read(list, ListHeader::head); o != 0; o = g.read(o, O::link_next))
      if (g.read(o, O::owner) == owner && (type == 0 || g.read(o, O::type) == type)) return o;
    return 0;
  };
  if (type != 0) {
    const uint32_t index = g.read(g.read(type, ObjectType::params), ObjectSpawnParams::list);
    return search(pool + ObjectPool::active_list(index));
  }
  // deviation: without a type the game reads the list index through address
  // 0; search the three active lists in order instead.
  for (uint32_t i = 0; i < ObjectPool::kActiveLists; i++)
    if (uint32_t o = search(pool + ObjectPool::active_list(i))) return o;
  return 0;
}
GUEST_ROUTINE(object_find_by_owner);

}  // namespace game::player
