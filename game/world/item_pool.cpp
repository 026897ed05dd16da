// The world item pool (World +0x16EC), 0x002596A0 .. 0x00259F30, and the
// drop of an item from an actor (0x00229E24): set-up, spawn, take and
// release, the per-frame sweep and step, the collision pass and the draw.
#include <bit>

#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/world_item.h"
#include "game/records/collision/collision_records.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/math/vector.h"
#include "game/records/render/records.h"
#include "game/records/screen/view.h"
#include "game/render/sym.h"
#include "game/world/spawn_pools.h"
#include "game/world/sym.h"
#include "game/world/world_frame.h"

namespace game::world {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using W = actor::WorldItem;
using PI = PooledItem;
using D = actor::ActorDescriptor;

namespace {

constexpr float kDropSpread = 0.25f;
constexpr float kDropSpeed = std::bit_cast<float>(0x43CCCCCCu);  // 409.6
constexpr int32_t kFadeOn = 1;
constexpr uint32_t kLightSampleSize = W::light_copy - W::light;

uint32_t free_list(uint32_t pool) { return pool + PoolHeader::free_list; }
uint32_t active_list(uint32_t pool) { return pool + PoolHeader::active_list; }

// Steps 2 to 4 of a spawn.
uint32_t item_take(Guest& g, uint32_t pool) {
  const uint32_t s = g.read(free_list(pool), kernel::ListHeader::head);
  if (s == 0) return 0;
  call_guest<int32_t>(g, sym::list_remove, free_list(pool), s);
  call_guest<int32_t>(g, sym::list_push_head, active_list(pool), s);
  for (uint32_t k = 0; k < 3; k++) g.write(s, W::velocity[k], 0.0f);
  for (uint32_t k = 0; k < W::drift_words.count; k++) g.write(s, W::drift_words[k], 0u);
  g.write(s, PI::lifetime, 0.0f);
  g.write(s, PI::pool_flags, g.read(s, PI::pool_flags) | kItemInUse);
  return s;
}

void set_box(Guest& g, uint32_t item, float h) {
  for (uint32_t k = 0; k < 3; k++) {
    g.write(item, W::box[k], g.read(item, W::position[k]) - h);
    g.write(item, W::box[3 + k], g.read(item, W::position[k]) + h);
  }
}

}  // namespace

/// 0x002596A0 world_item_record_reset: a free pool slot of kind 3 with the
/// default descriptor.
void world_item_record_reset(Guest& g, uint32_t item) {
  g.write(item, W::descriptor, kDefaultItemDescriptor);
  g.write(item, W::kind, actor::kRecordWorldItem);
  g.write(item, PI::pool_flags, 0u);
}
GUEST_ROUTINE(world_item_record_reset);

/// 0x002596BC world_item_step: updates the item and moves it with the
/// pooled items' mover; an item with its own descriptor does not drift.
void world_item_step(Guest& g, uint32_t item) {
  call_guest(g, sym::world_item_update, item);
  if (g.read(item, W::descriptor) != kDefaultItemDescriptor)
    for (uint32_t k = 0; k < 3; k++) g.write(item, W::velocity[k], 0.0f);
  call_guest<uint32_t>(g, sym::collide_move, item, g.read(item, W::position[0]), g.read(item, W::position[1]),
                       g.read(item, W::position[2]), collision::kMoverItem);
  set_box(g, item, pool_data::kItemStepHalfSize.get(g));
}
GUEST_ROUTINE(world_item_step);

/// 0x00259770 world_item_release: a0 an item of the World's pool.
void world_item_release(Guest& g, uint32_t item) { world_item_release_from(g, World::at(World::item_pool), item); }
GUEST_ROUTINE(world_item_release);

/// 0x002597DC world_item_pool_alloc: the 32 zeroed slots, once at boot.
void world_item_pool_alloc(Guest& g, uint32_t pool) { pool_array_alloc(g, pool, kPoolSlots * PI::size, "world item"); }
GUEST_ROUTINE(world_item_pool_alloc);

/// 0x0025982C world_item_pool_init: the default descriptor rebuilt, every
/// slot free and reset, slot 0 first.
void world_item_pool_init(Guest& g, uint32_t pool) {
  const uint32_t d = kDefaultItemDescriptor;
  call_guest(g, sym::tex_handle_init, d);
  g.write(d, D::kind, actor::kDescItem);
  g.write(d, D::flags, g.read(d, D::flags) | kDefaultItemFlags);
  g.write(d, D::draw_param, uint8_t{0});
  g.write(d, D::flags14, kDefaultItemSize);
  call_guest(g, sym::list_init, free_list(pool), PI::prev.off, PI::next.off);
  call_guest(g, sym::list_init, active_list(pool), PI::prev.off, PI::next.off);
  const uint32_t records = g.read(pool, PoolHeader::records);
  for (uint32_t i = 0; i < kPoolSlots; i++)
    call_guest<int32_t>(g, sym::list_push_tail, free_list(pool), records + i * PI::size);
  for (uint32_t i = 0; i < kPoolSlots; i++) world_item_record_reset(g, records + i * PI::size);
}
GUEST_ROUTINE(world_item_pool_init);

/// 0x00259900 world_item_spawn: a growing item of the type at the
/// position, its lifetime in frame-step units (0 or less: no limit).
/// Returns it, 0 for an unknown type or a full pool.
uint32_t world_item_spawn(Guest& g, uint32_t pool, uint32_t counter, uint32_t type_id, float vx, float vy, float vz,
                          float x, float y, float z, uint32_t floor, float lifetime) {
  const int32_t type = call_guest<int32_t>(g, sym::world_type_index, World::base, type_id);
  if (type == -1) return 0;
  const uint32_t s = item_take(g, pool);
  if (s == 0) return 0;
  g.write(s, W::model_key, call_guest<uint32_t>(g, sym::world_type_data_key, World::base, type));
  g.write(s, PI::counter, counter);
  if (counter != 0) g.write_u32(counter, g.u32(counter) + 1);
  g.write(s, W::descriptor, kDefaultItemDescriptor);
  g.write(s, W::type_index, static_cast<uint16_t>(type));
  g.write(s, PI::lifetime, lifetime);
  g.write(s, W::position[0], x);
  g.write(s, W::position[1], y);
  g.write(s, W::position[2], z);
  g.write(s, W::unk_138, 0.0f);
  g.write(s, W::unk_140, 0.0f);
  g.write(s, W::heading, 0.0f);
  g.write(s, W::unk_148, 0.0f);
  g.write(s, W::unk_13c, pool_data::kItemSpawnValue13C.get(g));
  set_box(g, s, pool_data::kItemSpawnHalfSize.get(g));
  g.write(s, W::scale, 0.0f);
  g.write(s, W::grow_time, 0.0f);
  g.write(s, W::floor, floor);
  g.write(s, W::flags, kPooledItemFlags);
  g.write(s, W::velocity[0], vx);
  g.write(s, W::velocity[1], vy);
  g.write(s, W::velocity[2], vz);
  // One frame back, so this frame's update and first draw run.
  const uint8_t stamp = static_cast<uint8_t>(kernel::words::frame_counter.get(g) - 1u);
  g.write(s, W::matrix_stamp, stamp);
  g.write(s, W::update_stamp, stamp);
  return s;
}
GUEST_ROUTINE(world_item_spawn);

/// 0x00259AD0 world_item_pool_sweep: ages the items; those that expire or
/// leave the active area go, the others step.
void world_item_pool_sweep(Guest& g, uint32_t pool) {
  for (uint32_t i = g.read(active_list(pool), kernel::ListHeader::head); i != 0;) {
    const uint32_t next = g.read(i, PI::next);
    bool expired = false;
    if (const float l = g.read(i, PI::lifetime); l > 0.0f) {
      const float left = l - kernel::words::frame_step.get(g);
      g.write(i, PI::lifetime, left);
      expired = left <= 0.0f;
    }
    if (box_in_active_area(g, i + W::box.off) && !expired)
      world_item_step(g, i);
    else
      world_item_release_from(g, pool, i);
    i = next;
  }
}
GUEST_ROUTINE(world_item_pool_sweep);

/// 0x00259C2C world_items_draw: a1 the View. Draws the items it sees, those
/// near the end of their lifetime faded, in one batch of their own.
void world_items_draw(Guest& g, uint32_t pool, uint32_t view) {
  call_guest(g, sym::frame_render_reset);
  const uint32_t parity = kernel::words::frame_parity.get(g);
  for (uint32_t i = g.read(active_list(pool), kernel::ListHeader::head); i != 0; i = g.read(i, PI::next)) {
    if (!box_in_rect(g, i + W::box.off, view + screen::View::frustum_bounds_xz)) continue;
    if (call_guest<uint32_t>(g, sym::box_in_frustum, view + screen::View::frustum_planes, i + W::box.off) == 0)
      continue;
    const float l = g.read(i, PI::lifetime);
    if (l > 0.0f && l <= pool_data::kItemFadeBelow.get(g)) {
      g.write(render::ModelTint::base, render::ModelTint::mode, kFadeOn);
      g.write(render::ModelTint::base, render::ModelTint::alpha, l * pool_data::kItemFadeFactor.get(g));
    }
    GuestFrame frame(g, math::Vec3::size);
    const float height = call_guest<float>(g, sym::actor_collision_height, i);
    math::write_vec3(
        g, frame.addr(),
        {g.read(i, W::position[0]), g.read(i, W::position[1]) + height * pool_data::kItemLightHeight.get(g),
         g.read(i, W::position[2])});
    call_guest(g, sym::world_light_sample, World::base, frame.addr(), i + W::light + kLightSampleSize * parity);
    call_guest(g, sym::world_item_draw, i);
    g.write(render::ModelTint::base, render::ModelTint::mode, 0);
  }
  call_guest(g, sym::scene_render, 0, 1);
}
GUEST_ROUTINE(world_items_draw);

/// 0x00259DAC world_item_pool_collect: offers the items that may collide
/// and are in the active area to the frame's collidable list.
void world_item_pool_collect(Guest& g, uint32_t pool, uint32_t world) {
  for (uint32_t i = g.read(active_list(pool), kernel::ListHeader::head); i != 0; i = g.read(i, PI::next)) {
    if ((g.read(i, W::flags) & (actor::kItemTaken | actor::kItemInitialised)) != actor::kItemInitialised) continue;
    if (call_guest<uint32_t>(g, sym::actor_is_collidable, i) == 0) continue;
    if (!box_in_active_area(g, i + W::box.off)) continue;
    frame_list_add(g, world, World::collidable, World::collidable_count, i);
  }
}
GUEST_ROUTINE(world_item_pool_collect);

/// 0x00259EB8 world_item_take: a slot in use for a caller that places it
/// itself; its counter word is the caller's to set.
uint32_t world_item_take(Guest& g, uint32_t pool) { return item_take(g, pool); }
GUEST_ROUTINE(world_item_take);

/// 0x00259F30 world_item_release_from: an item in use stops counting and
/// queues behind the never-used slots; a free one is left alone.
void world_item_release_from(Guest& g, uint32_t pool, uint32_t item) {
  const uint32_t flags = g.read(item, PI::pool_flags);
  if ((flags & kItemInUse) == 0) return;
  g.write(item, PI::pool_flags, flags & ~kItemInUse);
  if (const uint32_t counter = g.read(item, PI::counter); counter != 0) g.write_u32(counter, g.u32(counter) - 1);
  call_guest<int32_t>(g, sym::list_remove, active_list(pool), item);
  call_guest<int32_t>(g, sym::list_push_tail, free_list(pool), item);
}
GUEST_ROUTINE(world_item_release_from);

/// 0x00229E24 world_item_drop: a1..a3 the target point, stack type id and
/// lifetime. The item starts where the actor's probe toward the target
/// stops, at the target's height, thrown upward with a random spread; the
/// actor stays as it was.
uint32_t world_item_drop(Guest& g, uint32_t actor, float tx, float ty, float tz, uint32_t type_id, float lifetime) {
  GuestFrame frame(g, 2 * math::Vec3::size + 4);
  const uint32_t at = frame.addr(), dir = frame.addr(math::Vec3::size), floor = frame.addr(2 * math::Vec3::size);
  call_guest(g, sym::actor_place_at, actor, tx, ty, tz, at, floor, 0u, 0u);
  math::write_vec3(g, dir, {0.0f, pool_data::kDropUp.get(g), 0.0f});
  call_guest(g, sym::vec3_random_blend, dir, dir, kDropSpread);
  call_guest(g, sym::vec3_normalize, dir);
  call_guest(g, sym::vec3_scale, dir, dir, kDropSpeed);
  const math::Vec3Value v = math::read_vec3(g, dir);
  return world_item_spawn(g, World::at(World::item_pool), 0, type_id, v.x, v.y, v.z, g.f32(at), ty, g.f32(at + 8),
                          g.u32(floor), lifetime);
}
GUEST_ROUTINE(world_item_drop);

}  // namespace game::world
