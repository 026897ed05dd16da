// The Screen's two per-frame passes: screen_update (0x0025D728) steps the
// shakes, slides the split-screen Views toward their rectangles, updates
// every View and publishes their union for the world; screen_render
// (0x0025DC6C) starts the frame's display list and draws each active View,
// then the root View's layer over them.
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/player/sym.h"
#include "game/records/frontend/memory_map_setup.h"
#include "game/records/frontend/video_mode.h"
#include "game/records/game_state.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/frame_record.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/options_entry.h"
#include "game/records/player/player_manager.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/sound/sym.h"
#include "lib/guest/gbi.h"
#include "lib/guest/numeric.h"

namespace game::screen {

using guest::call_guest;
using guest::f32_to_s32;
using guest::Guest;
using kernel::dl_append;
using kernel::GameState;

namespace {

namespace vd = view_data;

constexpr int32_t kCountChangeFrames = 127;  // layout_countdown on a change of the View count
constexpr uint32_t kFarDepth = 0xFFFCFFFC;   // the depth clear's fill, twice
constexpr uint32_t kBlack = 0x00010001;      // black with coverage, twice
constexpr uint32_t kShadeCombineHigh = 0xFFFFFF, kShadeCombineLow = 0xFFFE793C;
constexpr uint32_t kRgba[3] = {0, 1, 2};  // offsets of the red, green and blue bytes of a colour

struct Area {
  float min_x, min_z, max_x, max_z;
};
Area read_area(const Guest& g, uint32_t a) { return {g.f32(a), g.f32(a + 4), g.f32(a + 8), g.f32(a + 12)}; }
void write_area(Guest& g, uint32_t a, const Area& r) {
  g.write_f32(a, r.min_x);
  g.write_f32(a + 4, r.min_z);
  g.write_f32(a + 8, r.max_x);
  g.write_f32(a + 12, r.max_z);
}

uint32_t next_view(const Guest& g, uint32_t v) { return g.read(v, View::link_next); }

bool shows_world(const Guest& g, uint32_t v) { return g.read(v, View::shown) != 0; }

// A View's fade: black over its rectangle, the alpha from the level.
void fade_draw(Guest& g, uint32_t v, const vd::FadeAlpha& k) {
  if (g.read(v, View::fade_mode) == 0) return;
  const float level = g.read(v, View::fade_level);
  uint8_t alpha = 0;
  if (level < 0.0f)
    alpha = 0;
  else if (level > k.full.get(g))
    alpha = 255;
  else
    alpha = static_cast<uint8_t>(f32_to_s32(level * k.scale.get(g)));
  const float x = g.read(v, View::vp_x), y = g.read(v, View::vp_y);
  const float right = x + g.read(v, View::vp_width), bottom = y + g.read(v, View::vp_height);
  guest::GuestFrame colour(g, 4);
  for (uint32_t c : kRgba) g.write_u8(colour.addr() + c, 0);
  g.write_u8(colour.addr() + 3, alpha);
  call_guest(g, sym::draw_colour_rect, guest::unread, colour.addr(), f32_to_s32(x), f32_to_s32(y), f32_to_s32(right),
             f32_to_s32(bottom));
}

// A fill of the whole colour or depth image with one value.
void fill_image(Guest& g, uint32_t image, uint32_t fill, int32_t w, int32_t h) {
  const auto uw = static_cast<uint32_t>(w), uh = static_cast<uint32_t>(h);
  dl_append(g, gbi::set_color_image(gbi::kFmtRgba, gbi::kSiz16, uw, image));
  dl_append(g, gbi::set_fill_color(fill));
  //! faithful: the rectangle reaches (w, h), one pixel past the screen; the scissor hides it.
  dl_append(g, gbi::fill_rect(0, 0, gbi::fixed_coord(uw), gbi::fixed_coord(uh)));
}

uint32_t scissor_coord(const Guest& g, int32_t extent) {
  return static_cast<uint32_t>(f32_to_s32(static_cast<float>(extent - 1) * vd::scissor_scale.get(g))) & 0xFFF;
}

}  // namespace

/// 0x0025D728 screen_update: a0 Screen. Early in every frame (and once at
/// a level start): finished shakes freed, the root View over the whole
/// screen, the active Views slid toward their split rectangles, every View
/// updated (root first), their reach and area masks united for the world,
/// and the count-change countdown stepped.
void screen_update(Guest& g, uint32_t s) {
  for (uint32_t src = g.read(s + Screen::active_shakes, ListHeader::head); src != 0;) {
    const uint32_t next = g.read(src, ShakeSource::link_next);
    if (shake_source_step(g, src) != 0) {
      call_guest(g, sym::list_remove, s + Screen::active_shakes, src);
      call_guest(g, sym::list_push_head, s + Screen::free_shakes, src);
    }
    src = next;
  }

  const int32_t w = game::frontend::video::screen_width.get(g), h = game::frontend::video::screen_height.get(g);
  const uint32_t root = s + Screen::root_view;
  g.write(root, View::vp_x, 0.0f);
  g.write(root, View::vp_y, 0.0f);
  g.write(root, View::vp_width, static_cast<float>(w));
  g.write(root, View::vp_height, static_cast<float>(h));

  SplitRect rects[4];
  const int32_t n = split_layout(g, g.read(s, Screen::active_count), rects);
  uint32_t v = g.read(s, Screen::first_active);
  for (int32_t i = 0; i < n && v != 0; i++, v = next_view(g, v))
    call_guest(g, sym::view_rect_slide, v, rects[i].w, rects[i].h, rects[i].x, rects[i].y);

  call_guest(g, sym::view_update, root);
  write_area(g, kWorldActiveArea, read_area(g, root + View::reach_bounds_xz));
  views_area_mask.set(g, vd::default_area_mask.get(g));
  v = g.read(s, Screen::first_active);
  if (v != 0) {
    call_guest(g, sym::view_update, v);
    Area u = read_area(g, v + View::reach_bounds_xz);
    uint32_t mask = g.read(v, View::area_mask);
    for (v = next_view(g, v); v != 0; v = next_view(g, v)) {
      call_guest(g, sym::view_update, v);
      const Area a = read_area(g, v + View::reach_bounds_xz);
      if (a.min_x < u.min_x) u.min_x = a.min_x;
      if (a.min_z < u.min_z) u.min_z = a.min_z;
      if (a.max_x > u.max_x) u.max_x = a.max_x;
      if (a.max_z > u.max_z) u.max_z = a.max_z;
      mask |= g.read(v, View::area_mask);
    }
    write_area(g, kWorldActiveArea, u);
    views_area_mask.set(g, mask);
  }

  const int32_t count = g.read(s, Screen::active_count);
  if (count == g.read(s, Screen::active_count_seen)) {
    const int32_t left = g.read(s, Screen::layout_countdown);
    if (left != 0) g.write(s, Screen::layout_countdown, left - 1);
  } else {
    g.write(s, Screen::layout_countdown, kCountChangeFrames);
    g.write(s, Screen::active_count_seen, count);
  }
}
GUEST_ROUTINE(screen_update);

/// 0x0025DC6C screen_render: a0 Screen, a1 World. The frame's list starts
/// with the static lists, the full-screen viewport and the depth clear, and
/// a black colour clear while Views move, the game is paused or some part
/// of the screen has no world drawn over it. Then each active View (only
/// while the root View draws the world) and the root View's layer last.
void screen_render(Guest& g, uint32_t s, uint32_t world) {
  const uint32_t root = s + Screen::root_view;
  for (uint32_t c : kRgba) g.write_u8(root + View::env_colour + c, 0);
  const uint32_t array = g.read(s, Screen::view_array_handle);
  if (array != 0) call_guest(g, sym::res_touch, guest::unread, array);

  bool clear = g.read(s, Screen::first_active) == 0 || !shows_world(g, root);
  for (uint32_t v = g.read(s, Screen::first_active); v != 0; v = next_view(g, v))
    if (!shows_world(g, v)) clear = true;

  call_guest(g, sym::dyn_lights_prepare);

  // Three Views leave a quarter nobody draws; a pause menu draws over a held picture.
  if (kernel::state::paused.get(g) != 0 || g.read(s, Screen::active_count) == 3)
    view_resize_timer.set(g, vd::clear_timer_rearm.get(g));
  float timer = view_resize_timer.get(g);
  if (timer != 0.0f) {
    timer = timer - kernel::words::frame_step.get(g);
    if (timer < 0.0f) timer = 0.0f;
    view_resize_timer.set(g, timer);
  }

  const int32_t w = game::frontend::video::screen_width.get(g), h = game::frontend::video::screen_height.get(g);
  const uint32_t vp = root + View::viewports + kernel::words::frame_parity.get(g) * View::viewport_size;
  const auto w2 = static_cast<int16_t>(2 * w), h2 = static_cast<int16_t>(2 * h);
  g.write(vp, View::viewport_scale_x, w2);
  g.write(vp, View::viewport_scale_y, h2);
  g.write(vp, View::viewport_trans_x, w2);
  g.write(vp, View::viewport_trans_y, h2);

  dl_append(g, gbi::dl(kernel::data::kFrameStaticList1));
  dl_append(g, gbi::dl(kernel::data::kFrameStaticList2));
  dl_append(g, gbi::pipe_sync());
  dl_append(g, gbi::set_cycle_type(gbi::kCycleFill));
  dl_append(g, gbi::viewport(vp));
  dl_append(g, gbi::set_scissor(0, 0, 0, scissor_coord(g, w), scissor_coord(g, h)));
  // Written past the cached setters; render_modes_invalidate below makes them emit again.
  dl_append(g, gbi::set_combine(kShadeCombineHigh, kShadeCombineLow));
  dl_append(g, gbi::set_render_mode(0));
  fill_image(g, game::frontend::memmap::depth_image.get(g), kFarDepth, w, h);
  if (view_resize_timer.get(g) != 0.0f || clear) {
    const uint32_t frame = g.read(GameState::base, GameState::current_frame);
    fill_image(g, g.read(frame, kernel::FrameRecord::frame_buffer), kBlack, w, h);
  }
  call_guest(g, sym::render_modes_invalidate);

  if (shows_world(g, root)) {
    const bool results = g.read(GameState::base, GameState::mode) == kernel::kModeEndOfPlay;
    for (uint32_t v = g.read(s, Screen::first_active); v != 0; v = next_view(g, v)) {
      call_guest(g, sym::view_frame_setup, v);
      if (shows_world(g, v)) {
        call_guest(g, sym::view_draw_world, v, world);
        if (results) call_guest(g, sym::results_models_draw);
        call_guest(g, sym::view_overlays_draw, v);
        call_guest(g, sym::view_messages_draw, s, v);
      }
      fade_draw(g, v, vd::kViewFade);
      call_guest(g, sym::menus_draw, v + View::menus);
      call_guest(g, sym::view_border_draw, v);
    }
  }

  call_guest(g, sym::view_frame_setup, root);
  call_guest(g, sym::view_messages_draw, s, root);
  call_guest(g, sym::voice_speakers_draw, kernel::ext::kSpeakerPool);
  if (game::player::multi_player.get(g) != 0) call_guest(g, sym::player_mode13_overlay, guest::unread, root);
  fade_draw(g, root, vd::kRootFade);
  call_guest(g, sym::menus_draw, root + View::menus);
}
GUEST_ROUTINE(screen_render);

}  // namespace game::screen
