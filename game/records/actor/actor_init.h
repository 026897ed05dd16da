// The records and game data of writing a new Actor: the guest words that the routines of game/actor/actor_init.h read
// and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// One actor of the level data; an array of them, 40 bytes apart.
struct ActorPlacement {
  static constexpr guest::Field<uint32_t> word0{0x00};  // handed on as actor_init's a3
  static constexpr guest::ArrayField<float, 3> position{0x04};
  static constexpr guest::ArrayField<float, 3> scale{0x10};
  static constexpr guest::Field<uint16_t> type_index{0x1C};
  static constexpr guest::Field<uint16_t> type_id{0x1E};
  static constexpr guest::Field<uint16_t> floor_index{0x20};       // in the level's triangle array; kNoFloorIndex
  static constexpr guest::Field<uint16_t> descriptor_index{0x22};  // through world_placement
  static constexpr guest::Field<int16_t> heading{0x24};            // level angle units
  static constexpr guest::Field<uint8_t> flags{0x26};              // the low byte of the actor flags
  static constexpr guest::Field<uint8_t> route{0x27};              // kNoRouteId none
  static constexpr uint32_t size = 0x28;
};
static_assert(ActorPlacement::route.end() == ActorPlacement::size);
inline constexpr uint16_t kNoFloorIndex = 0xFFFF;
inline constexpr uint8_t kNoRouteId = 255;
inline constexpr int32_t kNoRoute = -1;     // actor_init's route argument
inline constexpr int32_t kLookUpType = -1;  // actor_init's type index argument

// Game data read by actor_init and actor_ground_tilt (floats).
namespace init_data {

inline constexpr guest::Global<float> kBaseQuatW{0x800A7B80};
inline constexpr guest::Global<float> kSnapDistance{0x800A7B84};  // snapped when less than this above the floor
inline constexpr guest::Global<float> kHeadingUnit{0x800A7CB8};   // placement heading unit to radians
// The player's clamped alignment and pitch mix.
inline constexpr guest::Global<float> kPlayerUpY{0x800A8024};
inline constexpr guest::Global<float> kPlayerSinLimit{0x800A8028};  // angle above it: kPlayerSinClamped
inline constexpr guest::Global<float> kPlayerSinClamped{0x800A802C};
inline constexpr guest::Global<float> kPlayerSinFactor{0x800A8030};
inline constexpr guest::Global<float> kPlayerCosLimit{0x800A8034};  // angle above it: kPlayerCosClamped
inline constexpr guest::Global<float> kPlayerCosClamped{0x800A8038};
inline constexpr guest::Global<float> kPlayerCosFactor{0x800A803C};
inline constexpr guest::Global<float> kPitchLimit{0x800A8040};  // pitch above it: kPitchClamped
inline constexpr guest::Global<float> kPitchClamped{0x800A8044};
inline constexpr guest::Global<float> kPitchFactor{0x800A8048};
inline constexpr guest::Global<float> kPlayerMix{0x800A804C};  // pitch to half angle, and the slerp's t
inline constexpr guest::Global<float> kTiltUpY{0x800A8050};
inline constexpr guest::Global<float> kTiltHalf{0x800A8054};  // angle to half angle
inline constexpr guest::Global<float> kTiltIdentityW{0x800A8058};
}  // namespace init_data

}  // namespace game::actor
