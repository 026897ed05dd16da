// The combat yard: the first level's ground with two weapons' world items
// and a creature to fight.
#include "tools/testcart/combat_level.h"

#include "tools/testcart/combat.h"
#include "tools/testcart/combat_parts.h"
#include "tools/testcart/level_parts.h"

namespace testcart::combat {

void add_yard(Cart& c) {
  namespace lv = testcart::level;
  // The world items look like the first level's pickup.
  auto item_type = [&](int16_t id) {
    return c.add_type(static_cast<uint16_t>(id), lv::actor_type_data(lv::kTypePickup));
  };
  const uint16_t bolter = item_type(kWeapons[1].item_type), seeker = item_type(kWeapons[8].item_type);
  const uint16_t ammo = item_type(kBolterAmmoItem);
  std::vector<lv::Placement> p(yard::kSlotCount);
  p[yard::kSlotPlayer] = {lv::kTypePlayer, lv::kTypeIds[lv::kTypePlayer], lv::kDescPlayer, yard::kPlayerStart};
  p[yard::kSlotCreature] = {lv::kTypeCreature, lv::kTypeIds[lv::kTypeCreature], lv::kDescCreature, yard::kCreatureAt};
  const Blob cells = lv::cell_data_entry({lv::item_placement(bolter, lv::kDescPickup, yard::kBolterAt, 0),
                                          lv::item_placement(seeker, lv::kDescPickup, yard::kSeekerAt, 1),
                                          lv::item_placement(ammo, lv::kDescPickup, yard::kAmmoAt, 2)});
  c.add_level_data(yard::kLevelId, lv::level_container(lv::placements_block(p), lv::events_block({}, {}), cells),
                   lv::persistence());
  c.add_start_point(yard::kLevelCode, lv::start_point(yard::kPlayerStart, lv::kPlayerHeading, yard::kLevelId));
}

}  // namespace testcart::combat
