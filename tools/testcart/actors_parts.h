// The pieces that add_actor_levels (cart.h) puts together (internal to
// tools/testcart/actors_*.cpp).
#pragma once

#include <array>

#include "tools/testcart/cart.h"
#include "tools/testcart/level_parts.h"

namespace testcart::actors {

// The behaviour families' level (actors_families.cpp).
void add_family_level(Cart& c);
// The creatures' level (actors_creatures.cpp). Returns the relay's
// placement (its model and descriptor, placed at kRelayAt), which stands in
// the events' level, away from the creatures whose choices draw on the same
// random numbers.
level::Placement add_creature_level(Cart& c);
// The flag tables of the animation selectors (actors_anims.cpp); their rows
// carry this mask bit.
void add_anim_tables(Cart& c);
inline constexpr uint32_t kAnimMaskBit = 0x1;

// A spawner's descriptor that gives birth, once, delay frame steps after its
// level starts, to a child of type index child_type placed by descriptor
// child_desc (an actor's, or a world item's) (actors_level.cpp).
levelkit::Blob spawner_descriptor(uint16_t child_type, uint16_t child_desc, float delay);

// Behaviour record `id` (actors_level.cpp): its per-frame callback, its
// state tables of the three modes (ground, air, water; 0 none) and the
// callback run when one of them replaces the controller's. The table holds
// ids 0 to 21 (the quiet types' tables follow it).
void behaviour_modes(Cart& c, uint8_t id, uint32_t per_frame, std::array<uint32_t, 3> tables, uint32_t on_table = 0);
inline void behaviour(Cart& c, uint8_t id, uint32_t per_frame, uint32_t table, uint32_t on_table = 0) {
  behaviour_modes(c, id, per_frame, {table, 0, 0}, on_table);
}

// A creature descriptor of the first level's kind with its own behaviour
// id; a calm one raises no alert when it is set up and keeps to itself.
levelkit::Record creature_fields(uint8_t id0, bool calm = true);
inline uint16_t creature_with(Cart& c, uint8_t id0, bool calm = true) {
  return c.add_descriptor(creature_fields(id0, calm).bytes());
}

}  // namespace testcart::actors
