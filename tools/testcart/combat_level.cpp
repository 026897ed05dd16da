// The combat yard: the first level's ground with two weapons' world items
// and a creature to fight.
#include "tools/testcart/combat_level.h"

#include "game/records/actor/box_shape.h"
#include "game/records/actor/collision_shape.h"
#include "game/records/actor/level_objects.h"
#include "game/collision/sym.h"
#include "tools/levelkit/model.h"
#include "tools/testcart/combat.h"
#include "tools/testcart/combat_parts.h"
#include "tools/testcart/level_parts.h"
#include "tools/testcart/level_tables.h"

namespace testcart::combat {

namespace {

constexpr uint32_t kDescriptorSize = 0xC0;

// A box actor of `shape` that stays where it is placed: every box actor is
// a platform, and this one departs only on a request.
Blob obstacle(uint16_t shape, float size, float height) {
  namespace bx = game::actor::box_desc;
  namespace pf = game::actor::platform;
  levelkit::Record r(kDescriptorSize);
  r.set(game::actor::ActorDescriptor::kind, game::actor::kDescBox)
      .set(game::actor::ActorDescriptor::flags, level::kDescActive);
  r.set(bx::shape, shape).set(bx::height, height);
  if (shape == game::actor::kBoxShapeCylinder)
    r.set(bx::radius, size);
  else
    r.set(bx::size_x, size).set(bx::size_z, size);
  r.set(pf::options, game::actor::kPlatformDepartOnRequest).set(pf::travel_time, 60.0f);
  r.set(pf::bob_mode, 2).set(pf::turn_mode, 3).set(pf::curve, 1);
  return r.bytes();
}

// An obstacle drawn as the level's door model squeezed to its size: the
// door's slab (200 across, 20 thick, 200 high) becomes `size` across both
// ways and `height` high.
Blob obstacle_type(float size, float height) {
  return level::actor_type_data(level::kTypeDoor, [&](levelkit::ModelSpec& m) {
    for (levelkit::GroupSpec& group : m.groups)
      for (levelkit::VertexRec& v : group.vertices) {
        v.x = static_cast<int16_t>(v.x * size / 200.0f);
        v.y = static_cast<int16_t>(v.y * size / 20.0f);
        v.z = static_cast<int16_t>(v.z * height / 200.0f);
      }
  });
}

// The box actors' game data: the side faces of a turned box, built by the
// four side routines in turn, and the reach of a box's largest extent (half
// its side, out to its corners).
void box_data(Cart& c) {
  uint32_t at = game::actor::box_data::kFaceBuilders;
  for (const uint32_t side : {sym::quad_set_corners_0374.addr, sym::quad_set_corners_2156.addr,
                              sym::quad_set_corners_3267.addr, sym::quad_set_corners_4510.addr}) {
    c.data().put_u32(at, side);
    at += 4;
  }
  c.data().put_u32(at, 0);
  c.put(game::actor::shape_data::kBoxRadiusScale, 0.75f);
}

}  // namespace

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
  box_data(c);
  const uint16_t box_type = c.add_type(yard::kBoxTypeId, obstacle_type(yard::kBoxSize, yard::kBoxHeight));
  const uint16_t drum_type = c.add_type(yard::kDrumTypeId, obstacle_type(2 * yard::kDrumRadius, yard::kDrumHeight));
  p[yard::kSlotBox] = {box_type, yard::kBoxTypeId,
                       c.add_descriptor(obstacle(game::actor::kBoxShapeBox, yard::kBoxSize, yard::kBoxHeight)),
                       yard::kBoxAt};
  p[yard::kSlotDrum] = {
      drum_type, yard::kDrumTypeId,
      c.add_descriptor(obstacle(game::actor::kBoxShapeCylinder, yard::kDrumRadius, yard::kDrumHeight)), yard::kDrumAt};
  const Blob cells = lv::cell_data_entry({lv::item_placement(bolter, lv::kDescPickup, yard::kBolterAt, 0),
                                          lv::item_placement(seeker, lv::kDescPickup, yard::kSeekerAt, 1),
                                          lv::item_placement(ammo, lv::kDescPickup, yard::kAmmoAt, 2)});
  c.add_level_data(yard::kLevelId, lv::level_container(lv::placements_block(p), lv::events_block({}, {}), cells),
                   lv::persistence({yard::kSlotBox, yard::kSlotDrum}));
  c.add_start_point(yard::kLevelCode, lv::start_point(yard::kPlayerStart, lv::kPlayerHeading, yard::kLevelId));
}

}  // namespace testcart::combat
