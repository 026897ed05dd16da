// The frame-rate counter: a small box in the top-left corner with the rate
// at which the game starts frames and the rate the renderer presents them,
// measured over about a second and patched into each frame like the menu.
#pragma once

#include <cstdint>
#include <string>

#include "src/menu/text_raster.h"

namespace tf {

struct FrameRateCounter {
  uint32_t sample_tick = 0;  // clock of the last sample, 0 when none
  uint32_t game_count = 0;
  uint64_t shown_count = 0;
  int game_rate = -1;  // per second, -1 unknown
  int shown_rate = -1;
};

// The two counts at one moment.
struct FrameCounts {
  uint32_t now_ms;
  uint32_t game_frames;   // graphics tasks started
  uint64_t shown_frames;  // frames presented
};

// Takes a sample: after a reset (which it clears) both rates become
// unknown; from a second on, the rates since the last sample, rounded.
void sample_frame_rates(FrameRateCounter& c, const FrameCounts& now, bool& counter_reset);
// "Game --  |  Shown --" while the rates are unknown.
std::string frame_rate_text(const FrameRateCounter& c);

// Samples, then patches the box into the list when it has somewhere to go.
void draw_frame_rate_counter(uint8_t* rdram, uint32_t dl, FrameRateCounter& c, const FrameCounts& now,
                             bool& counter_reset, MenuTextRaster& text);

}  // namespace tf
