// Meters: a level image frame shown in part, the bottom rows of a vertical
// image or the left columns of a horizontal one: guest 0x00265084.
#include "game/guest/registry.h"
#include "game/records/game_state.h"
#include "game/records/kernel/resource.h"
#include "game/screen/draw2d_calls.h"
#include "game/screen/image_tiles.h"
#include "game/screen/view.h"
#include "lib/guest/numeric.h"

namespace game::screen {

namespace {

using guest::f32_to_s32;

constexpr int32_t kUnitStep = 1024;  // s5.10: one texel per pixel

float to_float(uint32_t v) { return static_cast<float>(v); }
float to_float(int32_t v) { return static_cast<float>(v); }
uint32_t pixels_10_2(int32_t v) { return (static_cast<uint32_t>(v) & 0x3FF) << 2; }
uint32_t scaled_10_2(float v) { return static_cast<uint32_t>(f32_to_s32(v)) & 0xFFF; }

int32_t step_of(float scale) { return scale != 0.0f ? f32_to_s32(to_float(kUnitStep) / scale) : kUnitStep; }

void tex_rect(Guest& g, uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry, int32_t dsdx, int32_t dtdy) {
  dl_append(g, gbi::tex_rect(ulx, uly, lrx, lry, 0));
  dl_append(g, gbi::tex_rect_origin(0, 0));
  dl_append(g, gbi::tex_rect_steps(static_cast<uint32_t>(dsdx) & 0xFFFF, static_cast<uint32_t>(dtdy) & 0xFFFF));
}

struct Steps {
  float sx, sy;
  int32_t dsdx, dtdy;
};

// The bottom rows of a column of equal strips.
void draw_vertical(Guest& g, uint32_t frame, int32_t x, int32_t y, float fraction, const Steps& st) {
  const float full = image_data::meter_full.get(g), f = image_data::meter_coord_scale_v.get(g);
  const uint32_t rows = g.read(frame, ImageFrame::rows);
  const float hidden = full - fraction;
  const int32_t skip = f32_to_s32(to_float(uint32_t{g.read(frame, ImageFrame::height)}) * hidden);
  int32_t top = f32_to_s32(to_float(y) + to_float(skip) * st.sy);
  uint32_t strip = frame + ImageFrame::tiles;
  const Tile first = tile_at(g, strip);
  // deviation: a strip 0 rows high would divide by zero on the console; such a frame shows nothing.
  if (first.h == 0) return;
  const uint32_t whole = static_cast<uint32_t>(skip) / first.h;
  uint32_t r = static_cast<uint32_t>(skip) % first.h;
  strip += whole * (next_tile(first, kFrameColourMasked) - strip);
  for (int32_t left = static_cast<int32_t>(rows) - static_cast<int32_t>(whole); left > 0; left--) {
    const Tile t = tile_at(g, strip);
    const uint32_t n = t.h - r;
    dl_load_texture_rgba16_i4(g, t.texels() + 2 * t.w * r, t.mask() + (t.w * r >> 1), t.w, n);
    const float bottom = to_float(top) + to_float(n) * st.sy;
    tex_rect(g, pixels_10_2(x), pixels_10_2(top), scaled_10_2((to_float(x) + to_float(t.w) * st.sx) * f),
             scaled_10_2(bottom * f), st.dsdx, st.dtdy);
    top = f32_to_s32(bottom);
    strip = next_tile(t, kFrameColourMasked);
    r = 0;
  }
}

// The left columns of a row of strips, each drawn once unscaled and once
// scaled.
void draw_horizontal(Guest& g, uint32_t frame, int32_t x, int32_t y, float fraction, const Steps& st) {
  const float f = image_data::meter_coord_scale_h.get(g);
  const uint32_t columns = g.read(frame, ImageFrame::columns);
  const int32_t shown = f32_to_s32(to_float(uint32_t{g.read(frame, ImageFrame::width)}) * fraction);
  int32_t drawn = 0;
  uint32_t strip = frame + ImageFrame::tiles;
  for (uint32_t c = 0; c < columns; c++) {
    const Tile t = tile_at(g, strip);
    const bool last = drawn + static_cast<int32_t>(t.w) > shown;
    const int32_t v = last ? shown - drawn : static_cast<int32_t>(t.w);
    dl_load_texture_rgba16_i4(g, t.texels(), t.mask(), t.w, t.h);
    const int32_t h = static_cast<int32_t>(t.h);
    tex_rect(g, pixels_10_2(x), pixels_10_2(y), pixels_10_2(x + v), pixels_10_2(y + h), kUnitStep, kUnitStep);
    tex_rect(g, pixels_10_2(x), pixels_10_2(y), scaled_10_2((to_float(x) + to_float(v) * st.sx) * f),
             scaled_10_2((to_float(y) + to_float(h) * st.sy) * f), st.dsdx, st.dtdy);
    x = f32_to_s32(to_float(x) + to_float(t.w) * st.sx);
    drawn += v;
    if (last) break;
    strip = next_tile(t, kFrameColourMasked);
  }
}

}  // namespace

/// 0x00265084 image_draw_scaled: a meter of `fraction` (0 to the game's
/// full value) of a level image frame of colour strips, at (x, y) and the
/// first View's screen scale. The caller has set draw2d_image_mode.
void image_draw_scaled(Guest& g, int32_t id, int32_t frame, int32_t x, int32_t y, float fraction, int32_t horizontal) {
  const uint32_t view = call_guest<uint32_t>(g, sym::game_first_view, kernel::GameState::base);
  const float sx = g.read(view, View::screen_scale_x), sy = g.read(view, View::screen_scale_y);
  const Steps st{sx, sy, step_of(sx), step_of(sy)};
  const uint32_t handle = level_image(g, id, kImageLoadFlags);
  if (handle == 0) return;
  const FrameRef f = image_frame_of(g, handle, frame);
  if (f.addr != 0) {
    // deviation: outside 0..full the strip arithmetic walks past the image; the fraction is clamped.
    const float full = image_data::meter_full.get(g);
    const float shown = fraction < 0.0f ? 0.0f : fraction > full ? full : fraction;
    if (horizontal == 0)
      draw_vertical(g, f.addr, x, y, shown, st);
    else
      draw_horizontal(g, f.addr, x, y, shown, st);
    touch(g, handle);
  }
  release(g, handle);
}
GUEST_ROUTINE(image_draw_scaled);

}  // namespace game::screen
