// The records and game data of timed status effects: the guest words that the routines of game/actor/status_effects.h
// read and write.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// Game data read here (floats in frame-step time units unless said).
namespace effect_data {

inline constexpr guest::Global<float> kResizeDurationLow{0x800A7CCC};
inline constexpr guest::Global<float> kResizeDurationHigh{0x800A7CD0};
inline constexpr guest::Global<float> kTransformDurationLow{0x800A7CD4};
inline constexpr guest::Global<float> kTransformDurationHigh{0x800A7CD8};
inline constexpr uint32_t kTransformSounds = 0x800A7C84;  // 4 words; low half-words are sound ids
inline constexpr uint32_t kTransformSoundCount = 4;
inline constexpr guest::Global<float> kResizeLongest{0x800A7CF0};
inline constexpr guest::Global<float> kResizeFull{0x800A7CF4};  // factor between the ramps
inline constexpr guest::Global<float> kResizeRampTime{0x800A7CF8};
inline constexpr guest::Global<float> kResizeRampSlope{0x800A7CFC};
inline constexpr guest::Global<float> kResizeRampStart{0x800A7D00};
inline constexpr guest::Global<float> kResizeLow{0x800A7D04};
inline constexpr guest::Global<float> kResizeHigh{0x800A7D08};
}  // namespace effect_data

// The resize effect's ramp: two sets of constants in the game's data.
struct ResizeRamp {
  guest::Global<float> longest, full, ramp_time, slope, start, low, high;
};
inline constexpr ResizeRamp kResizeTickRamp{effect_data::kResizeLongest,   effect_data::kResizeFull,
                                            effect_data::kResizeRampTime,  effect_data::kResizeRampSlope,
                                            effect_data::kResizeRampStart, effect_data::kResizeLow,
                                            effect_data::kResizeHigh};

}  // namespace game::actor
