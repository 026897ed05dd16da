// The collision shapes of box-kind actors (descriptor kind 2): their eight
// corners and the contact tests a moving body meets them with.
#pragma once

#include <cstdint>

#include "game/records/actor/box_shape.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::actor {

void actor_box_corners(guest::Guest& g, uint32_t box, uint32_t corners, uint32_t body);
uint32_t actor_shape_box_test(guest::Guest& g, uint32_t state, uint32_t box);
uint32_t actor_shape_cylinder_test(guest::Guest& g, uint32_t state, uint32_t box);
uint32_t actor_collide_shape(guest::Guest& g, uint32_t state, uint32_t box);
void actor_empty_stub(guest::Guest& g);

}  // namespace game::actor
