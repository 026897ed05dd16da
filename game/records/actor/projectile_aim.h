// The records and game data of the orientation a projectile leaves its shooter with: the guest words that the routines
// of game/actor/projectile_aim.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

namespace aim_data {

// The mounted shooter's swivel and pitch.
inline constexpr guest::Global<float> kSwivelBase{0x800A7FF4};       // K1
inline constexpr guest::Global<float> kSwivelAdd{0x800A7FF8};        // K2
inline constexpr guest::Global<float> kHalfAngle{0x800A7FFC};        // K3: angle to half angle
inline constexpr guest::Global<float> kMountedAimShare{0x800A8000};  // K4: of the player's height
inline constexpr guest::Global<float> kPitchBase{0x800A8004};        // K5
// The general case.
inline constexpr guest::Global<float> kForwardActor{0x800A8008};  // F1
inline constexpr guest::Global<float> kForward{0x800A800C};       // F2: without an actor shooter
inline constexpr guest::Global<float> kFallbackW{0x800A8010};     // W
inline constexpr guest::Global<float> kAimShare{0x800A8014};      // H: of the target's height
inline constexpr guest::Global<float> kRotationHalf{0x800A8018};  // R
}  // namespace aim_data

// The mounted shooter's swivel angle (controller +0x20, radians).
namespace aim_words {

inline constexpr guest::Field<float> swivel{0x20};
}  // namespace aim_words

inline constexpr uint8_t kMountedMode = 12;  // behaviour mode byte of the mounted shooter
inline constexpr int8_t kMountedState = 16;

}  // namespace game::actor
