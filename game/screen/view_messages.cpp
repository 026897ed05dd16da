// A View's message lines: the drawing that steps them (0x0025EDC0), taking
// one from the Screen's pool (or recycling the View's oldest), the plain,
// timed, keyed and numbered adds, giving one back and clearing one; guest
// 0x0025FAF0 .. 0x00260024.
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/frontend/video_mode.h"
#include "game/records/screen/text_state.h"
#include "game/screen/sym.h"
#include "game/screen/text_print.h"
#include "game/screen/view.h"
#include "lib/guest/numeric.h"

namespace game::screen {

using guest::call_guest;
using guest::Guest;

namespace {

namespace vd = view_data;

constexpr int32_t kMessageFont = 2;
constexpr int32_t kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2;
constexpr int32_t kMessageRed = 200, kMessageGreen = 200, kMessageBlue = 0;
constexpr int32_t kAlphaStep = 128;
constexpr uint32_t kFormatBuffer = 64;

// A message at the tail of v's lines, state and key 0; 0 when v is not
// shown, or the pool is empty and v has none of its own to recycle.
uint32_t take(Guest& g, uint32_t s, uint32_t v) {
  if (g.read(v, View::shown) == 0) return 0;
  uint32_t from = s + Screen::free_messages;
  uint32_t m = g.read(from, ListHeader::head);
  if (m == 0) {
    from = v + View::messages;
    m = g.read(from, ListHeader::head);
    if (m == 0) return 0;
  }
  call_guest(g, sym::view_message_reset, m);
  call_guest(g, sym::list_remove, from, m);
  call_guest(g, sym::list_push_tail, v + View::messages, m);
  return m;
}

void fill(Guest& g, uint32_t m, uint32_t text, float duration) {
  g.write(m, ViewMessage::state, kMessageFadingIn);
  g.write(m, ViewMessage::formatted, 0);
  g.write(m, ViewMessage::text, text);
  g.write(m, ViewMessage::alpha, 0);
  g.write(m, ViewMessage::key, kNoKey);
  g.write(m, ViewMessage::duration, duration);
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

/// 0x0025FAF0 view_message_add: a0 Screen, a1 View, a2 text. A new line,
/// fading in, for the default time; 0 when none can be had.
uint32_t view_message_add(Guest& g, uint32_t s, uint32_t v, uint32_t text) {
  const uint32_t m = take(g, s, v);
  if (m != 0) fill(g, m, text, vd::message_duration.get(g));
  return m;
}
GUEST_ROUTINE(view_message_add);

/// 0x0025FBCC view_message_add_timed: as view_message_add, a3 the time.
uint32_t view_message_add_timed(Guest& g, uint32_t s, uint32_t v, uint32_t text, float time) {
  const uint32_t m = take(g, s, v);
  if (m != 0) fill(g, m, text, time * vd::message_time_scale.get(g));
  return m;
}
GUEST_ROUTINE(view_message_add_timed);

/// 0x0025FCCC view_message_set_keyed: a0 Screen, a1 View, a2 text, a3 key,
/// sp+16 time. The View's oldest line with the key is refreshed (shown or
/// not); otherwise a new one is added. A line being shown restarts with its
/// previous duration; the new duration counts from its next showing.
uint32_t view_message_set_keyed(Guest& g, uint32_t s, uint32_t v, uint32_t text, int32_t key, float time) {
  uint32_t m = g.read(v + View::messages, ListHeader::head);
  while (m != 0 && g.read(m, ViewMessage::key) != key) m = g.read(m, ViewMessage::link_next);
  if (m == 0) {
    m = take(g, s, v);
    if (m == 0) return 0;
    fill(g, m, text, vd::keyed_duration.get(g));
  }
  if (g.read(m, ViewMessage::state) == kMessageShown)
    g.write(m, ViewMessage::time_left, g.read(m, ViewMessage::duration));
  g.write(m, ViewMessage::text, text);
  g.write(m, ViewMessage::key, key);
  g.write(m, ViewMessage::duration, time * vd::keyed_time_scale.get(g));
  return m;
}
GUEST_ROUTINE(view_message_set_keyed);

/// 0x0025FE14 view_message_add_number: a0 Screen, a1 View, a2 text, a3 the
/// number, sp+16 time. A new formatted line (text and number through the
/// message format), fading in; 0 when none can be had.
uint32_t view_message_add_number(Guest& g, uint32_t s, uint32_t v, uint32_t text, int32_t number, float time) {
  const uint32_t m = take(g, s, v);
  if (m == 0) return 0;
  g.write(m, ViewMessage::state, kMessageFadingIn);
  g.write(m, ViewMessage::formatted, 1);
  g.write(m, ViewMessage::text, text);
  g.write(m, ViewMessage::alpha, 0);
  g.write(m, ViewMessage::key, number);
  g.write(m, ViewMessage::duration, vd::number_time_scale.get(g) * time);
  return m;
}
GUEST_ROUTINE(view_message_add_number);

/// 0x0025FF40 view_message_take: a0 Screen, a1 View; a line at the View's
/// newest place, unfilled (state 0, key 0), or 0.
uint32_t view_message_take(Guest& g, uint32_t s, uint32_t v) { return take(g, s, v); }
GUEST_ROUTINE(view_message_take);

/// 0x0025FFE0 view_message_free: a0 Screen, a1 View, a2 one of its lines;
/// back at the head of the pool.
void view_message_free(Guest& g, uint32_t s, uint32_t v, uint32_t m) {
  call_guest(g, sym::list_remove, v + View::messages, m);
  call_guest(g, sym::list_push_head, s + Screen::free_messages, m);
}
GUEST_ROUTINE(view_message_free);

/// 0x00260024 view_message_clear (view_message_reset): a0 ViewMessage;
/// state and key 0, the rest as it was.
void view_message_clear(Guest& g, uint32_t m) {
  g.write(m, ViewMessage::state, kMessageFinished);
  g.write(m, ViewMessage::key, 0);
}
GUEST_ROUTINE(view_message_clear);

}  // namespace game::screen
