// The audio manager's routines, for one another and the start-up.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::sound {

void audio_mgr_create(guest::Guest& g, uint32_t synth, int32_t priority, uint32_t config);
void audio_thread(guest::Guest& g, guest::Unread arg);
int32_t audio_frame_submit(guest::Guest& g, uint32_t info);
uint32_t audio_dma_new(guest::Guest& g, uint32_t state_out);
void audio_dma_frame_end(guest::Guest& g);
uint32_t audio_dma_copy(guest::Guest& g, uint32_t source, uint32_t length);
uint32_t audio_dma_callback(guest::Guest& g, uint32_t address, uint32_t length, guest::Unread state);
// Every copy-cache entry whose age is not 0 loses 1 (after each fill).
void audio_copy_cache_age(guest::Guest& g);

}  // namespace game::sound
