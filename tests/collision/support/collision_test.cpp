/*
 * Stands in for the world's area lookup by finding a triangle's area record in the collision block
 * that kCollisionBlock currently points at.
 */
#include "tests/collision/support/collision_test.h"

#include "game/collision/mesh.h"
#include "game/math/packed_block.h"
#include "game/world/sym.h"

namespace colltest {

using game::collision::AreaRecord;
using game::collision::CollisionTriangle;
using game::math::ArrayBlock;
using game::math::OffsetBlock;

void fake_world_area_record(tftest::Fakes& fakes) {
  fakes.fake(sym::world_area_record, [](guest::Guest& g) {
    const uint32_t t = g.a1();
    if (t == 0) {
      g.set_v0(0);
      return;
    }
    const uint32_t block = game::collision::kCollisionBlock.get(g);
    // The entry's offset counts from the start of the block, and ArrayBlock::records steps over
    // the array header, so area 2 lies two records further.
    const uint32_t areas =
        block + g.read(block, OffsetBlock::offset(game::collision::kEntryAreas)) + ArrayBlock::records;
    g.set_v0(areas + g.read(t, CollisionTriangle::area) * AreaRecord::size);
  });
}

}  // namespace colltest
