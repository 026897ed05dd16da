// Geometry operations on one actor (0x00217DD4 .. 0x0021AD6C): the head
// turn toward the best-placed record in a cone, the nearest model part, the
// release of what it owns, probes toward points of its frame, vectors into
// its frame, its size, and three callbacks reached through game data.
#include <cmath>

#include "game/actor/geometry.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/math/quat.h"
#include "game/records/math/vector.h"
#include "game/records/player/player.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"

namespace game::actor {

using game::math::QuatValue;
using game::math::read_quat;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_quat;
using game::math::write_vec3;
using game::world::World;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using namespace geometry_data;
using C = ActorStateController;

namespace {

constexpr uint32_t kMtxBytes = 64;
constexpr uint32_t kFixedMtxBytes = 64;

uint32_t block_entry(Guest& g, uint32_t base, uint32_t i) { return call_guest<uint32_t>(g, sym::block_entry, base, i); }

// Output (and the turn alone, when asked) for a look that turns nothing.
void look_plain(Guest& g, uint32_t out, uint32_t turn_out, uint32_t q0, float w) {
  write_quat(g, out, read_quat(g, q0));
  if (turn_out != 0) write_quat(g, turn_out, {0.0f, 0.0f, 0.0f, w});
}

}  // namespace

/// 0x00217DD4 actor_look_quat: a0 orientation out, a1 actor, a2..+0x10 the
/// eye point, +0x14 the turn alone out or 0, +0x18 the cone angle (0: no
/// look). Turns the actor's orientation toward the frame's record that lies
/// nearest to its forward direction inside the cone.
void actor_look_quat(Guest& g, uint32_t out, uint32_t actor, float ex, float ey, float ez, uint32_t turn_out,
                     float cone) {
  GuestFrame frame(g, 16 + kMtxBytes + 12 + 12 + 12 + 12 + 16);
  const uint32_t q0 = frame.addr(), m = frame.addr(16), probe = frame.addr(80), fwd = frame.addr(92);
  const uint32_t dir = frame.addr(104), axis = frame.addr(116), qt = frame.addr(128);
  call_guest(g, sym::actor_orientation_quat, q0, actor);
  if (cone == 0.0f) {
    look_plain(g, out, turn_out, q0, kLookForward.get(g));
    return;
  }
  call_guest(g, sym::quat_to_mtx, q0, m);
  write_vec3(g, probe, {0.0f, 0.0f, kLookForward.get(g)});
  call_guest(g, sym::mtx_transform_point, m, probe, fwd);
  const Vec3Value f = read_vec3(g, fwd);
  float best = call_guest<float>(g, sym::cosf, cone * kLookConeScale.get(g));

  bool kept = false;
  Vec3Value best_dir{};
  const int32_t n = g.read(World::base, World::frame_actor_count);
  for (int32_t i = 0; i < n && i < static_cast<int32_t>(World::frame_actors.count); i++) {
    const uint32_t rec = g.read(World::base, World::frame_actors[static_cast<uint32_t>(i)]);
    if (rec == actor || (g.read(rec, Actor::flags) & kActorFlag0001)) continue;
    if (g.read(rec + Actor::controller, C::hit_points) == 0) continue;
    const Vec3Value p = read_vec3(g, rec + Actor::position.off);
    const float h = call_guest<float>(g, sym::actor_collision_height, rec);
    const float ty = p.y + g.read(rec, Actor::collision_offset) + h * kLookHeightShare.get(g);
    write_vec3(g, dir, {p.x - ex, ty - ey, p.z - ez});
    call_guest(g, sym::vec3_normalize, dir);
    const Vec3Value d = read_vec3(g, dir);
    const float c = d.x * f.x + d.y * f.y + d.z * f.z;
    if (c > best) {
      best = c;
      best_dir = d;
      kept = true;
    }
  }
  if (!kept) {
    look_plain(g, out, turn_out, q0, kLookNoneW.get(g));
    return;
  }
  write_vec3(g, dir, best_dir);
  call_guest(g, sym::vec3_cross, axis, fwd, dir);
  call_guest(g, sym::vec3_normalize, axis);
  const float a = call_guest<float>(g, sym::acos_lookup, best);
  const float x = cone * kLookEaseScale.get(g);
  // deviation: at the cone's edge rounding can make m - a / x negative, whose root is NaN and would
  // poison the head pose; it counts as 0, no turn.
  float ease = kLookEaseBase.get(g) - a / x;
  if (ease < 0.0f) ease = 0.0f;
  const float r = a * call_guest<float>(g, sym::sqrtf, call_guest<float>(g, sym::sqrtf, ease)) * kLookTurnScale.get(g);
  const Vec3Value ax = read_vec3(g, axis);
  const float s = call_guest<float>(g, sym::sinf, r);
  write_quat(g, qt, QuatValue{ax.x * s, ax.y * s, ax.z * s, call_guest<float>(g, sym::cosf, r)});
  call_guest(g, sym::quat_mul, out, q0, qt);
  if (turn_out != 0) write_quat(g, turn_out, read_quat(g, qt));
}
GUEST_ROUTINE(actor_look_quat);

/// 0x002197FC actor_nearest_part: a0 actor, a1..a3 a world point, +0x10 a
/// 108-byte part record out. 1 when one of the parts the controller's part
/// mask shows was found (the one whose centre lies nearest, the first on a
/// tie) and copied; 0 before this frame's pose or without a model.
uint32_t actor_nearest_part(Guest& g, uint32_t actor, float x, float y, float z, uint32_t out) {
  const uint32_t nodes = g.read(actor, Actor::node_matrices);
  if (nodes == 0) return 0;
  const uint32_t model = call_guest<uint32_t>(g, sym::actor_model_fetch, actor);
  if (model == 0) return 0;
  GuestFrame frame(g, kMtxBytes + 12 + 12);
  const uint32_t m = frame.addr(), centre = frame.addr(64), world = frame.addr(76);
  const uint32_t parts = block_entry(g, g.u32(model), 1);
  const uint32_t count = g.u32(parts);
  const uint32_t mask = g.read(actor + Actor::controller, C::part_mask);
  uint32_t kept = 0;
  float best = 0.0f;
  for (uint32_t i = 0; i < count; i++) {
    const uint32_t part = block_entry(g, block_entry(g, parts, i), 1);
    if ((g.read(part, ModelPart::variants) & mask) == 0) continue;
    Vec3Value c = read_vec3(g, part + ModelPart::corners);
    for (uint32_t k = 1; k < 8; k++) {
      const Vec3Value p = read_vec3(g, part + ModelPart::corners + 12 * k);
      c = {c.x + p.x, c.y + p.y, c.z + p.z};
    }
    write_vec3(g, centre, {c.x * 0.125f, c.y * 0.125f, c.z * 0.125f});
    call_guest(g, sym::mtxf_from_fixed, m, nodes + i * kFixedMtxBytes);
    call_guest(g, sym::mtx_transform_point, m, centre, world);
    const Vec3Value w = read_vec3(g, world);
    const float dx = w.x - x, dy = w.y - y, dz = w.z - z;
    const float d = dx * dx + dy * dy + dz * dz;
    if (kept == 0 || d < best) {
      kept = part;
      best = d;
    }
  }
  if (kept != 0) g.copy(out, kept, ModelPart::size);
  call_guest(g, sym::res_release, guest::unread, model);
  return kept != 0 ? 1 : 0;
}
GUEST_ROUTINE(actor_nearest_part);

/// 0x00219C6C actor_release_resources: frees the behaviour's memory handle
/// and detaches the voice speaker, each only when there is one.
void actor_release_resources(Guest& g, uint32_t actor) {
  const uint32_t c = actor + Actor::controller;
  const uint32_t handle = g.read(c, C::route_handle);
  if (handle != 0) {
    call_guest(g, sym::mem_free, guest::unread, handle);
    g.write(c, C::route_handle, 0u);
  }
  if (g.read(actor, Actor::speaker) != 0) call_guest(g, sym::voice_speaker_detach, actor);
}
GUEST_ROUTINE(actor_release_resources);

/// 0x0021A43C actor_probe_local_point: a0 actor, a1..a3 a point of its own
/// frame, +0x10 position out, +0x14 floor out. Where the actor would get to
/// moving there (x, z reached, the goal's y); the actor is not moved. A
/// player's body takes the point through its View's camera.
void actor_probe_local_point(Guest& g, uint32_t actor, float x, float y, float z, uint32_t position_out,
                             uint32_t floor_out) {
  GuestFrame frame(g, 24);
  const uint32_t local = frame.addr(), world = frame.addr(12);
  if (g.read(actor, Actor::flags) & kActorPlayer) {
    const uint32_t player = g.read(actor + Actor::controller, C::owner);
    const uint32_t view = g.read(player, game::player::Player::view);
    write_vec3(g, local, {-x, y, -z});
    call_guest(g, sym::mtx_transform_point, view + game::screen::View::cam_to_world, local, world);
  } else {
    actor_rotate_vector(g, local, actor, x, y, z);
    const Vec3Value p = read_vec3(g, actor + Actor::position.off), v = read_vec3(g, local);
    write_vec3(g, world, {p.x + v.x, p.y + v.y, p.z + v.z});
  }
  const Vec3Value w = read_vec3(g, world);
  call_guest(g, sym::actor_place_at, actor, w.x, w.y, w.z, position_out, floor_out, 1u, 1u);
}
GUEST_ROUTINE(actor_probe_local_point);

/// 0x0021A508 actor_rotate_vector: a0 out, a1 actor, a2..+0x10 a vector
/// turned by the actor's orientation.
void actor_rotate_vector(Guest& g, uint32_t out, uint32_t actor, float x, float y, float z) {
  GuestFrame frame(g, 16 + kMtxBytes + 12);
  const uint32_t q = frame.addr(), m = frame.addr(16), v = frame.addr(80);
  call_guest(g, sym::actor_orientation_quat, q, actor);
  call_guest(g, sym::quat_to_mtx, q, m);
  write_vec3(g, v, {x, y, z});
  call_guest(g, sym::mtx_transform_point, m, v, out);
}
GUEST_ROUTINE(actor_rotate_vector);

/// 0x0021A608 actor_float_const_get: a float callback of game data.
float actor_float_const_get(Guest& g) { return kFloatConst.get(g); }
GUEST_ROUTINE(actor_float_const_get);

/// 0x0021A668 actor_scale_magnitude: the actor's uniform size from its scale.
float actor_scale_magnitude(Guest& g, uint32_t actor) {
  const float sx = g.read(actor, Actor::scale[0]), sy = g.read(actor, Actor::scale[1]);
  const float sz = g.read(actor, Actor::scale[2]);
  return call_guest<float>(g, sym::sqrtf, kScaleFactor.get(g) * (sx * sx + sy * sy + sz * sz));
}
GUEST_ROUTINE(actor_scale_magnitude);

/// 0x0021A6B0 actor_bank_header_value: the float whose upper half is the
/// bank header's half-word +0x1E; game data while the bank is unknown or
/// not in memory.
float actor_bank_header_value(Guest& g, uint32_t actor) {
  if (!(g.read(actor, Actor::flags) & kActorModelKnown)) return kNoBankValue.get(g);
  const uint32_t bank = call_guest<uint32_t>(g, sym::res_get, guest::unread, g.read(actor, Actor::bank_key),
                                             g.read(actor, Actor::bank_size), 0u, 0u, 0u, guest::unread, 0u);
  if (bank == 0) return kNoBankValue.get(g);
  const uint32_t header = block_entry(g, g.u32(bank), 0);
  const float v = call_guest<float>(g, sym::hi16_to_float, uint32_t{g.u16(header + kBankHeaderValue)});
  call_guest(g, sym::res_release, guest::unread, bank);
  return v;
}
GUEST_ROUTINE(actor_bank_header_value);

/// 0x0021AD6C actor_cb_return_zero: a callback that answers 0.
uint32_t actor_cb_return_zero(Guest&) { return 0; }
GUEST_ROUTINE(actor_cb_return_zero);

}  // namespace game::actor
