// Appending 8-byte commands at the display-list head of the frame being built.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"
#include "game/kernel/kernel_words.h"

namespace kernel {

inline void dl_append(guest::Guest& g, uint32_t w0, uint32_t w1) {
  const uint32_t head = words::display_list_head.get(g);
  g.write_u32(head, w0);
  g.write_u32(head + 4, w1);
  words::display_list_head.set(g, head + 8);
}

}  // namespace kernel
