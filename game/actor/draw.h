// Actor drawing and world transform: culling against a View, the pose and
// light sample once per frame, the draw callbacks that draw the model with
// its node matrices, and the default transform callback.
#pragma once

#include <cstdint>

#include "game/records/actor/draw.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

void actor_draw(guest::Guest& g, uint32_t actor, uint32_t view);
void actor_draw_part(guest::Guest& g, uint32_t actor, uint32_t controller, uint32_t record);
void actor_draw_vcol(guest::Guest& g, uint32_t actor, uint32_t controller, uint32_t record);
void actor_matrix_update(guest::Guest& g, uint32_t actor, uint32_t local_box);
void actor_transform_default(guest::Guest& g, uint32_t actor, guest::Unread controller);
void actor_frame_reset(guest::Guest& g, uint32_t actor);
void actor_model_variant(guest::Guest& g, uint32_t actor, int32_t part, uint32_t variant_out, uint32_t override_out);
uint32_t actor_model_fetch(guest::Guest& g, uint32_t actor);
void actor_vcol_build(guest::Guest& g, uint32_t actor, uint32_t request);

// This frame's light sample slot (by the frame parity).
uint32_t actor_light_slot(const guest::Guest& g, uint32_t actor);

}  // namespace game::actor
