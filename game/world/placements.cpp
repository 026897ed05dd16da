// Placements and point sets (0x002047CC .. 0x0020674C): the item spawn at
// a position, placement lookups, the live actors of a placement kind, point
// set access and the nearest point, and the marker actor spawn.
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/math/vector.h"
#include "game/world/spawn_pools.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::world {

using actor::Actor;
using guest::call_guest;
using guest::Field;
using guest::Guest;
using guest::GuestFrame;
using D = actor::ActorDescriptor;

namespace {

constexpr int32_t kMarkerKind = 12;
constexpr uint32_t kPointStride = 28;  // of the tables world_pointset_nearest walks

struct PointTable {
  static constexpr Field<int32_t> stride{0x00};
  static constexpr Field<int32_t> count{0x04};
  static constexpr uint32_t points = 0x08;  // each begins with x, y, z
};

uint32_t entry(Guest& g, uint32_t block, int32_t i) { return call_guest<uint32_t>(g, sym::block_entry, block, i); }

uint32_t point_table(Guest& g, uint32_t world, int32_t set) {
  return entry(g, entry(g, g.read(world, World::point_sets), set), 1);
}

bool descriptor_matches(Guest& g, uint32_t d, int32_t type, int32_t sub_id) {
  return g.read(d, D::kind) == type && g.read(d, D::sub_id) == sub_id;
}

template <class Fn>
void for_each_level_actor(Guest& g, uint32_t world, Fn fn) {
  const int32_t end = g.read(world, World::actor_count);
  for (int32_t i = g.read(world, World::first_non_player); i < end; i++)
    fn(g.read(world, World::actors) + static_cast<uint32_t>(i) * Actor::size);
}

}  // namespace

uint16_t marker_type_id(int32_t sub_id) {
  struct Row {
    int32_t sub_id;
    uint16_t type_id;
  };
  static constexpr Row kRows[] = {{601, 1018}, {602, 1003}, {603, 1018}, {604, 1021}, {605, 1012}, {606, 1017}};
  for (const Row& r : kRows)
    if (r.sub_id == sub_id) return r.type_id;
  return 1018;
}

uint32_t marker_actor_spawn(Guest& g, uint32_t world, float x, float y, float z, int32_t type_index, int32_t sub_id,
                            float scale) {
  const uint32_t d = world_placement_find(g, world, kMarkerKind, sub_id);
  if (d == 0) return 0;
  GuestFrame frame(g, 16);
  math::write_vec3(g, frame.addr(), {x, y, z});
  const uint32_t floor = call_guest<uint32_t>(g, sym::region_query, world, frame.addr());
  // No counter: the pool would count down a word of a caller long returned.
  const uint32_t a = actor_spawn_pooled(g, world + World::actor_pool, type_index, 0, d, floor, x, y, z, 0.0f, 0.0f,
                                        0.0f, 0.0f, scale, scale, scale, 0);
  if (a != 0) g.write(a, Actor::type_id, marker_type_id(sub_id));
  return a;
}

/// 0x002047CC world_item_spawn_at: a1 the floor, a2 a3 stack the position,
/// stack the type id and the lifetime. A counter-less item at rest.
uint32_t world_item_spawn_at(Guest& g, uint32_t world, uint32_t floor, float x, float y, float z, uint32_t type_id,
                             float lifetime) {
  return world_item_spawn(g, world + World::item_pool, 0, type_id, 0.0f, 0.0f, 0.0f, x, y, z, floor, lifetime);
}
GUEST_ROUTINE(world_item_spawn_at);

/// 0x00205454 world_placement: the descriptor of placement type a1; -1
/// gives 0. Other indices are not checked.
uint32_t world_placement(Guest& g, uint32_t world, int32_t index) {
  return index == -1 ? 0 : entry(g, g.read(world, World::descriptors), index);
}
GUEST_ROUTINE(world_placement);

/// 0x00205488 world_placement_find: the first placement of the type and
/// sub-id, 0 when none.
uint32_t world_placement_find(Guest& g, uint32_t world, int32_t type, int32_t sub_id) {
  const uint32_t block = g.read(world, World::descriptors);
  const int32_t n = g.s32(block);
  for (int32_t i = 0; i < n; i++) {
    const uint32_t d = entry(g, block, i);
    if (descriptor_matches(g, d, type, sub_id)) return d;
  }
  return 0;
}
GUEST_ROUTINE(world_placement_find);

/// 0x00205520 world_actors_find: a3 the output words, stack the capacity.
/// The first matching actors of the level in index order, as many as fit.
int32_t world_actors_find(Guest& g, uint32_t world, int32_t type, int32_t sub_id, uint32_t out, int32_t capacity) {
  int32_t n = 0;
  for_each_level_actor(g, world, [&](uint32_t a) {
    if (n < capacity && descriptor_matches(g, g.read(a, Actor::descriptor), type, sub_id))
      g.write_u32(out + 4 * static_cast<uint32_t>(n++), a);
  });
  return n;
}
GUEST_ROUTINE(world_actors_find);

/// 0x00205728 world_pointset_header: entry 0 of the set.
uint32_t world_pointset_header(Guest& g, uint32_t world, int32_t set) {
  return entry(g, entry(g, g.read(world, World::point_sets), set), 0);
}
GUEST_ROUTINE(world_pointset_header);

/// 0x00205754 world_pointset_point: point a2 of the set by the table's stride.
uint32_t world_pointset_point(Guest& g, uint32_t world, int32_t set, int32_t index) {
  const uint32_t t = point_table(g, world, set);
  return t + PointTable::points + static_cast<uint32_t>(index * g.read(t, PointTable::stride));
}
GUEST_ROUTINE(world_pointset_point);

/// 0x0020579C world_pointset_nearest: a2 a position. The index of the
/// nearest point, the earlier on a tie; a set without points gives the
/// "none" value truncated.
int32_t world_pointset_nearest(Guest& g, uint32_t world, int32_t set, uint32_t pos) {
  const uint32_t t = point_table(g, world, set);
  const int32_t n = g.read(t, PointTable::count);
  //! faithful: the index is carried as a float between points.
  float best = pool_data::kNoPoint.get(g);
  float best_d = 0.0f;
  const float px = g.f32(pos), py = g.f32(pos + 4), pz = g.f32(pos + 8);
  for (int32_t i = 0; i < n; i++) {
    const uint32_t p = t + PointTable::points + static_cast<uint32_t>(i) * kPointStride;
    const float dx = g.f32(p) - px, dy = g.f32(p + 4) - py, dz = g.f32(p + 8) - pz;
    const float d = dx * dx + dy * dy + dz * dz;
    if (best < 0.0f || d < best_d) {
      best = static_cast<float>(i);
      best_d = d;
    }
  }
  return guest::f32_to_s32(best);
}
GUEST_ROUTINE(world_pointset_nearest);

/// 0x00205AE8 world_spawn_marker_actor: a1..a3 the position, stack the type
/// index and the marker's sub-id. A pooled actor of the type-12 placement
/// with that sub-id, its type id chosen by the sub-id.
void world_spawn_marker_actor(Guest& g, uint32_t world, float x, float y, float z, int32_t type_index, int32_t sub_id) {
  marker_actor_spawn(g, world, x, y, z, type_index, sub_id, pool_data::kMarkerScale.get(g));
}
GUEST_ROUTINE(world_spawn_marker_actor);

/// 0x0020674C world_kind12_count: the level's actors of descriptor kind 12.
int32_t world_kind12_count(Guest& g, uint32_t world) {
  int32_t n = 0;
  for_each_level_actor(g, world,
                       [&](uint32_t a) { n += g.read(g.read(a, Actor::descriptor), D::kind) == kMarkerKind; });
  return n;
}
GUEST_ROUTINE(world_kind12_count);

}  // namespace game::world
