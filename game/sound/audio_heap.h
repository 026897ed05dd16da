// Start-up allocations from the audio library's heap. The heap never frees,
// and nothing of the sound system can run without what the start-up takes,
// so running out is fatal.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::sound {

// count x size bytes from the heap; on failure the fatal path with status 1,
// naming what (a noun phrase, "the music's sequence player").
uint32_t audio_heap_take(guest::Guest& g, uint32_t heap, uint32_t count, uint32_t size, const char* what);

}  // namespace game::sound
