// The cut-scene's colour overlay over each View and the letterbox bars that
// slide in before the camera window and out after it. Guest 0x0028D068,
// 0x0028D490, 0x0028D6E8, 0x0028E768 and 0x0028EC0C.
#include <algorithm>

#include "game/frontend/cutscene.h"
#include "game/frontend/cutscene_calls.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/registry.h"
#include "game/records/game_state.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/math/vector.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "lib/guest/gbi.h"
#include "lib/guest/numeric.h"

namespace game::frontend {

namespace {

using guest::call_guest;
using game::screen::View;
using S = CutsceneSequence;

constexpr int32_t kBarsRenderMode = 19;
constexpr int32_t kBarsCombineMode = 25;
constexpr uint32_t kOpaqueBlack = 0x000000FF;
constexpr uint32_t kPrimLevels = 0xFF;  // the bars' primitive colour command carries 0xFF in both level bytes

// Float to unsigned as the game converts its screen coordinates and colour bytes.
uint32_t to_unsigned(float v) { return static_cast<uint32_t>(guest::f32_to_s32(v)); }

struct Bracket {
  int32_t k;     // key at or after the time; -1 before the first or after the last key
  float u;       // share of the way from key k - 1 to key k
  int32_t only;  // the key whose value stands alone (ends), else -1
};

// Where time falls among the overlay keys (n > 0).
Bracket bracket(Guest& g, uint32_t keys, int32_t n, float time) {
  auto t_of = [&](int32_t i) {
    return g.read(keys + static_cast<uint32_t>(i) * CutsceneOverlayKey::size, CutsceneOverlayKey::time);
  };
  if (time <= t_of(0)) return {-1, 0.0f, 0};
  if (time >= t_of(n - 1)) return {-1, 0.0f, n - 1};
  int32_t k = 1;
  while (k < n - 1 && t_of(k) < time) k++;
  return {k, (time - t_of(k - 1)) / (t_of(k) - t_of(k - 1)), -1};
}

uint32_t overlay_key(uint32_t keys, int32_t i) { return keys + static_cast<uint32_t>(i) * CutsceneOverlayKey::size; }

// The overlay track's alpha at time, blended with (c - u) and u; 0 without keys.
float alpha_at(Guest& g, float time, float c) {
  const uint32_t track = cutscene_overlay_track(g);
  const int32_t n = static_cast<int32_t>(calls::record_count(g, track));
  if (n <= 0) return 0.0f;
  const uint32_t keys = array_records(g, track);
  const Bracket b = bracket(g, keys, n, time);
  if (b.only >= 0) return g.read(overlay_key(keys, b.only), CutsceneOverlayKey::alpha);
  const float a0 = g.read(overlay_key(keys, b.k - 1), CutsceneOverlayKey::alpha);
  const float a1 = g.read(overlay_key(keys, b.k), CutsceneOverlayKey::alpha);
  return (c - b.u) * a0 + b.u * a1;
}

}  // namespace

/// 0x0028D068 cutscene_overlay_colour_at: a0 out Vec3, a1 time (float
/// bits); the overlay track's colour at the time, (0, 0, 0) without keys.
/// Returns a0.
uint32_t cutscene_overlay_colour_at(Guest& g, uint32_t out, float time) {
  const uint32_t track = cutscene_overlay_track(g);
  const int32_t n = static_cast<int32_t>(calls::record_count(g, track));
  if (n <= 0) {
    math::write_vec3(g, out, {0.0f, 0.0f, 0.0f});
    return out;
  }
  const uint32_t keys = array_records(g, track);
  const Bracket b = bracket(g, keys, n, time);
  if (b.only >= 0) {
    math::write_vec3(g, out, math::read_vec3(g, overlay_key(keys, b.only) + CutsceneOverlayKey::colour));
    return out;
  }
  guest::GuestFrame f(g, 2 * math::Vec3::size);
  calls::vec3_scale(g, f.addr(0), overlay_key(keys, b.k - 1) + CutsceneOverlayKey::colour,
                    data::colour_blend_c.get(g) - b.u);
  calls::vec3_scale(g, f.addr(12), overlay_key(keys, b.k) + CutsceneOverlayKey::colour, b.u);
  calls::vec3_add(g, out, f.addr(0), f.addr(12));
  return out;
}
GUEST_ROUTINE(cutscene_overlay_colour_at);

/// 0x0028D490 cutscene_bars_draw: the two black bars, sized so that the
/// picture between them has the sequence's bar aspect, scaled by how far the
/// time is from the camera window.
void cutscene_bars_draw(Guest& g) {
  const uint32_t s = sequence(g);
  const int32_t w = game::frontend::video::screen_width.get(g), hgt = game::frontend::video::screen_height.get(g);
  const float wf = static_cast<float>(w), hf = static_cast<float>(hgt);
  const float full = data::bar_share.get(g) * (hf - wf / g.read(s, S::bar_aspect));
  const float time = g.read(s, S::time), start = g.read(s, S::window_start), end = g.read(s, S::window_end);
  const float slide = data::bar_slide_time.get(g);
  float factor = data::bar_factor_initial.get(g);
  if (time < start) {
    const float c = data::bar_factor_in.get(g);
    factor = c - std::min(c, (start - time) / slide);
  } else if (time > end) {
    const float c = data::bar_factor_out.get(g);
    factor = c - std::min(c, (time - end) / slide);
  }
  const float h = factor * full;

  kernel::dl_append(g, gbi::pipe_sync());
  kernel::dl_append(g, gbi::set_cycle_type(gbi::kCycle1));
  call_guest(g, sym::set_render_mode, kBarsRenderMode);
  call_guest(g, sym::set_combine_mode, kBarsCombineMode);
  kernel::dl_append(g, gbi::set_prim_color(kPrimLevels, kPrimLevels, kOpaqueBlack));
  const int32_t top = guest::f32_to_s32(h);
  const uint32_t right = static_cast<uint32_t>(std::max(w, 0));
  const uint32_t bottom = static_cast<uint32_t>(std::max(hgt, 0));
  const float y = hf - h;
  const uint32_t y0 = y < 0.0f ? 0u : to_unsigned(y);
  kernel::dl_append(
      g, gbi::fill_rect(0, 0, gbi::fixed_coord(right), gbi::fixed_coord(static_cast<uint32_t>(std::max(top, 0)))));
  kernel::dl_append(g, gbi::fill_rect(0, gbi::fixed_coord(y0), gbi::fixed_coord(right), gbi::fixed_coord(bottom)));
}
GUEST_ROUTINE(cutscene_bars_draw);

/// 0x0028D6E8 cutscene_view: a0 View. While playing, the overlay colour over
/// the View's rectangle and the bars; otherwise the bars when forced.
void cutscene_view(Guest& g, uint32_t view) {
  const uint32_t s = sequence(g);
  if (g.read(s, S::playing) == 0) {
    if (words::bars_forced.get(g) != 0) cutscene_bars_draw(g);
    return;
  }
  const uint32_t x0 = to_unsigned(g.read(view, View::vp_x));
  const uint32_t y0 = to_unsigned(g.read(view, View::vp_y));
  const uint32_t x1 = to_unsigned(static_cast<float>(x0) + g.read(view, View::vp_width));
  const uint32_t y1 = to_unsigned(static_cast<float>(y0) + g.read(view, View::vp_height));
  const float time = g.read(s, S::time);
  guest::GuestFrame f(g, math::Vec3::size + 4);
  const uint32_t colour = f.addr(0), rgba = f.addr(12);
  cutscene_overlay_colour_at(g, colour, time);
  const float alpha = alpha_at(g, time, data::view_alpha_blend_c.get(g));
  const math::Vec3Value c = math::read_vec3(g, colour);
  g.write_u8(rgba + 0, static_cast<uint8_t>(to_unsigned(c.x * data::red_scale.get(g))));
  g.write_u8(rgba + 1, static_cast<uint8_t>(to_unsigned(c.y * data::green_scale.get(g))));
  g.write_u8(rgba + 2, static_cast<uint8_t>(to_unsigned(c.z * data::blue_scale.get(g))));
  g.write_u8(rgba + 3, static_cast<uint8_t>(to_unsigned(alpha * data::alpha_scale.get(g))));
  words::overlay_alpha.set(g, data::overlay_alpha_base.get(g) - alpha);
  call_guest(g, sym::draw_colour_rect, guest::unread, rgba, x0, y0, x1, y1);
  cutscene_bars_draw(g);
}
GUEST_ROUTINE(cutscene_view);

/// 0x0028E768 cutscene_set_bars_forced: a0 non-zero keeps the bars on
/// screen with nothing playing.
void cutscene_set_bars_forced(Guest& g, int32_t on) { words::bars_forced.set(g, on); }
GUEST_ROUTINE(cutscene_set_bars_forced);

/// 0x0028EC0C cutscene_overlay_alpha_at: f12 time; the overlay track's alpha.
float cutscene_overlay_alpha_at(Guest& g, float time) { return alpha_at(g, time, data::alpha_at_blend_c.get(g)); }
GUEST_ROUTINE(cutscene_overlay_alpha_at);

}  // namespace game::frontend
