// The floor under or over a point, for code without collision state of its
// own (cameras, spawning on the floor, cut-scene placement): 0x00200C94.
#include <cmath>

#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/world/world.h"
#include "game/world/level_data.h"
#include "game/world/sym.h"

namespace game::world {

using guest::call_guest;
using guest::Guest;

/// 0x00200C94 region_query: a1 three floats {x, y, z}. Of the floor
/// surfaces of every region that holds (x, z) within its inclusive bounds
/// and that hold it seen from above, the one whose height there is nearest
/// to y (the earlier on equal distances); 0 when there is none. Only the
/// surfaces of containing regions are tested.
uint32_t region_query(Guest& g, uint32_t world, uint32_t point) {
  const float x = g.f32(point), y = g.f32(point + 4), z = g.f32(point + 8);
  const uint32_t table =
      call_guest<uint32_t>(g, sym::block_entry, g.read(world, World::collision), int32_t{collision::kEntryRegions});
  const uint32_t regions = g.read(table, FloorRegionTable::count);
  uint32_t best = 0;
  float best_distance = 0.0f;
  uint32_t s = 0;  // index of the region's first surface
  for (uint32_t r = 0; r < regions; r++) {
    const uint32_t region = table + FloorRegionTable::regions + r * collision::CollisionRegion::size;
    const uint32_t count = g.read(region, collision::CollisionRegion::count);
    if (x < g.read(region, collision::CollisionRegion::min_x) ||
        g.read(region, collision::CollisionRegion::max_x) < x ||
        z < g.read(region, collision::CollisionRegion::min_z) ||
        g.read(region, collision::CollisionRegion::max_z) < z) {
      s += count;
      continue;
    }
    for (uint32_t i = 0; i < count; i++, s++) {
      const uint32_t surface = world_surface(g, world, static_cast<int32_t>(s));
      if (call_guest<uint32_t>(g, sym::tri_contains_xz, surface, x, z) == 0) continue;
      const float d = std::fabs(y - call_guest<float>(g, sym::surface_height, surface, x, z));
      if (best == 0 || d < best_distance) {
        best = surface;
        best_distance = d;
      }
    }
  }
  return best;
}
GUEST_ROUTINE(region_query);

}  // namespace game::world
