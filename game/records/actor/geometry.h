// The records and game data of an actor's geometry: the guest words that the routines of game/actor/geometry.h read and
// write.
#pragma once

#include <cstdint>

#include "game/records/actor/actor.h"
#include "game/records/math/vector.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

using guest::Global;

// Game data the geometry operations read.
namespace geometry_data {

inline constexpr Global<float> kLookForward{0x800A7C08};  // forward length; w of the plain turn
inline constexpr Global<float> kLookConeScale{0x800A7C0C};
inline constexpr Global<float> kLookHeightShare{0x800A7C10};
inline constexpr Global<float> kLookEaseScale{0x800A7C14};
inline constexpr Global<float> kLookEaseBase{0x800A7C18};
inline constexpr Global<float> kLookTurnScale{0x800A7C1C};
inline constexpr Global<float> kLookNoneW{0x800A7C20};  // w of the turn when nothing is in the cone
inline constexpr Global<float> kFloatConst{0x800A7CC0};
inline constexpr Global<float> kScaleFactor{0x800A7CC4};
inline constexpr Global<float> kNoBankValue{0x800A7CC8};
// Ground and platforms.
inline constexpr Global<float> kPlatformLowerReach{0x800A801C};
inline constexpr Global<float> kPlatformUpperReach{0x800A8020};
inline constexpr Global<float> kNearGroundDistance{0x800A80D4};
// Steering queries.
inline constexpr Global<float> kAimEyeShare{0x800A8934};
inline constexpr Global<float> kAimYawFactor{0x800A8938};
inline constexpr Global<float> kAimPitchFactor{0x800A893C};
inline constexpr Global<float> kThreatHeightShare{0x800A89E8};
inline constexpr Global<float> kThreatAngleUpper{0x800A89EC};
inline constexpr Global<float> kThreatAngleLower{0x800A89F0};
inline constexpr Global<float> kThreatProbeUpper{0x800A89F4};
inline constexpr Global<float> kThreatProbeLower{0x800A89F8};
inline constexpr Global<float> kThreatBandLow{0x800A8A04};  // excluded: strictly between low and high
inline constexpr Global<float> kThreatBandHigh{0x800A8A08};
inline constexpr Global<float> kThreatProbeLength{0x800A8A0C};
inline constexpr Global<float> kThreatConeFactor{0x800A8A10};
inline constexpr Global<float> kAngleToUpper{0x800A8A14};
inline constexpr Global<float> kAngleToLower{0x800A8A18};
}  // namespace geometry_data

// The animation bank header's half-word that is the upper half of a float.
inline constexpr uint32_t kBankHeaderValue = 0x1E;

// The MoverParams record of the line-of-sight probes, and the result they read.
inline constexpr uint32_t kMoverSight = 0x800EC7E8;
// Bytes of a probed record that a line-of-sight probe puts back.
inline constexpr uint32_t kSightSavedBytes = 52;

// Model part record: eight corners, two words, the variant mask.
struct ModelPart {
  static constexpr uint32_t corners = 0x00;                // 8 x 3 floats, model space
  static constexpr guest::Field<uint32_t> variants{0x68};  // meets the controller's part mask
  static constexpr uint32_t size = 0x6C;
};

// The player ids of the type-id word (+0xD8).
inline constexpr uint16_t kTypePlayerFirst = 101, kTypePlayerLast = 104;
inline constexpr uint16_t kTypeStandoff = 4300;  // goal kind 7; routes stop short of it
// A creature kind that several routines single out: its own look limits,
// steering and target choice, and no rank markers in its lists.
inline constexpr uint16_t kType2003 = 2003;
inline constexpr uint16_t kTypeHomeless = 2004;  // keeps its home when route mode finds nothing

// What makes another body a threat to actor_threat_side.
inline constexpr uint32_t kPlayerThreatBit = 0x2000;  // of the Player's held buttons (input actions[0])
inline constexpr int8_t kStateTurretFiring = 66;      // a kind-4 body's state
inline constexpr int16_t kAnimAiming = 4300;          // a kind-1 body's animation id from here on

// The descriptor kind of a record, -1 without a descriptor.
inline int32_t record_desc_kind(const guest::Guest& g, uint32_t rec) {
  const uint32_t desc = g.read(rec, Actor::descriptor);
  return desc == 0 ? -1 : g.read(desc, ActorDescriptor::kind);
}
inline game::math::Vec3Value record_position(const guest::Guest& g, uint32_t rec) {
  return game::math::read_vec3(g, rec + Actor::position.off);
}

}  // namespace game::actor
