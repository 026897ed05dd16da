// The spawned-actor pool (World +0x171C), 0x00259FA0 .. 0x0025A7CC: the
// level-wide retire, the per-frame pass, release, the boot allocation, the
// level-start set-up, spawn, copy-spawn and take.
#include "game/actor/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/actor_init.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/list.h"
#include "game/records/kernel/resource.h"
#include "game/records/screen/view.h"
#include "game/sound/sym.h"
#include "game/world/level_data.h"
#include "game/world/spawn_pools.h"
#include "game/world/sym.h"
#include "game/world/world_frame.h"
#include "lib/runtime/error.h"

namespace game::world {

using actor::Actor;
using guest::call_guest;
using guest::Guest;
using C = actor::ActorStateController;
using D = actor::ActorDescriptor;
using PA = PooledActor;

namespace {

constexpr uint32_t kAllocFlags = 3;
constexpr uint16_t kRetireSpared[] = {2004, 1023, 2005, 1205};

uint32_t free_list(uint32_t pool) { return pool + PoolHeader::free_list; }
uint32_t active_list(uint32_t pool) { return pool + PoolHeader::active_list; }

// An actor taken out of play: no longer active, in use or counting down.
void take_out_of_play(Guest& g, uint32_t a) {
  const uint32_t c = a + Actor::controller;
  g.write(c, kDespawnCountdown, 0.0f);
  g.write(c, C::hit_points, uint16_t{0});
  g.write(c, C::flags, g.read(c, C::flags) | actor::kControllerOutOfPlay);
}

void release_if_pooled(Guest& g, uint32_t a) {
  g.write(a, Actor::flags, g.read(a, Actor::flags) & ~(actor::kActorActive | actor::kActorInUse));
  if (g.read(a, Actor::flags) & actor::kActorPooled) call_guest(g, sym::actor_release_pooled, a);
}

// Steps 2 to 4 of a spawn: the free list's head moves to the active list's head.
uint32_t pool_take(Guest& g, uint32_t pool, uint32_t counter) {
  const uint32_t s = g.read(free_list(pool), kernel::ListHeader::head);
  if (s == 0) return 0;
  call_guest<int32_t>(g, sym::list_remove, free_list(pool), s);
  call_guest<int32_t>(g, sym::list_push_head, active_list(pool), s);
  g.write(s, PA::counter, counter);
  if (counter != 0) g.write_u32(counter, g.u32(counter) + 1);
  return s;
}

void init_pooled(Guest& g, uint32_t s, int32_t type_index, uint32_t type_id, uint32_t descriptor, uint32_t floor,
                 float x, float y, float z, float heading, float vx, float vy, float vz, float sx, float sy, float sz) {
  call_guest(g, sym::actor_init, s, type_index, type_id, guest::unread, descriptor, actor::kNoRoute, floor, heading, x,
             y, z, actor::kActorPooled, sx, sy, sz, vx, vy, vz, guest::unread);
}

}  // namespace

void pool_array_alloc(Guest& g, uint32_t pool, uint32_t bytes, const char* name) {
  const uint32_t h = call_guest<uint32_t>(g, sym::mem_alloc, guest::unread, bytes, kAllocFlags, guest::unread);
  // deviation: the console stores whatever mem_alloc returned and writes
  // through it; without the array no level can run, so stop here.
  if (h == 0) {
    rt::error_report("The %s pool cannot get its %u bytes; the game cannot start.", name, bytes);
    RT_FATAL(1);
  }
  const uint32_t records = g.read(h, kernel::MemHandle::data);
  g.write(pool, PoolHeader::handle, h);
  g.write(pool, PoolHeader::records, records);
  call_guest(g, sym::mem_set, records, 0u, bytes);
}

/// 0x00259FA0 level_actors_retire: clears the level's creatures away (but
/// the four kept types) and every pooled actor that would despawn.
void level_actors_retire(Guest& g) {
  const uint32_t world = World::base;
  const int32_t end = g.read(world, World::actor_count);
  for (int32_t i = g.read(world, World::first_non_player); i < end; i++) {
    const uint32_t a = g.read(world, World::actors) + static_cast<uint32_t>(i) * Actor::size;
    if (!actor::is_creature_kind(g.read(g.read(a, Actor::descriptor), D::kind))) continue;
    const uint16_t type = g.read(a, Actor::type_id);
    bool spared = false;
    for (uint16_t t : kRetireSpared) spared = spared || t == type;
    if (spared) continue;
    const uint32_t c = a + Actor::controller;
    g.write(c, C::flags, g.read(c, C::flags) | actor::kControllerOutOfPlay);
    g.write(a, Actor::flags, g.read(a, Actor::flags) & ~(actor::kActorCollides | actor::kActorActive));
    if (const uint32_t h = g.read(c, C::route_handle); h != 0) {
      call_guest(g, sym::mem_free, guest::unread, h);
      g.write(c, C::route_handle, 0u);
    }
    release_if_pooled(g, a);
  }
  const uint32_t active = world + World::actor_pool_active.off;
  for (uint32_t a = g.read(active, kernel::ListHeader::head); a != 0;) {
    const uint32_t next = g.read(a, PA::next);
    if (g.read(a + Actor::controller, kDespawnWord) != 0) {
      take_out_of_play(g, a);
      release_if_pooled(g, a);
    }
    a = next;
  }
}
GUEST_ROUTINE(level_actors_retire);

/// 0x0025A168 actor_pool_pass: registers the pooled actors in play for this
/// frame; those away from the players count down and go when they may.
void actor_pool_pass(Guest& g, uint32_t pool, uint32_t world) {
  for (uint32_t a = g.read(active_list(pool), kernel::ListHeader::head); a != 0;) {
    const uint32_t next = g.read(a, PA::next);
    const bool inside = box_in_active_area(g, a + Actor::world_box.off);
    const uint32_t window = call_guest<uint32_t>(g, sym::cutscene_in_window);
    const uint32_t flags = g.read(g.read(a, Actor::descriptor), D::flags);
    const bool allowed = (flags & (window != 0 ? actor::kDescActiveInWindow : actor::kDescActiveInPlay)) != 0;
    const uint32_t c = a + Actor::controller;
    if (allowed && inside) {
      world_actor_register(g, world, a);
      const uint32_t counter = g.read(a, PA::counter);
      if (counter != 0 && g.read(c, C::hit_points) == 0) {
        g.write_u32(counter, g.u32(counter) - 1);
        g.write(a, PA::counter, 0u);
      }
    } else if (g.read(c, kDespawnWord) != 0) {
      const float t = g.read(c, kDespawnCountdown);
      if (t == pool_data::kDespawnIdle.get(g)) {
        g.write(c, kDespawnCountdown, pool_data::kDespawnStart.get(g));
      } else {
        const float left = t - kernel::words::frame_step.get(g);
        g.write(c, kDespawnCountdown, left);
        if (left <= 0.0f) {
          take_out_of_play(g, a);
          call_guest(g, sym::actor_notify_parent, guest::unread, c);
          release_if_pooled(g, a);
        }
      }
    } else {
      g.write(a, Actor::flags, g.read(a, Actor::flags) & ~actor::kActorPosed);
    }
    a = next;
  }
}
GUEST_ROUTINE(actor_pool_pass);

/// 0x0025A35C actor_release_pooled: a0 an actor of the World's pool.
void actor_release_pooled(Guest& g, uint32_t a) { actor_release_pooled_to(g, World::at(World::actor_pool), a); }
GUEST_ROUTINE(actor_release_pooled);

/// 0x0025A3C8 actor_pool_alloc: the 32 zeroed slots, once at boot.
void actor_pool_alloc(Guest& g, uint32_t pool) { pool_array_alloc(g, pool, kPoolSlots * PA::size, "spawned-actor"); }
GUEST_ROUTINE(actor_pool_alloc);

/// 0x0025A418 actor_pool_init: every slot free, slot 0 first. Actors still
/// active are dropped as they stand.
void actor_pool_init(Guest& g, uint32_t pool) {
  call_guest(g, sym::list_init, free_list(pool), PA::prev.off, PA::next.off);
  call_guest(g, sym::list_init, active_list(pool), PA::prev.off, PA::next.off);
  const uint32_t records = g.read(pool, PoolHeader::records);
  for (uint32_t i = 0; i < kPoolSlots; i++)
    call_guest<int32_t>(g, sym::list_push_tail, free_list(pool), records + i * PA::size);
}
GUEST_ROUTINE(actor_pool_init);

/// 0x0025A490 actor_spawn_pooled: a type index of -1 is looked up from the
/// type id. Returns the actor, 0 for an unknown type or a full pool.
uint32_t actor_spawn_pooled(Guest& g, uint32_t pool, int32_t type_index, uint32_t type_id, uint32_t descriptor,
                            uint32_t floor, float x, float y, float z, float heading, float vx, float vy, float vz,
                            float sx, float sy, float sz, uint32_t counter) {
  if (type_index == actor::kLookUpType) {
    type_index = call_guest<int32_t>(g, sym::world_type_index, World::base, type_id);
    if (type_index == -1) return 0;
  }
  const uint32_t s = pool_take(g, pool, counter);
  if (s == 0) return 0;
  init_pooled(g, s, type_index, type_id, descriptor, floor, x, y, z, heading, vx, vy, vz, sx, sy, sz);
  return s;
}
GUEST_ROUTINE(actor_spawn_pooled);

/// 0x0025A5D8 actor_spawn_pooled_copy: a new pooled actor from another
/// record's type, place, motion and scale; it counts for nobody.
uint32_t actor_spawn_pooled_copy(Guest& g, uint32_t pool, uint32_t src) {
  const uint32_t s = pool_take(g, pool, 0);
  if (s == 0) return 0;
  init_pooled(g, s, g.read(src, Actor::kind), g.read(src, Actor::type_id), g.read(src, Actor::descriptor),
              g.read(src, Actor::floor), g.read(src, Actor::position[0]), g.read(src, Actor::position[1]),
              g.read(src, Actor::position[2]), g.read(src, Actor::heading), g.read(src, Actor::velocity[0]),
              g.read(src, Actor::velocity[1]), g.read(src, Actor::velocity[2]), g.read(src, Actor::scale[0]),
              g.read(src, Actor::scale[1]), g.read(src, Actor::scale[2]));
  return s;
}
GUEST_ROUTINE(actor_spawn_pooled_copy);

/// 0x0025A760 actor_pool_take: a slot for a caller that writes the actor
/// itself.
uint32_t actor_pool_take(Guest& g, uint32_t pool, uint32_t counter) { return pool_take(g, pool, counter); }
GUEST_ROUTINE(actor_pool_take);

/// 0x0025A7CC actor_release_pooled_to: the actor stops counting, gives its
/// speaker back and queues behind the never-used slots. The slot's counter
/// word keeps its value.
void actor_release_pooled_to(Guest& g, uint32_t pool, uint32_t a) {
  if (const uint32_t counter = g.read(a, PA::counter); counter != 0) g.write_u32(counter, g.u32(counter) - 1);
  if (g.read(a, Actor::speaker) != 0) call_guest(g, sym::voice_speaker_detach, a);
  call_guest<int32_t>(g, sym::list_remove, active_list(pool), a);
  call_guest<int32_t>(g, sym::list_push_tail, free_list(pool), a);
}
GUEST_ROUTINE(actor_release_pooled_to);

}  // namespace game::world
