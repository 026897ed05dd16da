// Offers: the part beside the objects' one with the real weapon, firing, aiming,
// counter and roster routines, the data image values they read, weapon
// records of the nine slots, recording fakes of their further neighbours
// (type table, rumble, voice lines, line of sight, orientation, eye height,
// start points and markers, object_spawn) and character names.
//
// For tests of the weapons, aiming, score counters and the roster.
#pragma once

#include <cstdint>
#include <string>

#include "tests/player/support/object_fixture.h"

namespace playertest {

inline constexpr uint32_t kWeaponRecords = 0x803A0000;  // the record of slot s at + 0x40 s
inline constexpr uint32_t kCharacterNames =
    0x803A1000;                                   // name text of character k at + 64 k, its word at + 0x800 + 4 k
inline constexpr uint32_t kTargets = 0x803A2000;  // actors of a test, Actor::size apart
inline constexpr uint32_t kTargetDescriptors = 0x803A8000;  // actor i's descriptor at + 16 i

// Values of the data image (all distinct).
namespace weapon_values {
inline constexpr float kPoseRewind = 2.0f, kLaunchHeight = 0.5f, kShotScaleAfter = 1.0f, kClearHeight = 0.25f;
inline constexpr float kNextShotScale = 3.0f;
inline constexpr float kAimDistance = 100.0f, kSpringGain = 0.5f, kSpringDamping = 0.25f, kProbe = 1.0f;
inline constexpr float kConeFactor = 1.0f, kActorNear = 1.0f, kActorFar = 50.0f, kPlayerNear = 2.0f, kPlayerFar = 40.0f;
inline constexpr float kFirstFactor = 0.5f, kLockTime = 3.0f, kAcquireHeight = 0.75f, kLockedHeight = 1.5f;
inline constexpr int16_t kItemIdBase = 700;  // WeaponItemTable row s: item id kItemIdBase + s
}  // namespace weapon_values

// The weapons' side of the players' fixture, as a member beside the
// objects' one: the real weapon, aiming, counter and roster routines (from
// construction, before the fixture's SetUp); set_up (after the fixture's and
// the objects' set_up) writes their data, the weapon records and the
// character names and records their further neighbours.
class WeaponBench {
 public:
  explicit WeaponBench(PlayerTest& t);
  void set_up();

  static uint32_t weapon(int32_t slot) { return kWeaponRecords + 0x40u * static_cast<uint32_t>(slot); }
  // Slot s's record: usable in both modes, no ammunition, fire kinds 10 s + 1..3,
  // type id 50 + s (the level knows every type but those in unknown_types).
  void set_weapon(int32_t slot, int16_t ammo_index, uint32_t flags = 3);
  static uint32_t target(uint32_t i) { return kTargets + 0x368u * i; }
  // Actor i of descriptor kind kind standing at pos, with hit points hp.
  uint32_t make_actor(uint32_t i, int32_t kind, float x, float y, float z, uint16_t hp = 10);
  static uint32_t name(uint32_t k) { return kCharacterNames + 64u * k; }

  // world_type_index answers -1 for these.
  std::set<uint32_t> unknown_types;
  // actor_line_of_sight answers 1 for these.
  std::set<uint32_t> blocked;
  // actor_rotate_vector's answer (the probe turned by the body).
  float forward[3] = {0.0f, 0.0f, 1.0f};

 private:
  PlayerTest& m_t;
  guest::Guest& m_g;
};

}  // namespace playertest
