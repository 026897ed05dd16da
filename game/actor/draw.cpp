// Actor drawing and world transform: 0x00218F08 actor_draw, 0x00219334
// actor_draw_part, 0x0021946C actor_draw_vcol, 0x00219E00
// actor_matrix_update, 0x00219E48 actor_transform_default, 0x0021A170
// actor_frame_reset, 0x0021A198 actor_model_variant, 0x0021A758
// actor_model_fetch, 0x0021B220 actor_vcol_build.
#include "game/actor/draw.h"

#include "game/actor/anim_step.h"
#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/mesh.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/resource.h"
#include "game/records/math/matrix.h"
#include "game/records/math/vector.h"
#include "game/records/render/records.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/world/sym.h"

namespace game::actor {

using game::collision::CollisionTriangle;
using game::screen::View;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using C = ActorStateController;
using namespace draw_data;

namespace {

constexpr uint32_t kBankFlags = 0;
constexpr uint32_t kVertexColourWaits = 1;
constexpr uint32_t kAnimatedColours = 1;                    // first word of a colour buffer with a wave table
constexpr uint32_t kColourTable = 0x04, kWaveTable = 0x08;  // offsets of an animated buffer
constexpr uint32_t kPlainColours = 0x08;

// View rectangle, as View +0x338: min x, min z, max x, max z.
constexpr uint32_t kRectMinX = 0, kRectMinZ = 4, kRectMaxX = 8, kRectMaxZ = 12;

int32_t desc_kind(const Guest& g, uint32_t actor) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  return desc == 0 ? -1 : g.read(desc, ActorDescriptor::kind);
}

void release(Guest& g, uint32_t handle) { call_guest(g, sym::res_release, guest::unread, handle); }

bool culled(Guest& g, uint32_t actor, uint32_t view) {
  const uint32_t floor = g.read(actor, Actor::floor);
  if (floor != 0 && (g.read(floor, CollisionTriangle::visibility) & g.read(view, View::area_mask)) == 0) return true;
  const uint32_t rect = view + View::frustum_bounds_xz;
  if (g.f32(rect + kRectMaxX) <= g.read(actor, Actor::world_box[0]) ||
      g.read(actor, Actor::world_box[3]) <= g.f32(rect + kRectMinX) ||
      g.f32(rect + kRectMaxZ) <= g.read(actor, Actor::world_box[2]) ||
      g.read(actor, Actor::world_box[5]) <= g.f32(rect + kRectMinZ))
    return true;
  return call_guest<uint32_t>(g, sym::box_in_frustum, view + View::frustum_planes, actor + Actor::world_box.off) == 0;
}

// Pose and light sample of this frame; false when the pose could not be built.
bool pose_and_light(Guest& g, uint32_t actor, uint32_t model, uint32_t bank_header) {
  if (call_guest<uint32_t>(g, sym::actor_pose_model, actor, g.u32(model), bank_header) == 0) return false;
  const float height = call_guest<float>(g, sym::actor_collision_height, actor);
  GuestFrame frame(g, math::Vec3::size);
  math::write_vec3(
      g, frame.addr(),
      {g.read(actor, Actor::position[0]),
       g.read(actor, Actor::position[1]) + g.read(actor, Actor::collision_offset) + height * kLightHeight.get(g),
       g.read(actor, Actor::position[2])});
  call_guest(g, sym::world_light_sample, game::world::World::base, frame.addr(), actor_light_slot(g, actor));
  g.write(actor, Actor::flags, g.read(actor, Actor::flags) | kActorPosed | kActorLit);
  return true;
}

void call_draw_callback(Guest& g, uint32_t actor, uint32_t view, uint32_t model, uint32_t cb) {
  GuestFrame frame(g, DrawRecord::size + math::Vec3::size);
  const uint32_t rec = frame.addr(), offset = frame.addr(DrawRecord::size);
  math::write_vec3(g, offset, {0.0f, 0.0f, 0.0f});
  const bool shadow = desc_kind(g, actor) != kDescBox && g.read(actor, Actor::type_id) != kTypeNoShadow;
  g.write(rec, DrawRecord::draw, 1);
  g.write(rec, DrawRecord::shadow, shadow ? 1u : 0u);
  g.write(rec, DrawRecord::view, view);
  g.write(rec, DrawRecord::model, model);
  g.write(rec, DrawRecord::offset, offset);
  g.write(rec, DrawRecord::part, 0);
  g.write(rec, DrawRecord::variant, 0);
  g.write(rec, DrawRecord::variant_override, 0);
  call_guest(g, cb, actor, actor + Actor::controller, rec);
}

void record_variant(Guest& g, uint32_t actor, uint32_t rec) {
  actor_model_variant(g, actor, g.read(rec, DrawRecord::part), rec + DrawRecord::variant.off,
                      rec + DrawRecord::variant_override.off);
}

uint32_t lit_switch(const Guest& g, uint32_t actor) { return g.read(actor, Actor::flags) & kActorLit; }
int8_t colour_byte(const Guest& g, uint32_t c) { return static_cast<int8_t>(g.read(c, C::draw_param)); }

}  // namespace

uint32_t actor_light_slot(const Guest& g, uint32_t actor) {
  return actor + Actor::light_even + Actor::light_sample_size * kernel::words::frame_parity.get(g);
}

/// 0x00218F08 actor_draw: culls the actor against the View (players never),
/// builds the pose and light sample on the frame's first draw, and hands a
/// DrawRecord to the draw callback.
void actor_draw(Guest& g, uint32_t actor, uint32_t view) {
  const uint32_t flags = g.read(actor, Actor::flags);
  if ((flags & kActorModelKnown) == 0) return;
  if ((flags & kActorActive) == 0) {
    g.write(actor, Actor::flags, flags & ~kActorPosed);
    return;
  }
  const uint32_t bank = call_guest<uint32_t>(g, sym::res_get, guest::unread, g.read(actor, Actor::bank_key),
                                             g.read(actor, Actor::bank_size), kBankFlags, 0u, 0u, guest::unread, 1u);
  if (bank == 0) return;
  if ((flags & kActorPlayer) == 0 && culled(g, actor, view)) {
    release(g, bank);
    return;
  }
  const uint32_t bank_header = call_guest<uint32_t>(g, sym::block_entry, g.u32(bank), 0);
  const uint32_t model = call_guest<uint32_t>(g, sym::actor_model_fetch, actor);
  if (model == 0) {
    release(g, bank);
    return;
  }
  if ((flags & kActorPosed) == 0 && !pose_and_light(g, actor, model, bank_header)) {
    release(g, model);
    release(g, bank);
    return;
  }
  const uint32_t cb = g.read(actor + Actor::controller, C::draw_cb);
  if (cb != 0) call_draw_callback(g, actor, view, model, cb);
  release(g, model);
  release(g, bank);
}
GUEST_ROUTINE(actor_draw);

/// 0x00219334 actor_draw_part (also func_00219334): the plain model draw
/// with the node matrices and this frame's light sample; the colour
/// override ends with it.
void actor_draw_part(Guest& g, uint32_t actor, uint32_t c, uint32_t rec) {
  record_variant(g, actor, rec);
  if (g.read(rec, DrawRecord::shadow) != 0)
    call_guest(g, sym::actor_draw_shadow_if_floored, actor, guest::unread, guest::unread);
  if (g.read(rec, DrawRecord::draw) != 0) {
    if (g.read(actor, Actor::type_id) == kTypeDrawnByActor &&
        g.read(c, behaviour_slots::ids[0]) == kBehaviourDrawnByActor) {
      call_guest(g, sym::model_draw_actor, actor, guest::unread, rec);
    } else {
      call_guest(g, sym::model_draw_mtx, 0u, 0u, g.read(rec, DrawRecord::model), g.read(actor, Actor::node_matrices),
                 1u, actor_light_slot(g, actor), lit_switch(g, actor), 0u, g.read(rec, DrawRecord::variant_byte),
                 colour_byte(g, c), 0u);
    }
  }
  guest::global(render::ModelTint::base, render::ModelTint::mode).set(g, 0);
}
GUEST_ROUTINE(actor_draw_part);

/// 0x0021946C actor_draw_vcol: queues the model with the actor's buffer of
/// lit (and animated) vertex colours, requested and waited for here; while
/// it is not to be had the model is queued without one.
void actor_draw_vcol(Guest& g, uint32_t actor, uint32_t c, uint32_t rec) {
  record_variant(g, actor, rec);
  g.write(c, C::part_mask, 1u << (static_cast<uint8_t>(g.read(rec, DrawRecord::variant_byte)) & 31u));
  call_guest(g, sym::actor_draw_shadow_if_floored, actor, guest::unread, guest::unread);
  const uint32_t model = g.read(rec, DrawRecord::model);
  const uint32_t colours =
      call_guest<uint32_t>(g, sym::res_request, guest::unread, static_cast<uint32_t>(g.read(actor, Actor::serial)),
                           model, 0u, 0u, actor, sym::actor_vcol_build, guest::unread, kVertexColourWaits);
  uint32_t buffer = 0;
  if (colours != 0) {
    call_guest(g, sym::res_touch, guest::unread, colours);
    const uint32_t data = g.u32(colours);
    if (g.u32(data) == kAnimatedColours) {
      call_guest(g, sym::vertex_colours_animate, data + g.u32(data + kColourTable), data + g.u32(data + kWaveTable));
      buffer = data + g.u32(data + kColourTable);
    } else {
      buffer = data + kPlainColours;
    }
    release(g, colours);
  }
  call_guest(g, sym::draw_queue_push, model, g.read(actor, Actor::node_matrices), 1u, actor_light_slot(g, actor),
             lit_switch(g, actor), buffer, g.read(rec, DrawRecord::variant_byte), colour_byte(g, c));
}
GUEST_ROUTINE(actor_draw_vcol);

/// 0x00219E00 actor_matrix_update: the world matrix through the transform
/// callback, then the world box of the model's local box.
void actor_matrix_update(Guest& g, uint32_t actor, uint32_t local_box) {
  const uint32_t c = actor + Actor::controller;
  const uint32_t cb = g.read(c, C::model_matrix_cb);
  // deviation: the console calls the slot unchecked; a record set up without
  // a transform callback keeps its world matrix instead of jumping to 0.
  if (cb != 0) call_guest(g, cb, actor, c);
  call_guest(g, sym::aabb_transform, actor + Actor::world_matrix.off, local_box, actor + Actor::world_box.off);
}
GUEST_ROUTINE(actor_matrix_update);

/// 0x00219E48 actor_transform_default: world matrix = tilt (x) heading (x)
/// base quaternion, scaled, placed, with the model's y and z exchanged.
void actor_transform_default(Guest& g, uint32_t actor, guest::Unread) {
  GuestFrame frame(g, 3 * 16);
  const uint32_t qh = frame.addr(), turned = frame.addr(16), q = frame.addr(32);
  const float h = g.read(actor, Actor::heading) * kHalfAngle.get(g);
  g.write_f32(qh, 0.0f);
  g.write_f32(qh + 4, call_guest<float>(g, sym::sinf, h));
  g.write_f32(qh + 8, 0.0f);
  g.write_f32(qh + 12, call_guest<float>(g, sym::cosf, h));
  call_guest(g, sym::quat_mul, turned, actor + Actor::base_quat.off, qh);
  call_guest(g, sym::quat_mul, q, turned, actor + Actor::tilt.off);
  const uint32_t m = actor + Actor::world_matrix.off;
  call_guest(g, sym::quat_to_mtx, q, m);
  call_guest(g, sym::mtx_prescale, m, g.read(actor, Actor::scale[0]), g.read(actor, Actor::scale[1]),
             g.read(actor, Actor::scale[2]));
  call_guest(g, sym::mtx_add_translation, m, g.read(actor, Actor::position[0]), g.read(actor, Actor::position[1]),
             g.read(actor, Actor::position[2]));
  call_guest(g, sym::mtx_swap_rows_yz, m);
}
GUEST_ROUTINE(actor_transform_default);

/// 0x0021A170 actor_frame_reset: last frame's node matrices kept aside, the
/// pose to be built again.
void actor_frame_reset(Guest& g, uint32_t actor) {
  g.write(actor, Actor::last_node_matrices, g.read(actor, Actor::node_matrices));
  g.write(actor, Actor::node_matrices, 0);
  g.write(actor, Actor::frame_word, 0);
  g.write(actor, Actor::flags, g.read(actor, Actor::flags) & ~kActorPosed);
}
GUEST_ROUTINE(actor_frame_reset);

/// 0x0021A198 actor_model_variant: the part's variant from the descriptor,
/// no override; a kind-12 actor's override (controller +0x114) replaces
/// both. Without a descriptor the variant is 0.
void actor_model_variant(Guest& g, uint32_t actor, int32_t part, uint32_t variant_out, uint32_t override_out) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  // deviation: the console reads the descriptor unchecked; without one the
  // variant is 0 rather than a read through address 0.
  const uint32_t variant = desc == 0 ? 0u : g.u8(desc + ActorDescriptor::part_variants + static_cast<uint32_t>(part));
  g.write_u32(variant_out, variant);
  g.write_u32(override_out, 0);
  const uint32_t override = g.read(actor + Actor::controller, C::part_override);
  if (desc_kind(g, actor) == kDescCreature12 && override != 0) {
    g.write_u32(variant_out, override);
    g.write_u32(override_out, override);
  }
}
GUEST_ROUTINE(actor_model_variant);

/// 0x0021A758 actor_model_fetch: the model's MemHandle with a reference, or
/// 0 while it loads.
uint32_t actor_model_fetch(Guest& g, uint32_t actor) {
  return call_guest<uint32_t>(g, sym::res_get, guest::unread, g.read(actor, Actor::model_key),
                              g.read(actor, Actor::model_size), kModelFlags, 0u, sym::model_prepare, guest::unread, 0u);
}
GUEST_ROUTINE(actor_model_fetch);

/// 0x0021B220 actor_vcol_build: the completion callback of the vertex
/// colour request: the model lit at the actor's world box with this frame's
/// node matrices.
void actor_vcol_build(Guest& g, uint32_t actor, uint32_t request) {
  const uint32_t model = g.read(request, kernel::LoadRequest::handle);
  const uint32_t lit = call_guest<uint32_t>(g, sym::light_model, g.u32(model), 0u, actor + Actor::world_box.off,
                                            g.read(actor, Actor::node_matrices), 1u);
  call_guest(g, sym::res_request_complete, guest::unread, request, lit);
}
GUEST_ROUTINE(actor_vcol_build);

}  // namespace game::actor
