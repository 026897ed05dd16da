// Actor initialisation and spawning: 0x00216948 actor_init, 0x00219CB8
// actor_spawn_placement, 0x002289B8 actor_ground_tilt (also named
// actor_floor_quat). The state machine's set-up, the resources, the floor
// query, routes, serials and speakers are reached through their guest
// addresses, as are the math and collision routines.
#include "game/actor/actor_init.h"

#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/math/quat.h"
#include "game/records/math/vector.h"
#include "game/records/player/player.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using math::QuatValue;
using math::Vec3Value;
using world::World;
using C = ActorStateController;
using D = ActorDescriptor;
using namespace init_data;

namespace {

constexpr uint16_t kDisplayFlagsAtInit = 0xFFFD;
constexpr int16_t kNoId = -1;
constexpr uint32_t kStatusWordsFrom = 0x18;  // velocity, drift velocity, standing-on: seven words
constexpr uint32_t kStatusWordsTo = 0x34;

uint32_t actor_flags(const Guest& g, uint32_t actor) { return g.read(actor, Actor::flags); }
void set_flags(Guest& g, uint32_t actor, uint32_t set, uint32_t clear) {
  g.write(actor, Actor::flags, (actor_flags(g, actor) & ~clear) | set);
}

// The set-up record of descriptor kind 0..14; a player's held item has its own.
uint32_t setup_record(Guest& g, uint32_t actor, int32_t kind) {
  if (kind == kDescPlayer) {
    const uint32_t owner = g.read(actor + Actor::controller, C::owner);
    if (actor == owner + game::player::Player::held) return kHeldItemSetup;
  }
  return g.u32(kKindSetups + 4u * static_cast<uint32_t>(kind));
}

// axis = up x n normalised and the angle between them, for the unit floor
// normal n and up = (0, up_y, 0). Scratch vectors live in frame.
struct AxisAngle {
  Vec3Value axis;
  float angle;
};
AxisAngle axis_to_normal(Guest& g, const GuestFrame& frame, uint32_t floor, float up_y) {
  const uint32_t n = frame.addr(0), up = frame.addr(12), axis = frame.addr(24);
  call_guest(g, sym::tri_unit_normal, n, floor);
  math::write_vec3(g, up, {0.0f, up_y, 0.0f});
  call_guest(g, sym::vec3_cross, axis, up, n);
  call_guest(g, sym::vec3_normalize, axis);
  const Vec3Value u = math::read_vec3(g, up), nv = math::read_vec3(g, n);
  const float dot = u.x * nv.x + u.y * nv.y + u.z * nv.z;
  return {math::read_vec3(g, axis), call_guest<float>(g, sym::acos_lookup, dot)};
}

}  // namespace

/// 0x00216948 actor_init: writes the whole record and puts it in play. a0
/// actor, a1 type index (-1: looked up from a2), a2 type id, a3 not read;
/// stack: descriptor, route id (-1 none), floor triangle, heading, position,
/// flags word, scale, velocity, one word not read. A type id the level does
/// not list leaves the record as it was but for flag 0x2000000. The
/// descriptor must be set.
void actor_init(Guest& g, uint32_t actor, int32_t type_index, uint16_t type_id, guest::Unread, uint32_t descriptor,
                int32_t route, uint32_t floor, float heading, float x, float y, float z, uint32_t flags, float sx,
                float sy, float sz, float vx, float vy, float vz, guest::Unread) {
  set_flags(g, actor, 0, kActorModelKnown);
  if (type_index == kLookUpType) {
    type_index = call_guest<int32_t>(g, sym::world_type_index, World::base, type_id);
    if (type_index == kLookUpType) return;
  }
  for (uint32_t off = kStatusWordsFrom; off < kStatusWordsTo; off += 4) g.write_u32(actor + off, 0);

  g.write(actor, Actor::kind, kRecordActor);
  g.write(actor, Actor::type_index, static_cast<uint16_t>(type_index));
  g.write(actor, Actor::descriptor, descriptor);
  g.write(actor, Actor::floor, floor);
  g.write(actor, Actor::heading, heading);
  math::write_vec3(g, actor + Actor::position.off, {x, y, z});
  g.write(actor, Actor::flags, flags & ~kActorModelKnown);
  math::write_vec3(g, actor + Actor::scale.off, {sx, sy, sz});
  math::write_vec3(g, actor + Actor::velocity.off, {vx, vy, vz});
  g.write(actor, Actor::type_id, type_id);

  actor_ground_tilt(g, actor + Actor::target_tilt.off, actor);
  g.copy(actor + Actor::tilt.off, actor + Actor::target_tilt.off, 16);

  g.write(actor, Actor::display_flags, kDisplayFlagsAtInit);
  g.write(actor, Actor::collision_offset, 0.0f);
  g.write(actor, Actor::clip_count, 0);
  g.write(actor, Actor::blend_start_slope, 0);
  g.write(actor, Actor::blend_end_slope, 0);
  g.write(actor, Actor::speaker, 0);
  math::write_quat(g, actor + Actor::base_quat.off, {0.0f, 0.0f, 0.0f, kBaseQuatW.get(g)});

  using collision::AnimState;
  call_guest(g, sym::anim_state_init, actor + Actor::anim);
  call_guest(g, sym::anim_state_init, actor + Actor::anim_blend);
  g.write(actor + Actor::anim, AnimState::requested, 0);
  g.write(actor + Actor::anim, AnimState::looped, 0);

  set_flags(g, actor, kActorInUse | kActorActive, kActorBlending);
  call_guest(g, sym::mtx_identity, actor + Actor::world_matrix.off);
  g.write(actor, Actor::node_matrices, 0);
  g.write(actor, Actor::last_node_matrices, 0);
  g.write(actor, Actor::frame_word, 0);
  g.write(actor, Actor::unk_137, 0);

  if ((actor_flags(g, actor) & kActorFlag0001) == 0) {
    const float h = call_guest<float>(g, sym::actor_floor_height, actor, 0u);
    //! faithful: a NaN height compares false and leaves y as it is.
    if (y - h < kSnapDistance.get(g)) g.write(actor, Actor::position[1], h);
  }

  set_flags(g, actor, kActorCollides | kActorRootMotion, 0);
  if (g.read(descriptor, D::kind) == kDescKind0 || (actor_flags(g, actor) & kActorFlag0001))
    set_flags(g, actor, 0, kActorRootMotion);

  // Compared unsigned: negative kinds have no record either.
  int32_t kind = g.read(descriptor, D::kind);
  if (static_cast<uint32_t>(kind) >= kKindSetupCount) kind = -1;
  const uint32_t c = actor + Actor::controller;
  int32_t first_anim = 0;
  if (kind == kDescPlayer) {
    call_guest(g, sym::actor_controller_init, actor, c, setup_record(g, actor, kind));
    g.write(actor, Actor::type_id, 0);
    set_flags(g, actor, 0, kActorCollides);
  } else if (kind == -1) {
    call_guest(g, sym::actor_controller_init, actor, c, 0u);
  } else {
    call_guest(g, sym::actor_controller_init, actor, c, setup_record(g, actor, kind));
    if (g.read(c, C::entry) != 0) first_anim = -static_cast<int32_t>(g.read(c, C::clip));
  }
  g.write(c, C::owner, 0);

  if (route != kNoRoute) call_guest(g, sym::path_cursor_start, c + C::path_cursor, route, actor + Actor::position.off);
  call_guest(g, sym::actor_load_resources, actor, g.read(World::base, World::type_data_table),
             g.read(World::base, World::rom_type_data), first_anim);
  g.write(actor, Actor::serial, static_cast<uint16_t>(call_guest<uint32_t>(g, sym::serial_next)));
  if (actor_flags(g, actor) & kActorVertexColours) g.write(c, C::draw_cb, sym::actor_draw_vcol);

  g.write(actor, Actor::effects, 0);
  g.copy(actor + Actor::saved_scale.off, actor + Actor::scale.off, 12);
  g.write(actor, Actor::resize_duration, 0.0f);
  g.write(actor, Actor::resize_time, 0.0f);
  g.write(actor, Actor::saved_character, kNoId);
  g.write(actor, Actor::transform_sound, kNoId);
  g.write(actor, Actor::transform_duration, 0.0f);
  g.write(actor, Actor::transform_time, 0.0f);
  g.write(actor, Actor::unk_35c, kNoId);
  g.write(actor, Actor::unk_360, 0);

  if (g.read(descriptor, D::flags) & kDescVoice)
    call_guest(g, sym::voice_speaker_attach, actor);
  else
    g.write(actor, Actor::speaker, 0);
}
GUEST_ROUTINE(actor_init);

/// 0x00219CB8 actor_spawn_placement: a0 actor, a1 ActorPlacement, a2 the
/// level's CollisionTriangle array, a3 not read. The placement's type index
/// goes on as the u16 it is: 0xFFFF is an index, not the -1 that asks for
/// a look-up.
void actor_spawn_placement(Guest& g, uint32_t actor, uint32_t p, uint32_t triangles, guest::Unread) {
  using P = ActorPlacement;
  const uint32_t descriptor =
      call_guest<uint32_t>(g, sym::world_placement, World::base, static_cast<int32_t>(g.read(p, P::descriptor_index)));
  const uint8_t route = g.read(p, P::route);
  const uint16_t floor_index = g.read(p, P::floor_index);
  const uint32_t floor = floor_index == kNoFloorIndex ? 0 : triangles + 32u * floor_index;
  const float heading = static_cast<float>(g.read(p, P::heading)) * kHeadingUnit.get(g);
  actor_init(g, actor, g.read(p, P::type_index), g.read(p, P::type_id), guest::unread, descriptor,
             route == kNoRouteId ? kNoRoute : route, floor, heading, g.read(p, P::position[0]),
             g.read(p, P::position[1]), g.read(p, P::position[2]), g.read(p, P::flags), g.read(p, P::scale[0]),
             g.read(p, P::scale[1]), g.read(p, P::scale[2]), 0.0f, 0.0f, 0.0f, guest::unread);
}
GUEST_ROUTINE(actor_spawn_placement);

/// 0x002289B8 actor_ground_tilt (also actor_floor_quat): a0 quaternion out,
/// a1 any record with the common header. The identity without a floor and
/// for an actor with flag 0x1; a player's actor takes the clamped alignment
/// mixed with a pitch along its owner's heading (the identity on a steep
/// floor); every other record the rotation of up onto the floor's normal.
/// Only an actor (kind byte 1) has flags at +0xF4, so the player rules are
/// for actors alone.
void actor_ground_tilt(Guest& g, uint32_t out, uint32_t record) {
  const uint32_t floor = g.read(record, Actor::floor);
  const bool actor = g.read(record, Actor::kind) == kRecordActor;
  const uint32_t flags = actor ? actor_flags(g, record) : 0;
  const bool player = (flags & kActorPlayer) != 0;
  const QuatValue identity{0.0f, 0.0f, 0.0f, kTiltIdentityW.get(g)};
  if (floor == 0 || (flags & kActorFlag0001) || (player && call_guest<uint32_t>(g, sym::tri_is_steep, floor))) {
    math::write_quat(g, out, identity);
    return;
  }
  GuestFrame frame(g, 0x60);
  if (!player) {
    const AxisAngle a = axis_to_normal(g, frame, floor, kTiltUpY.get(g));
    const float half = a.angle * kTiltHalf.get(g);
    const float s = call_guest<float>(g, sym::sinf, half);
    math::write_quat(g, out, {a.axis.x * s, a.axis.y * s, a.axis.z * s, call_guest<float>(g, sym::cosf, half)});
    return;
  }

  const AxisAngle a = axis_to_normal(g, frame, floor, kPlayerUpY.get(g));
  const float sin_half =
      a.angle > kPlayerSinLimit.get(g) ? kPlayerSinClamped.get(g) : a.angle * kPlayerSinFactor.get(g);
  const float cos_half =
      a.angle > kPlayerCosLimit.get(g) ? kPlayerCosClamped.get(g) : a.angle * kPlayerCosFactor.get(g);
  const float s1 = call_guest<float>(g, sym::sinf, sin_half);
  const QuatValue q1{a.axis.x * s1, a.axis.y * s1, a.axis.z * s1, call_guest<float>(g, sym::cosf, cos_half)};

  // The owner is the Player, whose body (its first actor) gives the heading.
  const uint32_t owner = g.read(record + Actor::controller, C::owner);
  const float h = g.read(owner, Actor::heading);
  const float sin_h = call_guest<float>(g, sym::sinf, h);
  const float cos_h = call_guest<float>(g, sym::cosf, h);
  const float x = g.read(record, Actor::position[0]), z = g.read(record, Actor::position[2]);
  float p = call_guest<float>(g, sym::tri_slope_angle, floor, x, z, x - sin_h, z - cos_h);
  p = p > kPitchLimit.get(g) ? kPitchClamped.get(g) : p * kPitchFactor.get(g);
  const float t = kPlayerMix.get(g);
  const float half = p * t;
  const float s2 = call_guest<float>(g, sym::sinf, half);
  const QuatValue q2{cos_h * s2, 0.0f, -sin_h * s2, call_guest<float>(g, sym::cosf, half)};

  const uint32_t q1_at = frame.addr(0x40), q2_at = frame.addr(0x50);
  math::write_quat(g, q1_at, q1);
  math::write_quat(g, q2_at, q2);
  call_guest(g, sym::quat_slerp_nlerp, out, t, q2_at, q1_at);
}
GUEST_ROUTINE(actor_ground_tilt);

}  // namespace game::actor
