/*
 * Turns a mesh description into the collision block that the game code reads, and offers a few
 * ready-made descriptions. build_mesh first works out the whole layout, then clears it, fills in
 * vertices, triangles and regions, and finally publishes the block's address. The vertex
 * conversion and the triangle building are done by the game's own routines, so their guest
 * functions must be linked in. The returned Mesh holds guest addresses, which its accessors index
 * by record size.
 */
#include "tests/collision/support/mesh_builder.h"

#include <algorithm>
#include <map>
#include <utility>

#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/math/packed_block.h"

namespace colltest {

using game::collision::AreaRecord;
using game::collision::CollisionRegion;
using game::collision::CollisionTriangle;
using game::collision::CollisionVertex;
using game::collision::PackedTriangle;
using game::math::ArrayBlock;
using game::math::OffsetBlock;

MeshSpec strip(uint32_t n, uint16_t area, uint16_t flags, int32_t floor, int32_t ceiling) {
  MeshSpec s;
  // Rounds up, so an odd n still gets the vertices of its last, half-covered square: n = 3 gives 2
  // squares and 6 vertices, of which vertex 5 belongs to no triangle.
  const uint32_t squares = (n + 1) / 2;
  for (uint32_t k = 0; k <= squares; k++) {
    s.vertex(static_cast<int32_t>(k), floor, 0, ceiling);  // vertex 2k
    s.vertex(static_cast<int32_t>(k), floor, 1, ceiling);  // vertex 2k + 1
  }
  for (uint32_t i = 0; i < n; i++) {
    // The division drops the odd bit, so both triangles of a square start from the same k: i = 2
    // gives vertices 2, 3, 4 and i = 3 gives 4, 3, 5. They share the edge 3-4, and the order in
    // the odd case keeps the winding the same for both.
    const uint16_t k = static_cast<uint16_t>(2 * (i / 2));
    if (i % 2 == 0)
      s.triangle(area, flags, k, static_cast<uint16_t>(k + 1), static_cast<uint16_t>(k + 2));
    else
      s.triangle(area, flags, static_cast<uint16_t>(k + 2), static_cast<uint16_t>(k + 1), static_cast<uint16_t>(k + 3));
  }
  return s;
}

MeshSpec single(std::array<MeshVertex, 3> v, uint16_t flags) {
  MeshSpec s;
  s.vertices.assign(v.begin(), v.end());
  s.triangle(0, flags, 0, 1, 2);
  return s;
}

MeshSpec level_triangle(int32_t floor, int32_t ceiling) {
  return single({{{0, floor, 0, ceiling}, {0, floor, 4, ceiling}, {4, floor, 0, ceiling}}});
}

MeshSpec sloped_triangle(int32_t floor, int32_t ceiling) {
  return single({{{0, floor, 0, ceiling}, {0, floor, 4, ceiling}, {4, floor + 4, 0, ceiling + 4}}});
}

uint32_t Mesh::triangle(uint32_t i) const { return triangles + i * CollisionTriangle::size; }
uint32_t Mesh::vertex(uint32_t i) const { return vertices + i * CollisionVertex::size; }
uint32_t Mesh::area(uint32_t i) const { return areas + i * AreaRecord::size; }

namespace {

// Writes an ArrayBlock header at at; returns its first record.
uint32_t array_header(guest::Guest& g, uint32_t at, uint32_t size, uint32_t count) {
  g.write(at, ArrayBlock::record_size, size);
  g.write(at, ArrayBlock::record_count, count);
  return at + ArrayBlock::records;
}

}  // namespace

Mesh build_mesh(guest::Guest& g, const MeshSpec& spec, uint32_t base) {
  const uint32_t nv = static_cast<uint32_t>(spec.vertices.size());
  const uint32_t nt = static_cast<uint32_t>(spec.triangles.size());
  const uint32_t na = spec.areas();
  const std::vector<MeshRegion> regions = levelkit::mesh_regions(spec, g.f32(game::collision::mesh_data::kVertexScale));
  const uint32_t nr = static_cast<uint32_t>(regions.size());

  // The header (count, five offsets), then entries 0 to 3.
  constexpr uint32_t kHeader = 24;
  // Each entry is an 8-byte array header followed by its records; these sizes must match what
  // array_header and the loops below write, or the entries would overlap.
  const uint32_t sizes[4] = {8 + na * AreaRecord::size, 8 + nv * CollisionVertex::size,
                             8 + nt * CollisionTriangle::size, 8 + nr * CollisionRegion::size};
  Mesh m;
  m.block = base;
  g.write(base, OffsetBlock::count, 4u);
  uint32_t offset = kHeader;
  uint32_t entry[4];
  for (int32_t e = 0; e < 4; e++) {
    g.write(base, OffsetBlock::offset(e), offset);
    entry[e] = base + offset;
    offset += sizes[e];
  }
  // The fifth offset has no entry of its own. It marks the end of entry 3, which is also where the
  // packed triangles start.
  g.write(base, OffsetBlock::offset(4), offset);
  m.packed = base + offset;
  m.end = m.packed + nt * PackedTriangle::size;
  // Starts after the header because the offsets are already written there. Clearing the rest means
  // that area records, which nothing below fills in, read as zero until a test sets a field, even
  // when an earlier mesh lay at the same address.
  g.fill(base + kHeader, 0, m.end - base - kHeader);

  m.areas = array_header(g, entry[0], AreaRecord::size, na);
  m.vertices = array_header(g, entry[1], CollisionVertex::size, nv);
  m.triangles = array_header(g, entry[2], CollisionTriangle::size, nt);
  m.regions = array_header(g, entry[3], CollisionRegion::size, nr);

  for (uint32_t i = 0; i < nv; i++) {
    const MeshVertex& v = spec.vertices[i];
    const int32_t words[4] = {v.x, v.floor, v.z, v.ceiling};
    for (uint32_t w = 0; w < 4; w++) g.write_s32(m.vertex(i) + 4 * w, words[w]);
    // The four words are integers until this call converts them in place, and all vertices are
    // converted before the first tri_build is handed the array.
    game::guest::call_guest(g, sym::collision_vertex_scale, m.vertex(i));
  }

  const std::vector<std::array<uint16_t, 3>> links = neighbours_from_edges(spec);
  game::collision::kTriangleArrayBase.set(g, m.triangles);
  for (uint32_t i = 0; i < nt; i++) {
    const MeshTriangle& t = spec.triangles[i];
    const uint32_t p = m.packed + i * PackedTriangle::size;
    g.write(p, PackedTriangle::area, t.area);
    g.write(p, PackedTriangle::flags, t.flags);
    g.write(p, PackedTriangle::visibility, t.visibility);
    // Links given by the triangle win as a whole; without them the ones found from shared edges
    // are used.
    const std::array<uint16_t, 3> nb = t.nb.value_or(links[i]);
    for (uint32_t k = 0; k < 3; k++) {
      g.write(p, PackedTriangle::v[k], t.v[k]);
      g.write(p, PackedTriangle::nb[k], nb[k]);
    }
    game::guest::call_guest(g, sym::tri_build, m.triangle(i), p, m.vertices, guest::unread, m.triangles, guest::unread);
  }

  for (uint32_t r = 0; r < nr; r++) {
    const uint32_t at = m.regions + r * CollisionRegion::size;
    g.write(at, CollisionRegion::min_x, regions[r].min_x);
    g.write(at, CollisionRegion::min_z, regions[r].min_z);
    g.write(at, CollisionRegion::max_x, regions[r].max_x);
    g.write(at, CollisionRegion::max_z, regions[r].max_z);
    g.write(at, CollisionRegion::count, regions[r].count);
  }
  // From here on the area lookup in collision_test.cpp finds this mesh, so a second build_mesh
  // takes the place of the first.
  game::collision::kCollisionBlock.set(g, m.block);
  return m;
}

}  // namespace colltest
