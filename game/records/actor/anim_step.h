// The records and game data of an actor's animation step and moves: the guest words that the routines of
// game/actor/anim_step.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// Game data read here.
namespace anim_step_data {

inline constexpr guest::Global<float> kBlendC1{0x800A7BE8};  // the blend curve's cubic term
inline constexpr guest::Global<float> kBlendC2{0x800A7BEC};  // and its square term
}  // namespace anim_step_data

// MoverParams records the moves choose from (collision records, game data).
namespace mover_choice {

inline constexpr uint32_t kSolidHigh = 0x800EC7C8;     // desc bits 0x4 and 0x8
inline constexpr uint32_t kFloorOnly = 0x800EC808;     // desc bit 0x1
inline constexpr uint32_t kSolid = 0x800EC848;         // desc bit 0x4 alone
inline constexpr uint32_t kPlayer = 0x800EC8C8;        // players and everything else
inline constexpr uint32_t kStateDefault = 0x800ECBB8;  // a state entry without its own record
}  // namespace mover_choice

// Animation ids whose moves run without gravity.
inline constexpr int16_t kWeightlessAnimFirst = 11020;
inline constexpr int16_t kWeightlessAnimLast = 11027;

// The bytes of a record that a collision probe puts back: the header,
// velocity, drift velocity and standing-on word.
inline constexpr uint32_t kProbeRestoredBytes = 52;

}  // namespace game::actor
