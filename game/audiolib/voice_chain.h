// A voice's stages after the load filter: the resampler, which brings the
// wave to the output rate by the voice's pitch ratio, and the envelope
// mixer, which ramps volume, pan and effect send and adds the voice into the
// four mix buffers. Both begin with an AudioFilter; the mixer also holds the
// voice's pending SynthUpdates.
#pragma once

#include <cstdint>

#include "game/audiolib/synth.h"
#include "game/records/audiolib/voice_chain.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

using guest::Global;

// --- resampler.cpp, env_mixer.cpp ---
void resampler_new(Guest& g, uint32_t r, uint32_t heap);
void resampler_param(Guest& g, uint32_t r, FilterParam code, uint32_t value);
uint32_t resampler_pull(Guest& g, uint32_t r, uint32_t out_word, int32_t k, int32_t t, uint32_t list);
void env_mixer_new(Guest& g, uint32_t e, uint32_t heap);
uint32_t env_mixer_pull(Guest& g, uint32_t e, guest::Unread unused, int32_t k, int32_t t, uint32_t list);
uint32_t env_mixer_sub_frame(Guest& g, uint32_t e, uint32_t in_word, uint32_t out_word, int32_t n, int32_t t,
                             uint32_t list);
int16_t env_mixer_rate(Guest& g, double vol, double tgt, int32_t len, uint32_t frac_out);
void env_mixer_param(Guest& g, uint32_t e, FilterParam code, uint32_t value);
float env_mixer_volume_at(Guest& g, float vol, int32_t n, int16_t rate_int, uint16_t rate_frac);
double func_00298560(Guest& g, double value, uint32_t exponent_out);
double func_00298614(Guest& g, double mantissa, int32_t exponent);

}  // namespace game::audiolib
