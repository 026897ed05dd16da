// The records and game data of rumble effects: the guest words that the routines of game/kernel/rumble.h read and
// write.
#pragma once

#include <cstdint>

#include "game/records/kernel/list.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::kernel {

using guest::ArrayField;
using guest::Field;
using guest::Global;
using guest::Guest;

struct RumblePool {
  static constexpr uint32_t free_list = 0x00;         // ListHeader, links at RumbleEffect +0 and +4
  static constexpr uint32_t active_list = 0x14;       // ListHeader, same links
  static constexpr Field<float> base_strength{0x28};  // added to every strength query
  static constexpr uint32_t size = 0x2C;
};
static_assert(RumblePool::free_list + ListHeader::size == RumblePool::active_list);
static_assert(RumblePool::active_list + ListHeader::size == RumblePool::base_strength.off);

struct RumbleEnvelope {
  static constexpr Field<uint32_t> curve{0x00};  // element of the level's rumble curve table
  static constexpr Field<float> time{0x04};
  static constexpr Field<float> value{0x08};
  static constexpr uint32_t size = 0x0C;
};

struct RumbleEffect {
  static constexpr Field<uint32_t> prev{0x00};
  static constexpr Field<uint32_t> next{0x04};
  static constexpr Field<uint32_t> profile{0x08};  // level record: s16 curve indices at +0 and +2
  static constexpr ArrayField<float, 3> position{0x0C};
  static constexpr Field<float> radius{0x18};  // 0: felt at full factor everywhere
  static constexpr Field<float> strength{0x1C};
  static constexpr uint32_t envelope1 = 0x20;  // RumbleEnvelope
  static constexpr uint32_t envelope2 = 0x2C;
  static constexpr Field<uint32_t> owner_slot{0x38};  // word that holds this effect while it runs; 0 none
  static constexpr uint32_t size = 0x3C;
};
static_assert(RumbleEffect::envelope1 + RumbleEnvelope::size == RumbleEffect::envelope2);
static_assert(RumbleEffect::envelope2 + RumbleEnvelope::size == RumbleEffect::owner_slot.off);

// An element of the level's rumble curve table.
struct RumbleCurve {
  static constexpr Field<uint32_t> kind{0x00};  // 0 one-shot, 1 random flicker; others give 0 and never end
  // Kind 0.
  static constexpr uint32_t levels = 0x04;  // u8 levels, +0x04..+0x13
  static constexpr uint32_t kLevelCount = 16;
  static constexpr Field<float> duration{0x14};
  // Kind 1.
  static constexpr Field<float> period{0x04};
  static constexpr Field<uint8_t> lowest{0x08};
  static constexpr Field<uint8_t> highest{0x09};
};
static_assert(RumbleCurve::levels + RumbleCurve::kLevelCount == RumbleCurve::duration.off);

inline constexpr uint32_t kRumbleCurveOneShot = 0, kRumbleCurveFlicker = 1;

// The shared pool and its effects.
inline constexpr uint32_t kSharedRumblePool = 0x800E5F28;
inline constexpr uint32_t kSharedRumbleEffects = 0x800E5F58;
inline constexpr uint32_t kSharedRumbleEffectCount = 8;
static_assert(kSharedRumblePool + RumblePool::size <= kSharedRumbleEffects);
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kSharedRumblePool,
                                          kSharedRumbleEffects + RumbleEffect::size * kSharedRumbleEffectCount -
                                              kSharedRumblePool));

// Constants of the game's data image that the routines of rumble.cpp read.
namespace rumble_data {

inline constexpr Global<float> kNearFactorBase{0x800A9FC0};  // minus distance / radius inside the radius
inline constexpr Global<float> kFullFactor{0x800A9FC4};      // at the effect's centre, or with radius 0
inline constexpr Global<float> kMaxStrength{0x800A9FC8};
inline constexpr Global<float> kOneNearBase{0x800A9FCC};  // the same two, for one effect on its own
inline constexpr Global<float> kOneFullFactor{0x800A9FD0};
inline constexpr Global<float> kOneShotStep{0x800A9FD8};  // time step per update, divided by the rate
inline constexpr Global<float> kFlickerStep{0x800A9FDC};
inline constexpr Global<float> kFlickerLevelScale{0x800A9FE0};
inline constexpr Global<float> kOneShotIndexScale{0x800A9FE4};
inline constexpr Global<float> kOneShotLevelScale{0x800A9FE8};
}  // namespace rumble_data

}  // namespace game::kernel
