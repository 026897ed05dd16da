// The records and game data of area flow: the guest words that the routines of game/actor/area_flow.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// AreaRecord::flow_flags.
inline constexpr uint16_t kFlowOn = 0x100;
inline constexpr uint16_t kFlowSpin = 0x200;
inline constexpr uint16_t kFlowSpinBack = 0x400;   // the other way; either bit spins
inline constexpr uint16_t kFlowFaces = 0x2000;     // actors turn to face the flow
inline constexpr uint16_t kFlowAirborne = 0x8000;  // acts on objects off the ground too

// Game data the flow reads.
namespace flow_data {

inline constexpr guest::Global<float> kDirectionScale{0x800A80E0};   // D
inline constexpr guest::Global<float> kSpeedPerStep{0x800A80E4};     // S, per strength step
inline constexpr guest::Global<float> kSpinBase{0x800A80E8};         // Q0: spin = (t + Q0) x Q1
inline constexpr guest::Global<float> kSpinScale{0x800A80EC};        // Q1
inline constexpr guest::Global<float> kTurnUp{0x800A80F0};           // W+: unwraps the target upward
inline constexpr guest::Global<float> kTurnDown{0x800A80F4};         // W-
inline constexpr guest::Global<float> kTurnStepUp{0x800A80F8};       // T+
inline constexpr guest::Global<float> kTurnStepDown{0x800A80FC};     // T-
inline constexpr guest::Global<float> kApproachMax{0x800A8100};      // Amax
inline constexpr guest::Global<float> kRiseDecay{0x800A8104};        // Y1: with flow
inline constexpr guest::Global<float> kLiftScale{0x800A8108};        // L1
inline constexpr guest::Global<float> kLiftBase{0x800A810C};         // L0
inline constexpr guest::Global<float> kStillDecay{0x800A8110};       // Y0: without flow
inline constexpr guest::Global<float> kApproachPerStep{0x800AD9B8};  // A, per strength step
inline constexpr guest::Global<float> kTurnPerStep{0x800AD9BC};      // T, per strength step
}  // namespace flow_data

}  // namespace game::actor
