// Offers: actor descriptors, a World with actors, a type-id table and level
// placements, and a Player with its three inline actors.
//
// For tests of actor spawning and of every later subsystem that needs a
// level's actors or a player's. Descriptors are 0x80 zeroed bytes with the
// fields of a DescriptorSpec; the level adds to worldtest::build_world (its
// actors and descriptor table) the type-id table at World +0x78 and an
// ActorPlacement array. fake_world_tables puts the world's three table
// look-ups (world_placement, world_type_index, world_type_id) at their guest
// addresses, reading what the World holds, until the world's own land.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "lib/guest/guest.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/world_builder.h"

namespace actortest {

struct DescriptorSpec {
  int32_t kind = 0;
  uint32_t flags = 0;           // +0x04
  uint32_t flags14 = 0;         // +0x14
  uint32_t creature_flags = 0;  // +0x3C
  uint16_t hit_points = 0;      // +0x1A, kinds 1, 4 and 12
};
// Writes the descriptor at at (kDescriptorBytes, zeroed first).
void write_descriptor(guest::Guest& g, uint32_t at, const DescriptorSpec& spec);

struct PlacementSpec {
  uint32_t word0 = 0;
  std::array<float, 3> position{};
  std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
  uint16_t type_index = 0;
  uint16_t type_id = 0;
  uint16_t floor_index = 0xFFFF;
  uint16_t descriptor_index = 0;
  int16_t heading = 0;
  uint8_t flags = 0;
  uint8_t route = 255;
};

struct BuiltLevel {
  worldtest::BuiltWorld world;  // actors and descriptors
  uint32_t type_ids = 0;        // World +0x78
  uint32_t placements = 0;      // first ActorPlacement
  uint32_t end = 0;

  uint32_t placement(uint32_t i) const;
};

// The World's actors (zeroed, kind 1, in play) with descriptors of these
// specs, the type ids listed in that order and the placements.
BuiltLevel build_level(guest::Guest& g, const std::vector<DescriptorSpec>& descriptors,
                       const std::vector<uint16_t>& type_ids, const std::vector<PlacementSpec>& placements,
                       uint32_t at = worldtest::kArena);

void fake_world_tables(tftest::Fakes& fakes);

struct BuiltPlayer {
  uint32_t player = 0;
  uint32_t body = 0;
  uint32_t held_item = 0;
  uint32_t copy = 0;
  uint32_t end = 0;
};
// A zeroed Player at at whose three actors (kind 1, in play, owner the
// player) have these descriptors; the body also carries player flag
// 0x8000000.
BuiltPlayer build_player(guest::Guest& g, uint32_t at, const std::array<uint32_t, 3>& descriptors);

}  // namespace actortest
