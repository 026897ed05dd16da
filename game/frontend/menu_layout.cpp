// Menu layout and the standard panel (0x004011C4 menu_item_layout,
// 0x00402928 menu_draw_panel): item boxes in screen pixels, the background
// picture, the bevelled frame, the pulsing selection box and the items.
#include <algorithm>
#include <cstdint>

#include "game/frontend/menu_draw.h"
#include "game/frontend/menu_engine.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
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
using game::screen::View;

namespace {

int32_t trunc_mul(int32_t v, float scale) { return f32_to_s32(static_cast<float>(v) * scale); }

uint32_t view_of(const Guest& g, uint32_t inst) { return g.read(inst, MenuInstance::view); }

// Leaves the index field alone. The zeroed edges are the starting point for a first visible item
// that follows or keeps an edge.
void clear_box(Guest& g, uint32_t box) {
  for (Field<int32_t> f : {B::width, B::height, B::x0, B::x1, B::y0, B::y1}) g.write(box, f, 0);
}

// A kind outside 0 to 3 keeps whichever font is already selected. The choice is a guest global and
// stays in force after the return.
void use_font_of(Guest& g, uint32_t style) {
  const int32_t kind = g.read(style, MenuTextStyle::font_kind);
  if (kind >= 0 && kind <= 3) screen::text_font_kind.set(g, kind);
}

struct Size {
  int32_t w, h;
};

// Sizes are returned before the View scale, which menu_item_layout applies. The box is read only
// for kKindNoSize.
Size item_size(Guest& g, uint32_t state, uint32_t box) {
  const uint32_t value = g.read(state, S::value);
  switch (g.read(state, S::kind)) {
    case kKindTextSlot:
    case kKindValue:
    case kKindText: {
      const uint32_t style = menu_item_text_style(g, state);
      use_font_of(g, style);
      // The font must be selected before this call. Only the width takes the style's scale_x; the
      // line height is used as stored.
      const int32_t measured = call_guest<int32_t>(g, sym::text_measure, menu_item_text(g, state));
      return {trunc_mul(measured, g.read(style, MenuTextStyle::scale_x)), g.read(style, MenuTextStyle::line_height)};
    }
    case kKindBox: {
      const uint32_t style = menu_item_text_style(g, state);
      use_font_of(g, style);
      // For this kind the value is the guest address of a signed word that holds the width.
      return {g.s32(value), g.read(style, MenuTextStyle::line_height)};
    }
    case kKindImage: {
      // A missing image has no size.
      const ImageSize s = image_size(g, g.read(value, MenuImageSpec::image));
      return {s.w, s.h};
    }
    // Takes over the width and height already in the box, which the previously laid out item left
    // there.
    case kKindNoSize: return {g.read(box, B::width), g.read(box, B::height)};
    case kKindModel: return {g.read(value, MenuModelSpec::width), g.read(value, MenuModelSpec::height)};
    case kKindPickup: return {g.read(value, MenuPickupSpec::width), g.read(value, MenuPickupSpec::height)};
    case kKindBlank: {
      const uint32_t style = menu_item_text_style(g, state);
      return {g.read(style, MenuTextStyle::blank_width), g.read(style, MenuTextStyle::line_height)};
    }
    default: return {1, 1};
  }
}

// Four one-pixel lines of the RDP's fill rectangle; coordinates left of or
// above the screen become 0.
uint32_t px(int32_t v) { return (static_cast<uint32_t>(v < 0 ? 0 : v) & 0x3FF) << 2; }
// px gives the RDP's 10.2 fixed point: pixel 20 becomes 80. The mask keeps ten bits, so 1024 wraps
// to 0.
void line(Guest& g, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) {
  kernel::dl_append(g, gbi::fill_rect(px(ulx), px(uly), px(lrx), px(lry)));
}
// Only alpha is masked; the other channels must already lie in 0 to 255, or they spill into their
// neighbours. 188, 174, 150, 255 packs to 0xBCAE96FF.
uint32_t rgba(uint32_t r, uint32_t gr, uint32_t b, uint32_t a) { return r << 24 | gr << 16 | b << 8 | (a & 0xFF); }

// The colour holds until the next call, so one call serves the whole run of lines after it.
void edge(Guest& g, uint32_t colour) {
  kernel::dl_append(g, gbi::pipe_sync());
  kernel::dl_append(g, gbi::set_prim_color(0xFF, 0xFF, colour));
}

// The given rectangle is the innermost ring; each further line lies one pixel outwards. With x0 =
// 100 the left edge's lines start at x 100, 99, 98 and 97. The ends move out by the same step,
// which mitres the corners.
void draw_frame(Guest& g, uint32_t alpha, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  call_guest(g, sym::draw2d_rect_mode);
  edge(g, rgba(188, 174, 150, alpha));
  for (int32_t i = 0; i < 4; i++) line(g, x0 - i, y0 - i, x1 + i, y0 - i + 1);
  edge(g, rgba(164, 143, 116, alpha));
  for (int32_t i = 0; i < 4; i++) line(g, x1 + i, y0 - i, x1 + i + 1, y1 + i + 1);
  edge(g, rgba(79, 59, 57, alpha));
  for (int32_t i = 0; i < 4; i++) line(g, x0 - i, y1 + i, x1 + i, y1 + i + 1);
  edge(g, rgba(55, 37, 33, alpha));
  for (int32_t i = 0; i < 4; i++) line(g, x0 - i, y0 - i, x0 - i + 1, y1 + i);
}

void draw_background(Guest& g, int32_t alpha, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  call_guest(g, sym::draw2d_rect_mode);
  call_guest(g, sym::draw2d_image_mode, alpha);
  const auto [w, h] = image_size(g, menu_data::kBackgroundImage);
  // The size divides the stretch factors below, so an image without one is skipped. A 160 pixel
  // wide image over a 240 pixel rectangle is drawn at 1.5.
  if (w == 0 || h == 0) return;
  call_guest(g, sym::image_draw, menu_data::kBackgroundImage, 0, x0, y0,
             static_cast<float>(x1 - x0) / static_cast<float>(w), static_cast<float>(y1 - y0) / static_cast<float>(h),
             0);
}

void draw_selection(Guest& g, uint32_t inst, uint32_t flags, uint32_t item_box) {
  call_guest(g, sym::draw2d_rect_mode);
  const float t = static_cast<float>(kernel::words::mode_frame_count.get(g) * 10u);
  const float k3 = menu_data::pulse_k3.get(g);
  const float wave = call_guest<float>(g, sym::sinf, menu_data::pulse_k1.get(g) * t);
  // The sine runs from -1 to 1, so the first factor swings between k2 * k3 and (k2 + 2) * k3; with
  // k2 = 1 and k3 = 50 that would be 50 to 150. Multiplying by appear and open fades the box along
  // with the panel.
  const float pulse = ((wave + menu_data::pulse_k2.get(g)) * k3 + k3) * g.read(inst, MenuInstance::appear) *
                      g.read(inst, MenuInstance::open);
  // The on flag wins over the off flag, and with neither set the box is drawn.
  if ((flags & kItemBoxOff) == 0 || (flags & kItemBoxOn) != 0)
    call_guest(g, sym::draw_bevel_box, g.read(item_box, B::x0) - 4, g.read(item_box, B::y0),
               g.read(item_box, B::x1) + 4, g.read(item_box, B::y1), 0, 0, 255, 0, 10,
               static_cast<int32_t>(guest::f32_to_u32(pulse) & 0xFF));
  // The rectangle mode has replaced the item drawing modes. Without this reset, preview_modes
  // could find its own mode still recorded and skip its display list setup.
  menu_words::menu_draw_mode.set(g, kDrawModeNone);
}

}  // namespace

// The routine returns its results through guest addresses, so they need a guest frame. Both words
// start at 0, so a call that writes nothing yields a zero size, which draw_background tests for.
ImageSize image_size(Guest& g, int32_t id) {
  guest::GuestFrame out(g, 8);
  g.write_u32(out.addr(0), 0);
  g.write_u32(out.addr(4), 0);
  call_guest(g, sym::image_frame_size, id, 0, out.addr(0), out.addr(4));
  return {g.s32(out.addr(0)), g.s32(out.addr(4))};
}

/// 0x004011C4 menu_item_layout: item state, box (in and out), instance.
/// Size by kind, scaled by the View; position from the item's x and y, or
/// after the previous box's right or bottom edge with the follow flags.
void menu_item_layout(Guest& g, uint32_t state, uint32_t box, uint32_t inst) {
  const uint32_t view = view_of(g, inst);
  const float sx = g.read(view, View::screen_scale_x), sy = g.read(view, View::screen_scale_y);
  const Size size = item_size(g, state, box);
  const int32_t w = trunc_mul(size.w, sx), h = trunc_mul(size.h, sy);
  g.write(box, B::width, w);
  g.write(box, B::height, h);
  const uint32_t flags = g.read(state, S::flags);
  // With the keep flag, x0 stays at the previous item's left edge.
  if ((flags & kItemKeepX) == 0) {
    const float x = static_cast<float>(g.read(state, S::x)) * sx;
    // x1 is still the previous item's right edge here, so it must not be updated before this line.
    // With x1 = 120, x = 10 and a scale of 1.5 the item starts at 135.
    g.write(box, B::x0, f32_to_s32((flags & kItemFollowX) != 0 ? static_cast<float>(g.read(box, B::x1)) + x : x));
  }
  g.write(box, B::x1, g.read(box, B::x0) + w);
  if ((flags & kItemKeepY) == 0) {
    const float y = static_cast<float>(g.read(state, S::y)) * sy;
    g.write(box, B::y0, f32_to_s32((flags & kItemFollowY) != 0 ? static_cast<float>(g.read(box, B::y1)) + y : y));
  }
  g.write(box, B::y1, g.read(box, B::y0) + h);
}
GUEST_ROUTINE(menu_item_layout);

/// 0x00402928 menu_draw_panel: instance, manager; the standard descriptor
/// draw callback. Nothing at all without a visible item.
void menu_draw_panel(Guest& g, uint32_t inst, uint32_t manager) {
  const uint32_t view = menu_manager_view(g, manager);
  const float sx = g.read(view, View::screen_scale_x), sy = g.read(view, View::screen_scale_y);
  const int32_t count = g.read(inst, MenuInstance::count);
  // The draw callbacks take guest addresses, so the boxes live in guest memory: the running
  // layout, the current item's screen box and the panel.
  guest::GuestFrame frame(g, 3 * B::size);
  const uint32_t box = frame.addr(0), item_box = frame.addr(B::size), panel = frame.addr(2 * B::size);

  clear_box(g, box);
  // These extremes double as the empty test: with no visible item the width comes out as -1024 -
  // 1024 = -2048, and the function returns before drawing.
  int32_t min_x = 1024, max_x = -1024, min_y = 1024, max_y = -1024;
  for (int32_t i = 0; i < count; i++) {
    const uint32_t state = menu_item_state(g, inst, i);
    if ((g.read(state, S::flags) & kItemVisible) == 0) continue;
    menu_item_layout(g, state, box, inst);
    min_x = std::min(min_x, g.read(box, B::x0));
    max_x = std::max(max_x, g.read(box, B::x1));
    min_y = std::min(min_y, g.read(box, B::y0));
    max_y = std::max(max_y, g.read(box, B::y1));
  }
  const int32_t pw = max_x - min_x, ph = max_y;  // items lie from y 0 down; min y is not used
  if (pw < 0 || ph < 0) return;

  const float anchor = menu_data::anchor.get(g);
  // The panel is centred on a fraction of the viewport plus the instance's scaled offset. With a
  // viewport at 0, 320 wide, an anchor of 0.5, x = 10 and scale 1, cx is 170.
  const float cx = g.read(view, View::vp_x) + g.read(view, View::vp_width) * anchor +
                   static_cast<float>(g.read(inst, MenuInstance::x)) * sx;
  const float cy = g.read(view, View::vp_y) + g.read(view, View::vp_height) * anchor +
                   static_cast<float>(g.read(inst, MenuInstance::y)) * sy;
  // The halves are integer divisions, so an odd width loses a pixel: pw = 101 around cx = 160
  // gives 110 to 210.
  const int32_t left = f32_to_s32(cx - static_cast<float>(pw / 2)), right = f32_to_s32(cx + static_cast<float>(pw / 2));
  const int32_t top = f32_to_s32(cy - static_cast<float>(ph / 2)), bottom = f32_to_s32(cy + static_cast<float>(ph / 2));

  const float appear = g.read(inst, MenuInstance::appear), open = g.read(inst, MenuInstance::open);
  if ((g.read(inst, MenuInstance::flags) & kMenuFrame) != 0) {
    // Only the low byte is kept, so a product of 256 would wrap to 0 and not saturate.
    const int32_t alpha = f32_to_s32(appear * (open * menu_data::frame_alpha.get(g))) & 0xFF;
    draw_background(g, alpha, left - 8, top - 8, right + 8, bottom + 8);
    draw_frame(g, static_cast<uint32_t>(alpha), left - 8, top - 8, right + 8, bottom + 8);
  }

  g.write(panel, B::width, pw);
  g.write(panel, B::height, ph);
  g.write(panel, B::x0, left);
  g.write(panel, B::x1, right);
  g.write(panel, B::y0, top);
  g.write(panel, B::y1, bottom);
  // The second pass must start from the same zero box as the measuring pass, or items that follow
  // or keep an edge would land elsewhere than measured.
  clear_box(g, box);
  menu_words::menu_draw_mode.set(g, kDrawModeNone);
  for (int32_t i = 0; i < count; i++) {
    const uint32_t state = menu_item_state(g, inst, i);
    const uint32_t flags = g.read(state, S::flags);
    if ((flags & kItemVisible) == 0) continue;
    g.write(box, B::index, i);
    menu_item_layout(g, state, box, inst);
    // The shift to screen pixels goes into a copy. The running box must stay relative to the
    // panel, since the next item may follow its edges; otherwise left and top would be added
    // twice.
    g.copy(item_box, box, B::size);
    const int32_t w = g.read(box, B::width), h = g.read(box, B::height);
    int32_t x0 = g.read(box, B::x0) + left, x1 = g.read(box, B::x1) + left;
    int32_t y0 = g.read(box, B::y0) + top, y1 = g.read(box, B::y1) + top;
    // The alignment flags are applied in turn and a later one overrides: right beats left, left
    // beats centred, and absolute beats them all. The first three change x only.
    if ((flags & kItemCentred) != 0) {
      x0 = f32_to_s32(cx - static_cast<float>(w / 2));
      x1 = x0 + w;
    }
    if ((flags & kItemLeft) != 0) {
      x0 = left;
      x1 = left + w;
    }
    if ((flags & kItemRight) != 0) {
      x1 = right;
      x0 = right - w;
    }
    // The laid out position is taken as screen pixels, without the panel's offset, on both axes.
    if ((flags & kItemAbsolute) != 0) {
      x0 = g.read(box, B::x0);
      y0 = g.read(box, B::y0);
      x1 = x0 + w;
      y1 = y0 + h;
    }
    g.write(item_box, B::x0, x0);
    g.write(item_box, B::x1, x1);
    g.write(item_box, B::y0, y0);
    g.write(item_box, B::y1, y1);
    // Drawn before the item's own callback so that the item lies on top. A selected item that is
    // hidden never gets here.
    if (g.read(inst, MenuInstance::selected) == i) draw_selection(g, inst, flags, item_box);
    // The callback's address comes from the item definition. It receives the shifted copy, whose
    // index field was copied along with the box.
    call_guest(g, g.read(g.read(state, S::item), MenuItem::draw), state, item_box, panel, inst);
  }
}
GUEST_ROUTINE(menu_draw_panel);

}  // namespace game::frontend
