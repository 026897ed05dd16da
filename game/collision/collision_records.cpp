// Making the CollisionResult current, emptying it, and loading the
// MoverParams from the level table: guest 0x0027D308 .. 0x0027D368.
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

/// 0x0027D368 mover_params_load: copies 40-byte rows into the records they
/// name until a row names none; the current result is emptied before each.
/// Of the three response words only the low byte reaches the record.
void mover_params_load(Guest& g, uint32_t table) {
  for (uint32_t row = table;; row += Row::size) {
    const uint32_t target = g.read(row, Row::target);
    if (target == 0) return;
    collision_result_reset(g);
    g.write(target, MP::flags, g.read(row, Row::flags));
    g.write(target, MP::object_response, static_cast<int8_t>(g.read(row, Row::object_response)));
    g.write(target, MP::mesh_response, static_cast<int8_t>(g.read(row, Row::mesh_response)));
    g.write(target, MP::floor_response, static_cast<int8_t>(g.read(row, Row::floor_response)));
    g.write(target, MP::gravity, g.read(row, Row::gravity));
    g.write(target, MP::elasticity, g.read(row, Row::elasticity));
    g.write(target, MP::friction, g.read(row, Row::friction));
    g.write(target, MP::drag, g.read(row, Row::drag));
    g.write(target, MP::liquid_drag, g.read(row, Row::liquid_drag));
  }
}
GUEST_ROUTINE(mover_params_load);

}  // namespace game::collision
