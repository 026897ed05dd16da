// The records and game data of what the per-view update shares with the View services: the guest words that the
// routines of game/screen/view_camera.h read and write.
#pragma once

#include <bit>
#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::screen {

using guest::Global;

// Constants of the game's data image that view_update reads.
namespace view_update_data {

inline constexpr Global<float> shake_ease_base{0x800A9408};
inline constexpr Global<float> shake_sine_factor[3] = {{0x800A940C}, {0x800A9410}, {0x800A9414}};
inline constexpr Global<float> cutscene_fade_level{0x800A94CC};  // the root View's fade-in after a cut-scene
inline constexpr Global<float> cutscene_fade_speed{0x800A94D0};
inline constexpr Global<float> fade_out_end{0x800A94D4};
inline constexpr Global<float> look_at_length{0x800A94D8};
inline constexpr Global<float> angle_factor{0x800A94DC};         // of the orientation, outside a cut-scene window
inline constexpr Global<float> angle_factor_window{0x800A94E0};  // inside one
inline constexpr Global<float> wobble_amplitude{0x800A94E4};
inline constexpr Global<float> lens_offset{0x800A94E8};  // also the wobble drive's upper clamp
inline constexpr Global<float> wobble_drive{0x800A94EC};
inline constexpr Global<float> wobble_amp_rate{0x800A94F0};
inline constexpr Global<float> wobble_x_fast{0x800A94F4};
inline constexpr Global<float> wobble_full{0x800A94F8};
inline constexpr Global<float> wobble_x_slow{0x800A94FC};
inline constexpr Global<float> wobble_speed_rate{0x800A9500};
inline constexpr Global<float> wobble_y_fast{0x800A9504};
inline constexpr Global<float> wobble_y_slow{0x800A9508};
inline constexpr Global<float> lens_still{0x800A950C};
inline constexpr Global<float> fov_angle_factor{0x800A9510};
inline constexpr Global<float> tangent_scale{0x800A9514};
inline constexpr Global<float> one{0x800A9518};  // acos term, projection and axis scales
inline constexpr Global<float> fovy_factor{0x800A951C};
inline constexpr Global<float> near_plane{0x800A9520};
inline constexpr Global<float> odd_axis_scale{0x800A9524};
inline constexpr Global<float> blend_scale_loss{0x800A9528};
inline constexpr Global<float> look_at_scale{0x800A952C};
inline constexpr Global<float> look_at_cap{0x800A9530};
inline constexpr Global<float> cull_factor{0x800A9534};
inline constexpr Global<float> screen_scale_x{0x800A9538};
inline constexpr Global<float> screen_scale_y{0x800A953C};
inline constexpr Global<float> hud_far{0x800A9540};
inline constexpr Global<float> ortho_far{0x800A9544};
inline constexpr Global<float> ortho_scale{0x800A9548};
inline constexpr Global<float> floor_factor{0x800A954C};
inline constexpr Global<float> floor_limit{0x800A9550};
inline constexpr float kHalfTurn = std::bit_cast<float>(0x40490FDBu);     // pi
inline constexpr float kHudFov = 47.5f;                                   // bits 0x423E0000
inline constexpr float kWobbleRestX = std::bit_cast<float>(0x3E4CCCCDu);  // 0.2
inline constexpr float kWobbleRestY = std::bit_cast<float>(0x3DCCCCCDu);  // 0.1
inline constexpr uint32_t kWobbleStateBit = 0x40;                         // Player::state_value
}  // namespace view_update_data

}  // namespace game::screen
