// The records and game data of the per-frame actor update that follows the state tick: the guest words that the
// routines of game/actor/actor_update.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// Game data the update reads.
namespace update_data {

inline constexpr guest::Global<float> kFloorQuatRate{0x800A7BBC};   // Ka: floor quaternion, per frame step
inline constexpr guest::Global<float> kFloorQuatMax{0x800A7BC0};    // Kb: its fraction's bound; w of type 1000 upright
inline constexpr guest::Global<float> kUprightW{0x800A7BC4};        // Kc: w of the upright target on flagged floors
inline constexpr guest::Global<float> kGroundTurnRate{0x800A7BC8};  // Kd: orientation rate on the ground
inline constexpr guest::Global<float> kAirTurnRate{0x800A7BCC};     // Ke: in the air or held upright
inline constexpr guest::Global<float> kTurnMax{0x800A7BD0};         // Kf: that fraction's bound
}  // namespace update_data

inline constexpr uint16_t kTypeSnapsUpright = 1000;  // in state 2 it stands upright at once
inline constexpr int8_t kStateSnapUpright = 2;

}  // namespace game::actor
