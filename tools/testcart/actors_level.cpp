// The levels of the actor kinds: their containers on the first level's
// ground, their placements and events, their start points and their place
// in the level order.
#include "tools/testcart/actors_level.h"

#include "tools/testcart/level_parts.h"

namespace testcart {

namespace actors {

namespace {

namespace lv = testcart::level;

std::vector<lv::Placement> placements() {
  std::vector<lv::Placement> p(kSlotCount);
  p[kSlotPlayer] = {lv::kTypePlayer, lv::kTypeIds[lv::kTypePlayer], lv::kDescPlayer, kPlayerStart};
  p[kSlotCreature] = {lv::kTypeCreature, lv::kTypeIds[lv::kTypeCreature], lv::kDescCreature, kCreatureAt};
  return p;
}

}  // namespace

}  // namespace actors

void add_actor_levels(Cart& c) {
  using namespace actors;
  const std::vector<level::Placement> placed = placements();
  c.add_level_data(kLevelId, level::level_container(level::placements_block(placed), level::events_block({}, {})),
                   level::persistence());
  c.add_start_point(kLevelCode, level::start_point(kPlayerStart, level::kPlayerHeading, kLevelId));
  c.set_level_order(kOrderIndex, kLevelCode);
}

}  // namespace testcart
