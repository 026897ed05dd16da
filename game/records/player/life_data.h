// Values of the game's data image that the player's life routines read:
// environment steps, damage and kills, the utility routines, respawn and
// level start, the player's sound. Each routine reads its own copies, so two
// doing one step may see different values. They come from the user's ROM.
#pragma once

#include <cstdint>

#include "game/records/player/player_data.h"
#include "lib/guest/global.h"

namespace game::player::data {

// --- environment steps ---
inline constexpr Global<float> zoom_in_target{0x800A81F8};
inline constexpr Global<float> zoom_further_step{0x800A81FC};
inline constexpr Global<float> zoom_further_max{0x800A8200};
inline constexpr Global<float> zoom_snap_below{0x800A8204};  // zoom snaps to 0 under it when aiming at 0
inline constexpr Global<float> suffocation_rate{0x800A8328};
inline constexpr Global<float> suffocation_limit{0x800A832C};
inline constexpr Global<float> suffocation_relief{0x800A8330};  // times hit points, taken off at each tick
inline constexpr Global<float> suffocation_relief_min{0x800A8334};
inline constexpr Global<float> gasp_rate{0x800A8338};
inline constexpr Global<float> gasp_period{0x800A833C};
inline constexpr Global<float> swim_sink_limit{0x800A8340};  // over liquid: sinking slower than this swims
inline constexpr Global<float> breath_meter_offset{0x800A86A8};
inline constexpr Global<float> breath_meter_scale{0x800A86AC};
inline constexpr Global<float> breath_meter_cap{0x800A86B0};
inline constexpr Global<float> breath_meter_full{0x800A86B4};
inline constexpr Global<float> breath_meter_top{0x800A86B8};
inline constexpr Global<float> view_height_fraction{0x800A86E8};  // per frame, not by frame_step
inline constexpr Global<float> low_state_step_factor{0x800A86EC};
inline constexpr Global<float> overlay_x{0x800A8798};
inline constexpr Global<float> overlay_hold_start_y{0x800A879C};
inline constexpr Global<float> overlay_flicker_below{0x800A87A0};  // hit point ratio
inline constexpr Global<float> overlay_hold_y{0x800A87A4};
inline constexpr Global<float> overlay_run_down_below{0x800A87A8};
inline constexpr Global<float> overlay_run_down_y{0x800A87AC};
inline constexpr Global<float> overlay_flicker_range{0x800A87B0};
inline constexpr Global<float> overlay_flicker_y{0x800A87B4};
inline constexpr Global<float> overlay_reset_x{0x800A87B8};
inline constexpr Global<float> overlay_reset_y{0x800A87BC};
inline constexpr Global<float> overlay_start_x{0x800A87C0};
inline constexpr Global<float> overlay_start_y{0x800A87C4};

// --- damage and kills ---
inline constexpr Global<float> hit_rumble_gain{0x800A8208};  // times the damage
inline constexpr Global<float> hit_rumble_cap{0x800A820C};
inline constexpr Global<float> hit_rumble_time{0x800A8210};
inline constexpr Global<uint32_t> self_kill_text{0x800C1604};  // guest address of the text
inline constexpr Global<uint32_t> kill_text{0x800C1608};
inline constexpr uint32_t kOutOfPlayMenuSingle = 0x004155B8;  // menu descriptors (front-end data)
inline constexpr uint32_t kOutOfPlayMenuMulti = 0x00416BD0;

// --- utility routines ---
inline constexpr Global<float> ease_out_end{0x800A874C};
inline constexpr Global<float> climb_pitch{0x800A8768};      // the body's node pitch while climbing
inline constexpr Global<float> far_distance{0x800A8770};     // players_far_from_point
inline constexpr Global<float> unscaled_factor{0x800A8784};  // player_scale_factor when not resized

// --- respawn and level start ---
inline constexpr Global<float> life_reset_value{0x800A8218};  // +0xB90 and the area step factor
inline constexpr Global<float> respawn_distance{0x800A8228};  // the respawn point's minimum distance
inline constexpr Global<float> respawn_protection{0x800A8244};
inline constexpr Global<float> lose_life_protection{0x800A86A4};
inline constexpr Global<float> eye_scale{0x800A86BC};  // player_eye_height, with a descriptor
inline constexpr Global<float> eye_factor{0x800A86C0};
inline constexpr Global<float> eye_scale_bare{0x800A86C4};  // without a descriptor
inline constexpr Global<float> eye_height_bare{0x800A86C8};
inline constexpr Global<float> height_scale{0x800A86CC};  // player_scaled_height, with a descriptor
inline constexpr Global<float> height_scale_bare{0x800A86D0};
inline constexpr Global<float> height_bare{0x800A86D4};

// --- player sound ---
inline constexpr Global<float> voice_cue_cooldown_1{0x800A8740};
inline constexpr Global<float> voice_cue_cooldown_2{0x800A8744};
inline constexpr Global<float> voice_cue_cooldown_3{0x800A8748};

}  // namespace game::player::data

namespace game::player {

// The level reset's FoeMeter place (A, B) and single-player countdown (C):
// each of its four routines reads its own three.
struct LevelResetConstants {
  Global<float> meter_x, meter_y, countdown;
};
inline constexpr LevelResetConstants kLevelStartReset{{0x800A8638}, {0x800A863C}, {0x800A8640}};
inline constexpr LevelResetConstants kMoveToStartReset{{0x800A8238}, {0x800A823C}, {0x800A8240}};
inline constexpr LevelResetConstants kRespawnPointReset{{0x800A822C}, {0x800A8230}, {0x800A8234}};
inline constexpr LevelResetConstants kLevelStateReset{{0x800A8694}, {0x800A8698}, {0x800A869C}};

inline constexpr ViewDropConstants kUtilityViewDrop{{0x800A8750}, {0x800A8754}, {0x800A8758},
                                                    {0x800A875C}, {0x800A8760}, {0x800A8764}};
inline constexpr SphereConstants kUtilitySphere{{0x800A8774}, {0x800A8778}};

inline constexpr uint16_t kCharacterIdSwapped = 103;  // character 3 played as character 0

}  // namespace game::player
