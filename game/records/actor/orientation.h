// The records and game data of an actor's look: the guest words that the routines of game/actor/orientation.h read and
// write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// Game data read here.
namespace orientation_data {

inline constexpr guest::Global<float> kHeldYaw{0x800A7BF0};      // a first-person held actor's fixed half-angle
inline constexpr guest::Global<float> kNoViewW{0x800A7BF4};      // w of the orientation without a View
inline constexpr guest::Global<float> kKind4Half{0x800A7BF8};    // kind 4: half-angle factor
inline constexpr guest::Global<float> kKind4Offset{0x800A7BFC};  // kind 4: heading offset
inline constexpr guest::Global<float> kHeadingOffset{0x800A7C00};
inline constexpr guest::Global<float> kHeadingHalf{0x800A7C04};
inline constexpr guest::Global<float> kBendScale{0x800A7CE0};
inline constexpr guest::Global<float> kBendLevel5{0x800A7CE4};  // the factor of level 5
inline constexpr guest::Global<float> kBendPivot{0x800A7CE8};   // translation factor around the turn
inline constexpr uint32_t kBendTable = 0x800AC94C;              // 26 floats by 25 minus the countdown
}  // namespace orientation_data

// Kind-4 actors' second angle, in their behaviour area.
namespace kind4_actor {

inline constexpr guest::Field<float> pitch{0x2BC};
}  // namespace kind4_actor

// What strikes an actor (the caller's record): only its point is read.
namespace striker {

inline constexpr guest::ArrayField<float, 3> point{0x30};
}  // namespace striker

// A node record of the model (block 1 of its node-table entry).
struct ModelNodeInfo {
  static constexpr guest::Field<int8_t> parent{0x60};  // -1 for the root
  static constexpr guest::Field<uint8_t> flags{0x61};  // low two bits kNodeNoReaction: never bent
};
inline constexpr uint8_t kNodeNoReaction = 0x3;

inline constexpr int8_t kReactionFrames = 25;
inline constexpr int8_t kReactionBusy = 23;    // a blow while the countdown is at least this is ignored
inline constexpr int32_t kBendLevelFixed = 5;  // level that takes kBendLevel5 instead of its number

}  // namespace game::actor
