// Values of the game's data image and the shared words that the object pool,
// spawn and transform read. The values come from the user's ROM; the code
// reads them at these addresses when it runs.
#pragma once

#include <bit>
#include <cstdint>

#include "lib/guest/global.h"

namespace game::player::object_data {

using guest::Global;

// --- pool ---
inline constexpr float kFlatRotationAngle = std::bit_cast<float>(0x3FC90FDBu);  // pi / 2

// --- shared words of other records ---
inline constexpr uint32_t kModelSystem = 0x800C6E08;  // GameState +0x26A8
inline constexpr uint32_t kDynLights = 0x800C620C;    // World +0x178C
inline constexpr uint32_t kLevelMover = 0x800EC868;   // the seventh MoverParams of the level
inline constexpr uint32_t kMoverBytes = 28;
inline constexpr Global<uint8_t> spawn_tag{0x800B0D0F};
inline constexpr Global<float> launch_speed_scale{0x800B0D08};  // changed around a shot by the weapons

// --- spawn ---
inline constexpr Global<float> trail_fraction_k{0x800A92A0};
inline constexpr Global<float> sway_phase_factor{0x800A92B0};
inline constexpr Global<float> sway_rate_factor{0x800A92B4};
inline constexpr Global<float> near_player_d2{0x800A92B8};
inline constexpr Global<float> far_player_d2{0x800A92BC};
inline constexpr Global<float> floor_snap_lift{0x800A92DC};
inline constexpr Global<float> parent_sprite_scale{0x800A92E0};
inline constexpr Global<float> parent_model_scale{0x800A92E4};
inline constexpr Global<float> actor_parent_scale{0x800A92E8};
inline constexpr Global<float> draw_alpha{0x800A92EC};
inline constexpr Global<float> speed_2058{0x800A92F0};
inline constexpr Global<float> speed_2101{0x800A92F4};
inline constexpr Global<float> lift_2101{0x800A92F8};
inline constexpr Global<float> pitch_112_single{0x800A92FC};
inline constexpr Global<float> pitch_112_base{0x800A9300};
inline constexpr Global<float> trigger_time_2124{0x800A9304};
inline constexpr Global<float> ammo_time_2124{0x800A9308};
inline constexpr Global<float> life_2124{0x800A930C};
inline constexpr Global<float> roll_2124{0x800A9310};
inline constexpr Global<float> gravity_2124{0x800A9318};
inline constexpr Global<float> height_2124{0x800A931C};

// --- colours ---
inline constexpr Global<float> hue_k0{0x800BBEA0};
inline constexpr Global<float> hue_k1{0x800BBEA4};
inline constexpr Global<float> hue_k2{0x800BBEA8};
inline constexpr uint32_t kHueThresholds = 0x800BBEAC;  // three floats, for R, G, B

// --- transform ---
inline constexpr Global<float> surface_align_height{0x800A917C};
inline constexpr Global<float> carry_112_height{0x800A9180};
inline constexpr Global<float> sway_full_ramp{0x800A9184};
inline constexpr Global<float> sway_up_1{0x800A9188};
inline constexpr Global<float> sway_up_2{0x800A918C};
inline constexpr Global<float> free_roll_offset{0x800A9190};
inline constexpr Global<float> free_up{0x800A9194};
inline constexpr Global<float> model_pitch_offset{0x800A9198};
inline constexpr Global<float> along_dir_distance{0x800A91CC};
inline constexpr Global<float> flat_floor_lift{0x800A91D0};
inline constexpr Global<float> floor_snap_threshold{0x800A91D4};
inline constexpr Global<float> floor_min_lift{0x800A91D8};
inline constexpr Global<float> ceiling_drop{0x800A91DC};
inline constexpr Global<float> depth_start{0x800A91E0};
inline constexpr Global<float> depth_gain{0x800A91E4};
inline constexpr Global<float> depth_cap{0x800A91E8};
inline constexpr Global<float> depth_scale{0x800A91EC};
inline constexpr Global<float> depth_size_factor{0x800A91F0};
inline constexpr Global<float> view_size_factor{0x800A91F4};
inline constexpr Global<float> no_view_size_factor{0x800A91F8};
inline constexpr Global<float> model_size_factor{0x800A91FC};
inline constexpr Global<float> model_depth_factor{0x800A9200};
inline constexpr Global<float> sprite_depth_factor{0x800A9204};
inline constexpr float kMaxDistance = 20000.0f;

}  // namespace game::player::object_data
