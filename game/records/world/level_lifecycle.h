// The records and game data of the level's lifecycle: the guest words that the routines of game/world/level_lifecycle.h
// read and write.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::world {

namespace lifecycle {

inline constexpr uint32_t kSyncLoads = 8;  // res_set_sync_loads from the first level start on
inline constexpr uint32_t kMatrixPoolFlags = 3;
inline constexpr int32_t kMatrices = 800, kMatricesMultiPlayer = 1200;
inline constexpr uint32_t kMatrixBytes = 64;
inline constexpr int32_t kSpeakersBeyondActors = 33;  // the players' and the pooled actors' voices
inline constexpr int32_t kTypeRecordA = 6200, kTypeRecordB = 6202;
inline constexpr uint32_t kTypeRecordWords = 7;
inline constexpr uint32_t kTypeHeaderBytes = 24;  // the first part of a type's offset table
inline constexpr int32_t kMaxTargetCreatures = 3;
}  // namespace lifecycle

// Game data (ROM) of the lifecycle's constants.
namespace lifecycle_data {

inline constexpr guest::Global<float> kSpinQuatW{0x800A746C};
inline constexpr guest::Global<float> kTargetShare{
    0x800A748C};  // a target counts while max hit points x K < hit points
inline constexpr guest::Global<float> kTargetMeterK1{0x800A7490};
inline constexpr guest::Global<float> kTargetMeterK2{0x800A7494};
inline constexpr guest::Global<float> kTargetCreatureScale{0x800A74AC};
inline constexpr guest::Global<float> kAngleMax{0x800A7568};  // a stored heading above it gives 0x7FFF
inline constexpr guest::Global<float> kAngleMin{0x800A756C};  // below it -0x7FFF
inline constexpr guest::Global<float> kAngleToLevelUnits{0x800A7570};
}  // namespace lifecycle_data

}  // namespace game::world
