/*
 * Builds the menu's RDP command list and turns its shapes into fill rectangles. A builder from
 * begin_menu_list carries the write position and scale through the drawing calls, and each call
 * appends at its cursor. Colour and combine mode are state within the list, so they must be set
 * before the shapes that use them and stay in force afterwards.
 */
#include "src/menu/menu_list.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tf {

namespace {

// 4095 is the largest 12-bit value, so a coordinate stops at 1023.75 device pixels instead of
// wrapping round to the left or top.
uint32_t field12(float v, float scale) { return std::min(menu_fixed(v, scale), 4095u); }

// One fill rectangle in whole device pixels (10.2 fields hold value x 4).
void fill_pixels(MenuListBuilder& b, int x0, int y0, int x1, int y1) {
  // The caller limits its values to 0..1023, so the largest product, 4092, still fits in 12 bits.
  auto px = [](int v) { return static_cast<uint32_t>(v) * 4; };
  b.append(gbi::fill_rect(px(x0), px(y0), px(x1), px(y1)));
}

}  // namespace

float menu_scale(uint32_t image_width) {
  return image_width >= 160 ? static_cast<float>(image_width) / kMenuWidth : 1.0f;
}

// Adding 0.5 before the cast rounds to the nearest quarter pixel: 50.8 at scale 2 gives 406.9,
// stored as 406, or 101.5 pixels.
uint32_t menu_fixed(float v, float scale) {
  float f = v * scale * 4.0f + 0.5f;
  // Coordinates beyond any 12-bit field are only ever limited to 4095.
  if (!(f > 0.0f)) return 0;
  // The cap comes before the cast because converting a float too large for the integer type is
  // undefined. The negated test above also turns NaN into 0.
  if (f >= 1048576.0f) return 1048576;
  return static_cast<uint32_t>(f);
}

void MenuListBuilder::append(gbi::Cmd c) {
  if (!has_room()) return;
  append_closing(c);
}

// Does not look at the limit. The 32 bytes kept above it hold four commands, which bounds what may
// be written this way once the list is full.
void MenuListBuilder::append_closing(gbi::Cmd c) {
  gbi::write_cmd(rdram, cursor, c);
  cursor += 8;
}

MenuListBuilder begin_menu_list(uint8_t* rdram, float scale) {
  MenuListBuilder b{rdram, kMenuList, scale};
  b.append(gbi::pipe_sync());
  b.append(menu_cmd::kOtherModes);
  b.append(gbi::set_scissor(0, 0, 0, field12(kMenuWidth, scale), field12(kMenuHeight, scale)));
  return b;
}

void set_prim_colour(MenuListBuilder& b, uint32_t rgba) { b.append(gbi::set_prim_color(0, 0, rgba)); }
void flat_combine(MenuListBuilder& b) { b.append(menu_cmd::kFlatCombine); }
void textured_combine(MenuListBuilder& b) { b.append(menu_cmd::kTexturedCombine); }

void fill_rect(MenuListBuilder& b, float x0, float y0, float x1, float y1) {
  float s = b.scale;
  b.append(gbi::fill_rect(field12(x0, s), field12(y0, s), field12(x1, s), field12(y1, s)));
}

// Works down the pixel rows and merges neighbours with equal inset. The runs are half-open and
// never overlap, so a translucent colour blends once per pixel.
void fill_rounded_rect(MenuListBuilder& b, float x0, float y0, float x1, float y1, float radius) {
  float s = b.scale;
  float X0 = std::round(x0 * s), Y0 = std::round(y0 * s), X1 = std::round(x1 * s), Y1 = std::round(y1 * s);
  if (Y1 <= Y0) return;
  // Limiting the radius to half of each side keeps opposite corners from crossing.
  float r = std::min({radius * s, (X1 - X0) / 2.0f, (Y1 - Y0) / 2.0f});
  auto inset_of = [&](int y) {
    // Measured at the row's centre. With r = 10 and Y0 = 0, row 0 has d = 9.5 and an inset of 10 -
    // 3.12, rounded to 7; row 5 has d = 4.5 and an inset of 1.
    float c = static_cast<float>(y) + 0.5f, d = 0.0f;
    if (c < Y0 + r)
      d = Y0 + r - c;
    else if (c > Y1 - r)
      d = c - (Y1 - r);
    if (!(d > 0.0f)) return 0;
    return static_cast<int>(std::round(r - std::sqrt(std::max(r * r - d * d, 0.0f))));
  };
  auto emit = [&](int first, int after, int inset) {
    int left = std::max(static_cast<int>(X0) + inset, 0);
    int right = std::min(std::max(static_cast<int>(X1) - inset, 0), 1023);
    int top = std::max(first, 0), bottom = std::min(std::max(after, 0), 1023);
    if (right > left && bottom > top && b.has_room()) fill_pixels(b, left, top, right, bottom);
  };
  int first = static_cast<int>(Y0), last = static_cast<int>(Y1);
  int run_start = first, run_inset = inset_of(first);
  for (int y = first + 1; y < last; y++) {
    int inset = inset_of(y);
    if (inset == run_inset) continue;
    emit(run_start, y, run_inset);
    run_start = y;
    run_inset = inset;
  }
  // The loop emits a run only when the inset changes, so the last run is still waiting here.
  emit(run_start, last, run_inset);
}

void draw_thick_line(MenuListBuilder& b, float x0, float y0, float x1, float y1, float thickness) {
  float h = std::max(1.1f / b.scale, thickness) / 2.0f;
  float dx = x1 - x0, dy = y1 - y0;
  // Enough pieces that each moves at most h along the shorter axis: (0,0) to (10,4) with h = 1
  // gives 4 pieces of 2.5 x 1. The minimum of 1 keeps a straight horizontal or vertical line
  // visible and the divisions below valid.
  int n = std::max(1, static_cast<int>(std::ceil(std::min(std::fabs(dx), std::fabs(dy)) / h)));
  bool horizontal = std::fabs(dx) >= std::fabs(dy);
  for (int k = 0; k < n; k++) {
    float fa = static_cast<float>(k) / static_cast<float>(n), fb = static_cast<float>(k + 1) / static_cast<float>(n);
    float ax = x0 + dx * fa, ay = y0 + dy * fa, bx = x0 + dx * fb, by = y0 + dy * fb;
    float mx = (ax + bx) / 2.0f, my = (ay + by) / 2.0f;
    // Each piece is extended by h at both ends, so neighbours overlap without gaps; a translucent
    // colour would blend twice there.
    if (horizontal)
      fill_rect(b, std::min(ax, bx) - h, my - h, std::max(ax, bx) + h, my + h);
    else
      fill_rect(b, mx - h, std::min(ay, by) - h, mx + h, std::max(ay, by) + h);
  }
}

void draw_ring(MenuListBuilder& b, float cx, float cy, float radius) {
  constexpr int kPieces = 32;
  for (int k = 0; k < kPieces; k++) {
    float a0 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / kPieces;
    float a1 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k + 1) / kPieces;
    draw_thick_line(b, cx + radius * std::cos(a0), cy + radius * std::sin(a0), cx + radius * std::cos(a1),
                    cy + radius * std::sin(a1), 1.4f);
  }
}

void draw_highlight_bar(MenuListBuilder& b, float x0, float y0, float x1, float y1) {
  flat_combine(b);
  set_prim_colour(b, 0x4096FF3C);
  fill_rounded_rect(b, x0, y0, x1, y1, 4.0f);
  set_prim_colour(b, 0x4096FFFF);
  fill_rounded_rect(b, x0 + 1.5f, y0 + 3.0f, x0 + 4.0f, y1 - 3.0f, 1.2f);
}

// Drawn back to front: the shadow reaches 4 units below the panel and 1 beyond each side, so only
// that margin remains visible under the opaque panel.
void draw_menu_panel(MenuListBuilder& b, float x0, float x1) {
  flat_combine(b);
  set_prim_colour(b, 0x00000078);
  fill_rounded_rect(b, x0 - 1.0f, 24.0f, x1 + 1.0f, 342.0f, 12.0f);
  set_prim_colour(b, 0x181A24FF);
  fill_rounded_rect(b, x0, 22.0f, x1, 338.0f, 10.0f);
  set_prim_colour(b, 0xFFFFFF16);
  fill_rect(b, x0 + 12.0f, 50.0f, x1 - 12.0f, 50.8f);
}

}  // namespace tf
