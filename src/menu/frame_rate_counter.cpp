/*
 * Measures two frame rates from running counts and draws them as a text box. Each draw first
 * offers the current counts to sample_frame_rates, which updates the rates once at least 1000 ms
 * have passed since the stored sample. The text shows the last rates in between.
 */
#include "src/menu/frame_rate_counter.h"

#include <cstdio>

#include "src/menu/menu_splice.h"

namespace tf {

namespace {

void take_sample(FrameRateCounter& c, const FrameCounts& now) {
  c.sample_tick = now.now_ms;
  c.game_count = now.game_frames;
  c.shown_count = now.shown_frames;
}

// Per second over d ms, rounded to the nearest.
int rate(uint64_t frames, uint32_t d) { return static_cast<int>((frames * 1000 + d / 2) / d); }

}  // namespace

void sample_frame_rates(FrameRateCounter& c, const FrameCounts& now, bool& counter_reset) {
  if (counter_reset) {
    counter_reset = false;
    c.game_rate = c.shown_rate = -1;
    take_sample(c, now);
  } else if (c.sample_tick == 0) {
    take_sample(c, now);
  } else {
    uint32_t d = now.now_ms - c.sample_tick;  // the clock wraps like the original's
    if (d < 1000) return;
    // Unsigned subtraction survives a wrap of the 32-bit count: from 0xFFFFFFFE to 4 is 6 frames.
    // The rounding turns 61 frames in 1017 ms into 60, where plain division gives 59.
    c.game_rate = rate(static_cast<uint32_t>(now.game_frames - c.game_count), d);
    c.shown_rate = rate(now.shown_frames - c.shown_count, d);
    take_sample(c, now);
  }
}

std::string frame_rate_text(const FrameRateCounter& c) {
  if (c.game_rate < 0) return "Game --  |  Shown --";
  char text[64];
  snprintf(text, sizeof text, "Game %d  |  Shown %d", c.game_rate, c.shown_rate);
  return text;
}

void draw_frame_rate_counter(uint8_t* rdram, uint32_t dl, FrameRateCounter& c, const FrameCounts& now,
                             bool& counter_reset, MenuTextRaster& text) {
  sample_frame_rates(c, now, counter_reset);
  MenuInsertionSearch search;
  int budget = kMenuSearchBudget;
  find_menu_insertion_point(rdram, dl, 0, search, budget);
  // Sampling has already happened, so the measurement continues through frames that have no place
  // for the box.
  if (!can_patch(search)) return;
  MenuListBuilder b = begin_menu_list(rdram, menu_scale(search.image_width));
  flat_combine(b);
  set_prim_colour(b, 0x00000096);
  fill_rect(b, 4.0f, 3.0f, 126.0f, 16.0f);
  textured_combine(b);
  set_prim_colour(b, 0xFFFFFFFF);
  text.raster_menu_text(rdram, 0, frame_rate_text(c), -1, kBodyFont);
  draw_text_slot(b, 0, 8.0f, 3.5f);
  finish_menu_list(b, search, use_call_form(search));
}

}  // namespace tf
