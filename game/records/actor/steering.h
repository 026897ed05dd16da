// The records and game data of target choice and steering of creatures: the guest words that the routines of
// game/actor/steering.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

using guest::Global;

namespace steer_data {

inline constexpr Global<float> kStandoffMargin{0x800A89C4};  // of a mode-7 point
inline constexpr Global<float> kOwnerStopExtra{0x800A89C8};  // extra stop distance behind the owner
inline constexpr Global<float> kProbeFactor{0x800A89CC};     // probe distance factor
inline constexpr Global<float> kCosUpper{0x800A89D0};
inline constexpr Global<float> kCosLower{0x800A89D4};
inline constexpr Global<float> kProbeStep{0x800A89D8};  // angle between probe directions
inline constexpr Global<float> kProbeHeadingOffset{0x800A89DC};
inline constexpr Global<float> kPlusSideAdd{0x800A89E0};  // added to a clear probe on the plus side
inline constexpr Global<float> kMinusSideAdd{0x800A89E4};
inline constexpr Global<float> kBesideMargin{0x800A8A7C};   // actor_place_beside
inline constexpr Global<float> kUnsignedBound{0x800A8A80};  // 2^31, the float to unsigned conversion's
inline constexpr int32_t kProbePairs = 5;
}  // namespace steer_data

// Controller bits read here.
inline constexpr uint32_t kFlags2StoredPointOnly = 0x80;  // creature_flags2 of kind 12: mode 6, no target choice
inline constexpr int8_t kModeByteWander = 10;             // behaviour mode byte: mode 6
inline constexpr uint32_t kActorProbes = 0x10000;         // Actor flags: steer round what blocks the way

}  // namespace game::actor
