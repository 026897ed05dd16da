/*
 * Lays out level structures in guest memory for tests to run against. One arena hands out rising
 * addresses, and nested blocks come from callbacks that draw on that same arena while the
 * enclosing offset table is being filled. The persistence store and the geometry are also linked
 * into the World, while a cell's handle is left for the caller to link. The two query functions at
 * the end read triangles back from that memory and compute on the host in double precision.
 */
#include "tests/world/support/level_data_builder.h"

#include "game/actor/world_item.h"
#include "game/kernel/resource.h"
#include "game/math/packed_block.h"
#include "game/records/world/world.h"
#include "game/world/level_data.h"
#include "game/world/model_instance.h"

namespace worldtest {

using game::collision::AreaRecord;
using game::collision::CollisionRegion;
using game::world::FloorRegionTable;
using game::collision::CollisionTriangle;
using game::collision::CollisionVertex;
using game::world::World;

uint32_t GuestArena::take(guest::Guest& g, uint32_t bytes) {
  const uint32_t at = m_next;
  // Rounding to 8 keeps later blocks aligned, provided the arena's starting address was: 4 bytes
  // use up 8, and 13 use up 16. Zero bytes return the next address without moving on.
  const uint32_t n = (bytes + 7u) & ~7u;
  g.fill(at, 0, n);
  m_next += n;
  return at;
}

uint32_t put_offset_block(guest::Guest& g, GuestArena& arena, const std::vector<EntryBuilder>& entries) {
  const uint32_t n = static_cast<uint32_t>(entries.size());
  const uint32_t block = arena.take(g, 4 + 4 * (n + 1));
  g.write_u32(block, n);
  for (uint32_t i = 0; i < n; i++) {
    // Offsets count from the block's start and have to be taken before the callback moves the
    // arena. With two entries the table takes 4 + 4 * 3 = 16 bytes, so entry 0 gets offset 16.
    g.write_u32(block + 4 + 4 * i, arena.next() - block);
    entries[i](g, arena);
  }
  g.write_u32(block + 4 + 4 * n, arena.next() - block);
  return block;
}

EntryBuilder bytes_entry(uint32_t n, std::function<uint8_t(uint32_t)> byte) {
  // Holds its own copy of byte, since the entry is built after this call returns; with an empty
  // byte the entry keeps the zeros from take().
  return [n, byte](guest::Guest& g, GuestArena& arena) {
    const uint32_t at = arena.take(g, n);
    if (byte)
      for (uint32_t i = 0; i < n; i++) g.write_u8(at + i, byte(i));
  };
}

BuiltCell build_loaded_cell(guest::Guest& g, GuestArena& arena, uint32_t instances, uint32_t items) {
  using game::math::ArrayBlock;
  BuiltCell c;
  auto array = [](uint32_t size, uint32_t n, std::vector<uint32_t>& out) -> EntryBuilder {
    // Keeps the address of the caller's vector, not of the parameter, which is gone by the time
    // the entry is built. The vectors live in c, and both entries run inside put_offset_block
    // below.
    return [o = &out, size, n](guest::Guest& fg, GuestArena& a) {
      const uint32_t block = a.take(fg, ArrayBlock::header_size + size * n);
      fg.write(block, ArrayBlock::record_size, size);
      fg.write(block, ArrayBlock::record_count, n);
      for (uint32_t i = 0; i < n; i++) o->push_back(block + ArrayBlock::records + size * i);
    };
  };
  c.data = put_offset_block(g, arena,
                            {array(game::world::ModelInstance::size, instances, c.instances),
                             array(game::actor::WorldItem::size, items, c.items)});
  c.handle = arena.take(g, game::kernel::MemHandle::size_bytes);
  g.write(c.handle, game::kernel::MemHandle::data, c.data);
  return c;
}

BuiltPersistStore build_persist_store(guest::Guest& g, GuestArena& arena, uint32_t levels, uint32_t array_bytes,
                                      const std::function<uint8_t(uint32_t, uint32_t, uint32_t)>& initial,
                                      uint32_t groups, const std::function<uint8_t(uint32_t)>& group_initial) {
  BuiltPersistStore s;
  s.arrays.resize(levels);
  s.begin = arena.next();
  std::vector<EntryBuilder> level_blocks;
  for (uint32_t l = 0; l < levels; l++) {
    // l is copied because the loop changes it; the rest is captured by reference, which holds
    // because the callbacks all run before this function returns.
    level_blocks.push_back([&, l](guest::Guest& g2, GuestArena& a2) {
      std::vector<EntryBuilder> categories;
      for (uint32_t c = 0; c < 4; c++)
        categories.push_back([&, l, c](guest::Guest& g3, GuestArena& a3) {
          put_offset_block(g3, a3,
                           {bytes_entry(4, [](uint32_t) { return 0xEE; }), [&, l, c](guest::Guest& g4, GuestArena& a4) {
                              // The next free address is where bytes_entry takes its memory on the
                              // following line, so it is the array's address.
                              s.arrays[l][c] = a4.next();
                              bytes_entry(array_bytes, [&, l, c](uint32_t i) { return initial(l, c, i); })(g4, a4);
                            }});
        });
      put_offset_block(g2, a2, categories);
    });
  }
  s.store = put_offset_block(
      g, arena,
      {[&](guest::Guest& g2, GuestArena& a2) { put_offset_block(g2, a2, level_blocks); },
       [&](guest::Guest& g2, GuestArena& a2) {
         put_offset_block(g2, a2,
                          {bytes_entry(4, [](uint32_t) { return 0xDD; }), [&](guest::Guest& g3, GuestArena& a3) {
                             s.groups = a3.next();
                             bytes_entry(groups, group_initial)(g3, a3);
                           }});
       }});
  s.end = arena.next();
  g.write(World::base, World::persist_store, s.store);
  return s;
}

uint32_t BuiltGeometry::area(uint32_t i) const { return areas + i * AreaRecord::size; }
uint32_t BuiltGeometry::surface(uint32_t i) const { return surfaces + i * CollisionTriangle::size; }

BuiltGeometry build_geometry(guest::Guest& g, GuestArena& arena, uint32_t area_count,
                             const std::vector<SurfaceSpec>& surfaces, const std::vector<RegionSpec>& regions) {
  BuiltGeometry b;
  constexpr uint32_t kHeader = game::world::kGeometryRecords;
  uint32_t vertices = 0;
  const uint32_t n = static_cast<uint32_t>(surfaces.size());
  // An entry of records after a header; first receives the first record.
  auto records = [](uint32_t& first, uint32_t header, uint32_t bytes) -> EntryBuilder {
    return [&first, header, bytes](guest::Guest& g2, GuestArena& a2) { first = a2.take(g2, header + bytes) + header; };
  };
  uint32_t region_records = 0;
  const uint32_t region_count = static_cast<uint32_t>(regions.size());
  b.block = put_offset_block(
      g, arena,
      {records(b.areas, kHeader, area_count * AreaRecord::size), records(vertices, kHeader, 3 * n * 12),
       records(b.surfaces, kHeader, n * CollisionTriangle::size),
       records(region_records, FloorRegionTable::regions, region_count * CollisionRegion::size)});
  // region_records points past the table's header, so stepping back gives the address the count is
  // written relative to.
  b.regions = region_records - FloorRegionTable::regions;
  for (uint32_t i = 0; i < n; i++) {
    const uint32_t s = b.surface(i);
    g.write(s, CollisionTriangle::area, surfaces[i].area);
    g.write(s, CollisionTriangle::flags, surfaces[i].flags);
    for (uint32_t k = 0; k < 3; k++) {
      // Each surface has three vertices of its own, 12 bytes each: surface 2, corner 1 is vertex 7
      // at byte 84.
      const uint32_t v = vertices + (3 * i + k) * 12;
      for (uint32_t c = 0; c < 3; c++) g.write_f32(v + 4 * c, surfaces[i].v[k][c]);
      g.write(s, CollisionTriangle::v[k], v);
    }
  }
  g.write(b.regions, FloorRegionTable::count, static_cast<uint32_t>(regions.size()));
  for (uint32_t r = 0; r < regions.size(); r++) {
    const uint32_t rec = b.regions + FloorRegionTable::regions + r * CollisionRegion::size;
    g.write(rec, CollisionRegion::min_x, regions[r].min_x);
    g.write(rec, CollisionRegion::min_z, regions[r].min_z);
    g.write(rec, CollisionRegion::max_x, regions[r].max_x);
    g.write(rec, CollisionRegion::max_z, regions[r].max_z);
    g.write(rec, CollisionRegion::count, regions[r].count);
  }
  g.write(World::base, World::collision, b.block);
  return b;
}

namespace {

struct Corner {
  double x, y, z;
};
Corner corner(const guest::Guest& g, uint32_t surface, uint32_t k) {
  const uint32_t v = g.read(surface, CollisionTriangle::v[k]);
  return {g.f32(v), g.f32(v + 4), g.f32(v + 8)};
}
// Twice the signed area of a, b and the point seen in xz: zero on the line through a and b, with
// opposite signs on its two sides.
double cross_xz(Corner a, Corner b, double x, double z) { return (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x); }

}  // namespace

bool surface_contains_xz(const guest::Guest& g, uint32_t surface, float x, float z) {
  const Corner a = corner(g, surface, 0), b = corner(g, surface, 1), c = corner(g, surface, 2);
  const double d0 = cross_xz(a, b, x, z), d1 = cross_xz(b, c, x, z), d2 = cross_xz(c, a, x, z);
  // Which sign means inside depends on the winding, so all three must agree; a zero, for a point
  // on an edge, fits both cases.
  return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

float surface_plane_height(const guest::Guest& g, uint32_t surface, float x, float z) {
  const Corner a = corner(g, surface, 0), b = corner(g, surface, 1), c = corner(g, surface, 2);
  const double area = cross_xz(a, b, c.x, c.z);
  // Corners in line when seen from above give no area to divide by, so the first corner's height
  // is used.
  if (area == 0) return static_cast<float>(a.y);
  // Each weight is the area opposite a corner over the whole, so the winding's sign cancels. For
  // xz corners (0, 0), (4, 0), (0, 4) and the point (1, 1), wa = 8 / 16 and wb = 4 / 16; heights
  // 0, 8 and 4 give 3.
  const double wa = cross_xz(b, c, x, z) / area, wb = cross_xz(c, a, x, z) / area;
  return static_cast<float>(wa * a.y + wb * b.y + (1 - wa - wb) * c.y);
}

}  // namespace worldtest
