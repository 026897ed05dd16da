/*
 * Lays out in guest memory the records that actor tests run on: a level with its descriptors, type
 * ids and placements, and a player with three actors inside its record. The level's tables follow
 * one another, each new one on a 16-byte boundary, and the returned structs carry their addresses
 * to the caller. The faked world lookups read the same tables through the world record, so a level
 * has to be built before one of them is called.
 */
#include "tests/actor/support/actor_builders.h"

#include "game/actor/actor_init.h"
#include "game/records/actor/actor.h"
#include "game/records/player/player.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"

namespace actortest {

using game::actor::Actor;
using game::actor::ActorDescriptor;
using game::actor::ActorPlacement;
using game::actor::ActorStateController;
using game::world::World;
using game::player::Player;

namespace {

// The type-id table: a word, the count, then u16 ids.
constexpr uint32_t kTypeIdCount = 0x04;
constexpr uint32_t kTypeIds = 0x08;

// Rounds up to a multiple of 16 and leaves a multiple as it is: 0x100E becomes 0x1010, and 0x1010
// stays.
uint32_t align16(uint32_t a) { return (a + 15) & ~15u; }

}  // namespace

// Zeroes the whole descriptor first, so the fields that the spec doesn't name read as 0. That also
// wipes the kind, which is therefore written again.
void write_descriptor(guest::Guest& g, uint32_t at, const DescriptorSpec& spec) {
  g.fill(at, 0, worldtest::kDescriptorBytes);
  g.write(at, ActorDescriptor::kind, spec.kind);
  g.write(at, ActorDescriptor::flags, spec.flags);
  g.write(at, ActorDescriptor::flags14, spec.flags14);
  g.write(at, ActorDescriptor::creature_flags, spec.creature_flags);
  g.write(at, ActorDescriptor::hit_points, spec.hit_points);
}

uint32_t BuiltLevel::placement(uint32_t i) const { return placements + i * ActorPlacement::size; }

BuiltLevel build_level(guest::Guest& g, const std::vector<DescriptorSpec>& descriptors,
                       const std::vector<uint16_t>& type_ids, const std::vector<PlacementSpec>& placements,
                       uint32_t at) {
  std::vector<int32_t> kinds;
  for (const DescriptorSpec& d : descriptors) kinds.push_back(d.kind);
  BuiltLevel l;
  // Has to come first: it supplies the descriptor addresses to fill and the end address after
  // which the type ids start.
  l.world = worldtest::build_world(g, kinds, at);
  for (size_t i = 0; i < descriptors.size(); i++) write_descriptor(g, l.world.descriptors[i], descriptors[i]);

  l.type_ids = align16(l.world.end);
  g.write_u32(l.type_ids, 0);
  g.write_u32(l.type_ids + kTypeIdCount, static_cast<uint32_t>(type_ids.size()));
  for (size_t i = 0; i < type_ids.size(); i++)
    g.write_u16(l.type_ids + kTypeIds + 2 * static_cast<uint32_t>(i), type_ids[i]);
  g.write(World::base, World::type_ids, l.type_ids);

  using P = ActorPlacement;
  // Three ids in a table at 0x1000 end at 0x100E, so the placements start at 0x1010.
  l.placements = align16(l.type_ids + kTypeIds + 2 * static_cast<uint32_t>(type_ids.size()));
  for (uint32_t i = 0; i < placements.size(); i++) {
    const PlacementSpec& s = placements[i];
    const uint32_t p = l.placement(i);
    g.write(p, P::word0, s.word0);
    for (uint32_t k = 0; k < 3; k++) {
      g.write(p, P::position[k], s.position[k]);
      g.write(p, P::scale[k], s.scale[k]);
    }
    g.write(p, P::type_index, s.type_index);
    g.write(p, P::type_id, s.type_id);
    g.write(p, P::floor_index, s.floor_index);
    g.write(p, P::descriptor_index, s.descriptor_index);
    g.write(p, P::heading, s.heading);
    g.write(p, P::flags, s.flags);
    g.write(p, P::route, s.route);
  }
  l.end = l.placement(static_cast<uint32_t>(placements.size()));
  return l;
}

void fake_world_tables(tftest::Fakes& fakes) {
  // The table holds offsets from its own start, beginning at byte 4. Index -1 means none and gives
  // 0; other indices aren't checked against a count.
  fakes.fake(sym::world_placement, [](guest::Guest& g) {
    const int32_t i = static_cast<int32_t>(g.a1());
    const uint32_t table = g.read(g.a0(), World::descriptors);
    g.set_v0(i == -1 ? 0 : table + g.u32(table + 4 + 4 * static_cast<uint32_t>(i)));
  });
  // Compares the low 16 bits and stops at the first match, so a repeated id gives its lowest
  // index. An unknown id gives -1.
  fakes.fake(sym::world_type_index, [](guest::Guest& g) {
    const uint32_t table = g.read(g.a0(), World::type_ids);
    const uint32_t n = g.u32(table + kTypeIdCount);
    int32_t found = -1;
    for (uint32_t i = 0; i < n && found < 0; i++)
      if (g.u16(table + kTypeIds + 2 * i) == static_cast<uint16_t>(g.a1())) found = static_cast<int32_t>(i);
    g.set_v0(static_cast<uint32_t>(found));
  });
  fakes.fake(sym::world_type_id,
             [](guest::Guest& g) { g.set_v0(g.u16(g.read(g.a0(), World::type_ids) + kTypeIds + 2 * g.a1())); });
}

BuiltPlayer build_player(guest::Guest& g, uint32_t at, const std::array<uint32_t, 3>& descriptors) {
  // The body shares the player's address, and the held item and its copy lie further inside the
  // same record, so one fill clears all three.
  BuiltPlayer p{at, at, at + Player::held, at + Player::held_copy, at + Player::size};
  g.fill(at, 0, Player::size);
  const std::array<uint32_t, 3> actors{p.body, p.held_item, p.copy};
  for (size_t i = 0; i < actors.size(); i++) {
    g.write(actors[i], Actor::kind, game::actor::kRecordActor);
    g.write(actors[i], Actor::descriptor, descriptors[i]);
    g.write(actors[i], Actor::flags, game::actor::kActorInUse | game::actor::kActorActive);
    // Each of the three actors names the player as its owner, which is how code given just an
    // actor finds the player.
    g.write(actors[i] + Actor::controller, ActorStateController::owner, at);
  }
  g.write(p.body, Actor::flags, g.read(p.body, Actor::flags) | 0x8000000);
  return p;
}

}  // namespace actortest
