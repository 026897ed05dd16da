// Filled rectangles, outlines and bevel boxes: guest 0x00264998 ..
// 0x00268D00. Corners are whole pixels; each is written clamped at 0, then
// wrapped to 10 bits.
#include "game/screen/rects.h"

#include <algorithm>

#include "game/guest/registry.h"
#include "game/records/kernel/display_list.h"
#include "game/screen/sym.h"

namespace game::screen {

namespace {

using kernel::dl_append;

constexpr uint32_t kPrimLodAll = 0xFF;  // minimum level and fraction of the primitive colour
constexpr uint32_t kChannelMax = 255;

struct Rgba {
  uint32_t r, g, b, a;  // 0..255
};
uint32_t low_byte(int32_t v) { return static_cast<uint32_t>(v) & 0xFF; }
Rgba colour_of(int32_t r, int32_t g, int32_t b, int32_t a) {
  return {low_byte(r), low_byte(g), low_byte(b), low_byte(a)};
}

uint32_t corner(int32_t v) { return gbi::fixed_coord(static_cast<uint32_t>(std::max(v, 0))); }
void fill(Guest& g, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  dl_append(g, gbi::fill_rect(corner(x0), corner(y0), corner(x1), corner(y1)));
}
void begin_colour(Guest& g, Rgba c) {
  dl_append(g, gbi::pipe_sync());
  dl_append(g, gbi::set_prim_color(kPrimLodAll, kPrimLodAll, c.r << 24 | c.g << 16 | c.b << 8 | c.a));
}

}  // namespace

/// 0x00264998 draw_rect_frame: an outline t pixels thick inside the box:
/// top and bottom across its width, then left and right between them.
void draw_rect_frame(Guest& g, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t t, int32_t r, int32_t gr,
                     int32_t b, int32_t a) {
  begin_colour(g, colour_of(r, gr, b, a));
  fill(g, x0, y0, x1, y0 + t);
  fill(g, x0, y1 - t, x1, y1);
  fill(g, x0, y0 + t, x0 + t, y1 - t);
  fill(g, x1 - t, y0 + t, x1, y1 - t);
}
GUEST_ROUTINE(draw_rect_frame);

/// 0x00264BD8 draw_bevel_box: the box in its colour, then edges t pixels
/// wide in a lighter (doubled) and a darker (halved) shade: light on top and
/// right of a raised box, dark on the bottom and left; a sunken box the
/// other way round. Later bands overdraw the corners of earlier ones.
void draw_bevel_box(Guest& g, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t t, int32_t sunken, int32_t r,
                    int32_t gr, int32_t b, int32_t a) {
  const Rgba base = colour_of(r, gr, b, a);
  auto lighter = [](uint32_t v) { return std::min(2 * v, kChannelMax); };
  const Rgba light{lighter(base.r), lighter(base.g), lighter(base.b), base.a};
  const Rgba dark{base.r / 2, base.g / 2, base.b / 2, base.a};
  const Rgba first = sunken != 0 ? dark : light, second = sunken != 0 ? light : dark;
  begin_colour(g, base);
  fill(g, x0, y0, x1, y1);
  begin_colour(g, first);
  fill(g, x0, y0, x1, y0 + t);
  begin_colour(g, first);
  fill(g, x1 - t, y0, x1, y1);
  begin_colour(g, second);
  fill(g, x0, y1 - t, x1, y1);
  begin_colour(g, second);
  fill(g, x0, y0, x0 + t, y1);
}
GUEST_ROUTINE(draw_bevel_box);

/// 0x00268D00 draw_fill_rect: one rectangle in the colour.
void draw_fill_rect(Guest& g, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t r, int32_t gr, int32_t b,
                    int32_t a) {
  begin_colour(g, colour_of(r, gr, b, a));
  fill(g, x0, y0, x1, y1);
}
GUEST_ROUTINE(draw_fill_rect);

}  // namespace game::screen
