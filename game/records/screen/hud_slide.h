// The records and game data of the HUD slide: the guest words that the routines of game/screen/hud_slide.h read and
// write.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::screen {

using guest::Global;
using guest::Guest;

inline constexpr Global<int32_t> hud_slide_state{0x800E9440};
inline constexpr Global<float> hud_slide_level{0x800E9444};  // 0 in place, growing as the HUD leaves
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, hud_slide_state.addr, 8));

inline constexpr int32_t kHudHidden = 0, kHudShown = 1, kHudSlidingOut = 2, kHudSlidingIn = 3;

// Constants of the game's data image.
namespace hud_slide_data {

inline constexpr Global<float> reset_level{0x800A9990};
inline constexpr Global<float> out_rate{0x800A9994};  // level per frame step
inline constexpr Global<float> max_level{0x800A9998};
inline constexpr Global<float> in_rate{0x800A999C};
}  // namespace hud_slide_data

}  // namespace game::screen
