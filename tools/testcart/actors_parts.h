// The pieces that add_actor_levels (cart.h) puts together (internal to
// tools/testcart/actors_*.cpp).
#pragma once

#include "tools/testcart/cart.h"

namespace testcart::actors {

// The behaviour families' level (actors_families.cpp).
void add_family_level(Cart& c);

// A spawner's descriptor that gives birth, once, delay frame steps after its
// level starts, to a child of type index child_type placed by descriptor
// child_desc (an actor's, or a world item's) (actors_level.cpp).
levelkit::Blob spawner_descriptor(uint16_t child_type, uint16_t child_desc, float delay);

}  // namespace testcart::actors
