// Posing an actor's model from its animation records into this frame's
// matrices, its attachment points, and the default draw with its ground
// shadow and a flat-colour draw under a changed projection.
#pragma once

#include <cstdint>

#include "game/records/actor/actor_model.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

void actor_attach_points(guest::Guest& g, uint32_t records, uint32_t count, uint32_t matrices, guest::Unread unused,
                         uint32_t actor);
uint32_t actor_pose_model(guest::Guest& g, uint32_t actor, uint32_t model, uint32_t caller_word);
void actor_draw_default(guest::Guest& g, uint32_t actor, guest::Unread controller, uint32_t record);
void actor_draw_shadow(guest::Guest& g, uint32_t actor, guest::Unread unused, uint32_t style);
void actor_draw_shadow_if_floored(guest::Guest& g, uint32_t actor, guest::Unread unused, guest::Unread);
void actor_draw_flat(guest::Guest& g, uint32_t actor, uint32_t record, uint32_t mtx, uint32_t colour);
void actor_attach_points_update(guest::Guest& g, uint32_t actor, uint32_t model, uint32_t matrices, guest::Unread);
void actor_attach_flag_set(guest::Guest& g, uint32_t actor, uint32_t on);

}  // namespace game::actor
