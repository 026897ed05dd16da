// The cartridge's weapons and what they fire, as the builder lays them out:
// what the tests need to know of them (slots, ammunition, the object types
// of the shots, the messages they send). Everything here is the builder's
// own choice; the formats are the game's (tools/testcart/combat_*.cpp).
//
// Every weapon is held as the level's held-item type: its clips carry the
// weapons' poses, and each fire clip sends the fire message naming the
// object type of its shot. Slot 0 stays the bare hands.
#pragma once

#include <array>
#include <cstdint>

namespace testcart::combat {

// Message ids (the table holds 0 to 37; the level's strike is 20).
inline constexpr uint16_t kMessageFire = 30;     // a fire clip's: the held item fires, P3 the object type
inline constexpr uint16_t kMessageShotHit = 31;  // a shot meets an actor: a direct hit, P3 range and damage
inline constexpr uint16_t kMessageRumble = 32;   // a shot's blast: the controller of a player near rumbles

// The weapons by slot. Each has its own ammunition index (its slot less
// one) and the object type of each fire kind; a kind of -1 fires nothing.
struct Weapon {
  const char* name;
  int16_t ammo_index;
  int16_t max_ammo;
  std::array<int16_t, 3> shots;  // object types of the fire kinds (player_fire_weapon's cost rules)
  int16_t item_type;             // the world item that gives it (table A)
  int16_t ammo_given;            // with the item
};
inline constexpr int32_t kSlots = 9;
// The shots' object types.
inline constexpr int16_t kShotBolt = 200;                          // slot 1: a straight bolt
inline constexpr int16_t kShotHeavy = 201;                         // slot 2's alternate fire: a slower, harder bolt
inline constexpr int16_t kShotStream = 202;                        // slot 3: the spin-up stream
inline constexpr int16_t kShotSpark = 210;                         // a bolt's child where it meets the level
inline constexpr int16_t kBoltSpeed = 24;                          // world units a frame step
inline constexpr float kMuzzleAhead = 60.0f, kMuzzleDrop = 60.0f;  // a shot's start from the fire clip's point
// A bolt's trail (its model record, kept for kTrailNodeLife frames a node)
// and its point light.
inline constexpr int32_t kTrailNodeLife = 8;
inline constexpr uint8_t kTrailColour[3] = {255, 200, 80};
inline constexpr int32_t kShotLightRadius = 300;
// A shot's blast rumbles a controller near it: the level's rumble trigger
// kRumbleShot, within kRumbleRadius, for kRumbleFrames.
inline constexpr int32_t kRumbleShot = 1;
inline constexpr float kRumbleFrames = 15.0f;
inline constexpr int16_t kRumbleRadius = 600;
inline constexpr int16_t kBoltDamage = 10, kBoltRange = 100;
inline constexpr int16_t kHeavyDamage = 25;

// The firing code charges by ammunition index: the alternate of index 2
// costs 3, of index 3 ten, the second and third kinds of index 5 twenty and
// twenty-five; so the weapons whose alternates need that much hold those.
inline constexpr Weapon kWeapons[kSlots] = {
    {"HANDS", -1, 0, {-1, -1, -1}, 0, 0},
    {"BOLTER", 0, 50, {kShotBolt, -1, -1}, 5201, 20},
    {"DOUBLER", 1, 50, {kShotBolt, kShotHeavy, -1}, 5202, 20},
    {"TRIPLER", 2, 60, {kShotBolt, kShotHeavy, -1}, 5203, 30},
    {"SPINNER", 3, 99, {kShotStream, kShotHeavy, -1}, 5204, 60},
    {"CUTTER", 4, 50, {kShotBolt, kShotHeavy, -1}, 5205, 20},
    {"CHANGER", 5, 99, {kShotBolt, kShotHeavy, kShotStream}, 5206, 99},
    {"METER", 6, 99, {kShotStream, -1, -1}, 5207, 10},
    {"SEEKER", 7, 30, {kShotBolt, kShotHeavy, -1}, 5208, 10},
};
inline constexpr int32_t kThreeModeSlot = 6;  // fire modes 0, 1, 2: its three kinds

// The aimed weapon's HUD images: its marker, its lock-on marker (drawn
// while a target is found as kLockImage + 100, once locked as kLockImage).
inline constexpr int16_t kAimMarkerImage = 740, kLockImage = 741, kLockFoundImage = kLockImage + 100;

// An ammunition pickup (table C, entry 0): rounds for slot 1's bolter.
inline constexpr int16_t kBolterAmmoItem = 5301;
inline constexpr int16_t kBolterAmmoAmount = 15;

// Animation ids of the held item's clips beyond the bare hands' idle: the
// raise, ready and lower poses every weapon shares, and each slot's primary
// and alternate fire clips (fire clips send kMessageFire at kFireFrame).
inline constexpr int32_t kAnimRaise = 4100, kAnimReady = 4101, kAnimLower = 4102;
constexpr int32_t fire_anim(int32_t slot) { return 4110 + slot; }
constexpr int32_t alt_fire_anim(int32_t slot) { return 4130 + slot; }
constexpr int32_t third_fire_anim(int32_t slot) { return 4150 + slot; }  // the three-mode weapon's mode 2
inline constexpr uint16_t kFireFrames = 8, kFireFrame = 2;

}  // namespace testcart::combat
