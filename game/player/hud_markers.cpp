// The HUD pieces with a record or a rule of their own: the aim marker images
// (0x0022F900), the multi-player match clock (0x002361EC, 0x002394A0), the
// foe meter (0x002363C4, 0x00237B10), one marker at a world point
// (0x00238EDC) and the full-View overlay image (0x0023977C).
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/player/player_draw.h"
#include "game/player/sym.h"
#include "game/records/frontend/video_mode.h"
#include "game/records/game_state.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/player/player.h"
#include "game/records/player/player_draw_data.h"
#include "game/records/player/player_records.h"
#include "game/records/screen/view.h"
#include "game/screen/sym.h"
#include "lib/guest/gbi.h"
#include "lib/guest/numeric.h"

namespace game::player {

using game::screen::View;
using guest::call_guest;
using guest::f32_to_s32;
using guest::Guest;
using guest::GuestFrame;
using kernel::dl_append;
namespace pd = player_draw_data;
namespace video = game::frontend::video;

namespace {

constexpr int32_t kOpaque = 255;
constexpr uint32_t kInFrontPlane = View::frustum_planes + 5 * 16;  // normal x, y, z, distance

int32_t s16_of(float v) { return static_cast<int16_t>(f32_to_s32(v)); }

struct Place {
  float x, y;
};

// Where a marker image shows in the View, or false when it does not: the
// fixed-place image at its fraction of the View while the option byte is
// set, any other image at its projected point when that lies in front of
// the View and within the screen (with the margin on the right and bottom).
bool marker_place(Guest& g, uint32_t view, uint32_t point, int32_t id, float fraction, float lowest, Place& out) {
  if (id == -1) return false;
  if (id == pd::kImageFixedAim) {
    if (pd::fixed_aim_option.get(g) == 0) return false;
    out.x = g.read(view, View::vp_x) + g.read(view, View::vp_width) * fraction;
    out.y = g.read(view, View::vp_y) + g.read(view, View::vp_height) * fraction;
    return true;
  }
  const uint32_t pl = view + kInFrontPlane;
  const float side = g.f32(pl) * g.f32(point) + g.f32(pl + 4) * g.f32(point + 4) + g.f32(pl + 8) * g.f32(point + 8);
  if (!(side <= g.f32(pl + 12))) return false;
  GuestFrame xy(g, 8);
  call_guest(g, sym::view_project_point, view, point, xy.addr(0), xy.addr(4));
  out.x = g.f32(xy.addr(0));
  out.y = g.f32(xy.addr(4));
  const float right = static_cast<float>(video::screen_width.get(g) + pd::kScreenMargin);
  const float bottom = static_cast<float>(video::screen_height.get(g) + pd::kScreenMargin);
  return lowest <= out.x && out.x <= right && lowest <= out.y && out.y <= bottom;
}

void image(Guest& g, int32_t id, int32_t frame, int32_t x, int32_t y, float sx, float sy, int32_t centre) {
  call_guest(g, sym::image_draw, id, frame, x, y, sx, sy, centre);
}

}  // namespace

/// 0x0022F900 player_aim_markers_draw: a0 Player, a1 View. The aim marker's
/// two images while it acquires or holds a target, unless the player is
/// hidden in first person.
void player_aim_markers_draw(Guest& g, uint32_t p, uint32_t view) {
  const uint32_t m = p + Player::aim_marker;
  if (g.read(m, AimMarker::state) == kAimOff) return;
  if (player_hidden_in_first_person(g, p)) return;
  call_guest(g, sym::draw2d_image_mode, kOpaque);
  struct Image {
    guest::Field<int32_t> id;
    uint32_t point;
    const pd::AimImage& k;
  };
  const Image images[] = {{AimMarker::first_image, AimMarker::first_position.off, pd::kFirstAim},
                          {AimMarker::second_image, AimMarker::second_position.off, pd::kSecondAim}};
  for (const Image& im : images) {
    const int32_t id = g.read(m, im.id);
    Place at{};
    if (!marker_place(g, view, m + im.point, id, im.k.fraction.get(g), im.k.lowest.get(g), at)) continue;
    const float s = im.k.scale.get(g);
    image(g, id, 0, s16_of(at.x), s16_of(at.y), s, s, 1);
  }
}
GUEST_ROUTINE(player_aim_markers_draw);

/// 0x002361EC match_clock_draw: a0 not read, a1 View for the screen scale.
/// The match time left as minutes and two-digit seconds about the screen's
/// centre, the separator blinking with the time.
void match_clock_draw(Guest& g, guest::Unread, uint32_t view) {
  const float t = g.read(kernel::GameState::base, kernel::GameState::time_left);
  if (!(t > 0.0f)) return;
  const float sx = g.read(view, View::screen_scale_x), sy = g.read(view, View::screen_scale_y);
  const float s = t * pd::clock_seconds.get(g);
  const int32_t minutes = f32_to_s32(s * pd::clock_minutes.get(g));
  const float rest = s - static_cast<float>(minutes) * pd::clock_per_minute.get(g);
  const float cx = static_cast<float>(video::screen_width.get(g)) * pd::clock_centre.get(g);
  const float y =
      pd::clock_centre.get(g) * static_cast<float>(video::screen_height.get(g)) - sy * pd::clock_lift.get(g);
  call_guest(g, sym::draw2d_begin);
  call_guest(g, sym::number_draw, minutes, cx - sx * pd::clock_minutes_x.get(g), y, sx, sy, 1, 1, 0);
  call_guest(g, sym::number_draw, f32_to_s32(rest), cx + 2.0f * sx, y, sx, sy, 0, 1, 2);
  if (guest::mod_s32(f32_to_s32(t), pd::kClockBlinkPeriod) >= pd::kClockBlinkOn)
    call_guest(g, sym::text_print, pd::kClockSeparator, f32_to_s32(cx - sx), f32_to_s32(y), kOpaque);
}
GUEST_ROUTINE(match_clock_draw);

/// 0x002363C4 player_foe_meter_draw: a0 Player, a1 View. The panel at its
/// sliding place (whole-screen units) with its kind's marker and the fill
/// standing on the frame's bottom.
void player_foe_meter_draw(Guest& g, uint32_t p, uint32_t view) {
  const uint32_t m = p + Player::foe_meter;
  const float sx = g.read(view, View::screen_scale_x), sy = g.read(view, View::screen_scale_y);
  const float x = g.read(m, FoeMeter::x), y = g.read(m, FoeMeter::y);
  dl_append(g, gbi::set_env_color(pd::kOpaqueWhite));
  const int32_t px = f32_to_s32(x * sx), py = f32_to_s32(y * sy);
  image(g, pd::kImageFoeMeter, 0, px, py, sx, sy, 0);
  const int32_t kind = g.read(m, FoeMeter::kind);
  if (kind == 2)
    image(g, pd::kImageFoeMarker, 1, f32_to_s32((pd::foe_marker2_x.get(g) + x) * sx),
          f32_to_s32((y + pd::foe_marker2_y.get(g)) * sy), sx, sy, 0);
  else if (kind == 1)
    image(g, pd::kImageFoeMarker, 0, f32_to_s32((pd::foe_marker1_x.get(g) + x) * sx),
          f32_to_s32((y + pd::foe_marker1_y.get(g)) * sy), sx, sy, 0);
  call_guest(g, sym::image_draw_scaled, pd::kImageFoeMeter, 1, px, py, g.read(m, FoeMeter::fraction), 0);
}
GUEST_ROUTINE(player_foe_meter_draw);

/// 0x00237B10 player_foe_meter_update: a0 Player (not read), a1 FoeMeter.
/// Slides toward the shown or hidden place, also while paused; the show
/// time runs out only while play runs.
void player_foe_meter_update(Guest& g, guest::Unread, uint32_t m) {
  const int32_t kind = g.read(m, FoeMeter::kind);
  const float tx = static_cast<uint32_t>(kind) - 1u < 3u ? pd::foe_shown_x.get(g) : pd::foe_hidden_x.get(g);
  const float ty = pd::foe_y.get(g);
  g.write(m, FoeMeter::target_x, tx);
  g.write(m, FoeMeter::target_y, ty);
  const float k = pd::foe_approach.get(g);
  g.write(m, FoeMeter::x, g.read(m, FoeMeter::x) + k * (tx - g.read(m, FoeMeter::x)));
  g.write(m, FoeMeter::y, g.read(m, FoeMeter::y) + k * (ty - g.read(m, FoeMeter::y)));
  if (kernel::state::paused.get(g) != 0) return;
  const float time = g.read(m, FoeMeter::time) - g.f32(kernel::kFrameStep);
  g.write(m, FoeMeter::time, time);
  if (!(time > 0.0f)) {
    g.write(m, FoeMeter::time, 0.0f);
    g.write(m, FoeMeter::kind, 0);
  }
}
GUEST_ROUTINE(player_foe_meter_update);

/// 0x00238EDC world_marker_draw: a0 View, a1 world point, a2 image id, a3
/// frame (float bits), stack +0x10 offset and +0x14 scale (floats). One
/// marker image centred on the point's place, moved up and left by the
/// scaled offset.
void world_marker_draw(Guest& g, uint32_t view, uint32_t point, int32_t id, float frame, float offset, float scale) {
  Place at{};
  if (!marker_place(g, view, point, id, pd::marker_fraction.get(g), pd::marker_lowest.get(g), at)) return;
  image(g, id, f32_to_s32(frame), s16_of(at.x - offset * scale), s16_of(at.y - offset * scale), scale, scale, 1);
}
GUEST_ROUTINE(world_marker_draw);

/// 0x002394A0 player_mode13_overlay: a0 PlayerManager, a1 root View. The
/// match clock during play.
void player_mode13_overlay(Guest& g, guest::Unread, uint32_t view) {
  if (g.read(kernel::GameState::base, kernel::GameState::mode) == kernel::kModePlay)
    match_clock_draw(g, guest::unread, view);
}
GUEST_ROUTINE(player_mode13_overlay);

/// 0x0023977C player_view_overlay_draw: a0 ViewOverlay, a1 View. Image 2000
/// stretched over the View while the overlay runs.
void player_view_overlay_draw(Guest& g, uint32_t overlay, uint32_t view) {
  if (g.read(overlay, ViewOverlay::phase) == 0) return;
  if (g.read(g.read(overlay, ViewOverlay::owner), Player::control) == pd::kControlMode2) return;
  const int32_t x0 = f32_to_s32(g.read(view, View::vp_x)), y0 = f32_to_s32(g.read(view, View::vp_y));
  const int32_t x1 = f32_to_s32(static_cast<float>(x0) + g.read(view, View::vp_width));
  const int32_t y1 = f32_to_s32(g.read(view, View::vp_height) + static_cast<float>(y0));
  call_guest(g, sym::draw2d_image_mode, kOpaque);
  GuestFrame size(g, 8);
  g.write_u32(size.addr(0), 0);
  g.write_u32(size.addr(4), 0);
  call_guest(g, sym::image_frame_size, pd::kImageOverlay, 0, size.addr(0), size.addr(4));
  const int32_t w = g.s32(size.addr(0)), h = g.s32(size.addr(4));
  if (w == 0 || h == 0) return;
  const float sx = g.read(view, View::screen_scale_x), sy = g.read(view, View::screen_scale_y);
  const float stretch = pd::overlay_stretch.get(g);
  image(g, pd::kImageOverlay, 0, s16_of(static_cast<float>(x0) + sx * g.read(overlay, ViewOverlay::offset_x)),
        s16_of(static_cast<float>(y0) + sy * g.read(overlay, ViewOverlay::offset_y)),
        static_cast<float>(x1 - x0) / static_cast<float>(w) + stretch,
        static_cast<float>(y1 - y0) / static_cast<float>(h) + stretch, 0);
}
GUEST_ROUTINE(player_view_overlay_draw);

}  // namespace game::player
