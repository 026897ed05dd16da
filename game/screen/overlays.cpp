// A View's flat overlays: colour rectangles (0x002095F8) and the frame
// around the viewport (0x0025E214); its message lines are drawn with the
// rest of their family (view_messages.cpp).
#include "game/records/frontend/video_mode.h"
#include "game/screen/overlays.h"

#include "game/guest/call.h"
#include "game/guest/convert.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/kernel/display_list.h"
#include "game/records/screen/text_state.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/screen/text_print.h"
#include "game/screen/view.h"
#include "lib/guest/numeric.h"

namespace game::screen {

using guest::call_guest;
using guest::Guest;
using kernel::dl_append;

namespace {

namespace vd = view_data;

constexpr int32_t kRectRenderMode = 19;   // translucent surface blender
constexpr int32_t kRectCombineMode = 25;  // primitive colour in both cycles
constexpr uint32_t kPrimLodAll = 0xFF;    // minimum level and fraction of the rectangles' primitive colour

uint32_t clamp_coord(int32_t v) { return gbi::fixed_coord(v < 0 ? 0u : static_cast<uint32_t>(v)); }

uint32_t border_coord(Guest& g, const BorderCoord& c, float x0, float y0, float w, float h) {
  float v = c.axis == BorderCoord::kX ? x0 : y0;
  if (c.far_edge) v = v + (c.axis == BorderCoord::kX ? w : h);
  if (c.sign > 0) v = v + g.f32(c.k);
  if (c.sign < 0) v = v - g.f32(c.k);
  return gbi::fixed_coord(guest::f32_to_u32_through(v, g.f32(c.threshold)));
}

template <size_t N>
void border_rects(Guest& g, const BorderRect (&rects)[N], float x0, float y0, float w, float h) {
  for (const BorderRect& r : rects)
    dl_append(g, gbi::fill_rect(border_coord(g, r.ulx, x0, y0, w, h), border_coord(g, r.uly, x0, y0, w, h),
                                border_coord(g, r.lrx, x0, y0, w, h), border_coord(g, r.lry, x0, y0, w, h)));
}

}  // namespace

/// 0x002095F8 draw_colour_rect: a0 not read (callers pass the GameState),
/// a1 colour {r, g, b, a}, a2 left, a3 top, sp+16 right, sp+20 bottom.
/// Nothing at all for alpha 0; negative coordinates become 0, each alone.
void draw_colour_rect(Guest& g, guest::Unread /*unused*/, uint32_t colour, int32_t left, int32_t top, int32_t right,
                      int32_t bottom) {
  const uint32_t a = g.u8(colour + 3);
  if (a == 0) return;
  dl_append(g, gbi::pipe_sync());
  dl_append(g, gbi::set_cycle_type(gbi::kCycle1));
  call_guest(g, sym::set_render_mode, kRectRenderMode);
  call_guest(g, sym::set_combine_mode, kRectCombineMode);
  const uint32_t rgba = static_cast<uint32_t>(g.u8(colour)) << 24 | static_cast<uint32_t>(g.u8(colour + 1)) << 16 |
                        static_cast<uint32_t>(g.u8(colour + 2)) << 8 | a;
  dl_append(g, gbi::set_prim_color(kPrimLodAll, kPrimLodAll, rgba));
  dl_append(g, gbi::fill_rect(clamp_coord(left), clamp_coord(top), clamp_coord(right), clamp_coord(bottom)));
}
GUEST_ROUTINE(draw_colour_rect);

/// 0x0025E214 view_border_draw: a0 View. Bands that keep their pixels'
/// colour and write only coverage, then black lines in fill mode: always 18
/// commands. The mode words bypass the cached setters, so their caches are
/// invalidated first.
void view_border_draw(Guest& g, uint32_t v) {
  namespace bd = border_data;
  call_guest(g, sym::render_modes_invalidate);
  const float x0 = g.read(v, View::vp_x), y0 = g.read(v, View::vp_y);
  const float w = g.read(v, View::vp_width), h = g.read(v, View::vp_height);
  dl_append(g, gbi::pipe_sync());
  dl_append(g, gbi::set_cycle_type(gbi::kCycle1));
  dl_append(g, gbi::set_combine(bd::kBandCombineHigh, bd::kBandCombineLow));
  dl_append(g, gbi::set_render_mode(bd::kBandRenderMode));
  dl_append(g, gbi::set_prim_color(0, 0, 0));
  border_rects(g, bd::kBands, x0, y0, w, h);
  dl_append(g, gbi::pipe_sync());
  kernel::dl_append_black_fill_mode(g);
  border_rects(g, bd::kLines, x0, y0, w, h);
}
GUEST_ROUTINE(view_border_draw);

}  // namespace game::screen
