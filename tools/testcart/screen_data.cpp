// The constants of the Screen and its Views that the game's data image
// holds: the camera and projection factors, the frame set-up, fades,
// messages, shakes and the area environment blend.
//
// Units: angles of the camera block are radians (the orientation's
// quaternions take half of them); the field of view is horizontal, in
// degrees, and the projection takes its vertical angle in degrees; 2D
// scales are relative to a 320 x 240 picture; the display lists' screen
// coordinates are 10.2 fixed point.
#include "game/records/screen/view_frame.h"
#include "game/screen/view.h"
#include "game/screen/view_camera.h"
#include "game/screen/view_env.h"
#include "tools/testcart/parts.h"

namespace testcart {

namespace {

using guest::Global;

// Writes the numbers that the camera, View, frame set-up and environment code load from the data
// image. Each function fills the constants of one such group, mostly as address and value pairs
// passed to put_all(), and add_screen_data() runs all four. Several constants hold the same
// quantity under different names, such as the half-angle factors or the floor factors and limits,
// and are kept equal here so that the places using them agree. The functions share nothing but the
// cart, so their order does not matter.
constexpr float kPi = 3.14159265f;
// A signed conversion only reaches below 2^31, so larger values have 2^31 taken off first and the
// top bit set afterwards: 3000000000 becomes 852516352, which fits. The constant is a power of two
// and therefore exact as a float; another value would split the range in the wrong place.
constexpr float kUnsignedThreshold = 2147483648.0f;  // 2^31: the float-to-unsigned conversions' split

// The pairs are typed as floats, so words of another type and texts are written by separate calls,
// as views() does for its area mask and message format.
void put_all(Cart& c, std::initializer_list<std::pair<Global<float>, float>> values) {
  for (const auto& [at, v] : values) c.put(at, v);
}

void camera(Cart& c) {
  namespace k = game::screen::view_update_data;
  // The field of view factors work as a chain. A horizontal 60 degrees times pi / 360 is 0.5236,
  // half the angle in radians, with a tangent of 0.577. For a 320 x 240 picture the vertical
  // tangent is three quarters of that, 0.433, whose angle is 0.4086; times 360 / pi this gives
  // about 46.8 degrees. Changing one of the two factors alone would break the match between the
  // angles.
  put_all(c, {{k::shake_ease_base, 1.0f},
              {k::shake_sine_factor[0], 1.0f},
              {k::shake_sine_factor[1], 1.3f},
              {k::shake_sine_factor[2], 1.7f},
              {k::cutscene_fade_level, 1.0f},
              {k::cutscene_fade_speed, 0.05f},
              {k::fade_out_end, 1.0f},
              {k::look_at_length, 1.0f},
              {k::angle_factor, 0.5f},  // half-angles for the quaternions
              {k::angle_factor_window, 0.5f},
              {k::wobble_amplitude, 0.1f},
              {k::lens_offset, 1.0f},
              {k::wobble_drive, 1.0f},
              {k::wobble_amp_rate, 0.1f},
              {k::wobble_x_fast, 0.05f},
              {k::wobble_full, 1.0f},
              {k::wobble_x_slow, 0.02f},
              {k::wobble_speed_rate, 0.1f},
              {k::wobble_y_fast, 0.04f},
              {k::wobble_y_slow, 0.015f},
              {k::lens_still, 1.0f},
              {k::fov_angle_factor, kPi / 360.0f},  // half the horizontal angle, in radians
              {k::tangent_scale, 1.0f},
              {k::one, 1.0f},
              {k::fovy_factor, 360.0f / kPi},  // the half-angle back to a whole angle in degrees
              {k::near_plane, 8.0f},
              {k::odd_axis_scale, -1.0f},
              {k::blend_scale_loss, 0.0f},
              {k::look_at_scale, 127.0f},
              {k::look_at_cap, 127.0f},
              {k::cull_factor, kPi / 360.0f},
              {k::screen_scale_x, 1.0f / 320.0f},
              {k::screen_scale_y, 1.0f / 240.0f},
              {k::hud_far, 1000.0f},
              {k::ortho_far, 10.0f},
              {k::ortho_scale, 1.0f},
              {k::floor_factor, 1.0f},
              {k::floor_limit, 0.0f}});
}

void views(Cart& c) {
  namespace v = game::screen::view_data;
  // All 32 bits set, so the default mask leaves out no area bit. It is an unsigned word and cannot
  // go through put_all().
  c.put(v::default_area_mask, 0xFFFFFFFFu);
  // The base and target field of view are both 60 degrees, which leaves no difference between them
  // to close. scissor_scale turns pixels into 10.2 fixed point, so 320 becomes 1280. The floor
  // factors and limits, for setting and for the mask, repeat the 1 and 0 that camera() writes for
  // its own pair.
  put_all(c, {{v::one, 1.0f},
              {v::far_dist, 4000.0f},
              {v::base_fov, 60.0f},
              {v::camera_quat_w, 1.0f},
              {v::fov_target, 60.0f},
              {v::kApproachWidth.grow, 0.0f},
              {v::kApproachWidth.shrink, 0.0f},
              {v::kApproachHeight.grow, 0.0f},
              {v::kApproachHeight.shrink, 0.0f},
              {v::kApproachX.grow, 0.0f},
              {v::kApproachX.shrink, 0.0f},
              {v::kApproachY.grow, 0.0f},
              {v::kApproachY.shrink, 0.0f},
              {v::message_root_inset, 0.1f},
              {v::message_left_inset, 0.05f},
              {v::message_centre, 0.5f},
              {v::message_top[0], 40.0f},
              {v::message_top[1], 40.0f},
              {v::message_scale, 1.0f},
              {v::message_line, 1.2f},
              {v::scene_shake_radius, 100.0f},
              {v::number_time_scale, 1.0f},
              {v::clear_timer_rearm, 2.0f},
              {v::scissor_scale, 4.0f},
              {v::kViewFade.full, 1.0f},
              {v::kViewFade.scale, 255.0f},
              {v::kRootFade.full, 1.0f},
              {v::kRootFade.scale, 255.0f},
              {v::shake_phase_restart, 0.0f},
              {v::shake_decay, 0.9f},
              {v::shake_sine_decay, 0.9f},
              {v::shake_random_decay, 0.9f},
              {v::shake_phase_angle, 1.0f},
              {v::shake_reset_radius, 0.0f},
              {v::shake_source_start_scale, 1.0f},
              {v::shake_source_set_scale, 1.0f},
              {v::floor_factor_set, 1.0f},
              {v::floor_limit_set, 0.0f},
              {v::floor_factor_mask, 1.0f},
              {v::floor_limit_mask, 0.0f},
              {v::wobble_amp_x, 0.2f},
              {v::wobble_amp_y, 0.1f},
              {v::wobble_speed_x, 0.05f},
              {v::wobble_speed_y, 0.04f},
              {v::project_half, 0.5f},
              {v::shake_start_scale, 1.0f},
              {v::message_duration, 90.0f},
              {v::message_time_scale, 1.0f},
              {v::keyed_duration, 90.0f},
              {v::keyed_time_scale, 1.0f},
              {v::shake_set_scale, 1.0f},
              {v::jitter_angle_target, 0.0f},
              {v::jitter_height_target, 0.0f},
              {v::jitter_angle_rate, 0.0f},
              {v::jitter_angle_spread, 0.0f},
              {v::jitter_height_rate, 0.0f},
              {v::jitter_height_spread, 0.0f}});
  // Takes two strings, joined by one space.
  c.data().put_text(v::kMessageFormat, "%s %s");
}

void frame_setup(Cart& c) {
  namespace f = game::screen::frame_setup_data;
  // For a 320 x 240 picture the doubled size is 640 x 480; a quarter of it is the centre, 160 and
  // 120, and pixel_to_fixed makes that 640 and 480 in 10.2. The four overlay edges each have their
  // own copy of the conversion threshold, and all need the same value.
  put_all(c, {{f::viewport_centre, 0.25f},  // a quarter of the doubled size: the centre, in 10.2 after the factor below
              {f::pixel_to_fixed, 4.0f},
              {f::backdrop_near, 10.0f},
              {f::backdrop_far, 10000.0f},
              {f::backdrop_scale, 1.0f},
              {f::overlay_right_threshold, kUnsignedThreshold},
              {f::overlay_bottom_threshold, kUnsignedThreshold},
              {f::overlay_left_threshold, kUnsignedThreshold},
              {f::overlay_top_threshold, kUnsignedThreshold}});
}

void environment(Cart& c) {
  namespace e = game::screen::env_data;
  // The two curve factors ease the blend: t = 0.25 gives 0.15625, t = 0.5 gives 0.5, and the slope
  // is zero at both ends. The curve only suits t from 0 to 1, which is why the cap is 1: at t =
  // 1.5 it would have fallen back to 0. The fade's scale of 255 turns a full level of 1 into full
  // alpha.
  put_all(c, {{e::flash_rise_threshold, kUnsignedThreshold},
              {e::flash_decay_threshold, kUnsignedThreshold},
              {e::blend_start, 0.0f},
              {e::far_extension_offset, 0.0f},
              {e::backdrop_level, 1.0f},
              {e::blend_done, 1.0f},
              {e::transition_time_scale, 0.05f},
              {e::blend_cap, 1.0f},
              {e::curve_cubic, -2.0f},  // 3t^2 - 2t^3
              {e::curve_square, 3.0f},
              {e::colour_limit, 255.0f},
              {e::fog_start_low, 900.0f},
              {e::fog_start_high, 995.0f},
              {e::nearest_key_threshold, kUnsignedThreshold},
              {e::step_grow_timer, 2.0f},
              {e::step_shrink_timer, 2.0f},
              {e::fade_full, 1.0f},
              {e::fade_alpha_scale, 255.0f},
              {e::far_extension_factor, 0.0f}});
}

}  // namespace

void add_screen_data(Cart& c) {
  camera(c);
  views(c);
  frame_setup(c);
  environment(c);
}

}  // namespace testcart
