// A View's flat overlays: colour rectangles (0x002095F8), the frame around
// the viewport (0x0025E214) and the message lines (0x0025EDC0).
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

constexpr int32_t kMessageFont = 2;
constexpr int32_t kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2;
constexpr int32_t kMessageRed = 200, kMessageGreen = 200, kMessageBlue = 0;
constexpr int32_t kAlphaStep = 128;
constexpr uint32_t kFormatBuffer = 64;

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

void free_message(Guest& g, uint32_t s, uint32_t v, uint32_t m) {
  call_guest(g, sym::list_remove, v + View::messages, m);
  call_guest(g, sym::list_push_head, s + Screen::free_messages, m);
}

// Fade in by kAlphaStep a frame, hold for the duration, fade out likewise.
void step_message(Guest& g, uint32_t m) {
  int32_t alpha = g.read(m, ViewMessage::alpha);
  switch (g.read(m, ViewMessage::state)) {
    case kMessageShown: {
      g.write(m, ViewMessage::alpha, 255);
      const float left = g.read(m, ViewMessage::time_left) - kernel::words::frame_step.get(g);
      g.write(m, ViewMessage::time_left, left);
      if (left < 0.0f) g.write(m, ViewMessage::state, kMessageFadingOut);
      break;
    }
    case kMessageFadingIn:
      alpha = alpha + kAlphaStep;
      if (alpha > 254) {
        alpha = 255;
        g.write(m, ViewMessage::state, kMessageShown);
        g.write(m, ViewMessage::time_left, g.read(m, ViewMessage::duration));
      }
      g.write(m, ViewMessage::alpha, alpha);
      break;
    case kMessageFadingOut:
      alpha = alpha - kAlphaStep;
      if (alpha < 0) {
        alpha = 0;
        g.write(m, ViewMessage::state, kMessageFinished);
      }
      g.write(m, ViewMessage::alpha, alpha);
      break;
    default: break;
  }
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

/// 0x0025EDC0 view_messages_draw: a0 Screen, a1 View. Prints the View's
/// lines top down in its corner (the root View's right-aligned at the
/// screen's edge, split Views' left or centred by the option byte) and
/// steps them; finished lines go back to the pool, each line, printed or
/// not, moves the next one down.
void view_messages_draw(Guest& g, uint32_t s, uint32_t v) {
  call_guest(g, sym::draw2d_begin);
  text_font_kind.set(g, kMessageFont);
  text_shadow_on.set(g, 1);
  text_set_colour(g, kMessageRed, kMessageGreen, kMessageBlue);
  const uint8_t option = vd::message_option.get(g);
  const float x0 = g.read(v, View::vp_x), y0 = g.read(v, View::vp_y);
  const float sx = g.read(v, View::screen_scale_x), sy_view = g.read(v, View::screen_scale_y);
  float x;
  if (v == s + Screen::root_view) {
    x = static_cast<float>(game::frontend::video::screen_width.get(g)) - sx * vd::message_root_inset.get(g);
    text_align.set(g, kAlignRight);
  } else if (option == 0) {
    x = x0 + sx * vd::message_left_inset.get(g);
    text_align.set(g, kAlignLeft);
  } else {
    x = x0 + g.read(v, View::vp_width) * vd::message_centre.get(g);
    text_align.set(g, kAlignCentre);
  }
  float y = y0 + sy_view * vd::message_top[option != 0 ? 1 : 0].get(g);
  float sy = sy_view;
  if (option == 0) {
    call_guest(g, sym::text_set_scale, sx, sy_view);
  } else {
    const float k = vd::message_scale.get(g);
    call_guest(g, sym::text_set_scale, sx * k, sy_view * k);
    sy = sy_view * k;
  }
  const int32_t px = guest::f32_to_s32(x);
  guest::GuestFrame buffer(g, kFormatBuffer);
  for (uint32_t m = g.read(v + View::messages, ListHeader::head); m != 0;) {
    const uint32_t next = g.read(m, ViewMessage::link_next);
    if (g.read(m, ViewMessage::state) == kMessageFinished) {
      free_message(g, s, v, m);
    } else {
      uint32_t text = g.read(m, ViewMessage::text);
      if (g.read(m, ViewMessage::formatted) != 0) {
        call_guest<int32_t>(g, sym::sprintf, buffer.addr(), vd::kMessageFormat, text, g.read(m, ViewMessage::key));
        text = buffer.addr();
      }
      call_guest(g, sym::text_print, text, px, guest::f32_to_s32(y), g.read(m, ViewMessage::alpha));
      step_message(g, m);
      if (g.read(m, ViewMessage::state) == kMessageFinished) free_message(g, s, v, m);
    }
    y = y + sy * vd::message_line.get(g);
    m = next;
  }
}
GUEST_ROUTINE(view_messages_draw);

}  // namespace game::screen
