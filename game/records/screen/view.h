// The records and game data of the Screen: the guest words that the routines of game/screen/view.h read and write.
#pragma once

#include <cstdint>

#include "game/records/kernel/list.h"
#include "game/records/render/sorted_items.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/memory_map.h"

namespace game::screen {

using guest::Field;
using guest::Global;
using kernel::ListHeader;

// 20 bytes: one axis of a shake.
struct ShakeChannel {
  static constexpr Field<int32_t> mode{0x00};   // 0 random, 1 sine, others give nothing
  static constexpr Field<float> impulse{0x04};  // strength given by a start call
  static constexpr Field<float> level{0x08};    // the envelope: at least the impulse, decays at its rate
  static constexpr Field<float> amplitude{0x0C};
  static constexpr Field<float> phase{0x10};  // held at a data constant while the amplitude is 0
  static constexpr uint32_t size = 0x14;
};
static_assert(ShakeChannel::phase.end() == ShakeChannel::size);

// 84 bytes: a camera shake around a point; channels along the camera's x, y, z.
struct ShakeSource {
  static constexpr Field<uint32_t> link_prev{0x00};
  static constexpr Field<uint32_t> link_next{0x04};
  static constexpr uint32_t origin = 0x08;     // Vec3
  static constexpr Field<float> radius{0x14};  // reaches only points closer than this
  static constexpr uint32_t channels = 0x18;   // three ShakeChannels
  static constexpr uint32_t kChannelCount = 3;
  static constexpr uint32_t size = 0x54;
  static constexpr uint32_t channel(uint32_t src, uint32_t i) { return src + channels + i * ShakeChannel::size; }
};
static_assert(ShakeSource::channels + ShakeSource::kChannelCount * ShakeChannel::size == ShakeSource::size);

// 36 bytes: one text line of a View; 16 in the Screen's pool.
struct ViewMessage {
  static constexpr Field<uint32_t> link_prev{0x00};
  static constexpr Field<uint32_t> link_next{0x04};
  static constexpr Field<float> time_left{0x08};    // of state 2, in frame-step units
  static constexpr Field<float> duration{0x0C};     // time_left given on reaching state 2
  static constexpr Field<int32_t> state{0x10};      // MessageState
  static constexpr Field<int32_t> alpha{0x14};      // 0..255
  static constexpr Field<int32_t> key{0x18};        // caller's key, -1 none; the number of a formatted line
  static constexpr Field<uint8_t> formatted{0x1C};  // non-zero: the line is view_data::kMessageFormat of text and key
  static constexpr Field<uint32_t> text{0x20};      // NUL-terminated string
  static constexpr uint32_t size = 0x24;
};
static_assert(ViewMessage::text.end() == ViewMessage::size);
enum MessageState : int32_t { kMessageFinished = 0, kMessageFadingIn = 1, kMessageShown = 2, kMessageFadingOut = 3 };
inline constexpr int32_t kNoKey = -1;

// 4016 bytes: one split-screen View (or the root View).
struct View {
  static constexpr Field<uint32_t> link_prev{0x000};
  static constexpr Field<uint32_t> link_next{0x004};
  static constexpr Field<int16_t> camera_mode{0x008};        // row of camera_mode_table
  static constexpr Field<int32_t> camera_mode_state{0x00C};  // the mode handlers' own; 0 at each mode set
  // The camera block (view_camera_reset's record, view_set_camera's 16 words).
  static constexpr uint32_t camera = 0x010;
  static constexpr Field<int32_t> person_mode{0x010};  // 0 first-person, 1 body drawn, others neither
  static constexpr Field<float> heading{0x014};        // radians about the vertical axis
  static constexpr Field<float> pitch{0x018};
  static constexpr Field<float> heading_offset{0x01C};  // added when the orientation is built
  static constexpr Field<float> roll{0x020};
  static constexpr uint32_t pivot = 0x024;  // Vec3, world space
  static constexpr Field<float> pivot_x{0x024};
  static constexpr Field<float> pivot_y{0x028};
  static constexpr Field<float> pivot_z{0x02C};
  static constexpr Field<float> eye_height{0x030};        // above the pivot
  static constexpr uint32_t orientation = 0x034;          // Quat {x, y, z, w}
  static constexpr Field<uint32_t> floor_surface{0x044};  // collision surface under the pivot, 0 none
  static constexpr Field<float> fov_blend{0x048};         // from base_fov toward fov_target
  static constexpr Field<float> fov_target{0x04C};
  static constexpr uint32_t camera_end = 0x050;
  static constexpr Field<uint32_t> area_mask{0x050};  // level-zone (layer) mask
  static constexpr Field<uint16_t> persp_norm{0x054};
  static constexpr Field<float> fovy{0x058};  // as handed to mtxf_perspective
  static constexpr Field<float> aspect{0x05C};
  static constexpr Field<int16_t> unk_060{0x060};
  static constexpr Field<uint32_t> unk_064{0x064};
  static constexpr Field<uint32_t> unk_068{0x068};
  static constexpr Field<uint32_t> unk_09C{0x09C};
  static constexpr Field<uint32_t> unk_0A0{0x0A0};
  static constexpr Field<uint32_t> unk_0A4{0x0A4};
  static constexpr Field<uint32_t> unk_0A8{0x0A8};
  static constexpr Field<float> screen_scale_x{0x0B0};  // vp_width x a data constant: 2D scale of the View
  static constexpr Field<float> screen_scale_y{0x0B4};
  static constexpr Field<float> lens_scale_x{0x0B8};
  static constexpr Field<float> lens_scale_y{0x0BC};
  static constexpr Field<float> wobble_amp_x{0x0C0};  // set by view_camera_defaults; view_init keeps them
  static constexpr Field<float> wobble_amp_y{0x0C4};
  static constexpr Field<float> wobble_phase_x{0x0C8};
  static constexpr Field<float> wobble_phase_y{0x0CC};
  static constexpr Field<float> wobble_speed_x{0x0D0};
  static constexpr Field<float> wobble_speed_y{0x0D4};
  static constexpr uint32_t shake = 0x0D8;            // ShakeSource of the View's own (links unused)
  static constexpr Field<float> jitter_angle{0x12C};  // area jitter amplitude of pitch and roll
  static constexpr Field<float> jitter_height{0x130};
  static constexpr uint32_t eye = 0x134;  // Vec3: pivot plus jitter and shake, y plus eye_height
  static constexpr Field<float> eye_pitch{0x140};
  static constexpr Field<float> eye_heading{0x144};
  static constexpr Field<float> eye_roll{0x148};
  static constexpr uint32_t eye_quat = 0x14C;         // Quat, with roll
  static constexpr uint32_t eye_quat_level = 0x15C;   // Quat, without roll
  static constexpr uint32_t cam_to_world = 0x16C;     // Mtx44
  static constexpr uint32_t world_to_cam = 0x1AC;     // Mtx44
  static constexpr uint32_t view_proj = 0x1EC;        // Mtx44: view x perspective x axis scale
  static constexpr uint32_t view_mtx = 0x22C;         // Mtx44 for drawing and lighting
  static constexpr uint32_t frustum_apex = 0x26C;     // Vec3
  static constexpr uint32_t frustum_corners = 0x278;  // Vec3[4], far corners
  static constexpr Field<float> vp_width{0x2A8};      // pixels
  static constexpr Field<float> vp_height{0x2AC};
  static constexpr Field<float> vp_x{0x2B0};    // left edge
  static constexpr Field<float> vp_y{0x2B4};    // top edge
  static constexpr uint32_t viewports = 0x2B8;  // 2 x 16 bytes by frame_parity: s16 scale x y z 0, translation x y z 0
  static constexpr uint32_t viewport_size = 16;
  static constexpr Field<int16_t> viewport_scale_x{0x00};  // of a viewport record: 2 x width for the root View
  static constexpr Field<int16_t> viewport_scale_y{0x02};
  static constexpr Field<int16_t> viewport_scale_z{0x04};  // 1023
  static constexpr Field<int16_t> viewport_trans_x{0x08};
  static constexpr Field<int16_t> viewport_trans_y{0x0A};
  static constexpr Field<int16_t> viewport_scale_w{0x06};
  static constexpr Field<int16_t> viewport_trans_z{0x0C};
  static constexpr Field<int16_t> viewport_trans_w{0x0E};
  static constexpr uint32_t frustum_planes = 0x2D8;     // 6 x {nx, ny, nz, d}
  static constexpr uint32_t frustum_bounds_xz = 0x338;  // {min x, min z, max x, max z}
  static constexpr uint32_t reach_bounds_xz = 0x348;    // the active area: a square around the eye
  static constexpr uint32_t view_proj_fixed = 0x358;    // 2 x MtxFixed by frame_parity
  static constexpr uint32_t look_ats = 0x3D8;           // 2 x 32 bytes by frame_parity
  static constexpr Field<uint16_t> hud_persp_norm{0x418};
  static constexpr uint32_t hud_proj_fixed = 0x420;   // 2 x MtxFixed by frame_parity
  static constexpr Field<int32_t> area_index{0x4E0};  // area the environment came from, -1 none
  // The environment, blended toward the area's by the area update.
  static constexpr Field<float> area_blend{0x4E4};
  static constexpr uint32_t env_colour = 0x4E8;       // u8[4]: fog and clear colour, alpha
  static constexpr uint32_t env_colour_prev = 0x4EC;  // u8[4]
  static constexpr Field<float> far_dist{0x4F0};
  static constexpr Field<float> far_dist_prev{0x4F4};
  static constexpr Field<float> base_fov{0x4F8};
  static constexpr Field<float> base_fov_prev{0x4FC};
  static constexpr Field<float> flash_time{0x500};  // in the current flash phase, frame-step units
  static constexpr Field<int32_t> fog_near{0x504};  // 0..1000 depth scale; the frame set-up emits the low half
  static constexpr Field<int32_t> fog_near_prev{0x508};
  static constexpr Field<int32_t> flash_phase{0x50C};  // 0 none, 1 rise, 2 hold, 3 decay
  // The draw-world byte: 0 after a completed fade-out, world and lines not drawn.
  static constexpr Field<uint8_t> shown{0x510};
  static constexpr Field<int8_t> fade_mode{0x511};    // 0 none, 1 out to black, 2 in
  static constexpr Field<float> fade_level{0x514};    // black over the View, 0 clear
  static constexpr Field<float> fade_speed{0x518};    // per unit of frame step
  static constexpr Field<uint8_t> flash_peak{0x51C};  // peak alpha
  static constexpr Field<uint8_t> flash_rise{0x51D};  // frames
  static constexpr Field<uint8_t> flash_hold{0x51E};
  static constexpr Field<uint8_t> flash_decay{0x51F};
  static constexpr uint32_t flash_colour = 0x520;  // u8 r, g, b, current alpha
  static constexpr Field<uint8_t> flash_red{0x520};
  static constexpr Field<uint8_t> flash_green{0x521};
  static constexpr Field<uint8_t> flash_blue{0x522};
  static constexpr Field<uint8_t> flash_alpha{0x523};
  static constexpr uint32_t menus = 0x528;               // MenuManager, 24 bytes (front end)
  static constexpr uint32_t sorted_items = 0x540;        // SortedItemBlock
  static constexpr uint32_t messages = 0xDD0;            // ListHeader of ViewMessages, oldest first
  static constexpr uint32_t backdrop_mtx = 0xDE8;        // 2 x 64 bytes by frame_parity
  static constexpr Field<float> backdrop_weight{0xE68};  // the backdrop is drawn only while non-zero
  static constexpr Field<float> backdrop_weight_prev{0xE6C};
  static constexpr uint32_t backdrop_proj_fixed = 0xE70;  // 2 x MtxFixed by frame_parity
  static constexpr uint32_t orient_mtx = 0xEF0;           // Mtx44: rotation of eye_quat_level
  static constexpr uint32_t heading_mtx = 0xF30;          // Mtx44: about Y by eye_heading
  static constexpr uint32_t ortho_fixed = 0xF70;          // MtxFixed over the viewport
  static constexpr uint32_t size = 4016;
};
static_assert(View::fov_target.end() == View::camera_end && View::camera_end - View::camera == 16 * 4);
static_assert(View::orientation + 16 == View::floor_surface.off);
static_assert(View::shake + ShakeSource::size == View::jitter_angle.off);
static_assert(View::viewports + 2 * View::viewport_size == View::frustum_planes);
static_assert(View::frustum_planes + 6 * 16 == View::frustum_bounds_xz);
static_assert(View::view_proj_fixed + 2 * 64 == View::look_ats && View::look_ats + 2 * 32 == View::hud_persp_norm.off);
static_assert(View::menus + 24 == View::sorted_items);
static_assert(View::sorted_items == 0x540 && View::sorted_items + render::SortedItemBlock::size == View::messages);
static_assert(View::messages + ListHeader::size + 4 == View::backdrop_mtx);
static_assert(View::backdrop_weight.off == View::backdrop_mtx + 0x80);
static_assert(View::backdrop_proj_fixed + 2 * 64 == View::orient_mtx);
static_assert(View::ortho_fixed + 64 == View::size);

// 0x12D8 bytes at 0x800CE438.
struct Screen {
  static constexpr uint32_t base = 0x800CE438;
  static constexpr Field<uint32_t> view_array_handle{0x000};  // MemHandle, 0 none
  static constexpr Field<uint32_t> view_array{0x004};
  static constexpr Field<int32_t> view_count{0x008};
  static constexpr uint32_t free_views = 0x00C;    // ListHeader
  static constexpr uint32_t active_views = 0x020;  // ListHeader, split-screen order (first top or left)
  static constexpr Field<uint32_t> first_active{0x020};
  static constexpr Field<int32_t> active_count{0x030};
  static constexpr Field<int32_t> active_count_seen{0x034};  // at the last Screen update
  // Frames since the count changed, 127 down to 0 (2 after a reset); while
  // non-zero the HUD and ortho projections are rebuilt.
  static constexpr Field<int32_t> layout_countdown{0x038};
  static constexpr uint32_t root_view = 0x040;                  // View, never on a list
  static constexpr Field<uint32_t> message_pool_handle{0xFF0};  // MemHandle, 0 none
  static constexpr Field<uint32_t> message_pool{0xFF4};
  static constexpr Field<int32_t> message_count{0xFF8};
  static constexpr uint32_t free_messages = 0xFFC;  // ListHeader
  static constexpr uint32_t shakes = 0x1010;        // 8 ShakeSources
  static constexpr uint32_t kShakeCount = 8;
  static constexpr uint32_t free_shakes = 0x12B0;    // ListHeader
  static constexpr uint32_t active_shakes = 0x12C4;  // ListHeader
  static constexpr uint32_t size = 0x12D8;
};
static_assert(Screen::free_views + ListHeader::size == Screen::active_views);
static_assert(Screen::active_views + ListHeader::count.off == Screen::active_count.off);
static_assert(Screen::root_view + View::size == Screen::message_pool_handle.off);
static_assert(Screen::base + Screen::root_view == 0x800CE478);
static_assert(Screen::free_messages + ListHeader::size == Screen::shakes);
static_assert(Screen::shakes + Screen::kShakeCount * ShakeSource::size == Screen::free_shakes);
static_assert(Screen::active_shakes + ListHeader::size == Screen::size);
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, Screen::base, Screen::size));

inline constexpr uint32_t kRootView = Screen::base + Screen::root_view;
inline constexpr int32_t kScreenMessages = 16;  // the pool each game mode's reset allocates

// Words of the Views in the game's uninitialised data.
// screen_clear_timer: armed while a viewport moves; the render clears the
// colour image while it runs and counts it down.
inline constexpr Global<float> view_resize_timer{0x800E9428};
// The union of the active Views' reach rectangles and area masks (the root
// View's without active Views), published by screen_update for the world's
// per-frame passes.
inline constexpr uint32_t kWorldActiveArea = 0x800E93F0;        // {min x, min z, max x, max z}
inline constexpr Global<uint32_t> views_area_mask{0x800E9410};  // views_layer_mask
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kWorldActiveArea, 16));
inline constexpr Global<int32_t> cutscene_latch{0x800B0D54};  // 1 while a cut-scene plays; the port reads it
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, view_resize_timer.addr, 4));

// Game data: {enter handler, per-frame handler} per camera mode, guest code, 0 none.
struct CameraModeEntry {
  static constexpr uint32_t table = 0x800B0D58;
  static constexpr Field<uint32_t> enter{0x00};
  static constexpr Field<uint32_t> per_frame{0x04};
  static constexpr uint32_t size = 8;
};

// Constants and words of the game's data image that the View routines read.
namespace view_data {

inline constexpr Global<uint32_t> default_area_mask{0x800B22A0};
inline constexpr Global<uint8_t> message_option{0x800CF728};     // GameOptions +0x18: placement of split Views' lines
inline constexpr Global<uint8_t> split_orientation{0x800CF72A};  // GameOptions +0x1A: non-zero side by side

inline constexpr Global<float> one{0x800A9418};  // quaternion w, radius, blend, fade speed, weights
inline constexpr Global<float> far_dist{0x800A941C};
inline constexpr Global<float> base_fov{0x800A9420};
inline constexpr Global<float> camera_quat_w{0x800A96B4};
inline constexpr Global<float> fov_target{0x800A96B8};
// view_viewport_approach's timer values: grow, shrink per component.
struct ApproachTimers {
  Global<float> grow, shrink;
};
inline constexpr ApproachTimers kApproachWidth{{0x800A9594}, {0x800A9598}};
inline constexpr ApproachTimers kApproachHeight{{0x800A959C}, {0x800A95A0}};
inline constexpr ApproachTimers kApproachX{{0x800A95A4}, {0x800A95A8}};
inline constexpr ApproachTimers kApproachY{{0x800A95AC}, {0x800A95B0}};

// Overlays.
inline constexpr uint32_t kMessageFormat = 0x800A9690;          // sprintf format of text and key
inline constexpr Global<float> message_root_inset{0x800A9698};  // of screen_scale_x, from the right edge
inline constexpr Global<float> message_left_inset{0x800A969C};
inline constexpr Global<float> message_centre{0x800A96A0};                     // of vp_width
inline constexpr Global<float> message_top[2] = {{0x800A96A4}, {0x800A96A8}};  // of screen_scale_y, by option != 0
inline constexpr Global<float> message_scale{0x800A96AC};                      // text scale with the option set
inline constexpr Global<float> message_line{0x800A96B0};                       // line advance in line heights

// Scene reset and the Screen's pools.
inline constexpr uint32_t kViewArrayName = 0x800A9578;  // mem_alloc name tags
inline constexpr uint32_t kMessagePoolName = 0x800A9580;
inline constexpr Global<float> scene_shake_radius{0x800A9590};
inline constexpr Global<float> number_time_scale{0x800A9708};  // view_message_add_number's

// Screen render.
inline constexpr Global<float> clear_timer_rearm{0x800A95B4};  // while paused or with 3 Views
inline constexpr Global<float> scissor_scale{0x800A95B8};      // pixels to the scissor's 10.2
// Fade rectangles: {level above which the alpha is 255, level to alpha}.
struct FadeAlpha {
  Global<float> full, scale;
};
inline constexpr FadeAlpha kViewFade{{0x800A95BC}, {0x800A95C0}};
inline constexpr FadeAlpha kRootFade{{0x800A95C4}, {0x800A95C8}};

// Shakes.
inline constexpr Global<float> shake_phase_restart{0x800A93F8};  // a channel's phase while its amplitude is 0
inline constexpr Global<float> shake_decay{0x800A93FC};          // impulse and level; also the sine's speed
inline constexpr Global<float> shake_sine_decay{0x800A9400};
inline constexpr Global<float> shake_random_decay{0x800A9404};
inline constexpr Global<float> shake_phase_angle{0x800A9710};  // phase to sinf's radians
inline constexpr Global<float> shake_reset_radius{0x800A9714};
inline constexpr Global<float> shake_source_start_scale{0x800A96DC};  // strength to impulse
inline constexpr Global<float> shake_source_set_scale{0x800A9718};

// Services.
inline constexpr Global<float> floor_factor_set{0x800A96BC};   // view_set_camera's L
inline constexpr Global<float> floor_limit_set{0x800A96C0};    // and T
inline constexpr Global<float> floor_factor_mask{0x800A9734};  // view_area_mask_update's L
inline constexpr Global<float> floor_limit_mask{0x800A9738};   // and T
inline constexpr Global<float> wobble_amp_x{0x800A96C4};
inline constexpr Global<float> wobble_amp_y{0x800A96C8};
inline constexpr Global<float> wobble_speed_x{0x800A96CC};
inline constexpr Global<float> wobble_speed_y{0x800A96D0};
inline constexpr Global<float> project_half{0x800A96D4};
inline constexpr Global<float> shake_start_scale{0x800A96D8};
inline constexpr Global<float> message_duration{0x800A96F0};
inline constexpr Global<float> message_time_scale{0x800A96F8};
inline constexpr Global<float> keyed_duration{0x800A96FC};
inline constexpr Global<float> keyed_time_scale{0x800A9700};
inline constexpr Global<float> shake_set_scale{0x800A970C};
inline constexpr Global<float> jitter_angle_target{0x800A971C};
inline constexpr Global<float> jitter_height_target{0x800A9720};
inline constexpr Global<float> jitter_angle_rate{0x800A9724};
inline constexpr Global<float> jitter_angle_spread{0x800A9728};
inline constexpr Global<float> jitter_height_rate{0x800A972C};
inline constexpr Global<float> jitter_height_spread{0x800A9730};
}  // namespace view_data
// The split-screen rectangles of n active Views in list order (first top
// or left; three leave the bottom-right quarter empty): their number, 0 for
// a count outside 1..4.
struct SplitRect {
  int32_t x, y, w, h;
};

}  // namespace game::screen
