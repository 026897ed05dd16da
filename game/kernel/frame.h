// Frame timing, frame building and submission, and the mode-switch fade.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::kernel {

using guest::Guest;

void frame_begin(Guest& g, uint32_t gs);
// The record's list_size must be written beforehand, since the task copies it.
void frame_send(Guest& g, uint32_t gs, uint32_t record);
void frame_update(Guest& g, uint32_t gs);
void frame_render(Guest& g, uint32_t gs);
void frame_wait_done(Guest& g);
void frame_begin_now(Guest& g);
void frame_end_now(Guest& g);
// Has to precede the first frame_begin, which reads the current_frame set here by the closing
// frame_advance.
void frame_records_init(Guest& g, uint32_t gs);
void fade_start_black(Guest& g, uint32_t gs);
void fade_step(Guest& g, uint32_t gs);
void fade_draw(Guest& g, uint32_t gs);
// With three records and two list halves, a record gets the other half each time round.
void frame_advance(Guest& g, uint32_t gs);

}  // namespace game::kernel
