// World items: 0x0022A600 world_item_init, 0x0022A9A8
// world_item_shadow_draw, 0x0022AD34 world_item_spin_step, 0x0022AD50
// world_item_matrix.
#include "game/actor/world_item.h"

#include <algorithm>

#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/mesh.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/math/matrix.h"
#include "game/records/math/vector.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/world/sym.h"

namespace game::actor {

using game::world::World;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using W = WorldItem;
using P = ItemPlacement;
using namespace item_data;

namespace {

constexpr uint32_t kLightSampleSize = W::light_copy - W::light;

uint32_t parity_slot(const Guest& g, uint32_t base) {
  return base + math::MtxFixed::size * kernel::words::frame_parity.get(g);
}

int32_t desc_kind(const Guest& g, uint32_t item) {
  const uint32_t desc = g.read(item, W::descriptor);
  return desc == 0 ? -1 : g.read(desc, ActorDescriptor::kind);
}

}  // namespace

/// 0x0022A600 world_item_init: a3 the level's CollisionTriangle array. The
/// box is a cube of the placement's radius; both frame stamps one frame
/// back so that the next update and draw do their work.
void world_item_init(Guest& g, uint32_t item, uint32_t pl, uint32_t model_key, uint32_t triangles) {
  g.write(item, W::kind, kRecordWorldItem);
  g.write(item, W::type_index, g.read(pl, P::type_index));
  g.write(item, W::visibility, g.read(pl, P::visibility));
  for (uint32_t k = 0; k < 3; k++) g.write(item, W::position[k], g.read(pl, P::position[k]));
  g.write(item, W::heading, static_cast<float>(g.read(pl, P::heading)) * kHeadingUnit.get(g));
  g.write(item, W::lift, 0.0f);
  g.write(item, W::scale, kInitialScale.get(g));
  const float r = g.read(pl, P::radius);
  for (uint32_t k = 0; k < 3; k++) {
    g.write(item, W::box[k], g.read(item, W::position[k]) - r);
    g.write(item, W::box[3 + k], g.read(item, W::position[k]) + r);
  }
  g.write(item, W::model_key, model_key);
  g.write(item, W::descriptor,
          call_guest<uint32_t>(g, sym::world_placement, World::base,
                               static_cast<uint32_t>(g.read(pl, P::descriptor_index))));
  const uint16_t floor = g.read(pl, P::floor_index);
  g.write(item, W::floor, floor == kNoItemFloor ? 0u : triangles + game::collision::CollisionTriangle::size * floor);
  g.write(item, W::grow_time, 0.0f);
  g.write(item, W::spin, 0.0f);
  g.write(item, W::flags, static_cast<uint16_t>(g.read(pl, P::flags) | kItemInitialised));
  g.write(item, W::persist_index, g.read(pl, P::persist_index));

  GuestFrame frame(g, math::Vec3::size);
  const float height = call_guest<float>(g, sym::actor_collision_height, item);
  math::write_vec3(g, frame.addr(),
                   {g.read(item, W::position[0]), g.read(item, W::position[1]) + height * kLightHeight.get(g),
                    g.read(item, W::position[2])});
  call_guest(g, sym::world_light_sample, World::base, frame.addr(), item + W::light);
  g.copy(item + W::light_copy, item + W::light, kLightSampleSize);
  const uint8_t stamp = static_cast<uint8_t>(kernel::words::frame_counter.get(g) - 1u);
  g.write(item, W::matrix_stamp, stamp);
  g.write(item, W::update_stamp, stamp);
}
GUEST_ROUTINE(world_item_init);

/// 0x0022A9A8 world_item_shadow_draw: a quad on the floor under the item,
/// tilted with it and smaller the higher the item is. An item without a
/// floor has nothing to cast it on.
void world_item_shadow_draw(Guest& g, uint32_t item) {
  const uint32_t floor = g.read(item, W::floor);
  // deviation: the console samples the floor without testing it; an item
  // without one draws no shadow rather than reading through address 0.
  if (floor == 0) return;
  const float x = g.read(item, W::position[0]), z = g.read(item, W::position[2]);
  const float h = call_guest<float>(g, sym::surface_height, floor, x, z);
  const float dy = g.read(item, W::position[1]) - h;
  const float r = call_guest<float>(g, sym::actor_shadow_radius, item);
  float size = 0.0f;
  if (std::min(r * kShadowK1.get(g), r * kShadowK1.get(g) - dy * kShadowK2.get(g)) >= 0.0f)
    size = std::min(r * kShadowK3.get(g), r * kShadowK3.get(g) - dy * kShadowK4.get(g));

  GuestFrame frame(g, 16 + math::Vec3::size + math::Mtx44::size);
  const uint32_t tilt = frame.addr(), point = frame.addr(16), m = frame.addr(16 + math::Vec3::size);
  call_guest(g, sym::actor_ground_tilt, tilt, item);
  math::write_vec3(g, point, {x, h, z});
  call_guest<int32_t>(g, sym::vec3_clamp_length, point, kFarthest);
  call_guest(g, sym::quat_to_mtx, tilt, m);
  call_guest(g, sym::mtx_prescale, m, size, 1.0f, size);
  call_guest(g, sym::mtx_add_translation, m, g.f32(point), g.f32(point + 4), g.f32(point + 8));
  const uint32_t slot = parity_slot(g, item + W::shadow_matrices);
  call_guest(g, sym::mtx_to_fixed, m, slot);
  call_guest(g, sym::draw_shadow_quad, slot, 1, kShadowAlpha);
}
GUEST_ROUTINE(world_item_shadow_draw);

/// 0x0022AD34 world_item_spin_step: this frame's spin from the descriptor's
/// rate.
void world_item_spin_step(Guest& g, uint32_t item) {
  g.write(item, W::spin,
          kernel::words::frame_step.get(g) * g.read(g.read(item, W::descriptor), ActorDescriptor::size_20));
}
GUEST_ROUTINE(world_item_spin_step);

/// 0x0022AD50 world_item_matrix: this frame's fixed-point world matrix;
/// kind 8 turns with the World's shared rotation, others by their heading.
/// The item's own position is cut to 20000 from the origin first.
void world_item_matrix(Guest& g, uint32_t item) {
  GuestFrame frame(g, math::Mtx44::size);
  const uint32_t m = frame.addr();
  if (desc_kind(g, item) == kDescItem)
    call_guest(g, sym::quat_to_mtx, World::at(World::spin_quat.off), m);
  else
    call_guest(g, sym::mtx_rotation_y, m, g.read(item, W::heading));
  const float s = g.read(item, W::scale);
  call_guest(g, sym::mtx_prescale, m, s, s, s);
  call_guest<int32_t>(g, sym::vec3_clamp_length, item + W::position.off, kFarthest);
  call_guest(g, sym::mtx_add_translation, m, g.read(item, W::position[0]),
             g.read(item, W::position[1]) + g.read(item, W::lift), g.read(item, W::position[2]));
  call_guest(g, sym::mtx_swap_rows_yz, m);
  call_guest(g, sym::mtx_to_fixed, m, parity_slot(g, item + W::matrices));
}
GUEST_ROUTINE(world_item_matrix);

}  // namespace game::actor
