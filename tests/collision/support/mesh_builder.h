// Offers: synthetic collision meshes in guest memory, built the way the
// level's collision load builds them.
//
// A MeshSpec (tools/levelkit) lists integer vertices (floor and ceiling
// heights), triangles (area, flags, three vertex indices), regions and the
// number of area records; neighbour links come from shared edges unless a
// triangle gives its own. build_mesh lays out the collision block (an OffsetBlock of four
// ArrayBlocks), writes the vertices as integers and converts them with
// collision_vertex_scale, writes PackedTriangles and turns them into
// runtime triangles with tri_build (both called by guest address, so the
// test links the collision code or the whole game), and points World +0x5C
// and the triangle array base at the result. For the mover, actor and
// route tests as much as for the collision mesh's own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "lib/guest/guest.h"
#include "tools/levelkit/mesh.h"

namespace colltest {

using levelkit::MeshRegion;
using levelkit::MeshSpec;
using levelkit::MeshTriangle;
using levelkit::MeshVertex;
using levelkit::neighbours_from_edges;

// A strip of n triangles over 0 <= z <= 1 in resource units, two per unit of
// x (triangle 2k and 2k + 1 fill the square from x = k to k + 1), triangle i
// linked to i - 1 and i + 1 through shared edges; every floor at floor,
// every ceiling at ceiling.
MeshSpec strip(uint32_t n, uint16_t area = 0, uint16_t flags = 0, int32_t floor = 0, int32_t ceiling = 0);

// One triangle of area 0 over three vertices.
MeshSpec single(std::array<MeshVertex, 3> v, uint16_t flags = 0);
// One triangle over (x, z) = (0, 0), (0, 4), (4, 0), its floor at floor and
// its ceiling at ceiling: level, or rising by 1 per unit of x (y = x + floor).
MeshSpec level_triangle(int32_t floor, int32_t ceiling = 10);
MeshSpec sloped_triangle(int32_t floor = 0, int32_t ceiling = 10);

// Where build_mesh puts the block when not told otherwise: free memory above
// the test stack.
inline constexpr uint32_t kMeshBase = 0x80400000;

struct Mesh {
  uint32_t block = 0;  // the collision block (World +0x5C)
  uint32_t areas = 0;  // first AreaRecord
  uint32_t vertices = 0;
  uint32_t triangles = 0;
  uint32_t regions = 0;
  uint32_t packed = 0;  // the PackedTriangles tri_build read, after the block
  uint32_t end = 0;     // one past the packed triangles

  uint32_t triangle(uint32_t i) const;
  uint32_t vertex(uint32_t i) const;
  uint32_t area(uint32_t i) const;
};

Mesh build_mesh(guest::Guest& g, const MeshSpec& spec, uint32_t base = kMeshBase);

}  // namespace colltest
