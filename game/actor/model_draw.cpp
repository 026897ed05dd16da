// Drawing a posed actor: 0x002191C0 actor_draw_default, 0x002195F0
// actor_draw_shadow, 0x0021A1DC actor_draw_shadow_if_floored, 0x0021A218
// actor_draw_flat.
#include "game/actor/actor_model.h"

#include "game/actor/draw.h"
#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/mesh.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/math/matrix.h"
#include "game/records/math/vector.h"
#include "game/records/screen/matrix_pool.h"
#include "game/records/screen/view.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "lib/guest/gbi.h"
#include "lib/guest/numeric.h"

namespace game::actor {

using game::collision::CollisionTriangle;
using game::screen::View;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using C = ActorStateController;
using namespace actor_model_data;

namespace {

constexpr uint32_t kOneMatrixSet = 1;  // the drawers' count flag: node matrices, not a segment base
constexpr uint32_t kQuadList = 0;
constexpr uint32_t kProjectionLoad = gbi::kMtxLoad | gbi::kMtxProjection;
constexpr uint32_t kShadowPlain = 0;  // the style of actor_draw_shadow

// The variant of the override word the flat draw takes (DrawRecord +0x1F).
constexpr guest::Field<int8_t> kOverrideByte{DrawRecord::variant_override.off + 3};

int32_t desc_kind(const Guest& g, uint32_t actor) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  return desc == 0 ? -1 : g.read(desc, ActorDescriptor::kind);
}

uint32_t lit_switch(const Guest& g, uint32_t actor) { return g.read(actor, Actor::flags) & kActorLit; }
int8_t colour_byte(const Guest& g, uint32_t actor) {
  return static_cast<int8_t>(g.read(actor + Actor::controller, C::draw_param));
}

bool shadow_allowed(Guest& g, uint32_t actor) {
  const uint32_t floor = g.read(actor, Actor::floor);
  // deviation: the console reads the floor's flags unchecked; an actor
  // without a floor casts no shadow.
  if (floor == 0) return false;
  if (call_guest<uint32_t>(g, sym::tri_is_steep, floor) != 0) return false;
  if ((g.read(floor, CollisionTriangle::flags) & kFloorNoShadow) != 0) return false;
  if (call_guest<uint32_t>(g, sym::actor_casts_shadow, actor) == 0) return false;
  return !(g.read(actor, Actor::kind) == kRecordActor && g.read(actor, Actor::type_id) == kTypeNoShadowCaster);
}

}  // namespace

/// 0x002191C0 actor_draw_default (also actor_draw_parts_default): the
/// part's variant from the descriptor's signed byte (a kind-12 override
/// wins), only its group on in the part mask, the shadow, and the model
/// queued (or drawn with per-material colours when the actor has a colour
/// record).
void actor_draw_default(Guest& g, uint32_t actor, guest::Unread, uint32_t rec) {
  const uint32_t c = actor + Actor::controller;
  const uint32_t desc = g.read(actor, Actor::descriptor);
  g.write(rec, DrawRecord::variant_override, 0);
  // deviation: the console reads the descriptor unchecked; without one the
  // variant is 0.
  const int8_t variant =
      desc == 0 ? 0
                : g.s8(desc + static_cast<uint32_t>(g.read(rec, DrawRecord::part)) + ActorDescriptor::part_variants);
  g.write(rec, DrawRecord::variant, static_cast<int32_t>(variant));
  const uint32_t override = g.read(c, C::part_override);
  if (desc_kind(g, actor) == kDescCreature12 && override != 0) {
    g.write(rec, DrawRecord::variant, static_cast<int32_t>(override));
    g.write(rec, DrawRecord::variant_override, override);
  }
  g.write(c, C::part_mask, guest::shl32(1u, static_cast<uint32_t>(g.read(rec, DrawRecord::variant)) & 31u));
  if (g.read(rec, DrawRecord::shadow) != 0)
    call_guest(g, sym::actor_draw_shadow_if_floored, actor, guest::unread, guest::unread);
  if (g.read(rec, DrawRecord::draw) == 0) return;
  const uint32_t colours = g.read(actor, Actor::speaker);  // the same word: a colour record for the drawers
  const uint32_t model = g.read(rec, DrawRecord::model), mats = g.read(actor, Actor::node_matrices);
  const int8_t group = g.read(rec, DrawRecord::variant_byte);
  if (colours == 0) {
    call_guest(g, sym::draw_queue_push, model, mats, kOneMatrixSet, actor_light_slot(g, actor), lit_switch(g, actor),
               0u, group, colour_byte(g, actor));
  } else {
    call_guest(g, sym::model_draw_mtx_colours, 0, 0, colours, model, mats, kOneMatrixSet, actor_light_slot(g, actor),
               lit_switch(g, actor), 0u, group, colour_byte(g, actor), 0u);
  }
}
GUEST_ROUTINE(actor_draw_default);

/// 0x002195F0 actor_draw_shadow: a2 style (non-zero: scaled and lifted
/// differently). A quad under the actor on a floor that allows it, fading
/// with the height above the ground; none from the greatest height on.
void actor_draw_shadow(Guest& g, uint32_t actor, guest::Unread, uint32_t style) {
  if (!shadow_allowed(g, actor)) return;
  const uint32_t m = call_guest<uint32_t>(g, sym::matrix_pool_take, screen::kLevelMatrixPool, 1);
  if (m == 0) return;
  const float ground = call_guest<float>(g, sym::actor_ground_height, actor);
  const float h = g.read(actor, Actor::position[1]) - ground;
  const float top = kShadowMaxHeight.get(g);
  if (h > top) return;
  const float radius = call_guest<float>(g, sym::actor_shadow_radius, actor);
  const float wave = call_guest<float>(g, sym::sinf, (top - h) * kShadowSineScale.get(g));
  const uint32_t alpha = guest::f32_to_u32(wave * kShadowAlphaScale.get(g));
  g.write(actor, Actor::shadow_alpha, static_cast<uint8_t>(alpha));
  float size = radius + h * kShadowGrowth.get(g);
  float lift = kShadowLift.get(g);
  if (style != 0) {
    size = size * kShadowStyleScale.get(g);
    lift = kShadowLiftStyled.get(g);
  }
  GuestFrame frame(g, math::Vec3::size + math::Mtx44::size);
  const uint32_t p = frame.addr(), mtx = frame.addr(math::Vec3::size);
  math::write_vec3(g, p, {g.read(actor, Actor::position[0]), ground + lift, g.read(actor, Actor::position[2])});
  call_guest(g, sym::vec3_clamp_length, p, kShadowFarthest);
  call_guest(g, sym::quat_to_mtx, actor + Actor::target_tilt.off, mtx);
  call_guest(g, sym::mtx_prescale, mtx, size, 1.0f, size);
  call_guest(g, sym::mtx_add_translation, mtx, g.f32(p), g.f32(p + 4), g.f32(p + 8));
  call_guest(g, sym::mtx_to_fixed, mtx, m);
  if (g.read(actor, Actor::shadow_alpha) != 0)
    call_guest(g, sym::draw_shadow_quad, m, kQuadList, static_cast<int32_t>(alpha));
}
GUEST_ROUTINE(actor_draw_shadow);

/// 0x0021A1DC actor_draw_shadow_if_floored: a2 DrawRecord. The shadow of
/// an actor on a floor, a player's held item excepted.
void actor_draw_shadow_if_floored(Guest& g, uint32_t actor, guest::Unread, guest::Unread) {
  if (g.read(actor, Actor::floor) == 0 || (g.read(actor, Actor::flags) & kActorNoShadow) != 0) return;
  call_guest(g, sym::actor_draw_shadow, actor, guest::unread, kShadowPlain);
}
GUEST_ROUTINE(actor_draw_shadow_if_floored);

/// 0x0021A218 actor_draw_flat (also func_0021A218): a1 DrawRecord, a2 a
/// float matrix put before the View's projection, a3 colour. The posed
/// model in one colour; the View's projection of this frame is loaded
/// again after it.
void actor_draw_flat(Guest& g, uint32_t actor, uint32_t rec, uint32_t mtx, uint32_t colour) {
  const uint32_t mats = g.read(actor, Actor::node_matrices);
  if (mats == 0) return;
  const uint32_t m = call_guest<uint32_t>(g, sym::matrix_pool_take, screen::kLevelMatrixPool, 1);
  if (m == 0) return;
  const uint32_t view = g.read(rec, DrawRecord::view);
  {
    GuestFrame frame(g, math::Mtx44::size);
    call_guest(g, sym::mtx_mul, frame.addr(), mtx, view + View::view_proj);
    call_guest(g, sym::mtx_to_fixed, frame.addr(), m);
  }
  kernel::dl_append(g, gbi::mtx(m, kProjectionLoad));
  call_guest(g, sym::model_draw_flat_colour, colour, g.read(rec, DrawRecord::model), mats, kOneMatrixSet, guest::unread,
             guest::unread, 0u, g.read(rec, kOverrideByte));
  kernel::dl_append(g,
                    gbi::mtx(view + View::view_proj_fixed + math::MtxFixed::size * kernel::words::frame_parity.get(g),
                             kProjectionLoad));
}
GUEST_ROUTINE(actor_draw_flat);

}  // namespace game::actor
