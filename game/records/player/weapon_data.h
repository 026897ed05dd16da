// Values of the game's data image that the weapons, the firing and the aim
// marker read (rodata floats named by role), and the weapons' words of the
// data segment.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"

namespace game::player::weapon_data {

using guest::Global;

// --- firing ---
inline constexpr Global<float> pose_rewind{0x800A821C};           // a held firing pose steps back by it
inline constexpr Global<float> launch_height_factor{0x800A8220};  // times the collision height, for the launch check
inline constexpr Global<float> shot_scale_after{0x800A8224};      // both scale words after each shot
inline constexpr Global<float> spawn_clear_height_factor{0x800A876C};  // actor_spawn_point_clear's own
inline constexpr Global<uint32_t> next_shot_scale{0x800ACC20};  // launch_speed_scale of the next shot (a variable)
inline constexpr uint32_t kLaunchMover = 0x800EC7E8;            // MoverParams of the launch check

// --- aim marker ---
inline constexpr Global<float> aim_distance{0x800A824C};  // of the default aim point ahead of the View
inline constexpr Global<float> spring_gain{0x800A8250};
inline constexpr Global<float> spring_damping{0x800A8254};
inline constexpr Global<float> probe_length{0x800A8258};
inline constexpr Global<float> cone_factor{0x800A825C};  // times the weapon's cone angle
inline constexpr Global<float> actor_nearest{0x800A8260};
inline constexpr Global<float> actor_farthest{0x800A8264};
inline constexpr Global<float> player_nearest{0x800A8268};
inline constexpr Global<float> player_farthest{0x800A826C};
inline constexpr Global<float> first_marker_factor{0x800A8270};
inline constexpr Global<float> lock_time{0x800A8274};
inline constexpr Global<float> acquiring_height_factor{0x800A8278};
inline constexpr Global<float> locked_height_factor{0x800A827C};

}  // namespace game::player::weapon_data
