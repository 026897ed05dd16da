/*
 * Builds on make_body to give object hook tests something to collide with. make_object completes a
 * record, the two list setters enter records in the World, and ObjectHooks answers the shape
 * queries from its map of cylinders. The fakes look the record up when they are called, so
 * cylinders added or changed after set_up still count.
 */
#include "tests/collision/support/object_support.h"

#include "game/actor/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/world/world.h"
#include "tests/math/support/data_image.h"

namespace colltest {

using game::actor::Actor;
using game::actor::ActorDescriptor;
using game::actor::ActorStateController;
using game::world::World;

uint32_t make_object(guest::Guest& g, uint32_t at, const ObjectSpec& s) {
  make_body(g, at,
            {.kind = s.kind,
             .x = s.x,
             .y = s.y,
             .z = s.z,
             .descriptor_kind = s.descriptor_kind,
             .actor_flags = s.actor_flags});
  // Has to follow make_body, which clears the descriptor; with descriptor kind 0 there is none to
  // write to.
  if (s.descriptor_kind != 0) g.write(g.read(at, Actor::descriptor), ActorDescriptor::flags, s.descriptor_flags);
  g.write(at, Actor::type_id, s.type_id);
  g.write(at + Actor::controller, ActorStateController::hit_points, s.hit_points);
  return at;
}

void set_collidable(guest::Guest& g, const std::vector<uint32_t>& objects) {
  for (uint32_t i = 0; i < objects.size(); i++) g.write(World::base, World::collidable[i], objects[i]);
  // Entries from a longer earlier list stay in memory past the new end; the count is what cuts
  // them off.
  g.write(World::base, World::collidable_count, static_cast<int32_t>(objects.size()));
}

void set_second_list(guest::Guest& g, const std::vector<uint32_t>& objects) {
  for (uint32_t i = 0; i < objects.size(); i++) g.write(World::base, World::live_creatures[i], objects[i]);
  g.write(World::base, World::live_creature_count, static_cast<int32_t>(objects.size()));
}

void ObjectHooks::set_up() {
  mathtest::write_matrix_units(m_g);
  mathtest::write_trig_data(m_g);
  // One lambda serves all three queries by taking the field to return. The result captures this,
  // so the ObjectHooks object must outlive the use of the fakes.
  auto answer = [this](float Cylinder::*field) {
    return [this, field](guest::Guest& gg) {
      const auto it = cylinders.find(gg.a0());
      gg.set_fpr_f32(0, it == cylinders.end() ? 0.0f : it->second.*field);
    };
  };
  m_fakes.fake(sym::actor_collision_radius, answer(&Cylinder::radius));
  m_fakes.fake(sym::actor_collision_height, [this, h = answer(&Cylinder::height)](guest::Guest& gg) {
    m_heights_asked[gg.a0()]++;
    h(gg);
  });
  m_fakes.fake(sym::actor_collision_offset, answer(&Cylinder::offset));
}

}  // namespace colltest
