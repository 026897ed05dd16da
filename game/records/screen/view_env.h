// The records and game data of a View's environment: the guest words that the routines of game/screen/view_env.h read
// and write.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::screen {

using guest::Global;

// The controller flags of the Player whose View last drew its overlays.
inline constexpr Global<uint32_t> overlay_controller_flags{0x800B0D60};

namespace env_data {

// In address order; the routine that reads each is named where it is not
// area_music_update.
inline constexpr Global<float> flash_rise_threshold{0x800A9424};  // view_flash_step's unsigned conversions
inline constexpr Global<float> flash_decay_threshold{0x800A9428};
inline constexpr Global<float> blend_start{0x800A942C};  // t after view_init, or in liquid
inline constexpr Global<float> far_extension_offset{0x800A9430};
inline constexpr Global<float> backdrop_level{0x800A9434};
inline constexpr Global<float> blend_done{0x800A9438};  // t without a transition
inline constexpr Global<float> transition_time_scale{0x800A943C};
inline constexpr Global<float> blend_cap{0x800A9440};
inline constexpr Global<float> curve_cubic{0x800A9444};
inline constexpr Global<float> curve_square{0x800A9448};
inline constexpr Global<float> colour_limit{0x800A944C};
inline constexpr Global<float> fog_start_low{0x800A9470};
inline constexpr Global<float> fog_start_high{0x800A94A8};
inline constexpr Global<float> nearest_key_threshold{0x800A96E0};  // view_nearest's unsigned key
inline constexpr Global<float> step_grow_timer{0x800A973C};        // value_step_toward's clear timer
inline constexpr Global<float> step_shrink_timer{0x800A9740};
inline constexpr Global<float> fade_full{0x800A9744};  // view_fade_draw: black from this level
inline constexpr Global<float> fade_alpha_scale{0x800A9748};
inline constexpr Global<float> far_extension_factor{0x800B0D50};

inline constexpr uint32_t kFogStartCapped = 995;  // the blended fog start above fog_start_high
inline constexpr int32_t kLiquidAlphaMax = 192;
inline constexpr int32_t kLiquidDepthStep = 16;  // depth units per colour step
inline constexpr uint8_t kTintMask = 0xE0;
inline constexpr uint8_t kFogColourMask = 0xF8;
inline constexpr uint32_t kTintFlags = 0x80000080;      // controller flags that tint the View
inline constexpr uint32_t kCameraInLiquid = 0x40;       // Player::state_value
inline constexpr uint16_t kLiquidStates[2] = {12, 13};  // Player::state: the liquid colour stays undarkened
}  // namespace env_data

}  // namespace game::screen
