// The player companion (type 1200): its family word and the game data its
// spawn, guard, steering and ramming read. The Player's link slot
// (Player::link) holds it; while it is set, damage aimed at the player is
// spent on it first.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"

namespace game::behaviour::companion {

using guest::Field;
using guest::Global;

inline constexpr Field<float> orbit_angle{0x184};  // controller; radians

inline constexpr uint16_t kType = 1200;
inline constexpr uint16_t kTypeNeverRams = 7300;
inline constexpr uint32_t kPlacementWord = 1;  // its placement entry: first word 1, id 700
inline constexpr uint16_t kPlacementId = 700;

namespace data {

inline constexpr Global<float> kSpawnOffsetA{0x800AA4A0};
inline constexpr Global<float> kSpawnOffsetB{0x800AA4A4};
inline constexpr Global<float> kScale{0x800AA4A8};
inline constexpr Global<float> kDescriptorFloat{0x800AA4AC};  // descriptor +0x34, shared by all companions
inline constexpr Global<float> kLevelRate{0x800AA4B0};        // pitch and roll back to 0
inline constexpr Global<float> kRerollA{0x800AA4B4};
inline constexpr Global<float> kRerollB{0x800AA4B8};
inline constexpr Global<float> kOffsetRerollA{0x800AA4BC};
inline constexpr Global<float> kOffsetRerollB{0x800AA4C0};
inline constexpr Global<float> kPitchGain{0x800AA4C4};
inline constexpr Global<float> kTiltMax{0x800AA4C8};  // pitch and roll
inline constexpr Global<float> kTiltMin{0x800AA4CC};
inline constexpr Global<float> kRollGain{0x800AA4D0};
inline constexpr Global<float> kClimbLimitGain{0x800AA4D4};
inline constexpr Global<float> kClimbMax{0x800AA4D8};
inline constexpr Global<float> kClimbMin{0x800AA4DC};
inline constexpr Global<float> kOrbitRadius{0x800AA4E0};
inline constexpr Global<float> kRaisedHeight{0x800AA4E4};  // times the player's collision height
inline constexpr Global<float> kOrbitRate{0x800AA4E8};
inline constexpr Global<float> kOrbitReach{0x800AA4EC};
inline constexpr Global<float> kOffsetA{0x800AA4F0};
inline constexpr Global<float> kOffsetB{0x800AA4F4};
inline constexpr Global<float> kCruiseA{0x800AA4F8};
inline constexpr Global<float> kCruiseB{0x800AA4FC};
inline constexpr Global<float> kTurnA{0x800AA500};
inline constexpr Global<float> kTurnB{0x800AA504};
}  // namespace data

}  // namespace game::behaviour::companion
