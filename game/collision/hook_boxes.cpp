// The object part-box hook: guest 0x0027B638 .. 0x0027C27C. For movers with
// kMoverPartBoxes the objects of the World's second collidable list are
// oriented boxes: one per model part of the object's current variant,
// placed by this frame's node matrices, or one for the whole object. The
// objects whose world box the move enters are tested nearest first; the
// first face hit records the object, the part and its box record.
#include "game/actor/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/contact.h"
#include "game/collision/hooks.h"
#include "game/collision/math_calls.h"
#include "game/collision/shapes.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/vec_ops.h"
#include "game/records/kernel/resource.h"
#include "game/records/math/matrix.h"
#include "game/records/math/packed_block.h"
#include "game/records/math/vector.h"
#include "game/records/player/object_records.h"
#include "game/records/world/world.h"

namespace game::collision {

using game::actor::Actor;
using game::actor::ActorStateController;
using kernel::MemHandle;
using game::math::Aabb;
using game::math::Mtx44;
using game::math::MtxFixed;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using game::world::World;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using CR = CollisionResult;
using S = MoverState;
using MP = MoverParams;
using SC = SweepCandidate;

namespace {

// The six faces in test order: four corners and the two corners whose
// difference is the outward normal. Corners in BoxCorners order, min-y face
// first: c0 (min x, min y, min z), c1 (max x, ..), c2 (max x, .., max z),
// c3 (min x, .., max z), c4..c7 the same at max y.
struct Face {
  uint32_t q[4];
  uint32_t n_to, n_from;
};
constexpr Face kFaces[6] = {
    {{7, 6, 5, 4}, 4, 0},  // max y
    {{4, 5, 1, 0}, 0, 3},  // min z
    {{7, 4, 0, 3}, 3, 2},  // min x
    {{6, 7, 3, 2}, 2, 1},  // max z
    {{5, 6, 2, 1}, 1, 0},  // max x
    {{0, 1, 2, 3}, 3, 7},  // min y
};

Vec3Value corner_at(const Guest& g, uint32_t corners, uint32_t i) {
  return read_vec3(g, corners + BoxCorners::corner(i));
}

}  // namespace

// The move's box: see hooks.h.
void move_box(Guest& g, uint32_t q, uint32_t box) {
  const uint32_t body = g.read(q, S::body);
  for (uint32_t k = 0; k < 3; k++) {
    const float p = g.read(body, Actor::position[k]), e = g.read(q, S::goal[k]);
    g.write(box, Aabb::min[k], p < e ? p : e);
    g.write(box, Aabb::max[k], p > e ? p : e);
  }
}

// See hooks.h.
bool boxes_overlap(const Guest& g, uint32_t a, uint32_t b) {
  for (uint32_t k = 0; k < 3; k++)
    if (!(g.read(a, Aabb::min[k]) < g.read(b, Aabb::max[k]) && g.read(a, Aabb::max[k]) > g.read(b, Aabb::min[k])))
      return false;
  return true;
}

// See hooks.h.
void sort_candidates(Guest& g, uint32_t base, uint32_t n, uint32_t compare, uint32_t swap) {
  call_guest(g, sym::qsort, base, n, SC::size, compare, swap);
}

// See hooks.h.
void corners_of_bounds(Guest& g, uint32_t box, uint32_t corners) {
  const float x0 = g.read(box, Aabb::min[0]), y0 = g.read(box, Aabb::min[1]), z0 = g.read(box, Aabb::min[2]);
  const float x1 = g.read(box, Aabb::max[0]), y1 = g.read(box, Aabb::max[1]), z1 = g.read(box, Aabb::max[2]);
  const float xs[4] = {x0, x1, x1, x0}, zs[4] = {z0, z0, z1, z1};
  for (uint32_t i = 0; i < 4; i++) {
    write_vec3(g, corners + BoxCorners::corner(i), {xs[i], y0, zs[i]});
    write_vec3(g, corners + BoxCorners::corner(i + 4), {xs[i], y1, zs[i]});
  }
}

/// 0x0027B638 collide_box_faces: the move against the six faces of one
/// box; the first face collide_contact takes defers an object contact with
/// the part index and copies the part's box record into the result at
/// once. v0 1 then, else 0. The move's box (a1) is not read.
uint32_t collide_box_faces(Guest& g, uint32_t q, guest::Unread /*box*/, uint32_t obj, uint32_t pos, uint32_t corners,
                           uint32_t record, int32_t part) {
  GuestFrame f(g, 12);
  const uint32_t normal = f.addr(0);
  const Vec3Value p = read_vec3(g, pos), move = read_vec3(g, q + S::move.off);
  const uint32_t params = g.read(q, S::params);
  for (const Face& face : kFaces) {
    calls::vec3_sub(g, normal, corners + BoxCorners::corner(face.n_to), corners + BoxCorners::corner(face.n_from));
    const Vec3Value n = read_vec3(g, normal);
    const float d = vec::dot(n, move);
    if (d >= 0.0f) continue;
    const Vec3Value q0 = corner_at(g, corners, face.q[0]);
    const float e = vec::dot(n, vec::sub(p, q0));
    if (e == 0.0f) continue;
    const float t = -e / d;
    if (t >= g.read(q, S::nearest)) continue;
    const Vec3Value at = vec::add(p, vec::scale(move, t));
    bool inside = true;
    for (uint32_t k = 0; k < 4 && inside; k++) {
      const Vec3Value a = corner_at(g, corners, face.q[k]), b = corner_at(g, corners, face.q[(k + 1) & 3]);
      if (vec::dot(vec::sub(b, a), vec::sub(at, a)) < 0.0f) inside = false;
    }
    if (!inside) continue;
    if (collide_contact(g, q, normal, corners + BoxCorners::corner(face.q[0]), 0, g.read(params, MP::object_response),
                        0.0f, 0) != 1)
      continue;
    const uint32_t r = kResultPointer.get(g);
    mover_defer(g, q, r + CR::object_position.off, r + CR::object_floor.off, r + CR::part_index.off,
                static_cast<uint32_t>(part), r + CR::object.off, obj);
    //! faithful: copied at once, and kept when a nearer contact later displaces this one.
    if (record != 0) g.copy(r + CR::part_record, record, CR::part_record_size);
    return 1;
  }
  return 0;
}
GUEST_ROUTINE(collide_box_faces);

/// 0x0027BA74 collide_actor_boxes: the boxes of obj against the move. With
/// a pose and a model: each part whose variant bits meet the object's part
/// mask, through its node matrix; otherwise one box for the whole object
/// (the local box through the world matrix, or the world box without it).
void collide_actor_boxes(Guest& g, uint32_t q, uint32_t obj, uint32_t pos, uint32_t box) {
  GuestFrame f(g, BoxCorners::size + Mtx44::size + Aabb::size);
  const uint32_t corners = f.addr(0), m = f.addr(BoxCorners::size), bounds = m + Mtx44::size;
  const uint32_t nodes = g.read(obj, Actor::node_matrices);
  if (nodes != 0) {
    if (const uint32_t h = call_guest<uint32_t>(g, sym::actor_model_fetch, obj); h != 0) {
      const uint32_t parts = call_guest<uint32_t>(g, sym::block_entry, g.read(h, MemHandle::data), 1);
      const uint32_t count = g.read(parts, game::math::OffsetBlock::count);
      const uint32_t mask = g.read(obj + Actor::controller, ActorStateController::part_mask);
      for (uint32_t i = 0; i < count; i++) {
        const uint32_t part = call_guest<uint32_t>(g, sym::block_entry, parts, i);
        const uint32_t record = call_guest<uint32_t>(g, sym::block_entry, part, 1);
        if ((g.read(record, PartBox::variants) & mask) == 0) continue;
        call_guest(g, sym::mtxf_from_fixed, m, nodes + MtxFixed::size * i);
        call_guest(g, sym::mtx_transform_points, m, record + PartBox::corners, corners, 8u);
        call_guest(g, sym::bounds_of_points, bounds, 8, corners);
        if (boxes_overlap(g, box, bounds))
          collide_box_faces(g, q, guest::unread, obj, pos, corners, record, static_cast<int32_t>(i));
      }
      call_guest(g, sym::res_release, guest::unread, h);
      return;
    }
  }
  const uint32_t h = call_guest<uint32_t>(g, sym::res_get, guest::unread, g.read(obj, Actor::bank_key),
                                          g.read(obj, Actor::bank_size), 0u, 0u, 0u, guest::unread, 1u);
  if (h == 0) {
    corners_of_bounds(g, obj + Actor::world_box.off, corners);
  } else {
    corners_of_bounds(g, call_guest<uint32_t>(g, sym::block_entry, g.read(h, MemHandle::data), 0), corners);
    call_guest(g, sym::mtx_transform_points, obj + Actor::world_matrix.off, corners, corners, 8u);
    call_guest(g, sym::res_release, guest::unread, h);
  }
  collide_box_faces(g, q, guest::unread, obj, pos, corners, 0, -1);
}
GUEST_ROUTINE(collide_actor_boxes);

/// 0x0027BE7C collide_hook_actor_boxes: see the file comment. Runs for
/// movers with an object response and kMoverPartBoxes.
void collide_hook_actor_boxes(Guest& g, uint32_t q) {
  const uint32_t params = g.read(q, S::params), body = g.read(q, S::body);
  const int8_t response = g.read(params, MP::object_response);
  if (response == 0 || !(g.read(params, MP::flags) & kMoverPartBoxes)) return;
  GuestFrame f(g, Aabb::size + 8 + kSweepCandidates * SC::size);
  const uint32_t box = f.addr(0), t = f.addr(Aabb::size), cands = f.addr(Aabb::size + 8);
  move_box(g, q, box);
  const uint32_t recorded = g.read(kResultPointer.get(g), CR::object);
  uint32_t n = 0;
  const int32_t count = g.read(World::base, World::live_creature_count);
  for (int32_t i = 0; i < count && n < kSweepCandidates; i++) {
    const uint32_t obj = g.read(World::base, World::live_creatures[static_cast<uint32_t>(i)]);
    if (obj == body || (response == 7 && obj == recorded)) continue;
    if (g.read(body, Actor::kind) == game::actor::kRecordObject &&
        g.read(body, game::player::ObjectInstance::source) == obj &&
        (g.read(g.read(body, game::player::ObjectInstance::type), game::player::ObjectType::flags) &
         game::player::kTypeSparesOwner))
      continue;
    if (!boxes_overlap(g, obj + Actor::world_box.off, box)) continue;
    if (mover_box_entry(g, q, obj + Actor::world_box.off, t) == 0) continue;
    g.write(cands + SC::size * n, SC::object, obj);
    g.write(cands + SC::size * n, SC::fraction, g.f32(t));
    n++;
  }
  if (n == 0) return;
  sort_candidates(g, cands, n, sym::box_cand_compare, sym::box_cand_swap);
  for (uint32_t i = 0; i < n; i++) {
    const uint32_t c = cands + SC::size * i;
    if (g.read(q, S::nearest) <= g.read(c, SC::fraction)) break;
    collide_actor_boxes(g, q, g.read(c, SC::object), body + Actor::position.off, box);
  }
}
GUEST_ROUTINE(collide_hook_actor_boxes);

/// 0x0027C17C box_corners_from_bounds: the eight corners of the box
/// {min xyz, max xyz}, min-y face first. Nothing in the game's code calls it.
void box_corners_from_bounds(Guest& g, uint32_t box, uint32_t corners) { corners_of_bounds(g, box, corners); }
GUEST_ROUTINE(box_corners_from_bounds);

/// 0x0027C240 box_cand_swap: exchanges two SweepCandidates.
void box_cand_swap(Guest& g, uint32_t a, uint32_t b) {
  const uint32_t ao = g.read(a, SC::object), af = g.u32(a + SC::fraction.off);
  g.write(a, SC::object, g.read(b, SC::object));
  g.write_u32(a + SC::fraction.off, g.u32(b + SC::fraction.off));
  g.write(b, SC::object, ao);
  g.write_u32(b + SC::fraction.off, af);
}
GUEST_ROUTINE(box_cand_swap);

/// 0x0027C27C box_cand_compare: 1 when a's fraction is at least b's, else
/// -1 (equal fractions keep no particular order).
int32_t box_cand_compare(Guest& g, uint32_t a, uint32_t b) {
  return g.read(a, SC::fraction) >= g.read(b, SC::fraction) ? 1 : -1;
}
GUEST_ROUTINE(box_cand_compare);

}  // namespace game::collision
