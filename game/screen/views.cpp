// The Screen and its Views: set-up, hand-out, layout and the mean distance
// to their eyes, guest 0x0025AB7C .. 0x0025FA28 (view_init, views_layout,
// view_viewport_approach, view_camera_reset, screen_init,
// views_level_reset, view_acquire, view_release, views_mean_distance).
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/frontend/video_mode.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/math/quat.h"
#include "game/records/math/vector.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "lib/guest/numeric.h"

namespace game::screen {

using guest::call_guest;
using guest::Guest;

namespace {

namespace vd = view_data;

constexpr int32_t kFogNearStart = 998;
constexpr int16_t kViewportScaleZ = 1023;

void list_init(Guest& g, uint32_t list) {
  call_guest(g, sym::list_init, list, View::link_prev.off, View::link_next.off);
}

void identity(Guest& g, uint32_t mtx) { call_guest(g, sym::mtx_identity, mtx); }

void place(Guest& g, uint32_t view, SplitRect r) {
  g.write(view, View::vp_x, static_cast<float>(r.x));
  g.write(view, View::vp_y, static_cast<float>(r.y));
  g.write(view, View::vp_width, static_cast<float>(r.w));
  g.write(view, View::vp_height, static_cast<float>(r.h));
}

// One component of view_viewport_approach: a pixel toward the target, the
// timer armed with the direction's constant; any fraction is dropped.
void approach(Guest& g, uint32_t view, Field<float> f, int32_t target, const vd::ApproachTimers& timers) {
  int32_t k = guest::f32_to_s32(g.read(view, f));
  if (k < target) {
    k = k + 1;
    view_resize_timer.set(g, timers.grow.get(g));
  } else if (k > target) {
    k = k - 1;
    view_resize_timer.set(g, timers.shrink.get(g));
  }
  g.write(view, f, static_cast<float>(k));
}

}  // namespace

/// 0x0025AB7C view_init: a0 View. Everything but the links, the wobble, the
/// flash settings and the drawing records the frame rewrites; so a View can
/// be initialised while it sits on a list. The sorted items are emptied
/// twice, the second time through view_items_reset.
void view_init(Guest& g, uint32_t v) {
  view_camera_reset(g, v + View::camera);
  identity(g, v + View::cam_to_world);
  identity(g, v + View::view_proj);
  identity(g, v + View::world_to_cam);
  const float one = vd::one.get(g);
  math::write_quat(g, v + View::eye_quat, {0.0f, 0.0f, 0.0f, one});
  g.write(v, View::vp_width, static_cast<float>(game::frontend::video::screen_width.get(g)));
  g.write(v, View::vp_height, static_cast<float>(game::frontend::video::screen_height.get(g)));
  g.write(v, View::vp_x, 0.0f);
  g.write(v, View::vp_y, 0.0f);
  g.write(v, View::area_index, -1);
  g.write(v, View::fog_near, kFogNearStart);
  g.write(v, View::fog_near_prev, kFogNearStart);
  g.write(v, View::shown, 1);
  g.write_u32(v + View::env_colour, 0);
  g.write_u32(v + View::env_colour_prev, 0);
  g.write(v, View::area_blend, one);
  g.write(v, View::backdrop_weight, one);
  g.write(v, View::backdrop_weight_prev, one);
  g.write(v, View::unk_060, 0);
  for (Field<uint32_t> f : {View::unk_064, View::unk_068, View::unk_09C, View::unk_0A0, View::unk_0A4, View::unk_0A8})
    g.write(v, f, 0u);
  g.write(v, View::fade_mode, 0);
  g.write(v, View::fade_level, 0.0f);
  g.write(v, View::fade_speed, one);
  g.write(v, View::far_dist, vd::far_dist.get(g));
  g.write(v, View::far_dist_prev, vd::far_dist.get(g));
  g.write(v, View::base_fov, vd::base_fov.get(g));
  g.write(v, View::base_fov_prev, vd::base_fov.get(g));
  g.write(v, View::jitter_angle, 0.0f);
  g.write(v, View::jitter_height, 0.0f);
  const uint32_t shake = v + View::shake;
  math::write_vec3(g, shake + ShakeSource::origin, {0.0f, 0.0f, 0.0f});
  g.write(shake, ShakeSource::radius, one);
  for (uint32_t i = 0; i < ShakeSource::kChannelCount; i++) {
    const uint32_t c = ShakeSource::channel(shake, i);
    for (Field<float> f : {ShakeChannel::impulse, ShakeChannel::level, ShakeChannel::amplitude, ShakeChannel::phase})
      g.write(c, f, 0.0f);
  }
  view_set_camera_mode(g, v, 0);
  for (uint32_t p = 0; p < 2; p++) {
    const uint32_t vp = v + View::viewports + p * View::viewport_size;
    g.write(vp, View::viewport_scale_z, kViewportScaleZ);
    g.write(vp, View::viewport_trans_z, 0);
    g.write(vp, View::viewport_scale_w, 0);
    g.write(vp, View::viewport_trans_w, 0);
  }
  math::write_vec3(g, v + View::eye, {0.0f, 0.0f, 0.0f});
  call_guest(g, sym::menu_manager_init, v + View::menus);
  call_guest(g, sym::sortdraw_block_init, v + View::sorted_items);
  identity(g, v + View::orient_mtx);
  identity(g, v + View::heading_mtx);
  g.write(v, View::flash_phase, 0);
  view_resize_timer.set(g, 0.0f);
  cutscene_latch.set(g, 0);
  list_init(g, v + View::messages);
  call_guest(g, sym::view_items_reset, v);
}
GUEST_ROUTINE(view_init);

/// 0x0025D364 views_layout: a0 ignored; always the Screen at 0x800CE438.
/// The root View covers the screen; 1..4 active Views split it in list
/// order (three leave the bottom-right quarter to none); any other count
/// leaves the active Views' rectangles as they were.
void views_layout(Guest& g, guest::Unread /*ignored*/) {
  const uint32_t s = Screen::base;
  const int32_t w = game::frontend::video::screen_width.get(g), h = game::frontend::video::screen_height.get(g);
  place(g, s + Screen::root_view, {0, 0, w, h});
  SplitRect rects[4];
  const int32_t n = split_layout(g, g.read(s, Screen::active_count), rects);
  uint32_t v = g.read(s, Screen::first_active);
  for (int32_t i = 0; i < n && v != 0; i++, v = g.read(v, View::link_next)) place(g, v, rects[i]);
}
GUEST_ROUTINE(views_layout);

int32_t split_layout(const Guest& g, int32_t views, SplitRect (&out)[4]) {
  const int32_t w = game::frontend::video::screen_width.get(g), h = game::frontend::video::screen_height.get(g);
  const int32_t w2 = guest::div_s32(w, 2), h2 = guest::div_s32(h, 2);
  switch (views) {
    case 1: out[0] = {0, 0, w, h}; break;
    case 2:
      if (vd::split_orientation.get(g) == 0) {
        out[0] = {0, 0, w, h2};
        out[1] = {0, h2, w, h2};
      } else {
        out[0] = {0, 0, w2, h};
        out[1] = {w2, 0, w2, h};
      }
      break;
    case 3:
    case 4:
      out[0] = {0, 0, w2, h2};
      out[1] = {w2, 0, w2, h2};
      out[2] = {0, h2, w2, h2};
      out[3] = {w2, h2, w2, h2};
      break;
    default: return 0;
  }
  return views;
}

/// 0x0025D5A0 view_viewport_approach (view_rect_slide): a0 View, a1..a3 the
/// target width, height and x, sp+16 the target y. One pixel per call for
/// each component, in that order; the timer keeps the last mover's value.
void view_viewport_approach(Guest& g, uint32_t v, int32_t w, int32_t h, int32_t x, int32_t y) {
  approach(g, v, View::vp_width, w, vd::kApproachWidth);
  approach(g, v, View::vp_height, h, vd::kApproachHeight);
  approach(g, v, View::vp_x, x, vd::kApproachX);
  approach(g, v, View::vp_y, y, vd::kApproachY);
}
GUEST_ROUTINE(view_viewport_approach);

/// 0x0025F0B4 view_camera_reset: a0 the camera block (View + 0x10).
void view_camera_reset(Guest& g, uint32_t c) {
  const uint32_t v = c - View::camera;
  for (uint32_t off = View::person_mode.off; off < View::orientation; off += 4) g.write_u32(v + off, 0);
  math::write_quat(g, v + View::orientation, {0.0f, 0.0f, 0.0f, vd::camera_quat_w.get(g)});
  g.write(v, View::floor_surface, 0u);
  g.write(v, View::fov_blend, 0.0f);
  g.write(v, View::fov_target, vd::fov_target.get(g));
  g.write(v, View::area_mask, vd::default_area_mask.get(g));
}
GUEST_ROUTINE(view_camera_reset);

/// 0x0025F69C screen_init: a0 Screen. Once at start-up: all zero, the View
/// and message lists empty, the root View set up and updated once. The
/// shake lists wait for the game mode's reset.
void screen_init(Guest& g, uint32_t s) {
  call_guest(g, sym::mem_set, s, 0, Screen::size);
  list_init(g, s + Screen::free_views);
  list_init(g, s + Screen::active_views);
  list_init(g, s + Screen::free_messages);
  g.write(s, Screen::view_array_handle, 0u);
  g.write(s, Screen::view_array, 0u);
  g.write(s, Screen::view_count, 0);
  g.write(s, Screen::message_pool_handle, 0u);
  g.write(s, Screen::message_pool, 0u);
  g.write(s, Screen::message_count, 0);
  g.write(s, Screen::layout_countdown, 2);
  view_init(g, s + Screen::root_view);
  call_guest(g, sym::view_update, s + Screen::root_view);
}
GUEST_ROUTINE(screen_init);

/// 0x0025F734 views_level_reset: a0 Screen. At a level start: every View of
/// the array (in use or not) and the root View lose their sorted items;
/// then the layout.
void views_level_reset(Guest& g, uint32_t s) {
  const uint32_t array = g.read(s, Screen::view_array);
  const int32_t count = g.read(s, Screen::view_count);
  for (int32_t i = 0; i < count; i++)
    call_guest(g, sym::sortdraw_block_init, array + static_cast<uint32_t>(i) * View::size + View::sorted_items);
  call_guest(g, sym::sortdraw_block_init, s + Screen::root_view + View::sorted_items);
  views_layout(g, guest::unread);
}
GUEST_ROUTINE(views_level_reset);

/// 0x0025F7A8 view_acquire: a0 Screen. The head of the free Views,
/// re-initialised, becomes the last split-screen View; 0 when none is free.
uint32_t view_acquire(Guest& g, uint32_t s) {
  const uint32_t v = g.read(s + Screen::free_views, ListHeader::head);
  if (v == 0) return 0;
  view_init(g, v);
  call_guest(g, sym::list_remove, s + Screen::free_views, v);
  call_guest(g, sym::list_push_tail, s + Screen::active_views, v);
  return v;
}
GUEST_ROUTINE(view_acquire);

/// 0x0025F800 view_release: a0 Screen, a1 an active View; back at the head
/// of the free Views, not reset.
void view_release(Guest& g, uint32_t s, uint32_t v) {
  call_guest(g, sym::list_remove, s + Screen::active_views, v);
  call_guest(g, sym::list_push_head, s + Screen::free_views, v);
}
GUEST_ROUTINE(view_release);

/// 0x0025FA28 views_mean_distance: a0 Screen, a1 point; the mean distance
/// from the point to the active Views' eyes, 0 without active Views.
float views_mean_distance(Guest& g, uint32_t s, uint32_t point) {
  const auto count = static_cast<uint32_t>(g.read(s, Screen::active_count));
  if (count == 0) return 0.0f;
  guest::GuestFrame frame(g, math::Vec3::size);
  float sum = 0.0f;
  for (uint32_t v = g.read(s, Screen::first_active); v != 0; v = g.read(v, View::link_next)) {
    call_guest(g, sym::vec3_sub, frame.addr(), v + View::eye, point);
    const math::Vec3Value d = math::read_vec3(g, frame.addr());
    sum = sum + call_guest<float>(g, sym::sqrtf, (d.y * d.y + d.x * d.x) + d.z * d.z);
  }
  return sum / static_cast<float>(count);
}
GUEST_ROUTINE(views_mean_distance);

}  // namespace game::screen
