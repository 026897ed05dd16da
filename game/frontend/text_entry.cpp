// The text entry (0x004046B8 .. 0x00404EA0): a one-line text typed with a
// character picker that left and right turn; A or Start types the picked
// character, two of the set delete and end. The picked character is shown
// large on a picture that slides in with the menu, the text line with a
// blinking underline cursor.
#include <algorithm>

#include "game/frontend/front_screens.h"
#include "game/frontend/menu_draw.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/frontend/menu.h"
#include "game/records/kernel/controllers.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/screen/text_state.h"
#include "game/records/screen/view.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "lib/guest/numeric.h"

namespace game::frontend {

using guest::call_guest;
using guest::f32_to_s32;
using kernel::ControllerRecord;
using screen::View;
using T = TextEntryState;
using namespace text_entry_data;

namespace {

constexpr uint32_t kText = T::base + T::text;
constexpr uint32_t kButtonAOrStart = kernel::kButtonA | kernel::kButtonStart;

int32_t get(const Guest& g, Field<int32_t> f) { return g.read(T::base, f); }
void set(Guest& g, Field<int32_t> f, int32_t v) { g.write(T::base, f, v); }
uint8_t picked(const Guest& g) { return g.u8(T::base + T::charset + static_cast<uint32_t>(get(g, T::picker))); }

uint32_t view_of(const Guest& g, uint32_t inst) { return g.read(inst, MenuInstance::view); }

void type_char(Guest& g, uint8_t c) {
  g.write(T::base, T::blink, 0.0f);
  if (get(g, T::length) == get(g, T::maximum)) return;
  const int32_t cursor = get(g, T::cursor);
  if (cursor < kTextRoom) {
    for (int32_t i = kTextRoom; i > cursor; i--) g.write_u8(kText + i, g.u8(kText + i - 1));
  }
  g.write_u8(kText + cursor, c);
  set(g, T::cursor, cursor + 1);
  set(g, T::length, get(g, T::length) + 1);
  g.write_u8(kText + get(g, T::length), 0);
}

void delete_char(Guest& g) {
  g.write(T::base, T::blink, 0.0f);
  if (get(g, T::length) == 0) return;
  for (int32_t i = get(g, T::cursor); i <= kTextRoom; i++) g.write_u8(kText + i, g.u8(kText + i + 1));
  set(g, T::cursor, std::max(get(g, T::cursor) - 1, 0));
  set(g, T::length, get(g, T::length) - 1);
  g.write_u8(kText + get(g, T::cursor), 0);
}

void turn_picker(Guest& g, int32_t by) {
  call_guest<int32_t>(g, sym::sound_play, kSoundCursor, 0u);
  int32_t i = get(g, T::picker) + by;
  if (i < 0) i = kCharsetSize - 1;
  if (i >= kCharsetSize) i = 0;
  set(g, T::picker, i);
}

}  // namespace

/// 0x004046B8 text_entry_draw_field: a0 instance; the text line, centred,
/// with the underline cursor in the visible part of the blink.
void text_entry_draw_field(Guest& g, uint32_t inst) {
  float blink = g.read(T::base, T::blink) + kernel::words::frame_step.get(g);
  if (blink >= blink_period.get(g)) blink = blink - blink_period.get(g);
  g.write(T::base, T::blink, blink);

  const uint32_t view = view_of(g, inst);
  screen::text_font_kind.set(g, 1);
  const int32_t w = call_guest<int32_t>(g, sym::text_measure, kText);
  const int32_t y = f32_to_s32(g.read(view, View::screen_scale_y) * line_y.get(g));
  const int32_t x = (video::screen_width.get(g) - w) / 2;
  if (blink <= blink_visible.get(g)) {
    int32_t cx = x;
    const uint32_t font1 = screen::kFontKinds[1].map;
    for (int32_t i = 0; i < get(g, T::cursor); i++) {
      cx += g.read(font1 + screen::CharMap::entry_size * g.u8(kText + i), screen::CharMap::width);
    }
    const float level = g.read(inst, MenuInstance::open) * cursor_alpha.get(g);
    const uint32_t alpha = guest::f32_to_u32(g.read(inst, MenuInstance::appear) * level) & 0xFF;
    call_guest(g, sym::draw2d_rect_mode);
    call_guest(g, sym::draw_bevel_box, cx, y + 16, cx + 12, y + 18, 0, 0, 255, 255, 255, alpha);
  }
  call_guest(g, sym::draw2d_begin);
  call_guest(g, sym::text_set_scale, g.read(view, View::screen_scale_x), g.read(view, View::screen_scale_y));
  screen::text_align.set(g, 1);
  screen::text_font_kind.set(g, 1);
  call_guest(g, sym::text_print, kText, video::screen_width.get(g) / 2, y, 255);
}
GUEST_ROUTINE(text_entry_draw_field);

/// 0x004048A8 text_entry_update: a0 the hosting menu's instance. 1 when the
/// entry ends: '<' typed, or B (after this frame's A has acted).
int32_t text_entry_update(Guest& g, uint32_t inst) {
  const uint32_t c = g.read(inst, MenuInstance::controller);
  // The menu's silent flag is not asked: the picker always clicks.
  if (call_guest<int32_t>(g, sym::pad_nav_left, c) != 0) {
    turn_picker(g, -1);
  } else if (call_guest<int32_t>(g, sym::pad_nav_right, c) != 0) {
    turn_picker(g, 1);
  }
  const uint32_t buttons = g.read(c, ControllerRecord::pub_pressed);
  if ((buttons & kButtonAOrStart) != 0) {
    const uint8_t ch = picked(g);
    if (ch == kCharDone) return 1;
    if (ch == kCharDelete) {
      delete_char(g);
    } else {
      type_char(g, ch);
    }
  }
  return (buttons & kernel::kButtonB) != 0 ? 1 : 0;
}
GUEST_ROUTINE(text_entry_update);

/// 0x00404AFC text_entry_draw: a0 instance, a1 non-zero to show the text
/// line too; the picture slides up as the menu opens, the picked character
/// on it.
void text_entry_draw(Guest& g, uint32_t inst, int32_t show_text) {
  const uint32_t view = view_of(g, inst);
  const float sx = g.read(view, View::screen_scale_x), sy = g.read(view, View::screen_scale_y);
  call_guest(g, sym::draw2d_image_mode, 255);
  const auto [w, h] = image_size(g, kPicture);
  const int32_t ws = f32_to_s32(static_cast<float>(w) * sx);
  const int32_t hs = f32_to_s32(sy * static_cast<float>(h));
  const int32_t x = (video::screen_width.get(g) - ws) / 2;
  const float level = g.read(inst, MenuInstance::appear) * g.read(inst, MenuInstance::open);
  const float e = slide_e.get(g);
  const float wave = call_guest<float>(g, sym::cosf, (e - level) * slide_g.get(g));
  const float rise = static_cast<float>(hs) * (wave + e) * slide_h.get(g);
  const int32_t y = f32_to_s32(static_cast<float>(video::screen_height.get(g)) - rise);
  const float half = static_cast<float>(video::screen_width.get(g) / 2);
  const int32_t x1 = f32_to_s32(half - sx * frame1_x.get(g));
  const int32_t y1 = f32_to_s32(static_cast<float>(y) + sy * frame1_y.get(g));
  call_guest(g, sym::image_draw, kPicture, 1, x1, y1, sx, sy, 0);
  call_guest(g, sym::image_draw, kPicture, 0, x, y, sx, sy, 0);

  guest::GuestFrame one(g, 8);
  g.write_u8(one.addr(0), picked(g));
  g.write_u8(one.addr(1), 0);
  call_guest(g, sym::draw2d_begin);
  const float m = char_scale.get(g);
  call_guest(g, sym::text_set_scale, sx * m, m * sy);
  screen::text_align.set(g, 1);
  screen::text_font_kind.set(g, 4);
  call_guest(g, sym::text_print, one.addr(0), video::screen_width.get(g) / 2,
             f32_to_s32(static_cast<float>(y) + sy * char_y.get(g)), 255);
  if (show_text != 0) text_entry_draw_field(g, inst);
}
GUEST_ROUTINE(text_entry_draw);

/// 0x00404DA4 text_entry_init: a0 the maximum length, 1..16 (the record has
/// room for no more).
void text_entry_init(Guest& g, int32_t maximum) {
  set(g, T::picker, 0);
  set(g, T::cursor, 0);
  g.write(T::base, T::blink, 0.0f);
  set(g, T::length, 0);
  set(g, T::maximum, maximum);
  g.fill(kText, 0, kTextRoom);
}
GUEST_ROUTINE(text_entry_init);

/// 0x00404DE0 text_entry_nop
int32_t text_entry_nop(Guest&) { return 0; }
GUEST_ROUTINE(text_entry_nop);

/// 0x00404DE8 text_entry_insert: types the picked character.
int32_t text_entry_insert(Guest& g) {
  type_char(g, picked(g));
  return 0;
}
GUEST_ROUTINE(text_entry_insert);

/// 0x00404EA0 text_entry_delete: deletes the last character.
int32_t text_entry_delete(Guest& g) {
  delete_char(g);
  return 0;
}
GUEST_ROUTINE(text_entry_delete);

}  // namespace game::frontend
