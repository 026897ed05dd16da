// The records and game data of the World's once-per-frame driver and what it builds: the guest words that the routines
// of game/world/world_frame.h read and write.
#pragma once

#include <cstdint>

#include "game/records/world/world.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::world {

using guest::Global;

// One row of the transition table (game data at kTransitionTable), by kind.
struct TransitionKind {
  static constexpr guest::Field<float> duration{0x0};  // frame-step units; 0 no fade
  static constexpr guest::Field<uint8_t> red{0x4};
  static constexpr guest::Field<uint8_t> green{0x5};
  static constexpr guest::Field<uint8_t> blue{0x6};
  static constexpr uint32_t size = 8;
};

// The target meter's parameters (the target level set-up passes World +0x1894).
struct TargetMeterParams {
  static constexpr guest::Field<float> ratio{0x08};  // remaining over total strength
  static constexpr guest::Field<float> k1{0x0C};
  static constexpr guest::Field<float> k2{0x10};
};
inline constexpr uint32_t kWorldTargetMeterParams = 0x1894;
static_assert(kWorldTargetMeterParams + TargetMeterParams::ratio.off == World::target_meter_ratio.off);
static_assert(kWorldTargetMeterParams + TargetMeterParams::k2.off == World::target_meter_k2.off);

// Key pair of the sorts.
struct KeyPair {
  static constexpr guest::Field<uint32_t> value{0x0};
  static constexpr guest::Field<float> key{0x4};
  static constexpr uint32_t size = 8;
};

inline constexpr uint32_t kTargetMeterKey = 500;  // destination key of the target levels
inline constexpr int32_t kVariantTries = 17;      // variant indices 0..16 are tried
inline constexpr int8_t kLastTriedVariant = 16;   // the stepped variant byte wraps to 0 from here up

namespace frame_words {

// This frame's shared level-geometry sub-list; 0 until the first View builds it.
inline constexpr Global<uint32_t> shared_geometry_list{0x800AB560};
// 1 while the last destination key was kTargetMeterKey: the HUD shows the target meter.
inline constexpr Global<int32_t> target_meter_shown{0x800AB550};
}  // namespace frame_words

// Game data read by the frame steps.
namespace frame_data {

inline constexpr Global<float> kSpinRate{0x800A747C};
inline constexpr Global<float> kSpinFactor{0x800A7480};
inline constexpr Global<float> kSortDistance{0x800A7484};  // times the eye, added to a sorted record's doubled centre
inline constexpr Global<float> kFadeAlpha{0x800A75E0};     // alpha at the full duration
inline constexpr Global<float> kTargetWeight{0x800A7608};  // a target counts while max hit points x K < hit points
inline constexpr Global<float> kTargetMeterK1{0x800A760C};
inline constexpr Global<float> kTargetMeterK2{0x800A7610};
}  // namespace frame_data

// Appends a to a per-frame list that has room; a full list drops it.
template <uint32_t N>
void frame_list_add(guest::Guest& g, uint32_t world, guest::ArrayField<uint32_t, N> list, guest::Field<int32_t> count,
                    uint32_t a) {
  const int32_t n = g.read(world, count);
  if (n >= static_cast<int32_t>(N)) return;
  g.write(world, list[static_cast<uint32_t>(n)], a);
  g.write(world, count, n + 1);
}

}  // namespace game::world
