// The body mover: guest 0x00276F50, 0x002776E8, 0x00277A10, 0x00278E44 ..
// 0x002791A8 and 0x0027D368. collide_move adds the body's ballistic motion
// to the goal, decides whether it keeps to its floor, and moves it in
// passes: the hooks of the collision hook list offer contacts, the nearest
// is accepted and its response gives the next goal. Afterwards the body is
// snapped to its floor and its vertical speed corrected. Also the fraction
// of a pass's move at which the body enters a box or rectangle, and the
// load of the MoverParams from the level table.
#include "game/collision/mover.h"

#include "game/actor/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/math_calls.h"
#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/collision/tri_plane.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/math/vector.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"

namespace game::collision {

using game::actor::Actor;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using game::world::World;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using S = MoverState;
using MP = MoverParams;
using CR = CollisionResult;
using Row = MoverParamsRow;
using namespace mover_data;

namespace {

// The body's word +0x00 with byte +0x01 masked out: a model object (kind 2)
// of half-word 0x0070, which sweeps from its saved position when its word
// +0x110 is set.
constexpr uint32_t kSweepKindMask = 0xFF00FFFF;
constexpr uint32_t kSweepKind = 0x02000070;
namespace sweep_object {
inline constexpr Field<uint32_t> sweeping{0x110};
inline constexpr ArrayField<float, 3> saved_position{0x140};
}  // namespace sweep_object

// Controller flags the move clears; the contacts that land on an object set them.
constexpr uint32_t kControllerLanded = 0x8000 | 0x10000;
constexpr uint32_t kAreaNoSnap = 0x4000;
constexpr uint16_t kTriSlideFlag = kTriSlide;

uint32_t area_of(Guest& g, uint32_t triangle) {
  return call_guest<uint32_t>(g, sym::world_area_record, World::base, triangle);
}

float floor_height_of(Guest& g, uint32_t body) { return call_guest<float>(g, sym::actor_floor_height, body, 0u); }

Vec3Value position_of(const Guest& g, uint32_t body) { return read_vec3(g, body + Actor::position.off); }

int32_t may_slide(int32_t counted, int32_t limit) { return counted + 1 < limit ? 1 : 0; }

}  // namespace

/// 0x00276F50 collide_move: moves body toward (x, y, z) with the params
/// record. v0 the counted contacts (pass states 2 and 3), 0 when there was
/// nothing to move. The MoverState lies 16 bytes above this frame's sp.
uint32_t collide_move(Guest& g, uint32_t body, float x, float y, float z, uint32_t params) {
  GuestFrame frame(g, 16 + S::size);
  const uint32_t q = frame.addr(16);
  const uint32_t floor0 = g.read(body, Actor::floor);
  const uint32_t area0 = floor0 != 0 ? area_of(g, floor0) : 0;
  const uint32_t flags = g.read(params, MP::flags);

  if (params != kMoverSpecial && params != kMoverProbe && params != kMoverDefault) {
    g.write(body, Actor::standing_on, 0);
    if (g.read(body, Actor::kind) == game::actor::kRecordActor) {
      const uint32_t c = body + Actor::controller;
      g.write_u32(c, g.u32(c) & ~kControllerLanded);
    }
  }

  collision_result_reset(g);
  int32_t counted = 0, passes = 0;
  float remaining = g.f32(kRemainingStart);
  g.write(q, S::body, body);
  g.write(q, S::params, params);
  write_vec3(g, q + S::goal.off, {x, y, z});
  g.write(q, S::hooks_done, 0);
  g.write(q, S::last_shape, kShapeNone);

  const float dt = g.f32(kTimeStepScale) * g.f32(kernel::kFrameStep);
  const int32_t limit = (flags & kMoverThreeContacts) ? 3 : (flags & kMoverOneContact) ? 1 : 2;
  g.write(q, S::ballistic, (flags & kMoverBallistic) != 0 && dt != 0.0f ? 1 : 0);

  const float y0 = g.read(body, Actor::position[1]);
  if ((g.u32(body) & kSweepKindMask) == kSweepKind && g.read(body, sweep_object::sweeping) != 0) {
    g.write(q, S::ballistic, 0);
    write_vec3(g, q + S::goal.off, position_of(g, body));
    write_vec3(g, body + Actor::position.off, read_vec3(g, body + sweep_object::saved_position.off));
  }

  const bool ballistic = g.read(q, S::ballistic) != 0;
  if (ballistic) {
    float drag = g.read(params, MP::drag);
    const float liquid_drag = g.read(params, MP::liquid_drag);
    const uint32_t floor = g.read(body, Actor::floor);
    if (liquid_drag != drag && floor != 0 && (g.read(floor, CollisionTriangle::flags) & kTriLiquid) != 0 &&
        area0 != 0 && g.read(area0, AreaRecord::liquid_level) > g.read(body, Actor::position[1]))
      drag = liquid_drag;
    drag = g.f32(kDragScale) * drag;
    const float cap = g.f32(kDragCap) / dt;
    if (cap < drag) drag = cap;
    const Vec3Value v = read_vec3(g, body + Actor::velocity.off);
    const float gravity = g.read(params, MP::gravity);
    const Vec3Value a =
        drag != 0.0f ? Vec3Value{-v.x * drag, -v.y * drag + gravity, -v.z * drag} : Vec3Value{0.0f, gravity, 0.0f};
    write_vec3(g, q + S::acceleration.off, a);
    const float h = g.f32(kAccelerationWeight) * dt;
    Vec3Value goal = read_vec3(g, q + S::goal.off);
    goal.x += (a.x * h + v.x) * dt;
    goal.y += (a.y * h + v.y) * dt;
    goal.z += (a.z * h + v.z) * dt;
    write_vec3(g, q + S::goal.off, goal);
    const Vec3Value nv{v.x + a.x * dt, v.y + a.y * dt, v.z + a.z * dt};
    write_vec3(g, body + Actor::velocity.off, nv);
    write_vec3(g, kResultPointer.get(g) + CR::velocity.off, nv);
  }

  {
    const Vec3Value goal = read_vec3(g, q + S::goal.off), p = position_of(g, body);
    if (goal.x == p.x && goal.y == p.y && goal.z == p.z) return 0;
  }

  g.write(q, S::start_area_flag, area0 != 0 ? g.read(area0, AreaRecord::area_flags) & kAreaNoSnap : 0);
  g.write(q, S::may_slide, may_slide(counted, limit));
  mover_ground_goal(g, q);

  if (g.read(q, S::on_ground) != 0 && ballistic) {
    const float base = g.f32(kFrictionBase), friction = g.read(params, MP::friction);
    const float k = friction > base ? 0.0f : base - friction;
    const Vec3Value v = read_vec3(g, body + Actor::velocity.off);
    write_vec3(g, body + Actor::velocity.off, {v.x * k, v.y * k, v.z * k});
  }

  const uint32_t hooks = kCollisionHookList;
  for (;;) {
    mover_pass_reset(g, q + S::pass_part);
    const Vec3Value p = position_of(g, body), goal = read_vec3(g, q + S::goal.off);
    write_vec3(g, q + S::move.off, {goal.x - p.x, goal.y - p.y, goal.z - p.z});
    if (ballistic) write_vec3(g, q + S::new_velocity.off, read_vec3(g, body + Actor::velocity.off));
    if (g.u32(hooks) != 0 && g.read(q, S::hooks_done) == 0) {
      for (uint32_t h = hooks; g.u32(h) != 0; h += 4) {
        call_guest(g, g.u32(h), q);
        if (g.read(q, S::hooks_done) != 0) break;
      }
    }

    const int32_t s = g.read(q, S::pass_state);
    if (s == kPassStop || s == kPassSlide) counted++;
    if (s == kPassGoOn || s == kPassStop || s == kPassSlide) {
      write_vec3(g, body + Actor::position.off, read_vec3(g, q + S::contact.off));
      mover_apply_contact(g, q + S::pass_part, body);
      if (ballistic) write_vec3(g, body + Actor::velocity.off, read_vec3(g, q + S::new_velocity.off));
      write_vec3(g, q + S::last_normal.off, read_vec3(g, q + S::candidate_normal.off));
      g.write(q, S::last_radius, g.read(q, S::candidate_radius));
      g.write(q, S::last_shape, g.read(q, S::candidate_shape));
    } else if (s == kPassFree) {
      write_vec3(g, body + Actor::position.off, read_vec3(g, q + S::goal.off));
    }

    if ((flags & kMoverEndAtWall) && g.read(kResultPointer.get(g), CR::wall_floor) != 0)
      return static_cast<uint32_t>(counted);
    remaining = remaining - g.read(q, S::nearest) * remaining;
    if (g.read(q, S::on_ground) != 0) {
      const float h = floor_height_of(g, body);
      const float by = g.read(body, Actor::position[1]);
      g.write(body, Actor::position[1], h > by ? h : by);
    }
    passes++;
    if (s != kPassGoOn && s != kPassSlide) break;
    write_vec3(g, q + S::goal.off, read_vec3(g, q + S::next_goal.off));
    g.write(q, S::may_slide, may_slide(counted, limit));
    mover_ground_goal(g, q);
    if (passes > 99 || counted >= limit) break;
  }

  if (g.read(params, MP::mesh_response) != 0 && (flags & kMoverNoGround) == 0 &&
      mover_snap_allowed(g, q, g.read(body, Actor::floor)) != 0) {
    bool keep_goal = false;
    if (remaining > g.f32(kSnapRemaining)) {
      const uint32_t slot = g.read(q, S::position_slot), result = kResultPointer.get(g);
      if (slot == result + CR::object_position.off)
        keep_goal = g.read(params, MP::object_response) != 1;
      else if (slot == result + CR::wall_position.off)
        keep_goal = g.read(params, MP::mesh_response) != 1;
    }
    const float h = floor_height_of(g, body);
    const float other = keep_goal ? g.read(q, S::goal[1]) : g.read(body, Actor::position[1]);
    g.write(body, Actor::position[1], h > other ? h : other);
  }

  if (g.read(q, S::on_ground) != 0 && ballistic && dt != 0.0f && g.read(params, MP::gravity) != 0.0f) {
    const float rise = g.read(body, Actor::position[1]) - y0;
    if (rise < g.f32(kRiseThreshold)) g.write(body, Actor::velocity[1], rise / dt);
  }
  return static_cast<uint32_t>(counted);
}
GUEST_ROUTINE(collide_move);

namespace {

// The slab test over the axes listed, box given as min[axis] and max[axis].
template <uint32_t N>
uint32_t entry_fraction(Guest& g, uint32_t q, const float (&p)[N], const float (&goal)[N], const float (&m)[N],
                        const float (&min)[N], const float (&max)[N], uint32_t out) {
  auto inside = [&](const float(&pt)[N], uint32_t skip) {
    for (uint32_t a = 0; a < N; a++)
      if (a != skip && !(pt[a] >= min[a] && pt[a] <= max[a])) return false;
    return true;
  };
  if (inside(p, N)) {
    g.write_f32(out, 0.0f);
    return 1;
  }
  const float nearest = g.read(q, S::nearest);
  for (uint32_t a = 0; a < N; a++) {
    if (p[a] == goal[a]) continue;
    const float f = !(goal[a] > p[a]) ? (p[a] - max[a]) / (p[a] - goal[a]) : (min[a] - p[a]) / (goal[a] - p[a]);
    if (!(f < nearest)) continue;
    float at[N];
    for (uint32_t b = 0; b < N; b++) at[b] = p[b] + m[b] * f;
    if (inside(at, a)) {
      g.write_f32(out, f);
      return 1;
    }
  }
  return 0;
}

}  // namespace

/// 0x002776E8 mover_box_entry: the fraction of the pass's move at which the
/// body enters the Aabb, 0 from inside (bounds included); the fraction may
/// be negative for a face behind the start. 1 with the fraction stored.
uint32_t mover_box_entry(Guest& g, uint32_t q, uint32_t box, uint32_t out) {
  const uint32_t body = g.read(q, S::body);
  float p[3], goal[3], m[3], min[3], max[3];
  for (uint32_t a = 0; a < 3; a++) {
    p[a] = g.read(body, Actor::position[a]);
    goal[a] = g.read(q, S::goal[a]);
    m[a] = g.read(q, S::move[a]);
    min[a] = g.f32(box + 4 * a);
    max[a] = g.f32(box + 12 + 4 * a);
  }
  return entry_fraction(g, q, p, goal, m, min, max, out);
}
GUEST_ROUTINE(mover_box_entry);

/// 0x00277A10 mover_rect_entry_xz: the same over the XZ rectangle {min x,
/// min z, max x, max z}.
uint32_t mover_rect_entry_xz(Guest& g, uint32_t q, uint32_t rect, uint32_t out) {
  const uint32_t body = g.read(q, S::body);
  const float p[2] = {g.read(body, Actor::position[0]), g.read(body, Actor::position[2])};
  const float goal[2] = {g.read(q, S::goal[0]), g.read(q, S::goal[2])};
  const float m[2] = {g.read(q, S::move[0]), g.read(q, S::move[2])};
  const float min[2] = {g.f32(rect), g.f32(rect + 4)};
  const float max[2] = {g.f32(rect + 8), g.f32(rect + 12)};
  return entry_fraction(g, q, p, goal, m, min, max, out);
}
GUEST_ROUTINE(mover_rect_entry_xz);

/// 0x00278E44 mover_ground_goal: whether the body keeps to its floor this
/// pass; when it does, the goal follows the floor's slope with the length of
/// its horizontal step.
void mover_ground_goal(Guest& g, uint32_t q) {
  const uint32_t params = g.read(q, S::params), body = g.read(q, S::body);
  const uint32_t flags = g.read(params, MP::flags);
  auto off_ground = [&] { g.write(q, S::on_ground, 0); };
  if (flags & kMoverNoGround) return off_ground();
  int32_t k = g.read(params, MP::floor_response);
  const uint32_t floor = g.read(body, Actor::floor);
  if (g.read(q, S::start_area_flag) != 0) {
    const uint32_t area = area_of(g, floor);
    if (area != 0 && (g.read(area, AreaRecord::area_flags) & kAreaNoSnap) != 0) k = 0;
  }
  if ((flags & kMoverKeepsToFloor) == 0 || k == 0) return off_ground();

  GuestFrame frame(g, 12);
  tri_normal(g, frame.addr(), floor);
  const Vec3Value n = read_vec3(g, frame.addr());
  if (tri_is_steep(g, floor) != 0) {
    if (call_guest<uint32_t>(g, sym::actor_is_player_kind, body) != 0) {
      if ((g.read(floor, CollisionTriangle::flags) & kTriSlideFlag) == 0) return off_ground();
      if (g.read(body, Actor::kind) == game::actor::kRecordActor) {
        const float h = g.read(body, Actor::heading);
        if (-(calls::sinf(g, h) * n.x) - calls::cosf(g, h) * n.z >= 0.0f) return off_ground();
      }
    } else if ((flags & kMoverClimb) == 0 && call_guest<uint32_t>(g, sym::actor_desc_bit3c_0001, body) == 0) {
      return off_ground();
    }
  }

  const Vec3Value p = position_of(g, body);
  Vec3Value goal = read_vec3(g, q + S::goal.off);
  const float h0 = surface_height(g, floor, p.x, p.z);
  const float h1 = surface_height(g, floor, goal.x, goal.z);
  Vec3Value d = goal;
  if (floor != 0)
    d = {goal.x - g.read(g.read(floor, CollisionTriangle::v[0]), CollisionVertex::x),
         goal.y - g.read(g.read(floor, CollisionTriangle::v[0]), CollisionVertex::floor),
         goal.z - g.read(g.read(floor, CollisionTriangle::v[0]), CollisionVertex::z)};
  if (d.x * n.x + d.y * n.y + d.z * n.z > 0.0f) return off_ground();

  g.write(q, S::on_ground, 1);
  const float dh = h1 - h0, dx = goal.x - p.x, dz = goal.z - p.z;
  const float t2 = dh * dh + dx * dx + dz * dz;
  if (t2 != 0.0f) {
    const float s = calls::sqrtf(g, (dx * dx + dz * dz) / t2);
    goal = {p.x + dx * s, h0 + dh * s, p.z + dz * s};
  } else {
    goal.y = h0;
  }
  write_vec3(g, q + S::goal.off, goal);
}
GUEST_ROUTINE(mover_ground_goal);

/// 0x0027911C mover_pass_reset: drops the pass's contact; words 1 and 2
/// keep their values.
void mover_pass_reset(Guest& g, uint32_t part) {
  const uint32_t q = part - S::pass_part;
  g.write(q, S::nearest, g.f32(records_data::kNearestStart));
  g.write(q, S::pass_state, kPassFree);
  g.write(q, S::position_slot, 0);
  g.write(q, S::floor_slot, 0);
  g.write(q, S::word_slot1, 0);
  g.write(q, S::word_slot2, 0);
}
GUEST_ROUTINE(mover_pass_reset);

/// 0x00279140 mover_apply_contact: the deferred writes of the accepted
/// contact, in slot order.
void mover_apply_contact(Guest& g, uint32_t part, uint32_t body) {
  const uint32_t q = part - S::pass_part;
  if (const uint32_t at = g.read(q, S::position_slot); at != 0)
    for (uint32_t i = 0; i < 3; i++) g.write_u32(at + 4 * i, g.u32(body + Actor::position[i].off));
  if (const uint32_t at = g.read(q, S::floor_slot); at != 0) g.write_u32(at, g.read(body, Actor::floor));
  if (const uint32_t at = g.read(q, S::word_slot1); at != 0) g.write_u32(at, g.read(q, S::word1));
  if (const uint32_t at = g.read(q, S::word_slot2); at != 0) g.write_u32(at, g.read(q, S::word2));
}
GUEST_ROUTINE(mover_apply_contact);

/// 0x002791A8 mover_snap_allowed: 0 over an area with no floor snap
/// (0x4000), else the mover's floor response.
int32_t mover_snap_allowed(Guest& g, uint32_t q, uint32_t triangle) {
  const uint32_t area = area_of(g, triangle);
  if (area != 0 && (g.read(area, AreaRecord::area_flags) & kAreaNoSnap) != 0) return 0;
  return g.read(g.read(q, S::params), MP::floor_response);
}
GUEST_ROUTINE(mover_snap_allowed);

/// 0x0027D368 mover_params_load: copies 40-byte rows into the records they
/// name until a row names none; the current result is emptied before each.
/// Of the three response words only the low byte reaches the record.
void mover_params_load(Guest& g, uint32_t table) {
  for (uint32_t row = table;; row += Row::size) {
    const uint32_t target = g.read(row, Row::target);
    if (target == 0) return;
    collision_result_reset(g);
    g.write(target, MP::flags, g.read(row, Row::flags));
    g.write(target, MP::object_response, static_cast<int8_t>(g.read(row, Row::object_response)));
    g.write(target, MP::mesh_response, static_cast<int8_t>(g.read(row, Row::mesh_response)));
    g.write(target, MP::floor_response, static_cast<int8_t>(g.read(row, Row::floor_response)));
    g.write(target, MP::gravity, g.read(row, Row::gravity));
    g.write(target, MP::elasticity, g.read(row, Row::elasticity));
    g.write(target, MP::friction, g.read(row, Row::friction));
    g.write(target, MP::drag, g.read(row, Row::drag));
    g.write(target, MP::liquid_drag, g.read(row, Row::liquid_drag));
  }
}
GUEST_ROUTINE(mover_params_load);

}  // namespace game::collision
