// The audio library's foundations: the bump heap every record is carved from,
// the list node of all its lists, the timed event queues that drive the
// players, and the word that records the open library. Everything runs on
// the game's audio thread.
#pragma once

#include <cstdint>

#include "game/records/audiolib/audio_lib.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

using guest::Field;
using guest::Global;
using guest::Guest;

// --- event_queue.cpp, audio_heap.cpp, audio_lib.cpp ---
void audio_event_requeue(Guest& g, uint32_t queue, uint32_t item);
void audio_event_queue_init(Guest& g, uint32_t queue, uint32_t items, int32_t count);
int32_t audio_event_next(Guest& g, uint32_t queue, uint32_t event);
void audio_event_post(Guest& g, uint32_t queue, uint32_t event, int32_t delay);
void audio_event_flush(Guest& g, uint32_t queue);
void audio_event_remove_type(Guest& g, uint32_t queue, int16_t type);
void audio_copy(Guest& g, uint32_t src, uint32_t dst, int32_t count);
uint32_t audio_heap_alloc(Guest& g, guest::Unread unused0, guest::Unread unused1, uint32_t heap, int32_t count,
                          int32_t size);
void audio_heap_init(Guest& g, uint32_t heap, uint32_t block, int32_t len);
void audio_link_remove(Guest& g, uint32_t node);
void audio_link_insert_after(Guest& g, uint32_t node, uint32_t after);
void audio_lib_init(Guest& g, uint32_t globals, uint32_t config);
void audio_lib_close(Guest& g, uint32_t globals);

// Shorthand for the library's own allocations (the two unused words 0).
inline uint32_t heap_alloc(Guest& g, uint32_t heap, int32_t count, int32_t size) {
  return audio_heap_alloc(g, guest::unread, guest::unread, heap, count, size);
}

}  // namespace game::audiolib
