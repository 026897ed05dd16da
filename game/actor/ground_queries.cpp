// Ground and platform queries (0x002286BC .. 0x00229A14): the height of
// what a record stands on, the platform below it, its motion this frame and
// where a probe toward a floor point ends. A record stands on its floor
// triangle (+0x10) or on the record at +0x30; a descriptor-kind-2 actor is
// a box whose top its shape selector finds.
#include "game/actor/geometry.h"
#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using namespace geometry_data;

namespace {

// The box's shape selector (descriptor u16 +0x18): 0 follows its own floor,
// 1 and 2 have a box top, 3 and above are flat at its height.
constexpr uint16_t kShapeFloor = 0;
constexpr uint16_t kShapeBoxTopLast = 2;

bool is_actor(const Guest& g, uint32_t rec) { return g.read(rec, Actor::kind) == kRecordActor; }

float surface_height(Guest& g, uint32_t floor, float x, float z) {
  return call_guest<float>(g, sym::surface_height, floor, x, z);
}

// The top of s at (x, z).
float top_of(Guest& g, uint32_t s, float x, float z) {
  const float y = g.read(s, Actor::position[1]);
  if (!is_actor(g, s) || record_desc_kind(g, s) != kDescBox) return y;
  const uint16_t shape = g.read(g.read(s, Actor::descriptor), ActorDescriptor::box_sub_kind);
  if (shape == kShapeFloor) {
    const uint32_t floor = g.read(s, Actor::floor);
    return floor != 0 ? surface_height(g, floor, x, z) : y;
  }
  if (shape <= kShapeBoxTopLast) return call_guest<float>(g, sym::actor_box_top_height, s, x, z);
  return y;
}

}  // namespace

/// 0x002286BC actor_ground_height: the floor's height at the record's x, z,
/// or the box top an actor stands on when that lies higher; the record's
/// own y without a floor.
float actor_ground_height(Guest& g, uint32_t rec) {
  const uint32_t floor = g.read(rec, Actor::floor);
  if (floor == 0) return g.read(rec, Actor::position[1]);
  const float x = g.read(rec, Actor::position[0]), z = g.read(rec, Actor::position[2]);
  const float h = surface_height(g, floor, x, z);
  if (!is_actor(g, rec)) return h;
  const uint32_t s = g.read(rec, Actor::standing_on);
  if (s == 0) return h;
  const float top = top_of(g, s, x, z);
  return top > h ? top : h;
}
GUEST_ROUTINE(actor_ground_height);

/// 0x00228874 actor_platform_below: the record an actor stands on; a box
/// only while the actor is within its reach above or below the box top,
/// counting the box's own rise this frame. 0 for other records.
uint32_t actor_platform_below(Guest& g, uint32_t rec) {
  if (!is_actor(g, rec)) return 0;
  const uint32_t s = g.read(rec, Actor::standing_on);
  if (s == 0) return 0;
  if (record_desc_kind(g, s) != kDescBox) return s;
  const float t = top_of(g, s, g.read(rec, Actor::position[0]), g.read(rec, Actor::position[2]));
  GuestFrame motion(g, 12);
  call_guest(g, sym::actor_frame_motion, s, motion.addr());
  const float d = g.read(rec, Actor::position[1]) - t + g.f32(motion.addr(4));
  if (d >= 0.0f && d <= kPlatformUpperReach.get(g)) return s;
  if (d < 0.0f && -d <= kPlatformLowerReach.get(g)) return s;
  return 0;
}
GUEST_ROUTINE(actor_platform_below);

/// 0x00229738 actor_probe_floor_point: a0 record, a1 point read (x +0x00,
/// z +0x08), a2 point written: where the record would get to moving toward
/// (x, 0, z), at the height of the floor it reaches there.
void actor_probe_floor_point(Guest& g, uint32_t rec, uint32_t point, uint32_t out) {
  GuestFrame floor(g, 4);
  call_guest(g, sym::actor_place_at, rec, g.f32(point), 0.0f, g.f32(point + 8), out, floor.addr(), 0u, 0u);
  g.write_f32(out + 4, surface_height(g, g.u32(floor.addr()), g.f32(out), g.f32(out + 8)));
}
GUEST_ROUTINE(actor_probe_floor_point);

/// 0x002297AC actor_standing_on: +0x30 of an actor, 0 for other records.
uint32_t actor_standing_on(Guest& g, uint32_t rec) { return is_actor(g, rec) ? g.read(rec, Actor::standing_on) : 0; }
GUEST_ROUTINE(actor_standing_on);

/// 0x00229974 actor_frame_motion: a0 record, a1 three floats out: an
/// actor's movement since its controller's anchor, zero for other records.
void actor_frame_motion(Guest& g, uint32_t rec, uint32_t out) {
  if (!is_actor(g, rec)) {
    for (uint32_t i = 0; i < 3; i++) g.write_f32(out + 4 * i, 0.0f);
    return;
  }
  GuestFrame delta(g, HomeDelta::size);
  call_guest(g, sym::actor_home_delta, rec, rec + Actor::controller, delta.addr());
  for (uint32_t i = 0; i < 3; i++) g.write_f32(out + 4 * i, g.read(delta.addr(), HomeDelta::moved[i]));
}
GUEST_ROUTINE(actor_frame_motion);

/// 0x00229A14 actor_near_ground: 1 for an actor flagged on the ground, or
/// when the record is at most the ground distance above its floor (its own
/// y without a floor).
uint32_t actor_near_ground(Guest& g, uint32_t rec) {
  if (is_actor(g, rec) && (g.read(rec, Actor::flags) & kActorOnGround)) return 1;
  const float y = g.read(rec, Actor::position[1]);
  const uint32_t floor = g.read(rec, Actor::floor);
  const float h =
      floor != 0 ? surface_height(g, floor, g.read(rec, Actor::position[0]), g.read(rec, Actor::position[2])) : y;
  return y - h <= kNearGroundDistance.get(g) ? 1 : 0;
}
GUEST_ROUTINE(actor_near_ground);

}  // namespace game::actor
