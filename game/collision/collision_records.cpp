// Making the CollisionResult current and emptying it, guest 0x0027D308 and
// 0x0027D33C (the MoverParams' load lives with the mover).
#include "game/collision/collision_records.h"

#include "game/collision/sym.h"
#include "game/guest/registry.h"

namespace game::collision {

using guest::Guest;
using R = CollisionResult;
using Row = MoverParamsRow;
using MP = MoverParams;

/// 0x0027D308 collision_results_init: the home record becomes current and
/// the level table is loaded.
void collision_results_init(Guest& g) {
  kResultPointer.set(g, kHomeResult);
  mover_params_load(g, kMoverParamsTable);
}
GUEST_ROUTINE(collision_results_init);

/// 0x0027D33C collision_result_reset: the key words of the current record
/// 0 and the part index -1; a reader tells an empty group by its key alone.
void collision_result_reset(Guest& g) {
  const uint32_t r = kResultPointer.get(g);
  g.write(r, R::object, 0);
  g.write(r, R::part_index, -1);
  g.write(r, R::shape_actor, 0);
  g.write(r, R::wall_floor, 0);
  g.write(r, R::surface_kind, 0);
  g.write(r, R::surface_floor, 0);
  g.write(r, R::liquid, 0);
}
GUEST_ROUTINE(collision_result_reset);

}  // namespace game::collision
