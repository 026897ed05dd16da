/*
 * Turns a described collision mesh into the bytes of one resource. Callers add vertices and
 * triangles and use the returned indices to refer to them, so the order of the vectors is part of
 * the data. collision_resource checks the area records, links triangles across shared edges,
 * settles the regions and packs the four arrays. Vertex coordinates are stored as the integers
 * given; the vertex scale only enters the rectangle of the default region.
 */
#include "tools/levelkit/mesh.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

#include "game/collision/mesh.h"

namespace levelkit {

using game::collision::AreaRecord;
using game::collision::CollisionRegion;
using game::collision::CollisionVertex;
using game::collision::PackedTriangle;

uint16_t MeshSpec::vertex(int32_t x, int32_t floor, int32_t z, int32_t ceiling) {
  vertices.push_back({x, floor, z, ceiling});
  return static_cast<uint16_t>(vertices.size() - 1);
}

uint16_t MeshSpec::triangle(uint16_t area, uint16_t flags, uint16_t a, uint16_t b, uint16_t c) {
  MeshTriangle t;
  t.area = area;
  t.flags = flags;
  t.v = {a, b, c};
  triangles.push_back(t);
  return static_cast<uint16_t>(triangles.size() - 1);
}

uint32_t MeshSpec::areas() const {
  uint32_t n = area_count;
  // Triangles in areas 0 and 4 alone give 5, since the unused indices between them still need a
  // record. With no triangles the result is 0.
  if (n == 0)
    for (const MeshTriangle& t : triangles) n = std::max<uint32_t>(n, t.area + 1u);
  return n;
}

std::vector<std::array<uint16_t, 3>> neighbours_from_edges(const MeshSpec& spec) {
  std::map<std::pair<uint16_t, uint16_t>, std::vector<uint16_t>> by_edge;
  auto edge = [&](const MeshTriangle& t, int i) {
    const uint16_t a = t.v[i], b = t.v[(i + 1) % 3];
    // Ordering the pair makes the key independent of direction: triangles (0, 1, 2) and (2, 1, 3)
    // walk their common edge in opposite ways, yet both give (1, 2).
    return std::make_pair(std::min(a, b), std::max(a, b));
  };
  // Triangles enter each list in rising order, so the first other one found below is the lowest
  // numbered. If 0, 1 and 2 share an edge, 0 links to 1 while 1 and 2 both link to 0.
  for (size_t t = 0; t < spec.triangles.size(); t++)
    for (int i = 0; i < 3; i++) by_edge[edge(spec.triangles[t], i)].push_back(static_cast<uint16_t>(t));
  std::vector<std::array<uint16_t, 3>> nb(spec.triangles.size());
  for (size_t t = 0; t < spec.triangles.size(); t++) {
    for (int i = 0; i < 3; i++) {
      nb[t][i] = PackedTriangle::kNoNeighbour;
      for (uint16_t other : by_edge[edge(spec.triangles[t], i)])
        if (other != t) {
          nb[t][i] = other;
          break;
        }
    }
  }
  return nb;
}

std::vector<MeshRegion> mesh_regions(const MeshSpec& spec, float s) {
  if (!spec.regions.empty()) return spec.regions;
  const uint32_t nt = static_cast<uint32_t>(spec.triangles.size());
  // Without vertices minmax_element would return end iterators, which must not be dereferenced
  // below.
  if (spec.vertices.empty()) return {{0, 0, 0, 0, nt}};
  auto [lo_x, hi_x] = std::minmax_element(spec.vertices.begin(), spec.vertices.end(),
                                          [](const MeshVertex& a, const MeshVertex& b) { return a.x < b.x; });
  auto [lo_z, hi_z] = std::minmax_element(spec.vertices.begin(), spec.vertices.end(),
                                          [](const MeshVertex& a, const MeshVertex& b) { return a.z < b.z; });
  return {{static_cast<float>(lo_x->x) * s, static_cast<float>(lo_z->z) * s, static_cast<float>(hi_x->x) * s,
           static_cast<float>(hi_z->z) * s, nt}};
}

Blob collision_resource(const MeshSpec& spec, const std::vector<Record>& areas, float vertex_scale) {
  if (areas.size() != spec.areas()) throw std::invalid_argument("one area record per area of the mesh");
  for (const Record& a : areas)
    if (a.bytes().size() != AreaRecord::size) throw std::invalid_argument("an area record of the wrong size");
  Blob vertices;
  for (const MeshVertex& v : spec.vertices)
    for (int32_t w : {v.x, v.floor, v.z, v.ceiling}) put_be32(vertices, static_cast<uint32_t>(w));
  const std::vector<std::array<uint16_t, 3>> links = neighbours_from_edges(spec);
  std::vector<Record> triangles;
  for (size_t i = 0; i < spec.triangles.size(); i++) {
    const MeshTriangle& t = spec.triangles[i];
    for (uint16_t v : t.v)
      if (v >= spec.vertices.size()) throw std::out_of_range("a triangle's vertex beyond the vertices");
    Record r(PackedTriangle::size);
    r.set(PackedTriangle::area, t.area)
        .set(PackedTriangle::flags, t.flags)
        .set(PackedTriangle::visibility, t.visibility);
    // A triangle's own nb replaces all three derived links at once; the two are never mixed edge
    // by edge.
    const std::array<uint16_t, 3> nb = t.nb.value_or(links[i]);
    for (uint32_t k = 0; k < 3; k++) r.set(PackedTriangle::v[k], t.v[k]).set(PackedTriangle::nb[k], nb[k]);
    triangles.push_back(r);
  }
  std::vector<Record> regions;
  uint32_t owned = 0;
  for (const MeshRegion& m : mesh_regions(spec, vertex_scale)) {
    Record r(CollisionRegion::size);
    r.set(CollisionRegion::min_x, m.min_x).set(CollisionRegion::min_z, m.min_z);
    r.set(CollisionRegion::max_x, m.max_x).set(CollisionRegion::max_z, m.max_z).set(CollisionRegion::count, m.count);
    regions.push_back(r);
    owned += m.count;
  }
  // Regions carry only a count, so each one starts where the counts before it end: counts 4 and 3
  // own triangles 0 to 3 and 4 to 6. A wrong sum would leave triangles unowned or run past the
  // last.
  if (owned != spec.triangles.size()) throw std::invalid_argument("regions that do not own every triangle once");
  return offset_block({planar_array_block(AreaRecord::size, concat(areas)),
                       planar_array_block(CollisionVertex::size, vertices),
                       planar_array_block(PackedTriangle::size, concat(triangles)),
                       planar_array_block(CollisionRegion::size, concat(regions))});
}

}  // namespace levelkit
