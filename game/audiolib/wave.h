// Wave tables as the sound banks hold them, and the load filter's pulls
// that bring a wave's samples into DMEM: ADPCM decoded by the microcode,
// raw 16-bit samples fetched as they are, packed streams decoded here.
#pragma once

#include <cstdint>

#include "game/audiolib/synth.h"
#include "game/records/audiolib/wave.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

using guest::Global;

// --- load_filter.cpp ---
uint32_t adpcm_pull(Guest& g, uint32_t f, uint32_t out_word, int32_t n, guest::Unread t, uint32_t list);
uint32_t raw16_pull(Guest& g, uint32_t f, uint32_t out_word, int32_t n, guest::Unread t, uint32_t list);
uint32_t packed_wave_pull(Guest& g, uint32_t f, uint32_t out_word, int32_t n, guest::Unread t, uint32_t list);
void load_filter_param(Guest& g, uint32_t f, FilterParam code, uint32_t value);
uint32_t adpcm_decode_chunk(Guest& g, uint32_t list, uint32_t f, int32_t tsam, int32_t nbytes, uint16_t dout,
                            uint16_t din, uint32_t flags);

}  // namespace game::audiolib
