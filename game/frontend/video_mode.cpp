// The video mode (0x00400000 .. 0x00400710): choosing the mode-table entry,
// publishing its picture size and programming the console's display with a
// stock display mode or a copy whose picture window is centred anew.
#include "game/frontend/video_mode.h"

#include <algorithm>

#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/os/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/sys_init.h"
#include "game/screen/sym.h"
#include "lib/guest/numeric.h"
#include "lib/guest/os.h"

namespace game::frontend {

using guest::call_guest;
using guest::Guest;
using E = VideoModeEntry;
using D = DisplayMode;
using namespace video;
using namespace video_data;

namespace {

uint32_t tv_type(const Guest& g) { return guest::os::tv_type.get(g); }
uint32_t ram_size(const Guest& g) { return g.read(kernel::SysMemory::base, kernel::SysMemory::ram_size); }

void default_index(Guest& g) {
  if (video_mode_index.get(g) == -1) video_mode_index.set(g, ram_size(g) == kSmallRam ? 0 : 1);
}

uint32_t tv_group(const Guest& g) {
  switch (tv_type(g)) {
    case 0: return 1;
    case 2: return 2;
    default: return 0;
  }
}

int32_t hi(uint32_t w) { return static_cast<int16_t>(w >> 16); }
int32_t lo(uint32_t w) { return static_cast<int16_t>(w); }
int32_t s16(int32_t v) { return static_cast<int16_t>(v); }
uint32_t halves(int32_t high, int32_t low) {
  return (static_cast<uint32_t>(high) << 16) | (static_cast<uint32_t>(low) & 0xFFFF);
}

struct Span {
  int32_t start, end, scale;
};

// A field's vertical window centred on its stock window; the caller keeps
// the stock end when that is smaller than end - 3.
Span vertical(uint32_t window, int32_t h, int32_t yo, int32_t ty) {
  const int32_t c = static_cast<int32_t>(window >> 16) + (lo(window) - hi(window)) / 2;
  const int32_t t = c - yo;
  const int32_t start = t - h / 2 + ty / 2;
  const int32_t end = t + h / 2 - 2 * ty;
  return {start, s16(end - 3), guest::div_s32(h * 2048, s16(end) - s16(start))};
}

}  // namespace

/// 0x00400000 video_mode_select: publishes the entry of video_mode_index
/// for the television type and programs it; an unknown type changes nothing.
void video_mode_select(Guest& g) {
  default_index(g);
  uint32_t table;
  switch (tv_type(g)) {
    case 1:
    case 2: table = kModeTable1; break;
    case 0: table = kModeTable2; break;
    default: return;
  }
  const uint32_t e = table + static_cast<uint32_t>(video_mode_index.get(g)) * E::size;
  const int32_t flag = g.read(e, E::flag);
  for (const Global<int32_t>& f : video_mode_flags) f.set(g, flag);
  screen_width.set(g, g.read(e, E::width));
  screen_height.set(g, g.read(e, E::height));
  video_mode_set(g, g.read(e, E::width), g.read(e, E::height), g.read(e, E::x_offset), g.read(e, E::y_offset),
                 g.read(e, E::x_trim), g.read(e, E::y_trim));
  call_guest(g, sym::vi_set_special_features_recomp, flag != 0 ? kFeatureFlagged : kFeatureUnflagged);
  call_guest(g, sym::vi_set_special_features_recomp, kFeatureSecond);
  call_guest(g, sym::vi_set_special_features_recomp, kFeatureThird);
}
GUEST_ROUTINE(video_mode_select);

/// 0x00400160 video_mode_apply: w, h, x and y offset, x and y trim; programs
/// a copy of the chosen display mode whose windows centre the picture. Fit
/// tables never give an empty span (the divisions would then take the
/// divider's fixed result).
void video_mode_apply(Guest& g, int32_t w, int32_t h, int32_t xo, int32_t yo, int32_t tx, int32_t ty) {
  const uint32_t stock = display_mode(display_mode_number.get(g));
  const uint32_t r = kDisplayModeCopy;
  g.copy(r, stock, D::size);

  const uint32_t xw = g.read(r, D::x_window);
  const int32_t c = hi(xw) + (lo(xw) - hi(xw)) / 2;
  const int32_t start = c - xo - w / 2 + tx / 2;
  const int32_t end = c - xo + w / 2 - 2 * tx;
  g.write(r, D::x_scale, static_cast<uint32_t>(guest::div_s32(w * 1024, s16(end) - s16(start))));
  g.write(r, D::x_window, halves(start, std::min(s16(end), lo(g.read(stock, D::x_window)))));

  const Span f1 = vertical(g.read(r, D::field1_y_window), h, yo, ty);
  g.write(r, D::field1_y_window, halves(f1.start, std::min(f1.end, lo(g.read(stock, D::field1_y_window)))));
  const Span f2 = vertical(g.read(r, D::field2_y_window), h, yo, ty);
  g.write(r, D::field2_y_window, halves(f2.start, std::min(f2.end, lo(g.read(stock, D::field2_y_window)))));

  const uint32_t scale = (g.read(r, D::field1_y_scale) & 0xFFFF0000u) | (static_cast<uint32_t>(f1.scale) & 0xFFFF);
  g.write(r, D::field1_y_scale, scale);
  g.write(r, D::field2_y_scale, scale);
  g.write(r, D::field1_origin, 0);
  g.write(r, D::field2_origin, static_cast<uint32_t>(2 * w));
  g.write(r, D::width, static_cast<uint32_t>(w));
  call_guest(g, sym::vi_set_mode_recomp, r);
}
GUEST_ROUTINE(video_mode_apply);

/// 0x00400444 video_mode_cycle: the next entry that fits the memory, applied
/// when the countdown started here reaches 1. A table without a fitting
/// entry would search for ever; the game's tables always have one.
void video_mode_cycle(Guest& g) {
  const bool tv0 = tv_type(g) == 0;
  const uint32_t table = tv0 ? kModeTable2 : kModeTable1;
  const int32_t count = mode_counts[tv0 ? 1 : 0].get(g);
  const int32_t limit = ram_size(g) == kSmallRam ? kSmallPixelLimit : kLargePixelLimit;
  auto pixels = [&](int32_t i) {
    const uint32_t e = table + static_cast<uint32_t>(i) * E::size;
    return static_cast<int32_t>(static_cast<uint32_t>(g.read(e, E::width)) *
                                static_cast<uint32_t>(g.read(e, E::height)));
  };
  int32_t index = guest::mod_s32(video_mode_index.get(g) + 1, count);
  while (pixels(index) > limit) index = guest::mod_s32(index + 1, count);
  video_mode_index.set(g, index);
  video_mode_countdown.set(g, kCycleCountdown);
}
GUEST_ROUTINE(video_mode_cycle);

/// 0x004005C4 video_mode_set_index: a0 the index; selects it at once.
void video_mode_set_index(Guest& g, int32_t index) {
  video_mode_index.set(g, index);
  video_mode_select(g);
}
GUEST_ROUTINE(video_mode_set_index);

/// 0x004005E8 video_mode_refresh: every retrace; programs a first or changed
/// index while no countdown runs, and the cycled one when the countdown is 1.
void video_mode_refresh(Guest& g) {
  default_index(g);
  const int32_t countdown = video_mode_countdown.get(g);
  if ((countdown == 0 && video_mode_applied.get(g) != video_mode_index.get(g)) || countdown == 1) {
    video_mode_select(g);
    video_mode_applied.set(g, video_mode_index.get(g));
  }
}
GUEST_ROUTINE(video_mode_refresh);

/// 0x004006A4 video_mode_name: the text of video_mode_index, index 0's for
/// any other value.
uint32_t video_mode_name(Guest& g) {
  const int32_t i = video_mode_index.get(g);
  return i >= 0 && i < 4 ? kModeNames[i] : kModeNames[0];
}
GUEST_ROUTINE(video_mode_name);

/// 0x00400710 video_mode_set (also video_mode_change): w, h, x and y offset,
/// on the stack x and y trim. Index 0 takes the stock display mode of its
/// variant, others the adjusted copy; then the Views are laid out anew.
void video_mode_set(Guest& g, int32_t w, int32_t h, int32_t xo, int32_t yo, int32_t tx, int32_t ty) {
  int32_t variant = w > kNarrowWidth ? kWideVariant : 0;
  if (video_mode_flags[1].get(g) != 0) variant |= kFlagVariant;
  const uint16_t number = g.u16(kDisplayModeNumbers + tv_group(g) * kDisplayModeGroupSize +
                                static_cast<uint32_t>(variant) * kDisplayModeNumberSize + kDisplayModeNumberAt);
  display_mode_number.set(g, number);
  if (video_mode_index.get(g) == 0)
    call_guest(g, sym::vi_set_mode_recomp, display_mode(number));
  else
    video_mode_apply(g, w, h, xo, yo, tx, ty);
  call_guest(g, sym::views_layout, guest::unread);
}
GUEST_ROUTINE(video_mode_set);

}  // namespace game::frontend
