// Building the collision mesh's vertices and triangles from the level's
// resource: guest 0x0026D0AC .. 0x0026D0F8.
#include "game/collision/mesh.h"

#include "game/collision/sym.h"
#include "game/guest/registry.h"

namespace game::collision {

using guest::Guest;

namespace {

// The caches compare addresses only: a triangle built where one was cached
// before would answer the old triangle's values.
void forget_cached(Guest& g, uint32_t t) {
  for (const NormalCache& c : {kCeilingNormal, kUnitCeilingNormal, kFloorNormal, kUnitFloorNormal})
    if (c.key.get(g) == t) c.key.set(g, 0);
  if (kLiquidAreaKey.get(g) == t) kLiquidAreaKey.set(g, 0);
}

}  // namespace

/// 0x0026D0AC collision_vertex_scale: the four s32 words of a resource
/// vertex become floats times the vertex scale, in place, in word order.
void collision_vertex_scale(Guest& g, uint32_t vertex) {
  const float scale = g.f32(mesh_data::kVertexScale);
  for (uint32_t w = 0; w < CollisionVertex::size; w += 4)
    g.write_f32(vertex + w, static_cast<float>(g.s32(vertex + w)) * scale);
}
GUEST_ROUTINE(collision_vertex_scale);

/// 0x0026D0F8 tri_build: dst = the runtime form of the packed triangle src,
/// vertex and neighbour indices turned into addresses in the arrays that
/// start at vertices (a2) and triangles (the fifth argument, stack +0x10);
/// indices are not checked. a3 (the caller's vertex count) and the sixth
/// argument (the triangle count) are not read.
void tri_build(Guest& g, uint32_t dst, uint32_t src, uint32_t vertices, guest::Unread, uint32_t triangles,
               guest::Unread) {
  using CT = CollisionTriangle;
  using PT = PackedTriangle;
  g.write(dst, CT::area, g.read(src, PT::area));
  g.write(dst, CT::flags, g.read(src, PT::flags));
  g.write(dst, CT::visibility, g.read(src, PT::visibility));
  for (uint32_t i = 0; i < 3; i++) {
    g.write(dst, CT::v[i], vertices + CollisionVertex::size * g.read(src, PT::v[i]));
    const uint16_t nb = g.read(src, PT::nb[i]);
    g.write(dst, CT::nb[i], nb == PT::kNoNeighbour ? 0 : triangles + CT::size * nb);
  }
  // deviation: the caches kept the triangle's old values after a rebuild at the same address.
  forget_cached(g, dst);
}
GUEST_ROUTINE(tri_build);

}  // namespace game::collision
