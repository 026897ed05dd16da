// The records and game data of actor drawing and world transform: the guest words that the routines of
// game/actor/draw.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// Game data read here.
namespace draw_data {

inline constexpr guest::Global<float> kLightHeight{0x800A7C40};  // part of the collision height
inline constexpr guest::Global<float> kHalfAngle{0x800A7CBC};    // heading to quaternion half-angle
}  // namespace draw_data

inline constexpr uint16_t kTypeNoShadow = 1014;
inline constexpr uint16_t kTypeDrawnByActor = 1000;  // with behaviour byte 7: model_draw_actor
inline constexpr uint8_t kBehaviourDrawnByActor = 7;
inline constexpr uint32_t kModelFlags = 8;

}  // namespace game::actor
