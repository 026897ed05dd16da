// Spawns from an existing object: a child at its place (0x0024E6E8), a trail
// along its last step (0x00253800), and children at the contact points of the
// last collision query (0x00256918 .. 0x00256CA8).
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/objects.h"
#include "game/player/sym.h"
#include "game/records/behaviour/neighbour_records.h"
#include "game/records/math/matrix.h"
#include "game/records/player/object_data.h"
#include "game/records/player/object_records.h"

namespace game::player {

using guest::call_guest;
using O = ObjectInstance;
using CR = behaviour::collision::CollisionResult;
namespace od = object_data;

namespace {

constexpr uint32_t kInherited = kObjectSilent | kObjectInWater;  // passed from parent to child
constexpr uint32_t kTrailFlags = kObjectSilent | kObjectNoTrail | kObjectFlag4000 | kObjectNoCollision | kObjectFlag1;
constexpr uint32_t kContactFlags = kObjectFlag1;
constexpr int32_t kTrailMode = -1;
constexpr uint32_t kMoverNoWaterFloor = 0x200000;  // a water contact spawn passes no triangle

// The common arguments of a child of parent: its direction as velocity and
// orientation.
SpawnArgs child_args(Guest& g, uint32_t parent, int32_t type_id, uint32_t dir, bool contact_direction) {
  SpawnArgs a;
  a.pool = ObjectPool::base;
  a.parent = parent;
  a.source = g.read(parent, O::source);
  a.counter = g.read(parent, O::counter);
  a.target = g.read(parent, O::target);
  a.type_id = type_id;
  const bool contact =
      contact_direction && (g.read(g.read(parent, O::type), ObjectType::flags) & kTypeContactDirection);
  g.copy(dir, contact ? collision::kHomeResult + CR::velocity.off : parent + O::vel.off, 12);
  for (uint32_t i = 0; i < 3; i++) a.velocity[i] = g.f32(dir + 4 * i);
  call_guest(g, sym::quat_from_direction, dir + 12, dir);
  for (uint32_t i = 0; i < 4; i++) a.quat[i] = g.f32(dir + 12 + 4 * i);
  return a;
}

void set_position(SpawnArgs& a, const Guest& g, uint32_t point) {
  for (uint32_t i = 0; i < 3; i++) a.position[i] = g.f32(point + 4 * i);
}

int32_t contact_spawn(Guest& g, uint32_t parent, int32_t type_id, uint32_t point, uint32_t triangle, int32_t mode) {
  guest::GuestFrame frame(g, 28);
  SpawnArgs a = child_args(g, parent, type_id, frame.addr(), true);
  set_position(a, g, point);
  a.floor = triangle;
  a.mode = mode;
  a.flags = (g.read(parent, O::flags) & kInherited) | kContactFlags;
  return object_spawn(g, a);
}

// object_spawn_child's frame: the launch direction, the pivot's matrix, the
// turned offset, the goal, the placed point with its floor word, and the
// record the placement query fills.
constexpr uint32_t kChildDir = 0x00, kChildMatrix = 0x20, kChildOffset = 0x60, kChildGoal = 0x70, kChildPlaced = 0x80,
                   kChildQueryRecord = 0x90;
static_assert(kChildMatrix + math::Mtx44::size == kChildOffset);

}  // namespace

/// 0x0024E6E8 object_spawn_child: a0 parent, a1 type id, a2 mode, a3 extra
/// flags; at the parent's place, or at a sprite's turned pivot. v0 the count.
int32_t object_spawn_child(Guest& g, uint32_t parent, int32_t type_id, int32_t mode, uint32_t flags) {
  guest::GuestFrame frame(g, kChildQueryRecord + CR::size);
  const uint32_t dir = frame.addr(kChildDir), m = frame.addr(kChildMatrix), o = frame.addr(kChildOffset);
  const uint32_t goal = frame.addr(kChildGoal), out = frame.addr(kChildPlaced), scratch = frame.addr(kChildQueryRecord);
  SpawnArgs a = child_args(g, parent, type_id, dir, true);
  const bool sprite = g.read(g.read(parent, O::type), ObjectType::is_model) == 0;
  const float px = sprite ? g.read(parent, O::angle[0]) : 0.0f, py = sprite ? g.read(parent, O::angle[1]) : 0.0f;
  if (px == 0.0f && py == 0.0f) {
    for (uint32_t i = 0; i < 3; i++) a.position[i] = g.read(parent, O::pos[i]);
    a.floor = g.read(parent, O::floor);
  } else {
    g.write_f32(goal, -px), g.write_f32(goal + 4, -py), g.write_f32(goal + 8, 0.0f);
    call_guest(g, sym::mtx_rotation_z, m, g.read(parent, O::angle[2]));
    call_guest(g, sym::mtx_transform_point, m, goal, o);
    if (const uint32_t s = object_surface_matrix(g, parent, 0); s != 0) {
      call_guest(g, sym::mtx_transform_point, s, o, goal);
      g.copy(o, goal, 12);
    }
    for (uint32_t i = 0; i < 3; i++) g.write_f32(goal + 4 * i, g.f32(o + 4 * i) + g.read(parent, O::pos[i]));
    const uint32_t floor = g.read(parent, O::floor);
    if (floor != 0) {
      ResultPointerSwap swap(g, scratch);
      call_guest(g, sym::actor_place_at, parent, g.f32(goal), g.f32(goal + 4), g.f32(goal + 8), out, out + 12, 0, 0);
      set_position(a, g, out);
      a.floor = g.u32(out + 12);
    } else {
      set_position(a, g, goal);
      a.floor = 0;
    }
  }
  a.mode = mode;
  a.flags = (g.read(parent, O::flags) & kInherited) | flags;
  a.word = g.read(parent, O::spawn_word);
  return object_spawn(g, a);
}
GUEST_ROUTINE(object_spawn_child);

/// 0x00253800 object_spawn_trail: a0 object; n copies along its last step,
/// n its type's trail count.
void object_spawn_trail(Guest& g, uint32_t object) {
  const uint32_t type = g.read(object, O::type);
  const int8_t n = g.read(g.read(type, ObjectType::params), ObjectSpawnParams::trail_count);
  if (n <= 0) return;
  guest::GuestFrame frame(g, 28);
  SpawnArgs base = child_args(g, object, g.read(object, O::type_id), frame.addr(), false);
  base.floor = g.read(object, O::floor);
  base.mode = kTrailMode;
  base.flags = kTrailFlags;
  base.word = g.read(object, O::spawn_word);
  float d[3];
  for (uint32_t k = 0; k < 3; k++) d[k] = g.read(object, O::pos[k]) - g.read(object, O::prev_pos[k]);
  const float den = static_cast<float>(n) + od::trail_fraction_k.get(g);
  for (int32_t i = 1; i <= n; i++) {
    SpawnArgs a = base;
    const float t = static_cast<float>(i) / den;
    for (uint32_t k = 0; k < 3; k++) a.position[k] = g.read(object, O::prev_pos[k]) + d[k] * t;
    object_spawn(g, a);
  }
}
GUEST_ROUTINE(object_spawn_trail);

/// 0x00256918 object_spawn_at_contact_wall: a0 parent, a1 type id; mode is
/// the contact's word (an edge of the floor triangle).
int32_t object_spawn_at_contact_wall(Guest& g, uint32_t parent, int32_t type_id) {
  return contact_spawn(g, parent, type_id, collision::kHomeResult + CR::wall_position.off,
                       g.read(collision::kHomeResult, CR::wall_floor), g.read(collision::kHomeResult, CR::wall_edge));
}
GUEST_ROUTINE(object_spawn_at_contact_wall);

/// 0x00256A48 object_spawn_at_contact_floor: a0 parent, a1 type id.
int32_t object_spawn_at_contact_floor(Guest& g, uint32_t parent, int32_t type_id) {
  return contact_spawn(g, parent, type_id, collision::kHomeResult + CR::surface_position.off,
                       g.read(collision::kHomeResult, CR::surface_floor), kModeFloor);
}
GUEST_ROUTINE(object_spawn_at_contact_floor);

/// 0x00256B78 object_spawn_at_contact_ceiling: a0 parent, a1 type id.
int32_t object_spawn_at_contact_ceiling(Guest& g, uint32_t parent, int32_t type_id) {
  return contact_spawn(g, parent, type_id, collision::kHomeResult + CR::surface_position.off,
                       g.read(collision::kHomeResult, CR::surface_floor), kModeCeiling);
}
GUEST_ROUTINE(object_spawn_at_contact_ceiling);

/// 0x00256CA8 object_spawn_at_contact_water: a0 parent, a1 type id; no
/// triangle when the parent's mover flags hold 0x200000.
int32_t object_spawn_at_contact_water(Guest& g, uint32_t parent, int32_t type_id) {
  const uint32_t triangle =
      (g.read(parent, O::mover_flags) & kMoverNoWaterFloor) ? 0u : g.read(collision::kHomeResult, CR::liquid);
  return contact_spawn(g, parent, type_id, collision::kHomeResult + CR::liquid_position.off, triangle, kModeFlat);
}
GUEST_ROUTINE(object_spawn_at_contact_water);

}  // namespace game::player
