// Appending 8-byte commands at the display-list head of the frame being built.
#pragma once

#include <cstdint>

#include "game/records/kernel/kernel_words.h"
#include "lib/guest/gbi.h"
#include "lib/guest/guest.h"

namespace game::kernel {

inline void dl_append(guest::Guest& g, gbi::Cmd c) {
  const uint32_t head = words::display_list_head.get(g);
  g.write_u32(head, c.w0);
  g.write_u32(head + 4, c.w1);
  words::display_list_head.set(g, head + 8);
}

// The microcode's four clip-ratio words for one ratio.
inline void dl_append_clip_ratio(guest::Guest& g, int32_t ratio) {
  for (uint32_t side = 0; side < 4; side++) dl_append(g, gbi::clip_ratio_word(side, ratio));
}

// Fill mode with the shade colour in both combiner cycles, render mode 0
// and the fill word of the screen clears: black in a 16-bit colour image,
// alpha bit set.
inline void dl_append_black_fill_mode(guest::Guest& g) {
  dl_append(g, gbi::set_cycle_type(gbi::kCycleFill));
  dl_append(g, gbi::set_combine(0xFFFFFF, 0xFFFE793C));
  dl_append(g, gbi::set_render_mode(0));
  dl_append(g, gbi::set_fill_color(0x00010001));
}

}  // namespace game::kernel
