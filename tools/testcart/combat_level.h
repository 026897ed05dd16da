// The combat yard (level directory index 4), as its builder lays it out:
// what the tests need to know of it. It stands on the first level's ground
// (level.h) with its own placements and world items: the player at the
// first level's start, a creature of the first level's kind ahead of it,
// and the world items of two weapons on the way.
#pragma once

#include <array>
#include <cstdint>

namespace testcart::combat::yard {

inline constexpr int32_t kLevelId = 4;
// Its own start point's key: a level code the game knows (episode 2,
// stage 1; 10400 is the arena's). Not in the level order.
inline constexpr int32_t kLevelCode = 11000;

// The player starts as on the first level (facing -z); the weapons lie to
// its east along the floor, the creature further on.
inline constexpr std::array<float, 2> kPlayerStart = {300.0f, 400.0f};
inline constexpr std::array<float, 2> kBolterAt = {500.0f, 400.0f};  // slot 1's world item
inline constexpr std::array<float, 2> kSeekerAt = {800.0f, 400.0f};  // slot 8's world item
inline constexpr std::array<float, 2> kCreatureAt = {1300.0f, 400.0f};
inline constexpr std::array<float, 2> kAmmoAt = {300.0f, 250.0f};  // behind the start: the bolter's rounds

// Two obstacles south of the weapons' line, on the flat floor: a box turned
// by its heading and a drum (a box actor's cylinder shape). Both are box
// actors that wait at their start for a request that never comes.
inline constexpr std::array<float, 2> kBoxAt = {600.0f, 700.0f};
inline constexpr std::array<float, 2> kDrumAt = {1000.0f, 700.0f};
inline constexpr float kBoxSize = 120.0f;    // its side, x and z
inline constexpr float kBoxHeight = 50.0f;   // its top above its position
inline constexpr float kDrumRadius = 60.0f;  // its cylinder's
inline constexpr float kDrumHeight = 50.0f;
inline constexpr uint16_t kBoxTypeId = 2320, kDrumTypeId = 2321;

enum Slot : uint16_t { kSlotPlayer, kSlotCreature, kSlotBox, kSlotDrum, kSlotCount };

}  // namespace testcart::combat::yard
