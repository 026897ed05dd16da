// Orientation and hit reaction: 0x00217BE0 actor_orientation_quat,
// 0x00218138 actor_hit_react, 0x0021AE88 actor_hit_bend_node.
#include "game/actor/orientation.h"

#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/slope.h"
#include "game/records/math/matrix.h"
#include "game/records/math/vector.h"
#include "game/records/player/player.h"
#include "game/records/screen/view.h"

namespace game::actor {

using game::player::Player;
using game::screen::View;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using C = ActorStateController;
using namespace orientation_data;

namespace {

constexpr uint32_t kQuatSize = 16;
constexpr int16_t kControlFirstPerson = 1;
constexpr uint16_t kTypesWithoutReaction[] = {2004, 2005, 1013};
constexpr int8_t kStatesWithoutReaction[] = {45, 46, 47};
constexpr uint32_t kTranslation = 12;  // element of the translation row's x
constexpr uint32_t kChainLength = 4;

enum Axis : uint32_t { kAxisX = 0, kAxisY = 1 };

// (sin a on the axis, cos a); every sine is also left in the game's scratch.
void axis_quat(Guest& g, uint32_t q, Axis axis, float a) {
  const float s = call_guest<float>(g, sym::sinf, a);
  game::collision::kQuatSineScratch.set(g, s);
  const float c = call_guest<float>(g, sym::cosf, a);
  for (uint32_t k = 0; k < 3; k++) g.write_f32(q + 4 * k, k == axis ? s : 0.0f);
  g.write_f32(q + 12, c);
}

int32_t desc_kind(const Guest& g, uint32_t actor) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  return desc == 0 ? -1 : g.read(desc, ActorDescriptor::kind);
}

// The node record (block 1 of node n's entry in the model's node table).
uint32_t node_info(Guest& g, uint32_t nodes, int32_t n) {
  const uint32_t entry = call_guest<uint32_t>(g, sym::block_entry, nodes, n);
  return call_guest<uint32_t>(g, sym::block_entry, entry, 1);
}

}  // namespace

/// 0x00217BE0 actor_orientation_quat: a0 out, a1 actor; returns a0. Tilt
/// (x) heading for most actors, heading (x) pitch for kind 4; a player's
/// first-person actor takes its View's eye turned by a fixed yaw.
uint32_t actor_orientation_quat(Guest& g, uint32_t out, uint32_t actor) {
  GuestFrame frame(g, 2 * kQuatSize);
  const uint32_t q1 = frame.addr(), q2 = frame.addr(kQuatSize);
  const uint32_t owner = g.read(actor + Actor::controller, C::owner);
  const bool held = (g.read(actor, Actor::flags) & kActorPlayer) != 0;
  if (held && g.read(owner, Player::control) == kControlFirstPerson) {
    const uint32_t view = g.read(owner, Player::view);
    if (view == 0) {
      for (uint32_t k = 0; k < 3; k++) g.write_f32(out + 4 * k, 0.0f);
      g.write_f32(out + 12, kNoViewW.get(g));
      return out;
    }
    axis_quat(g, q1, kAxisY, kHeldYaw.get(g));
    call_guest(g, sym::quat_mul, out, q1, view + View::eye_quat);
    return out;
  }
  const float h = g.read(actor, Actor::heading);
  if (!held && desc_kind(g, actor) == kDescTurret) {
    const float half = kKind4Half.get(g);
    axis_quat(g, q1, kAxisY, (h + kKind4Offset.get(g)) * half);
    axis_quat(g, q2, kAxisX, g.read(actor, kind4_actor::pitch) * half);
    call_guest(g, sym::quat_mul, out, q2, q1);
    return out;
  }
  axis_quat(g, q1, kAxisY, (h + kHeadingOffset.get(g)) * kHeadingHalf.get(g));
  call_guest(g, sym::quat_mul, out, q1, actor + Actor::tilt.off);
  return out;
}
GUEST_ROUTINE(actor_orientation_quat);

/// 0x00218138 actor_hit_react: a2 the striking object (its position at
/// +0x30), a3..+0x14 the hit point V, +0x18..+0x20 the blow's direction W,
/// +0x24 the struck node. Records the chain of the node and three
/// ancestors and the bend axis; a blow on a node other than 0 starts the
/// 25-frame countdown.
void actor_hit_react(Guest& g, uint32_t actor, uint32_t c, uint32_t hitter, float vx, float vy, float vz, float wx,
                     float wy, float wz, int32_t node) {
  const int8_t state = g.read(c, C::state);
  for (int8_t s : kStatesWithoutReaction)
    if (state == s) return;
  const uint16_t type = g.read(actor, Actor::type_id);
  for (uint16_t t : kTypesWithoutReaction)
    if (type == t) return;
  if (static_cast<int8_t>(g.read(c, C::hit_react_countdown)) >= kReactionBusy) return;

  const uint32_t model = call_guest<uint32_t>(g, sym::actor_model_fetch, actor);
  if (model == 0) return;
  const uint32_t nodes = call_guest<uint32_t>(g, sym::block_entry, g.u32(model), 1);
  uint32_t info = node_info(g, nodes, node);
  if ((g.read(info, ModelNodeInfo::flags) & kNodeNoReaction) == kNodeNoReaction) {
    call_guest(g, sym::res_release, guest::unread, model);
    return;
  }
  int32_t link = node;
  for (uint32_t i = 0; i < kChainLength; i++) {
    g.write(c, C::hit_nodes[i], static_cast<uint8_t>(link));
    const int8_t parent = g.read(info, ModelNodeInfo::parent);
    if (parent != -1) {
      info = node_info(g, nodes, parent);
      link = parent;
    } else {
      link = -1;
    }
  }
  call_guest(g, sym::res_release, guest::unread, model);
  if (node != 0) g.write(c, C::hit_react_countdown, static_cast<uint8_t>(kReactionFrames));

  GuestFrame frame(g, 5 * math::Vec3::size);
  const uint32_t v = frame.addr(), w = frame.addr(12), x = frame.addr(24), vn = frame.addr(36), y = frame.addr(48);
  math::write_vec3(g, v,
                   {vx - g.read(hitter, striker::point[0]), vy - g.read(hitter, striker::point[1]),
                    vz - g.read(hitter, striker::point[2])});
  math::write_vec3(g, w, {wx, wy, wz});
  call_guest(g, sym::vec3_cross, x, v, w);
  call_guest(g, sym::vec3_normalize, x);
  g.copy(vn, v, math::Vec3::size);
  call_guest(g, sym::vec3_normalize, vn);
  call_guest(g, sym::vec3_normalize, w);
  call_guest(g, sym::vec3_cross, y, x, vn);
  const math::Vec3Value wv = math::read_vec3(g, w), yv = math::read_vec3(g, y);
  const float s = wv.x * yv.x + wv.y * yv.y + wv.z * yv.z;
  const uint32_t axis = c + C::hit_axis.off;
  call_guest(g, sym::vec3_scale, axis, x, s);
  call_guest(g, sym::vec3_normalize, axis);
}
GUEST_ROUTINE(actor_hit_react);

/// 0x0021AE88 actor_hit_bend_node: a1 controller, a2 the node's float
/// matrix, a3 node, +0x10 level (4 for the struck node up to 1). Turns the
/// matrix about its own origin by this frame's bend angle; the struck
/// node's bend counts the reaction down.
void actor_hit_bend_node(Guest& g, guest::Unread, uint32_t c, uint32_t mtx, int32_t node, int32_t level) {
  if (node == 0) return;
  const int8_t left = static_cast<int8_t>(g.read(c, C::hit_react_countdown));
  const float strength = g.f32(kBendTable + 4 * static_cast<uint32_t>(kReactionFrames - left));
  const float angle =
      strength * kBendScale.get(g) * (level == kBendLevelFixed ? kBendLevel5.get(g) : static_cast<float>(level));
  const float ax = g.read(c, C::hit_axis[0]), ay = g.read(c, C::hit_axis[1]), az = g.read(c, C::hit_axis[2]);
  // A zero axis would scale the node instead of turning it: it stays as it is.
  if (!(ax == 0.0f && ay == 0.0f && az == 0.0f)) {
    const float pivot = kBendPivot.get(g);
    float p[3];
    for (uint32_t k = 0; k < 3; k++) p[k] = g.f32(mtx + 4 * (kTranslation + k));
    call_guest(g, sym::mtx_add_translation, mtx, p[0] * pivot, p[1] * pivot, p[2] * pivot);
    GuestFrame frame(g, 2 * math::Mtx44::size);
    const uint32_t rot = frame.addr(), turned = frame.addr(math::Mtx44::size);
    call_guest(g, sym::mtx_rotation_axis, rot, angle, ax, ay, az);
    call_guest(g, sym::mtx_mul_affine, turned, mtx, rot);
    call_guest(g, sym::mtx_copy, mtx, turned);
    call_guest(g, sym::mtx_add_translation, mtx, p[0] * pivot * pivot, p[1] * pivot * pivot, p[2] * pivot * pivot);
  }
  if (node == static_cast<int8_t>(g.read(c, C::hit_nodes[0])))
    g.write(c, C::hit_react_countdown, static_cast<uint8_t>(left - 1));
}
GUEST_ROUTINE(actor_hit_bend_node);

}  // namespace game::actor
