// Actor drawing and world transform: culling against a View, the pose and
// light sample once per frame, the draw callbacks that draw the model with
// its node matrices, and the default transform callback.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// Game data read here.
namespace draw_data {
inline constexpr guest::Global<float> kLightHeight{0x800A7C40};   // part of the collision height
inline constexpr guest::Global<float> kHalfAngle{0x800A7CBC};     // heading to quaternion half-angle
}  // namespace draw_data

inline constexpr uint16_t kTypeNoShadow = 1014;
inline constexpr uint16_t kTypeDrawnByActor = 1000;  // with behaviour byte 7: model_draw_actor
inline constexpr uint8_t kBehaviourDrawnByActor = 7;
inline constexpr uint32_t kModelFlags = 8;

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
