// Bitmap text printing: guest 0x002663B4 .. 0x00268F20. A string is one
// line of bytes up to a 0 byte; each byte selects a glyph frame of the font
// image and an advance width through the current font kind's character map.
#include "game/screen/text_print.h"

#include "game/guest/registry.h"
#include "game/records/screen/text_state.h"
#include "game/screen/draw2d_calls.h"
#include "game/screen/text_quads.h"
#include "lib/guest/numeric.h"

namespace game::screen {

namespace {

constexpr int32_t kAlignStart = 0, kAlignEnd = 2;
constexpr int32_t kShadowFade = 64;  // text_print's shadow is this much less opaque than its text
constexpr uint32_t kShadowEnv = 0x000000FF;

// The current font kind's entry; none for kinds outside 0..4 (compared unsigned).
const FontKind* current_font(const Guest& g) {
  const auto kind = static_cast<uint32_t>(text_font_kind.get(g));
  return kind < kFontKindCount ? &kFontKinds[kind] : nullptr;
}
uint32_t entry(uint32_t map, uint8_t c) { return map + CharMap::entry_size * c; }
float advance(const Guest& g, uint32_t map, uint8_t c) {
  return static_cast<float>(g.read(entry(map, c), CharMap::width)) * text_scale_x.get(g);
}

uint32_t low_byte(int32_t v) { return static_cast<uint32_t>(v) & 0xFF; }
uint32_t text_rgb(const Guest& g) {
  return low_byte(g.read(TextState::base, TextState::colour_r)) << 24 |
         low_byte(g.read(TextState::base, TextState::colour_g)) << 16 |
         low_byte(g.read(TextState::base, TextState::colour_b)) << 8;
}

using Draw = void (*)(Guest&, uint32_t, float, float);

// text_print and text_print_alt: they differ in the centring factor, the
// shadow's alpha and the glyph drawer.
void print(Guest& g, uint32_t text, int32_t x, int32_t y, int32_t alpha, const Global<float>& centring,
           bool faded_shadow, Draw draw) {
  const int32_t align = text_align.get(g);
  if (align != kAlignStart) {
    float d = static_cast<float>(text_measure(g, text)) * text_scale_x.get(g);
    if (align != kAlignEnd) d = d * centring.get(g);
    x -= guest::f32_to_s32(d);
  }
  if (text_shadow_on.get(g) != 0) {
    const int32_t faded = alpha - kShadowFade;
    const uint32_t a = faded_shadow ? (faded < 0 ? 0 : low_byte(faded)) : low_byte(alpha);
    dl_append(g, gbi::pipe_sync());
    dl_append(g, gbi::set_prim_color(0, 0, a));
    dl_append(g, gbi::set_env_color(kShadowEnv));
    draw(g, text, static_cast<float>(x + g.read(TextState::base, TextState::shadow_x)),
         static_cast<float>(y + g.read(TextState::base, TextState::shadow_y)));
  }
  const uint32_t rgb = text_rgb(g);
  dl_append(g, gbi::pipe_sync());
  dl_append(g, gbi::set_prim_color(0, 0, rgb | low_byte(alpha)));
  dl_append(g, gbi::set_env_color(rgb | 0xFF));
  draw(g, text, static_cast<float>(x), static_cast<float>(y));
}

}  // namespace

/// 0x002663B4 text_measure: the sum of the signed width bytes of the
/// string's characters in the current font kind, unscaled; 0 for an empty
/// string or a kind outside 0..4.
int32_t text_measure(Guest& g, uint32_t text) {
  if (g.u8(text) == 0) return 0;
  const FontKind* font = current_font(g);
  if (font == nullptr) return 0;
  int32_t width = 0;
  for (uint32_t p = text; g.u8(p) != 0; p++) width += g.read(entry(font->map, g.u8(p)), CharMap::width);
  return width;
}
GUEST_ROUTINE(text_measure);

/// 0x0026647C text_draw: the glyphs from (x, y) as texture rectangles; the
/// pen moves right by each character's advance, glyph or not.
void text_draw(Guest& g, uint32_t text, float x, float y) {
  const FontKind* font = current_font(g);
  // A kind outside the table has no map and no image: nothing is drawn.
  if (font == nullptr) return;
  const uint32_t image = level_image(g, font->image_id, kImageLoadFlags);
  if (image == 0) return;
  touch(g, image);
  for (uint32_t p = text; g.u8(p) != 0; p++) {
    const uint8_t c = g.u8(p);
    const uint8_t glyph = g.read(entry(font->map, c), CharMap::glyph);
    if (glyph != kNoGlyph) {
      const FrameRef f = image_frame_of(g, image, glyph);
      if (f.addr != 0) call_guest(g, sym::image_frame_draw_i4, f.addr, x, y, text_scale_x.get(g), text_scale_y.get(g));
    }
    x = x + advance(g, font->map, c);
  }
  release(g, image);
}
GUEST_ROUTINE(text_draw);

/// 0x002666B4 text_draw_quads: text_draw through the text quad buffer, each
/// glyph one quad at whole pixels; it stops where the pass's quads run out.
void text_draw_quads(Guest& g, uint32_t text, float x, float y) {
  if (g.read(TextState::base, TextState::quad_vertices) == 0) return;
  const FontKind* font = current_font(g);
  if (font == nullptr) return;
  const uint32_t image = level_image(g, font->image_id, kImageLoadFlags);
  if (image == 0) return;
  touch(g, image);
  const auto top = static_cast<int16_t>(guest::f32_to_s32(y));
  for (uint32_t p = text; g.read(TextState::base, TextState::quad_count) < kQuadLimit && g.u8(p) != 0; p++) {
    const uint8_t c = g.u8(p);
    const uint8_t glyph = g.read(entry(font->map, c), CharMap::glyph);
    if (glyph != kNoGlyph) {
      const FrameRef f = image_frame_of(g, image, glyph);
      if (f.addr != 0)
        glyph_quad_draw(g, f.addr, static_cast<int16_t>(guest::f32_to_s32(x)), top, text_scale_x.get(g),
                        text_scale_y.get(g));
    }
    x = x + advance(g, font->map, c);
  }
  release(g, image);
}
GUEST_ROUTINE(text_draw_quads);

/// 0x00266924 text_print: the string aligned at (x, y) in the text colour
/// with the given alpha, after a black shadow 64 less opaque when the shadow
/// is on; through text_draw.
void text_print(Guest& g, uint32_t text, int32_t x, int32_t y, int32_t alpha) {
  print(g, text, x, y, alpha, text_data::centring_print, true, &text_draw);
}
GUEST_ROUTINE(text_print);

/// 0x00266B64 text_print_alt: text_print through text_draw_quads, with its
/// own centring factor and a shadow as opaque as the text.
void text_print_alt(Guest& g, uint32_t text, int32_t x, int32_t y, int32_t alpha) {
  print(g, text, x, y, alpha, text_data::centring_print_alt, false, &text_draw_quads);
}
GUEST_ROUTINE(text_print_alt);

/// 0x00268DE8 text_set_colour: the printers' red, green and blue.
void text_set_colour(Guest& g, int32_t r, int32_t gr, int32_t b) {
  g.write(TextState::base, TextState::colour_r, r);
  g.write(TextState::base, TextState::colour_g, gr);
  g.write(TextState::base, TextState::colour_b, b);
}
GUEST_ROUTINE(text_set_colour);

/// 0x00268F20 text_char_width: the signed width byte of the character (its
/// low byte) in the current font kind; 0 for a kind outside 0..4.
int32_t text_char_width(Guest& g, int32_t c) {
  const FontKind* font = current_font(g);
  if (font == nullptr) return 0;
  return g.read(entry(font->map, static_cast<uint8_t>(c)), CharMap::width);
}
GUEST_ROUTINE(text_char_width);

}  // namespace game::screen
