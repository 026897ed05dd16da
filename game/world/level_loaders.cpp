// Load callbacks of the World's entries (0x00413494, 0x004147F4 ..
// 0x00414998): the level's collision block rebuilt with runtime triangles,
// object types relocated, the descriptor table unpacked, point sets pointing
// at the runtime triangles.
#include "game/world/level_loaders.h"

#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/collision/mesh.h"
#include "game/records/kernel/resource.h"
#include "game/records/math/packed_block.h"
#include "game/records/player/object_records.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"

namespace game::world {

using guest::call_guest;
using guest::Field;
using guest::Guest;
using kernel::LoadRequest;
using kernel::MemHandle;
using math::ArrayBlock;
using player::ObjectType;

namespace {

constexpr uint32_t kCopy = 0, kKeepInPlace = 1;
// The nine offsets of an object type into entry 0 of its container.
constexpr Field<uint32_t> kTypeOffsets[] = {ObjectType::events, ObjectType::offsets,    ObjectType::angles,
                                            ObjectType::sizes,  ObjectType::directions, ObjectType::sway,
                                            ObjectType::motion, ObjectType::colours,    ObjectType::params};
static_assert(sizeof(kTypeOffsets) / sizeof(kTypeOffsets[0]) == 9);

// The request's data once res_load_unpack has it in a handle, else 0.
uint32_t unpacked(Guest& g, uint32_t request, uint32_t keep) {
  if (call_guest<uint32_t>(g, sym::res_load_unpack, request, keep) == 0) return 0;
  return g.read(g.read(request, LoadRequest::handle), MemHandle::data);
}

uint32_t entry(Guest& g, uint32_t block, int32_t i) { return call_guest<uint32_t>(g, sym::block_entry, block, i); }

// The collision block being built: count, five offsets, then the entries.
constexpr uint32_t kCollisionHeader = 24;
constexpr int32_t kPersistTriangles = 0;  // persistence category of the triangle bits

// Appends the planar ArrayBlock src interleaved at the block's end; returns
// the new end.
uint32_t append_interleaved(Guest& g, uint32_t block, int32_t i, uint32_t end, uint32_t src, uint32_t size) {
  g.write(block, math::OffsetBlock::offset(i), end);
  call_guest(g, sym::array_block_transpose, src, block + end, 0);
  g.write(block, math::OffsetBlock::count, static_cast<uint32_t>(i + 1));
  return end + size;
}

}  // namespace

/// 0x00413494 level_collision_load: a0 World, a1 LoadRequest of level entry
/// 1. Builds the collision block in a new handle: areas, vertices (scaled),
/// runtime triangles (flagged from the level's triangle bits) and regions,
/// the planar sources interleaved; the new handle takes the request's place,
/// or none when it cannot be had.
void level_collision_load(Guest& g, uint32_t world, uint32_t request) {
  using collision::CollisionTriangle;
  using collision::CollisionVertex;
  using collision::PackedTriangle;
  if (call_guest<uint32_t>(g, sym::res_load_unpack, request, kKeepInPlace) == 0) return;
  const uint32_t d = g.read(g.read(request, LoadRequest::handle), MemHandle::data);
  uint32_t src[4], size[4];
  {
    guest::GuestFrame frame(g, 4);
    for (int32_t i = 0; i < 4; i++) {
      src[i] = call_guest<uint32_t>(g, sym::block_entry_sized, d, i, frame.addr());
      size[i] = g.u32(frame.addr());
    }
  }
  const uint32_t packed = src[collision::kEntryTriangles];
  const uint32_t n = g.read(packed, ArrayBlock::record_count);
  const uint32_t triangles_size = ArrayBlock::header_size + n * CollisionTriangle::size;
  const uint32_t h = call_guest<uint32_t>(g, sym::res_alloc_for_request, guest::unread, request,
                                          size[0] + size[1] + kCollisionHeader + triangles_size + size[3]);
  if (h == 0) {
    call_guest(g, sym::res_replace, guest::unread, request, 0u);
    return;
  }
  const uint32_t b = g.read(h, MemHandle::data);
  uint32_t end = kCollisionHeader;
  end = append_interleaved(g, b, collision::kEntryAreas, end, src[0], size[0]);
  const uint32_t vertices = b + end;
  end = append_interleaved(g, b, collision::kEntryVertices, end, src[1], size[1]);
  g.write(b, math::OffsetBlock::offset(collision::kEntryTriangles), end);

  // The runtime triangles' area is the scratch of the in-place interleave.
  const uint32_t runtime = b + end;
  call_guest(g, sym::array_block_transpose, packed, runtime, 1);
  g.write(runtime, ArrayBlock::record_size, CollisionTriangle::size);
  g.write(runtime, ArrayBlock::record_count, n);
  const uint32_t first = runtime + ArrayBlock::records;
  collision::kTriangleArrayBase.set(g, first);

  const uint32_t vertex_count = g.read(vertices, ArrayBlock::record_count);
  for (uint32_t v = 0; v < vertex_count; v++)
    call_guest(g, sym::collision_vertex_scale, vertices + ArrayBlock::records + v * CollisionVertex::size);
  const uint32_t bits =
      call_guest<uint32_t>(g, sym::persist_bits_get, world, kPersistTriangles, g.read(world, World::level_id));
  for (uint32_t k = 0; k < n; k++) {
    const uint32_t t = first + k * CollisionTriangle::size;
    call_guest(g, sym::tri_build, t, packed + ArrayBlock::records + k * PackedTriangle::size,
               vertices + ArrayBlock::records, guest::unread, first, guest::unread);
    if (((g.u8(bits + (k >> 3)) >> (k & 7)) & 1) != 0)
      g.write(t, CollisionTriangle::flags,
              static_cast<uint16_t>(g.read(t, CollisionTriangle::flags) | collision::kTriPersisted));
  }
  end += triangles_size;
  g.write(b, math::OffsetBlock::count, 3u);
  end = append_interleaved(g, b, collision::kEntryRegions, end, src[3], size[3]);
  g.write(b, math::OffsetBlock::offset(4), end);
  call_guest(g, sym::res_replace, guest::unread, request, h);
}
GUEST_ROUTINE(level_collision_load);

/// 0x004147F4 object_types_load: a0 World, a1 LoadRequest of main entry 4.
/// Each 56-byte type of entry 2 gets its type-data key (0 for index -1) and
/// its nine offsets into entry 0 made addresses.
void object_types_load(Guest& g, uint32_t world, uint32_t request) {
  const uint32_t data = unpacked(g, request, kCopy);
  if (data == 0) return;
  const uint32_t e0 = entry(g, data, 0);
  const uint32_t e2 = entry(g, data, 2);
  const uint32_t n = g.read(e2, ArrayBlock::record_count);
  for (uint32_t i = 0; i < n; i++) {
    const uint32_t t = e2 + ArrayBlock::records + i * ObjectType::size;
    const int32_t index = static_cast<int32_t>(g.read(t, ObjectType::is_model));
    g.write(t, ObjectType::is_model,
            index == -1 ? 0u : call_guest<uint32_t>(g, sym::world_type_data_key, world, index));
    for (const Field<uint32_t> f : kTypeOffsets) g.write(t, f, g.read(t, f) + e0);
  }
}
GUEST_ROUTINE(object_types_load);

/// 0x00414924 placements_load: a0 World, a1 LoadRequest of main entry 1.
/// The unpacked descriptor table becomes World::descriptors.
void placements_load(Guest& g, uint32_t world, uint32_t request) {
  const uint32_t data = unpacked(g, request, kCopy);
  if (data == 0) return;
  g.write(world, World::descriptors, data);
}
GUEST_ROUTINE(placements_load);

/// 0x00414998 level_point_sets_load: a0 World, a1 LoadRequest of level entry
/// 2. Every point's triangle index becomes the address of that runtime
/// triangle of the loaded collision block (0 for -1) and its angle is
/// wrapped; the block becomes World::point_sets.
void level_point_sets_load(Guest& g, uint32_t world, uint32_t request) {
  const uint32_t sets = unpacked(g, request, kCopy);
  if (sets == 0) return;
  const uint32_t triangles =
      entry(g, g.read(world, World::collision), collision::kEntryTriangles) + ArrayBlock::records;
  const uint32_t set_count = g.read(sets, math::OffsetBlock::count);
  for (uint32_t s = 0; s < set_count; s++) {
    const uint32_t points = entry(g, entry(g, sets, static_cast<int32_t>(s)), 1);
    const uint32_t n = g.read(points, ArrayBlock::record_count);
    for (uint32_t i = 0; i < n; i++) {
      const uint32_t p = points + ArrayBlock::records + i * PointSetPoint::size;
      const int32_t index = static_cast<int32_t>(g.read(p, PointSetPoint::triangle));
      g.write(p, PointSetPoint::triangle,
              index == -1 ? 0u : triangles + static_cast<uint32_t>(index) * collision::CollisionTriangle::size);
      call_guest(g, sym::angle_wrap, p + PointSetPoint::angle.off);
    }
  }
  g.write(world, World::point_sets, sets);
}
GUEST_ROUTINE(level_point_sets_load);

}  // namespace game::world
