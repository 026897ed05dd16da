/*
 * Writes the guest records that a body mover test starts from: a body with its descriptor, a
 * parameter record and the hook list. The fixture's SetUp prepares guest memory first, since all
 * the other writes go into it, and leaves the hook list empty. A test then places its own bodies
 * and hooks over that.
 */
#include "tests/collision/support/mover_support.h"

#include "game/collision/collision_records.h"
#include "game/records/actor/actor.h"

namespace colltest {

using game::actor::Actor;
using game::actor::ActorDescriptor;
using namespace game::collision;

uint32_t make_body(guest::Guest& g, uint32_t at, const BodySpec& s) {
  g.fill(at, 0, Actor::size);
  g.write(at, Actor::kind, s.kind);
  g.write(at, Actor::position[0], s.x);
  g.write(at, Actor::position[1], s.y);
  g.write(at, Actor::position[2], s.z);
  g.write(at, Actor::floor, s.floor);
  g.write(at, Actor::flags, s.actor_flags);
  if (s.descriptor_kind != 0) {
    // The descriptor takes 0x80 bytes from here, so two bodies need at least 0x480 bytes between
    // their addresses.
    const uint32_t desc = at + 0x400;
    g.fill(desc, 0, 0x80);
    g.write(desc, ActorDescriptor::kind, s.descriptor_kind);
    // Both size fields get the same radius, so the spec needs no knowledge of which one a kind of
    // body uses.
    g.write(desc, ActorDescriptor::size_28, s.wall_radius);
    g.write(desc, ActorDescriptor::size_2c, s.wall_radius);
    g.write(desc, ActorDescriptor::creature_flags, s.creature_flags);
    g.write(at, Actor::descriptor, desc);
  }
  return at;
}

void write_params(guest::Guest& g, uint32_t at, const ParamsSpec& s) {
  g.write(at, MoverParams::flags, s.flags);
  g.write(at, MoverParams::object_response, s.object_response);
  g.write(at, MoverParams::mesh_response, s.mesh_response);
  g.write(at, MoverParams::floor_response, s.floor_response);
  g.write(at, MoverParams::gravity, s.gravity);
  g.write(at, MoverParams::elasticity, s.elasticity);
  g.write(at, MoverParams::friction, s.friction);
  g.write(at, MoverParams::drag, s.drag);
  g.write(at, MoverParams::liquid_drag, s.liquid_drag);
}

void write_hook_list(guest::Guest& g, const std::vector<uint32_t>& hooks) {
  uint32_t at = kCollisionHookList;
  for (uint32_t h : hooks) {
    g.write_u32(at, h);
    at += 4;
  }
  // The list ends at the first zero word, so an empty vector still has to write this one.
  g.write_u32(at, 0);
}

void MoverTest::SetUp() {
  m_guest.set_up();
  write_collision_data(g);
  write_mover_data(g);
  write_hook_list(g, {});
  kResultPointer.set(g, kHomeResult);
}

}  // namespace colltest
