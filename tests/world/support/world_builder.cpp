/*
 * Lays out a small World in guest memory: the offset table, then the descriptors, then the actor
 * array, packed one after another from the address given. build_world fills the descriptors before
 * the actors because each actor record stores its descriptor's address, and it points the World's
 * fields at the blocks last. The returned BuiltWorld turns an index into an address by arithmetic,
 * so the index must be below the number of kinds passed in.
 */
#include "tests/world/support/world_builder.h"

#include <cstdio>

#include "game/records/actor/actor.h"
#include "game/records/world/world.h"

namespace worldtest {

using game::actor::Actor;
using game::actor::ActorDescriptor;
using game::world::World;

std::string hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%08X", v);
  return b;
}

uint32_t BuiltWorld::actor(uint32_t i) const { return actors + i * Actor::size; }
uint32_t BuiltWorld::controller(uint32_t i) const { return actor(i) + Actor::controller; }

BuiltWorld build_world(guest::Guest& g, const std::vector<int32_t>& descriptor_kinds, uint32_t at) {
  const uint32_t n = static_cast<uint32_t>(descriptor_kinds.size());
  BuiltWorld w;
  // OffsetBlock: count, then one offset per descriptor relative to the block.
  w.descriptor_table = at;
  // Rounded up to 16 bytes: 2 kinds need 12 bytes and take 16, 11 kinds need 48 and take 48.
  const uint32_t table_bytes = (4 + 4 * n + 15) & ~15u;
  const uint32_t first_descriptor = at + table_bytes;
  g.write_u32(w.descriptor_table, n);
  int32_t players = 0;
  for (uint32_t i = 0; i < n; i++) {
    const uint32_t d = first_descriptor + i * kDescriptorBytes;
    g.fill(d, 0, kDescriptorBytes);
    g.write(d, ActorDescriptor::kind, descriptor_kinds[i]);
    g.write_u32(w.descriptor_table + 4 + 4 * i, d - w.descriptor_table);
    w.descriptors.push_back(d);
    // Counts the unbroken run of players from index 0. With players at 0 and 2, players is 1 when
    // i is 2, so the second one is left out.
    if (descriptor_kinds[i] == game::actor::kDescPlayer && players == static_cast<int32_t>(i)) players++;
  }
  w.actors = first_descriptor + n * kDescriptorBytes;
  for (uint32_t i = 0; i < n; i++) {
    const uint32_t a = w.actor(i);
    g.fill(a, 0, Actor::size);
    g.write(a, Actor::kind, game::actor::kRecordActor);
    g.write(a, Actor::descriptor, w.descriptors[i]);
    g.write(a, Actor::position[0], 10.0f * static_cast<float>(i));
    g.write(a, Actor::flags, game::actor::kActorInUse | game::actor::kActorActive);
  }
  w.end = w.actors + n * Actor::size;

  g.write(World::base, World::descriptors, w.descriptor_table);
  g.write(World::base, World::actors, w.actors);
  g.write(World::base, World::actor_count, static_cast<int32_t>(n));
  g.write(World::base, World::first_non_player, players);
  return w;
}

}  // namespace worldtest
