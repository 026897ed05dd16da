// Slope facing and root motion (0x0021A57C, 0x0021AB28, 0x0021AD74) and the
// type class (0x002420DC). Channel 0 of a clip is the root position, stored
// (x, z, y): the second component is the forward axis, the third the
// vertical one.
#include "game/actor/root_motion.h"

#include "game/actor/floor_queries.h"
#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/anim_clip.h"
#include "game/records/math/matrix.h"
#include "game/records/math/vector.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using math::Vec3Value;

namespace {

constexpr int32_t kRootChannel = 0;

Vec3Value root_sample(Guest& g, uint32_t anim, float time) {
  GuestFrame out(g, math::Vec3::size);
  call_guest(g, sym::anim_sample_channel, anim, kRootChannel, time, out.addr());
  return math::read_vec3(g, out.addr());
}

// v turned by the actor's root quaternion (+0x40) and then its heading.
Vec3Value root_turn(Guest& g, uint32_t actor, Vec3Value v) {
  GuestFrame frame(g, math::Mtx44::size + 2 * math::Vec3::size);
  const uint32_t m = frame.addr(), in = m + math::Mtx44::size, out = in + math::Vec3::size;
  call_guest(g, sym::quat_to_mtx, actor + Actor::base_quat.off, m);
  call_guest(g, sym::mtx_rotate_y, m, g.read(actor, Actor::heading));
  math::write_vec3(g, in, v);
  call_guest(g, sym::mtx_rotate_vector, m, in, out);
  return math::read_vec3(g, out);
}

struct TypeClassRow {
  int32_t first, last, type_class;
};
constexpr TypeClassRow kTypeClasses[] = {
    {1, 2, 0},   {3, 4, 1},   {5, 6, 2},   {7, 8, 3},   {9, 10, 4},
    {11, 12, 5}, {13, 16, 0}, {17, 18, 8}, {19, 20, 9}, {100, 149, 5},
};

}  // namespace

/// 0x0021A57C actor_faces_uphill (also actor_facing_downslope): a0 actor; 1
/// when its heading points up its floor's slope, 0 on flat ground or
/// without a floor (the normal is then straight up).
uint32_t actor_faces_uphill(Guest& g, uint32_t actor) {
  GuestFrame out(g, math::Vec3::size);
  call_guest(g, sym::tri_normal, out.addr(), g.read(actor, Actor::floor));
  const Vec3Value n = math::read_vec3(g, out.addr());
  const float h = g.read(actor, Actor::heading);
  return n.x * call_guest<float>(g, sym::sinf, h) + n.z * call_guest<float>(g, sym::cosf, h) > 0.0f ? 1 : 0;
}
GUEST_ROUTINE(actor_faces_uphill);

/// 0x0021AB28 actor_anim_root_offset: a0 out (three floats), a1 actor, a2
/// AnimState. The root position at the state's time in world orientation,
/// scaled per axis by the actor's scale. Returns a0.
uint32_t actor_anim_root_offset(Guest& g, uint32_t out, uint32_t actor, uint32_t anim) {
  const Vec3Value v = root_sample(g, anim, g.read(anim, collision::AnimState::time));
  const Vec3Value o = root_turn(g, actor, {v.x, v.z, v.y});
  math::write_vec3(g, out,
                   {o.x * g.read(actor, Actor::scale[0]), o.y * g.read(actor, Actor::scale[1]),
                    o.z * g.read(actor, Actor::scale[2])});
  return out;
}
GUEST_ROUTINE(actor_anim_root_offset);

/// 0x0021AD74 actor_apply_anim_root: a0 actor, a1 AnimState. Moves the
/// actor against the level by the horizontal root displacement from the
/// clip's start to the state's time, and takes the floor found there.
void actor_apply_anim_root(Guest& g, uint32_t actor, uint32_t anim) {
  const Vec3Value a = root_sample(g, anim, 0.0f);
  const Vec3Value b = root_sample(g, anim, g.read(anim, collision::AnimState::time));
  const Vec3Value o = root_turn(g, actor, {b.x - a.x, 0.0f, b.y - a.y});
  // The probe's two mover bytes are not given by this caller; both 0.
  actor_place_at(g, actor, g.read(actor, Actor::position[0]) + o.x * g.read(actor, Actor::scale[0]),
                 g.read(actor, Actor::position[1]),
                 g.read(actor, Actor::position[2]) + o.z * g.read(actor, Actor::scale[2]), actor + Actor::position.off,
                 actor + Actor::floor.off, 0, 0);
}
GUEST_ROUTINE(actor_apply_anim_root);

/// 0x002420DC actor_type_class: a0 actor or world item; the class of its
/// type id (actor_type_id), 0 for ids outside the table.
int32_t actor_type_class(Guest& g, uint32_t obj) {
  const int32_t id = call_guest<int32_t>(g, sym::actor_type_id, obj);
  for (const TypeClassRow& row : kTypeClasses)
    if (id >= row.first && id <= row.last) return row.type_class;
  return 0;
}
GUEST_ROUTINE(actor_type_class);

}  // namespace game::actor
