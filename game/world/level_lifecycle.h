// The level's lifecycle: the World's boot (the main container's entries,
// the pools that live as long as the program, the persistence store), each
// level start with the previous level's teardown, the level's actor array
// and the target level's set-up (world_boot.cpp, level_lifecycle.cpp,
// level_actors.cpp, target_level.cpp).
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::world {

namespace lifecycle {
inline constexpr uint32_t kSyncLoads = 8;          // res_set_sync_loads from the first level start on
inline constexpr uint32_t kMatrixPoolFlags = 3;
inline constexpr int32_t kMatrices = 800, kMatricesMultiPlayer = 1200;
inline constexpr uint32_t kMatrixBytes = 64;
inline constexpr int32_t kSpeakersBeyondActors = 33;  // the players' and the pooled actors' voices
inline constexpr int32_t kTypeRecordA = 6200, kTypeRecordB = 6202;
inline constexpr uint32_t kTypeRecordWords = 7;
inline constexpr uint32_t kTypeHeaderBytes = 24;   // the first part of a type's offset table
inline constexpr int32_t kMaxTargetCreatures = 3;
}  // namespace lifecycle

// Game data (ROM) of the lifecycle's constants.
namespace lifecycle_data {
inline constexpr guest::Global<float> kSpinQuatW{0x800A746C};
inline constexpr guest::Global<float> kTargetShare{0x800A748C};   // a target counts while max hit points x K < hit points
inline constexpr guest::Global<float> kTargetMeterK1{0x800A7490};
inline constexpr guest::Global<float> kTargetMeterK2{0x800A7494};
inline constexpr guest::Global<float> kTargetCreatureScale{0x800A74AC};
inline constexpr guest::Global<float> kAngleMax{0x800A7568};      // a stored heading above it gives 0x7FFF
inline constexpr guest::Global<float> kAngleMin{0x800A756C};      // below it -0x7FFF
inline constexpr guest::Global<float> kAngleToLevelUnits{0x800A7570};
}  // namespace lifecycle_data

// A loaded entry's handle when it has data; otherwise the game stops with
// one sentence naming the entry, its container and the level (-1 for the
// main container). Nothing runs on with a null data pointer.
uint32_t loaded_or_stop(guest::Guest& g, uint32_t handle, int32_t entry, int32_t level);
// res_load_offset_table of the container at rom into out, through loaded_or_stop.
uint32_t load_offset_table_or_stop(guest::Guest& g, uint32_t out, uint32_t rom, int32_t entry,
                                   int32_t level);

void world_boot_init(guest::Guest& g, uint32_t world, uint32_t container);
void level_teardown(guest::Guest& g, uint32_t world);
void level_start(guest::Guest& g, uint32_t world, int32_t level_index, int32_t keep_start);
void level_actors_load(guest::Guest& g, uint32_t world, uint32_t request);
void world_reload_data_reset(guest::Guest& g, uint32_t world);
void world_reload_data(guest::Guest& g, uint32_t world);
void world_type_record_load(guest::Guest& g, uint32_t world, uint32_t out, int32_t type_id);
void target_level_setup(guest::Guest& g, uint32_t world);

}  // namespace game::world
