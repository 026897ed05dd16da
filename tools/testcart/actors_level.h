// The levels of the actor kinds (level directory indices 1 to 3), as their
// builder lays them out: what the tests need to know of them. They stand on
// the first level's ground (level.h): its floor, slope, ledge, wall and pool.
// The first of them follows the first level in the level order.
#pragma once

#include <array>
#include <cstdint>

namespace testcart::actors {

inline constexpr int32_t kLevelId = 1;
inline constexpr int32_t kLevelCode = 10100;  // episode 1, stage 2: the key of its start point
inline constexpr uint32_t kOrderIndex = 1;    // the first level's end moves the order here

// Where the player starts (x, z), facing -z as on the first level.
inline constexpr std::array<float, 2> kPlayerStart = {300.0f, 400.0f};

// The placements, in the order of the level's actor array: the player first.
enum Slot : uint16_t { kSlotPlayer, kSlotCreature, kSlotCount };

inline constexpr std::array<float, 2> kCreatureAt = {900.0f, 700.0f};

}  // namespace testcart::actors
