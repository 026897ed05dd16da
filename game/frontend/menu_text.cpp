// Menu item text and images (0x004016CC .. 0x00404224): text in the menu
// styles with colour rows and brightness, the item draw callbacks of the
// descriptors, and the text metrics item callbacks use.
#include <bit>
#include <cstdint>

#include "game/frontend/menu_draw.h"
#include "game/frontend/menu_values.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/kernel/display_list.h"
#include "game/records/screen/text_state.h"
#include "game/screen/sym.h"
#include "lib/guest/gbi.h"
#include "lib/guest/numeric.h"

namespace game::frontend {

using guest::call_guest;
using guest::f32_to_s32;
using guest::Guest;
using B = MenuBox;
using S = MenuItemState;
using T = MenuTextStyle;
using game::screen::View;

namespace {

constexpr int32_t kAlignLeft = 0, kAlignRight = 2;
constexpr uint32_t kStyle5 = 0x40, kStyle6 = 0x80, kStyle7 = 0x100;  // exactly these; any other value takes entry 4

float appear_open(const Guest& g, uint32_t inst, Global<float> factor) {
  return g.read(inst, MenuInstance::appear) * (g.read(inst, MenuInstance::open) * factor.get(g));
}

uint8_t channel(float c, float brightness) {
  const int32_t v = f32_to_s32(c * brightness);
  return static_cast<uint8_t>(v > 255 ? 255 : v);
}

void print(Guest& g, uint32_t text, int32_t x, int32_t y, int32_t alpha) {
  call_guest(g, sym::text_print, text, x, y, alpha);
}

}  // namespace

uint32_t menu_item_text(Guest& g, uint32_t state) {
  const uint32_t value = g.read(state, S::value);
  switch (g.read(state, S::kind)) {
    case kKindText: return value;
    case kKindValue: return menu_format_value(g, state);
    default: return g.u32(value);
  }
}

/// 0x004016CC menu_draw_item_text: item state, item box, panel box (unused),
/// instance, on the stack the text; prints it at the box's top-left corner.
/// The printer is set up again only when the last drawer left another state.
void menu_draw_item_text(Guest& g, uint32_t state, uint32_t item_box, guest::Unread, uint32_t inst, uint32_t text) {
  const uint32_t style = menu_item_text_style(g, state);
  const int32_t kind = g.read(style, T::font_kind);
  if (menu_words::menu_draw_mode.get(g) != kind) {
    call_guest(g, sym::draw2d_begin);
    if (kind >= 0 && kind <= 3) screen::text_font_kind.set(g, kind);
    menu_words::menu_draw_mode.set(g, kind);
  }
  const uint32_t flags = g.read(state, S::flags);
  const float bright = g.read(inst, MenuInstance::selected) == g.read(item_box, B::index)
                           ? menu_data::bright_selected.get(g)
                       : (flags & kItemEnabled) != 0 ? menu_data::bright_enabled.get(g)
                                                     : menu_data::bright_disabled.get(g);
  const uint32_t row_bits = flags & kItemColourRows;
  uint8_t rgb[3];
  if (row_bits != 0 && std::has_single_bit(row_bits)) {
    const uint32_t row =
        menu_data::kColourRows + menu_data::kColourRowSize * static_cast<uint32_t>(std::countr_zero(row_bits >> 24));
    for (uint32_t c = 0; c < 3; c++) rgb[c] = channel(g.f32(row + 4 * c), bright);
  } else {
    const Field<uint8_t> own[3] = {T::red, T::green, T::blue};
    for (uint32_t c = 0; c < 3; c++) rgb[c] = channel(static_cast<float>(g.read(style, own[c])), bright);
  }
  call_guest(g, sym::text_set_colour, int32_t{rgb[0]}, int32_t{rgb[1]}, int32_t{rgb[2]});
  const int32_t shadow = g.read(style, T::shadow);
  g.write(screen::TextState::base, screen::TextState::shadow_x, shadow);
  g.write(screen::TextState::base, screen::TextState::shadow_y, shadow);
  screen::text_shadow_on.set(g, shadow);
  const uint32_t view = g.read(inst, MenuInstance::view);
  call_guest(g, sym::text_set_scale, g.read(style, T::scale_x) * g.read(view, View::screen_scale_x),
             g.read(view, View::screen_scale_y) * g.read(style, T::scale_y));
  screen::text_align.set(g, kAlignLeft);
  print(g, text, g.read(item_box, B::x0), g.read(item_box, B::y0),
        f32_to_s32(appear_open(g, inst, menu_data::text_alpha)));
}
GUEST_ROUTINE(menu_draw_item_text);

/// 0x0040346C menu_item_text_length: a0 item state; characters of its text,
/// 0 without one.
int32_t menu_item_text_length(Guest& g, uint32_t state) {
  const uint32_t text = menu_item_text(g, state);
  if (text == 0) return 0;
  int32_t n = 0;
  while (g.u8(text + static_cast<uint32_t>(n)) != 0) n++;
  return n;
}
GUEST_ROUTINE(menu_item_text_length);

/// 0x004034F4 menu_draw_text_slot: the text the value word points to.
void menu_draw_text_slot(Guest& g, uint32_t state, uint32_t item_box, guest::Unread, uint32_t inst) {
  menu_draw_item_text(g, state, item_box, guest::unread, inst, g.u32(g.read(state, S::value)));
}
GUEST_ROUTINE(menu_draw_text_slot);

/// 0x00403518 menu_draw_text_direct: the value word as the text.
void menu_draw_text_direct(Guest& g, uint32_t state, uint32_t item_box, guest::Unread, uint32_t inst) {
  menu_draw_item_text(g, state, item_box, guest::unread, inst, g.read(state, S::value));
}
GUEST_ROUTINE(menu_draw_text_direct);

/// 0x00403538 menu_draw_text_pair: two columns; the right text ends at the
/// box's right edge in cyan, dim while the item is disabled.
void menu_draw_text_pair(Guest& g, uint32_t state, uint32_t item_box, guest::Unread, uint32_t inst) {
  const uint32_t spec = g.read(state, S::value);
  menu_draw_item_text(g, state, item_box, guest::unread, inst, g.u32(g.read(spec, MenuPairSpec::left)));
  screen::text_align.set(g, kAlignRight);
  const int32_t c = (g.read(state, S::flags) & kItemEnabled) != 0 ? 255 : 63;
  call_guest(g, sym::text_set_colour, 0, c, c);
  print(g, g.u32(g.read(spec, MenuPairSpec::right)), g.read(item_box, B::x1), g.read(item_box, B::y0),
        f32_to_s32(appear_open(g, inst, menu_data::pair_alpha)));
}
GUEST_ROUTINE(menu_draw_text_pair);

/// 0x004035F4 menu_draw_char: the value word's low byte as a one-character text.
void menu_draw_char(Guest& g, uint32_t state, uint32_t item_box, guest::Unread, uint32_t inst) {
  guest::GuestFrame text(g, 8);
  g.write_u8(text.addr(0), static_cast<uint8_t>(g.read(state, S::value)));
  g.write_u8(text.addr(1), 0);
  menu_draw_item_text(g, state, item_box, guest::unread, inst, text.addr());
}
GUEST_ROUTINE(menu_draw_char);

/// 0x00403620 menu_draw_image_item: the item's MenuImageSpec image, tinted, at the box's
/// corner in the View's scale.
void menu_draw_image_item(Guest& g, uint32_t state, uint32_t item_box, guest::Unread, uint32_t inst) {
  if (menu_words::menu_draw_mode.get(g) != kDrawModeImage) {
    call_guest(g, sym::draw2d_image_mode, f32_to_s32(appear_open(g, inst, menu_data::image_mode_alpha)));
    menu_words::menu_draw_mode.set(g, kDrawModeImage);
  }
  const uint32_t spec = g.read(state, S::value);
  const uint32_t alpha = guest::f32_to_u32(appear_open(g, inst, menu_data::image_tint_alpha)) & 0xFF;
  kernel::dl_append(g, gbi::set_env_color(uint32_t{g.read(spec, MenuImageSpec::red)} << 24 |
                                          uint32_t{g.read(spec, MenuImageSpec::green)} << 16 |
                                          uint32_t{g.read(spec, MenuImageSpec::blue)} << 8 | alpha));
  const uint32_t view = g.read(inst, MenuInstance::view);
  call_guest(g, sym::image_draw, g.read(spec, MenuImageSpec::image), 0, static_cast<int16_t>(g.read(item_box, B::x0)),
             static_cast<int16_t>(g.read(item_box, B::y0)), g.read(view, View::screen_scale_x),
             g.read(view, View::screen_scale_y), 0);
}
GUEST_ROUTINE(menu_draw_image_item);

/// 0x0040373C menu_draw_value: the formatted number of a value item.
void menu_draw_value(Guest& g, uint32_t state, uint32_t item_box, guest::Unread, uint32_t inst) {
  menu_draw_item_text(g, state, item_box, guest::unread, inst, menu_format_value(g, state));
}
GUEST_ROUTINE(menu_draw_value);

/// 0x004038A4 menu_item_spec_arg: a0 item state; word +0x1C of its spec.
uint32_t menu_item_spec_arg(Guest& g, uint32_t state) { return g.u32(g.read(state, S::value) + kSpecArg); }
GUEST_ROUTINE(menu_item_spec_arg);

/// 0x00403FA4 menu_item_text_width: item state, font kind (0..3 becomes the
/// printer's); the unscaled width of its text, a box item's own width.
float menu_item_text_width(Guest& g, uint32_t state, int32_t font_kind) {
  if (font_kind >= 0 && font_kind <= 3) screen::text_font_kind.set(g, font_kind);
  if (g.read(state, S::kind) == kKindBox) return static_cast<float>(g.s32(g.read(state, S::value)));
  return static_cast<float>(call_guest<int32_t>(g, sym::text_measure, menu_item_text(g, state)));
}
GUEST_ROUTINE(menu_item_text_width);

/// 0x00404224 menu_item_text_style: a0 item state; its MenuTextStyle.
uint32_t menu_item_text_style(Guest& g, uint32_t state) {
  const uint32_t bits = g.read(state, S::flags) & kItemStyleBits;
  const uint32_t entry = bits == kStyle5 ? 5 : bits == kStyle6 ? 6 : bits == kStyle7 ? 7 : 4;
  return menu_data::kTextStyles + entry * T::size;
}
GUEST_ROUTINE(menu_item_text_style);

}  // namespace game::frontend
