// The level model hook: guest 0x0027A070 .. 0x0027AC98. Movers with
// kMoverNoGround collide with the triangles of the level cells' placed
// models instead of the collision mesh. The instances whose bounds the move
// enters are tested nearest first; their collision display lists load
// vertices into a 32-slot cache in the move's ray space, where the move
// runs from the origin down the negative depth axis, and a triangle is hit
// exactly when it surrounds that axis.
#include "game/actor/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/contact.h"
#include "game/collision/hooks.h"
#include "game/collision/math_calls.h"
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
#include "game/records/world/cells.h"
#include "game/records/world/model_instance.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"
#include "lib/guest/gbi.h"

namespace game::collision {

using game::actor::Actor;
using kernel::MemHandle;
using game::math::Aabb;
using game::math::Mtx44;
using game::math::OffsetBlock;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using game::world::CellRecord;
using game::world::ModelInstance;
using game::world::World;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using CR = CollisionResult;
using CV = CachedVertex;
using MS = ModelSweep;
using S = MoverState;
using MP = MoverParams;
using SC = SweepCandidate;
using namespace models_hook_data;

namespace {

constexpr uint32_t kModelVertexSize = 16;  // s16 x, y, z at +0, +2, +4
constexpr uint32_t kCommandSize = 8;
constexpr uint32_t kSegmentOffsetMask = 0xFFFFFF;

uint32_t entry(Guest& g, uint32_t block, uint32_t i) { return call_guest<uint32_t>(g, sym::block_entry, block, i); }

// A model vertex's s16 coordinates as floats into the guest point out.
void vertex_to_point(Guest& g, uint32_t vertex, uint32_t out) {
  write_vec3(g, out,
             {static_cast<float>(g.s16(vertex)), static_cast<float>(g.s16(vertex + 2)),
              static_cast<float>(g.s16(vertex + 4))});
}

uint32_t outcode_of(Vec3Value r, float nearest_depth) {
  uint32_t o = (r.x < 0.0f ? kOutXNeg : kOutXPos) | (r.y >= 0.0f ? kOutYPos : kOutYNeg);
  if (r.z >= 0.0f)
    o |= kOutBehind;
  else if (r.z < nearest_depth)
    o |= kOutBeyond;
  return o;
}

bool is_liquid(int32_t type_class) { return type_class == kLiquidClassA || type_class == kLiquidClassB; }

}  // namespace

/// 0x0027A070 collide_hook_models: see the file comment. Runs for movers
/// with kMoverNoGround and a mesh response, and not for a body at its goal.
/// At most 512 instances are gathered per pass.
void collide_hook_models(Guest& g, uint32_t q) {
  const uint32_t params = g.read(q, S::params), body = g.read(q, S::body);
  if (!(g.read(params, MP::flags) & kMoverNoGround) || g.read(params, MP::mesh_response) == 0) return;
  const Vec3Value p = read_vec3(g, body + Actor::position.off), goal = read_vec3(g, q + S::goal.off);
  if (vec::same(p, goal)) return;
  constexpr uint32_t kSweepAt = 0x50, kBoxAt = kSweepAt + MS::size, kRectAt = kBoxAt + Aabb::size, kTAt = kRectAt + 16,
                     kCandsAt = kTAt + 8;
  GuestFrame f(g, kCandsAt + kSweepCandidates * SC::size);
  const uint32_t s = f.addr(kSweepAt), box = f.addr(kBoxAt), rect = f.addr(kRectAt), t = f.addr(kTAt),
                 cands = f.addr(kCandsAt);
  g.write(s, MS::state, q);
  mtxf_look_at_guarded(g, s + MS::look_at, p.x, p.y, p.z, goal.x, goal.y, goal.z, 0.0f, g.f32(kUpY), 0.0f);
  const Vec3Value move = read_vec3(g, q + S::move.off);
  g.write(s, MS::neg_length, -calls::sqrtf(g, vec::dot(move, move)));
  g.write(s, MS::nearest_depth, g.read(s, MS::neg_length) * g.read(q, S::nearest));
  move_box(g, q, box);
  const float rx0 = g.read(box, Aabb::min[0]), rz0 = g.read(box, Aabb::min[2]);
  const float rx1 = g.read(box, Aabb::max[0]), rz1 = g.read(box, Aabb::max[2]);
  // The move's XZ rectangle, laid out as a cell record's.
  g.write(rect, CellRecord::min_x, rx0);
  g.write(rect, CellRecord::min_z, rz0);
  g.write(rect, CellRecord::max_x, rx1);
  g.write(rect, CellRecord::max_z, rz1);

  uint32_t n = 0;
  const int32_t cells = g.read(World::base, World::loaded_cell_count);
  for (int32_t i = 0; i < cells && g.read(q, S::hooks_done) == 0; i++) {
    const uint32_t cell = World::base + World::loaded_cells[static_cast<uint32_t>(i)].off;
    const uint32_t cell_rect = g.read(cell, game::world::LoadedCell::cell);
    if (!(g.read(cell_rect, CellRecord::min_x) < rx1 && g.read(cell_rect, CellRecord::max_x) > rx0 &&
          g.read(cell_rect, CellRecord::min_z) < rz1 && g.read(cell_rect, CellRecord::max_z) > rz0))
      continue;
    if (mover_rect_entry_xz(g, q, cell_rect, t) == 0) continue;
    const uint32_t list = entry(g, g.read(g.read(cell, game::world::LoadedCell::data), MemHandle::data), 0);
    const uint32_t count = g.read(list, game::world::CellInstances::count);
    for (uint32_t k = 0; k < count && g.read(q, S::hooks_done) == 0 && n < kSweepCandidates; k++) {
      const uint32_t inst = list + game::world::CellInstances::records + ModelInstance::size * k;
      if (g.read(inst, ModelInstance::flags) & game::world::kInstanceNoCollision) continue;
      if (!boxes_overlap(g, inst + ModelInstance::bounds, box)) continue;
      if (mover_box_entry(g, q, inst + ModelInstance::bounds, t) == 0) continue;
      g.write(cands + SC::size * n, SC::object, inst);
      g.write(cands + SC::size * n, SC::fraction, g.f32(t));
      n++;
    }
  }
  if (n == 0) return;
  sort_candidates(g, cands, n, sym::model_cand_compare, sym::model_cand_swap);
  for (uint32_t i = 0; i < n; i++) {
    const uint32_t c = cands + SC::size * i;
    if (g.read(q, S::nearest) <= g.read(c, SC::fraction)) break;
    g.write(s, MS::instance, g.read(c, SC::object));
    g.write(s, MS::type_class, call_guest<int32_t>(g, sym::actor_type_class, g.read(c, SC::object)));
    collide_model_instance(g, s);
  }
}
GUEST_ROUTINE(collide_hook_models);

/// 0x0027A4DC collide_model_tri: tri holds three CachedVertex addresses.
/// A triangle wound clockwise in ray space (x, y) around the depth axis
/// (edges included) offers its world-space plane: a liquid surface's first
/// crossing for movers with kMoverLiquids, else an object contact.
void collide_model_tri(Guest& g, uint32_t s, uint32_t tri) {
  const uint32_t va = g.u32(tri), vb = g.u32(tri + 4), vc = g.u32(tri + 8);
  const float xa = g.read(va, CV::ray[0]), ya = g.read(va, CV::ray[1]);
  const float xb = g.read(vb, CV::ray[0]), yb = g.read(vb, CV::ray[1]);
  const float xc = g.read(vc, CV::ray[0]), yc = g.read(vc, CV::ray[1]);
  if ((xb - xa) * (yc - yb) - (yb - ya) * (xc - xb) >= 0.0f) return;
  const float xs[3] = {xa, xb, xc}, ys[3] = {ya, yb, yc};
  for (uint32_t i = 0; i < 3; i++) {
    const uint32_t j = i == 2 ? 0 : i + 1;
    if ((ys[i] - ys[j]) * xs[i] + (xs[j] - xs[i]) * ys[i] < 0.0f) return;
  }
  GuestFrame f(g, 7 * 12);
  const uint32_t pa = f.addr(0), pb = f.addr(12), pc = f.addr(24), d1 = f.addr(36), d2 = f.addr(48), n = f.addr(60),
                 local = f.addr(72);
  const uint32_t placement = s + MS::placement;
  const uint32_t pts[3] = {pa, pb, pc}, vs[3] = {va, vb, vc};
  for (uint32_t i = 0; i < 3; i++) {
    vertex_to_point(g, g.read(vs[i], CV::source), local);
    calls::mtx_transform_point(g, placement, local, pts[i]);
  }
  calls::vec3_sub(g, d1, pc, pb);
  calls::vec3_sub(g, d2, pb, pa);
  calls::vec3_cross(g, n, d1, d2);

  const uint32_t q = g.read(s, MS::state), params = g.read(q, S::params), inst = g.read(s, MS::instance);
  const uint32_t result = kResultPointer.get(g);
  const int32_t type_class = g.read(s, MS::type_class);
  if (is_liquid(type_class)) {
    if (!(g.read(params, MP::flags) & kMoverLiquids) || g.read(result, CR::liquid) != 0) return;
    if (collide_contact(g, q, n, pa, 1, kResponsePass, g.read(params, MP::liquid_drag), 0) == 1)
      mover_defer(g, q, result + CR::liquid_position.off, 0, result + CR::liquid_kind.off,
                  static_cast<uint32_t>(type_class), result + CR::liquid.off, g.read(inst, ModelInstance::liquid_word));
    return;
  }
  if (collide_contact(g, q, n, pa, 1, g.read(params, MP::mesh_response), g.read(params, MP::friction), 0) != 1) return;
  g.write(s, MS::nearest_depth, g.read(s, MS::neg_length) * g.read(q, S::nearest));
  mover_defer(g, q, result + CR::object_position.off, 0, result + CR::part_index.off, static_cast<uint32_t>(-1),
              result + CR::object.off, inst);
  if (g.read(params, MP::flags) & kMoverFirstContactOnly) g.write(q, S::hooks_done, 1);
}
GUEST_ROUTINE(collide_model_tri);

/// 0x0027A7B8 collide_model_dlist: walks group's display list (entry 1)
/// unless its flags (entry 0) have kGroupNoCollision: vertex loads fill the
/// cache, one- and two-triangle commands test the triangles the outcodes do
/// not cull (reversed as well for kGroupTwoSided), 0xDF ends the list and
/// every other command is skipped.
void collide_model_dlist(Guest& g, uint32_t s, uint32_t group) {
  const uint32_t flags = g.u32(entry(g, group, 0));
  if (flags & kGroupNoCollision) return;
  const bool two_sided = (flags & kGroupTwoSided) != 0;
  GuestFrame f(g, model_dlist_frame::kSize);
  const uint32_t point = f.addr(model_dlist_frame::kPoint), tri = f.addr(model_dlist_frame::kTriangle),
                 cache = f.addr(model_dlist_frame::kCache);
  const uint32_t q = g.read(s, MS::state), vertices = g.read(s, MS::vertices);
  auto slot = [&](uint32_t i) { return cache + CV::size * i; };
  auto triangle = [&](uint32_t w) {
    const gbi::Triangle t = gbi::decode_triangle(w);
    // deviation: a slot past the cache names no vertex; the triangle is skipped.
    if (t.a >= kVertexCacheSlots || t.b >= kVertexCacheSlots || t.c >= kVertexCacheSlots) return;
    if ((g.read(slot(t.a), CV::outcode) & g.read(slot(t.b), CV::outcode) & g.read(slot(t.c), CV::outcode)) != 0) return;
    g.write_u32(tri, slot(t.a));
    g.write_u32(tri + 4, slot(t.b));
    g.write_u32(tri + 8, slot(t.c));
    collide_model_tri(g, s, tri);
    if (!two_sided) return;
    g.write_u32(tri, slot(t.c));
    g.write_u32(tri + 8, slot(t.a));
    collide_model_tri(g, s, tri);
  };
  for (uint32_t c = entry(g, group, 1); g.read(q, S::hooks_done) == 0; c += kCommandSize) {
    const gbi::Cmd cmd{g.u32(c), g.u32(c + 4)};
    switch (cmd.op()) {
      case gbi::Op::vtx: {
        const uint32_t count = gbi::VtxCount::get(cmd.w0);
        const int32_t first = static_cast<int32_t>(gbi::VtxEnd::get(cmd.w0)) - static_cast<int32_t>(count);
        const uint32_t src = vertices + (cmd.w1 & kSegmentOffsetMask);
        for (uint32_t k = 0; k < count; k++) {
          const int32_t i = first + static_cast<int32_t>(k);
          // deviation: slots outside the 32-slot cache are not written.
          if (i < 0 || i >= static_cast<int32_t>(kVertexCacheSlots)) continue;
          const uint32_t v = slot(static_cast<uint32_t>(i)), from = src + kModelVertexSize * k;
          vertex_to_point(g, from, point);
          calls::mtx_transform_point(g, s + MS::model_to_ray, point, v);
          g.write(v, CV::outcode, outcode_of(read_vec3(g, v), g.read(s, MS::nearest_depth)));
          g.write(v, CV::source, from);
        }
        break;
      }
      case gbi::Op::tri1: triangle(cmd.w0); break;
      case gbi::Op::tri2:
        triangle(cmd.w0);
        triangle(cmd.w1);
        break;
      case gbi::Op::end_dl: return;
      default: break;
    }
  }
}
GUEST_ROUTINE(collide_model_dlist);

/// 0x0027AB38 model_cand_swap: as box_cand_swap.
void model_cand_swap(Guest& g, uint32_t a, uint32_t b) { box_cand_swap(g, a, b); }
GUEST_ROUTINE(model_cand_swap);

/// 0x0027AB74 model_cand_compare: as box_cand_compare.
int32_t model_cand_compare(Guest& g, uint32_t a, uint32_t b) { return box_cand_compare(g, a, b); }
GUEST_ROUTINE(model_cand_compare);

/// 0x0027AB98 collide_model_instance: the groups of the instance's
/// collision variant, until a hook stops the move. A model whose data is not
/// resident is not tested.
void collide_model_instance(Guest& g, uint32_t s) {
  const uint32_t inst = g.read(s, MS::instance), q = g.read(s, MS::state);
  const uint32_t h = call_guest<uint32_t>(g, sym::model_data_get, inst);
  if (h == 0) return;
  call_guest(g, sym::mtxf_from_fixed, s + MS::placement, inst + ModelInstance::placement);
  call_guest(g, sym::mtx_mul_affine, s + MS::model_to_ray, s + MS::placement, s + MS::look_at);
  const uint32_t data = g.read(h, MemHandle::data);
  g.write(s, MS::vertices, entry(g, data, 0));
  const int8_t variant = g.read(g.read(inst, ModelInstance::model), game::world::instance_model::collision_variant);
  const uint32_t groups = entry(g, entry(g, data, 2), static_cast<uint32_t>(variant));
  const uint32_t count = g.read(groups, OffsetBlock::count);
  for (uint32_t j = 0; j < count && g.read(q, S::hooks_done) == 0; j++) collide_model_dlist(g, s, entry(g, groups, j));
  call_guest(g, sym::res_release, guest::unread, h);
}
GUEST_ROUTINE(collide_model_instance);

/// 0x0027AC98 mtxf_look_at_guarded: m maps world points to the eye's
/// frame: right, up and look rows scaled by the game's K2 and K1, the eye at
/// the origin. An up along the look takes the game's fallback right axis.
void mtxf_look_at_guarded(Guest& g, uint32_t m, float ex, float ey, float ez, float tx, float ty, float tz, float ux,
                          float uy, float uz) {
  call_guest(g, sym::mtxf_identity, m);
  const Vec3Value eye{ex, ey, ez}, up{ux, uy, uz};
  Vec3Value look{tx - ex, ty - ey, tz - ez};
  look = vec::scale(look, g.f32(kLookScale) / calls::sqrtf(g, vec::dot(look, look)));
  Vec3Value right{up.y * look.z - up.z * look.y, up.z * look.x - up.x * look.z, up.x * look.y - up.y * look.x};
  if (right.x == 0.0f && right.y == 0.0f && right.z == 0.0f) right.x = g.f32(kFallbackRight);
  const float k2 = g.f32(kAxisScale);
  right = vec::scale(right, k2 / calls::sqrtf(g, vec::dot(right, right)));
  Vec3Value up2{look.y * right.z - look.z * right.y, look.z * right.x - look.x * right.z,
                look.x * right.y - look.y * right.x};
  up2 = vec::scale(up2, k2 / calls::sqrtf(g, vec::dot(up2, up2)));
  const float row3[4] = {-vec::dot(eye, right), -vec::dot(eye, up2), -vec::dot(eye, look), k2};
  const Vec3Value cols[3] = {right, up2, look};
  for (uint32_t c = 0; c < 3; c++) {
    g.write(m, Mtx44::m[c], cols[c].x);
    g.write(m, Mtx44::m[4 + c], cols[c].y);
    g.write(m, Mtx44::m[8 + c], cols[c].z);
  }
  for (uint32_t r = 0; r < 3; r++) g.write(m, Mtx44::m[4 * r + 3], 0.0f);
  for (uint32_t c = 0; c < 4; c++) g.write(m, Mtx44::m[12 + c], row3[c]);
}
GUEST_ROUTINE(mtxf_look_at_guarded);

}  // namespace game::collision
