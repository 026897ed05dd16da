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

// Where the player starts (x, z), facing -z as on the first level; what
// stands here is behind it, on the floor north of the start and east of the pool.
inline constexpr std::array<float, 2> kPlayerStart = {300.0f, 400.0f};

// The placements, in the order of the level's actor array: the player first.
enum Slot : uint16_t {
  kSlotPlayer,
  kSlotCreature,
  kSlotPlatform,
  kSlotSpawner,
  kSlotPickupSpawner,
  kSlotCrate,
  kSlotCount
};

// The creature of the first level's kind, out of sight of the start.
inline constexpr std::array<float, 2> kCreatureAt = {1700.0f, 700.0f};
// A crate within the reach of the creature's strike at a player who stands
// before it (at kCreatureFaceOff): the strike breaks it.
inline constexpr std::array<float, 2> kCreatureFaceOff = {1450.0f, 550.0f};
inline constexpr std::array<float, 2> kCrateAt = {1500.0f, 480.0f};
inline constexpr int16_t kCrateHitPoints = 5;
// A spawner that puts out the companion pickup behind the start.
inline constexpr std::array<float, 2> kPickupSpawnerAt = {500.0f, 700.0f};
inline constexpr std::array<float, 2> kPlatformAt = {200.0f, 1300.0f};
inline constexpr std::array<float, 2> kSpawnerAt = {1800.0f, 1300.0f};

// The platform: a box that rises kPlatformRise over kPlatformTrip frame
// steps, waits kPlatformWait at each end and comes back.
inline constexpr float kPlatformRise = 150.0f, kPlatformTrip = 60.0f, kPlatformWait = 30.0f;
inline constexpr float kPlatformHalfSize = 80.0f;
// The spawner: one creature, kSpawnerDelay frame steps after the level starts.
inline constexpr float kSpawnerDelay = 40.0f;

// Type ids of the kinds that the first level does not have.
inline constexpr uint16_t kPlatformTypeId = 2300, kSpawnerTypeId = 4005, kPickupSpawnerTypeId = 4006;
inline constexpr uint16_t kCrateTypeId = 2400;

// The companion the pickup gives: it orbits its player kCompanionOrbit
// away and absorbs the damage aimed at it up to its hit points.
inline constexpr uint8_t kCompanionBehaviour = 20;  // its behaviour id
inline constexpr int16_t kCompanionHitPoints = 300;
inline constexpr float kCompanionOrbit = 70.0f;

}  // namespace testcart::actors
