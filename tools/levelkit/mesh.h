// Collision meshes described by integer vertices (a floor and a ceiling
// height each), triangles and regions, and the level's collision resource
// built from them: an OffsetBlock of four planar ArrayBlocks (area records,
// integer vertices, packed triangles, regions), as the collision loader
// reads it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/levelkit/blocks.h"

namespace levelkit {

struct MeshVertex {
  int32_t x, floor, z, ceiling;
};

// Seen from above, list the vertices clockwise in (x, z) (x to the right, z
// up the page), so that the floor normal points up and the containment test
// finds the inside.
struct MeshTriangle {
  uint16_t area = 0;
  uint16_t flags = 0;
  std::array<uint16_t, 3> v{};
  uint32_t visibility = 0;
  std::optional<std::array<uint16_t, 3>> nb;  // packed neighbour indices (0xFFFF none); from shared edges when empty
};

struct MeshRegion {
  float min_x, min_z, max_x, max_z;  // world units, bounds included
  uint32_t count;                    // the next count triangles, in triangle order
};

struct MeshSpec {
  std::vector<MeshVertex> vertices;
  std::vector<MeshTriangle> triangles;
  std::vector<MeshRegion> regions;  // empty: one region over every triangle, as wide as the vertices
  uint32_t area_count = 0;          // 0: one more than the highest area index

  uint16_t vertex(int32_t x, int32_t floor, int32_t z, int32_t ceiling = 0);
  uint16_t triangle(uint16_t area, uint16_t flags, uint16_t a, uint16_t b, uint16_t c);
  uint32_t areas() const;  // area_count, or one more than the highest area index
};

// Packed neighbour indices from shared edges: edge i (v[i] to v[(i + 1) mod 3])
// links to the first other triangle with the same two vertices.
std::vector<std::array<uint16_t, 3>> neighbours_from_edges(const MeshSpec& spec);

// The mesh's own regions, or one region over every triangle, its
// rectangle the vertices' extent times the vertex scale.
std::vector<MeshRegion> mesh_regions(const MeshSpec& spec, float vertex_scale);

// The collision resource (the level container's entry 1) with these area
// records (AreaRecord::size bytes each, spec.areas() of them).
Blob collision_resource(const MeshSpec& spec, const std::vector<Record>& areas, float vertex_scale);

}  // namespace levelkit
