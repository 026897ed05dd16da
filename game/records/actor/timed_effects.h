// The records and game data of the timed status effects' per-frame updates: the guest words that the routines of
// game/actor/timed_effects.h read and write.
#pragma once

#include <cstdint>

#include "game/records/actor/status_effects.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// Game data read here (frame-step time units).
namespace timed_effect_data {

inline constexpr ResizeRamp kUpdateRamp{guest::Global<float>{0x800A7C94}, guest::Global<float>{0x800A7C98},
                                        guest::Global<float>{0x800A7C9C}, guest::Global<float>{0x800A7CA0},
                                        guest::Global<float>{0x800A7CA4}, guest::Global<float>{0x800A7CA8},
                                        guest::Global<float>{0x800A7CAC}};
inline constexpr guest::Global<float> kSwitchLongest{0x800A7CB0};  // actor_resize_effect_update's effect 2
inline constexpr guest::Global<float> kSwitchFlicker{0x800A7CB4};
inline constexpr guest::Global<float> kSwitchLongestAlone{0x800A7D0C};  // actor_switch_effect_update's
inline constexpr guest::Global<float> kSwitchFlickerAlone{0x800A7D10};
inline constexpr guest::Global<float> kPushLift{0x800A7CDC};
}  // namespace timed_effect_data

inline constexpr float kPushScale = 102.4f;  // velocity per unit of the distance between the two
inline constexpr int32_t kPushHitKind = 5;
inline constexpr uint32_t kPushHitFlags = 0x80000;

}  // namespace game::actor
