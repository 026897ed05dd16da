// Offers: the level data the World reaches through its fields, built into
// guest memory: packed data blocks, the persistence store (World +0x74), the
// level geometry block (World +0x5C) with area records, floor surfaces over
// their own vertices, and floor regions, and loaded cells' data.
//
// For tests of the world, actor, collision and behaviour code. Everything is
// placed by a GuestArena, a bump allocator over guest memory the test owns.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "lib/guest/guest.h"

namespace worldtest {

class GuestArena {
 public:
  explicit GuestArena(uint32_t at) : m_next(at) {}
  // bytes of zeroed guest memory, 8-byte aligned.
  uint32_t take(guest::Guest& g, uint32_t bytes);
  uint32_t next() const { return m_next; }

 private:
  uint32_t m_next;
};

// An OffsetBlock whose entries are built by the callbacks, in order, right
// after its table (count, count + 1 offsets, the last one its end).
using EntryBuilder = std::function<void(guest::Guest&, GuestArena&)>;
uint32_t put_offset_block(guest::Guest& g, GuestArena& arena, const std::vector<EntryBuilder>& entries);
// An entry of n bytes, each from byte(i).
EntryBuilder bytes_entry(uint32_t n, std::function<uint8_t(uint32_t)> byte = {});

// The persistence store: per level four categories, each an OffsetBlock
// {unused word, bit array of array_bytes}; then the group countdown bytes.
struct BuiltPersistStore {
  uint32_t store = 0;
  std::vector<std::array<uint32_t, 4>> arrays;  // [level][category]: the bit array
  uint32_t groups = 0;                          // countdown byte of group 0
  uint32_t begin = 0, end = 0;                  // every byte of the store
};
// Array bytes come from initial(level, category, byte); group g starts at group_initial(g).
BuiltPersistStore build_persist_store(guest::Guest& g, GuestArena& arena, uint32_t levels, uint32_t array_bytes,
                                      const std::function<uint8_t(uint32_t, uint32_t, uint32_t)>& initial,
                                      uint32_t groups, const std::function<uint8_t(uint32_t)>& group_initial);

// A loaded cell's data as the cell list holds it: a MemHandle whose data is
// a packed block of two ArrayBlocks, n model instances (entry 0) and m world
// items (entry 1), all zero; the records' addresses are kept.
struct BuiltCell {
  uint32_t handle = 0;  // for World::loaded_cells' data word
  uint32_t data = 0;
  std::vector<uint32_t> instances, items;
};
BuiltCell build_loaded_cell(guest::Guest& g, GuestArena& arena, uint32_t instances, uint32_t items);

// One floor surface of the geometry: three vertices (x, y, z), its area and flags.
struct SurfaceSpec {
  std::array<std::array<float, 3>, 3> v;
  uint16_t area = 0;
  uint16_t flags = 0;
};
struct RegionSpec {
  float min_x, min_z, max_x, max_z;
  uint32_t count;  // surfaces it owns, in order after the previous regions'
};
struct BuiltGeometry {
  uint32_t block = 0;
  uint32_t areas = 0;     // AreaRecord 0
  uint32_t surfaces = 0;  // CollisionTriangle 0
  uint32_t regions = 0;   // the region table (entry 3)
  uint32_t area(uint32_t i) const;
  uint32_t surface(uint32_t i) const;
};
BuiltGeometry build_geometry(guest::Guest& g, GuestArena& arena, uint32_t area_count,
                             const std::vector<SurfaceSpec>& surfaces, const std::vector<RegionSpec>& regions);

// Fakes of the collision's triangle queries over such surfaces: containment
// seen from above (edges included, either winding) and the height of the
// plane through the three vertices.
bool surface_contains_xz(const guest::Guest& g, uint32_t surface, float x, float z);
float surface_plane_height(const guest::Guest& g, uint32_t surface, float x, float z);

}  // namespace worldtest
