// The synthesizer: its driver record, client players, physical voices and
// the handles players hold on them, the time-stamped voice updates, and the
// filter head every stage of a voice's chain and of the buses begins with.
#pragma once

#include <cstdint>

#include "game/records/audiolib/synth.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

using guest::Field;
using guest::Guest;

// --- synth_voices.cpp, synth.cpp, filter.cpp ---
void synth_add_client(Guest& g, uint32_t driver, uint32_t client);
int32_t synth_voice_alloc(Guest& g, uint32_t driver, uint32_t handle, uint32_t config);
int32_t synth_take_voice(Guest& g, uint32_t driver, uint32_t voice_out, int16_t priority);
void synth_delete(Guest& g, uint32_t driver);
void synth_voice_free(Guest& g, uint32_t driver, uint32_t handle);
void synth_voice_set_mix(Guest& g, uint32_t driver, uint32_t handle, int8_t mix);
void synth_voice_set_pan(Guest& g, uint32_t driver, uint32_t handle, uint8_t pan);
void synth_voice_set_pitch(Guest& g, uint32_t driver, uint32_t handle, uint32_t pitch_bits);
void synth_voice_set_priority(Guest& g, guest::Unread driver, uint32_t handle, int16_t priority);
void synth_voice_set_volume(Guest& g, uint32_t driver, uint32_t handle, int16_t volume, int32_t ramp_us);
void synth_voice_start(Guest& g, uint32_t driver, uint32_t handle, uint32_t wave);
void synth_voice_start_params(Guest& g, uint32_t driver, uint32_t handle, uint32_t wave, uint32_t pitch_bits,
                              int16_t volume, uint8_t pan, int8_t mix, int32_t ramp_us);
void synth_voice_stop(Guest& g, uint32_t driver, uint32_t handle);
void synth_new(Guest& g, uint32_t driver, uint32_t config);
uint32_t synth_audio_frame(Guest& g, uint32_t list, uint32_t count_out, uint32_t output, int32_t n);
uint32_t synth_update_alloc(Guest& g);
void synth_update_free(Guest& g, uint32_t update);
void synth_release_voice(Guest& g, uint32_t driver, uint32_t voice);
void synth_collect_voices(Guest& g, uint32_t driver);
int32_t synth_time_to_samples(Guest& g, uint32_t driver, int32_t us);
int32_t synth_next_client_time(Guest& g, uint32_t driver, uint32_t client_out);
int32_t synth_time_to_samples_exact(Guest& g, uint32_t driver, int32_t us);
void load_filter_new(Guest& g, uint32_t filter, uint32_t dma_factory, uint32_t heap);
void audio_filter_init(Guest& g, uint32_t filter, uint32_t pull, uint32_t param, int32_t kind);

// A filter's operations, called through its pointers.
void filter_param(Guest& g, uint32_t filter, FilterParam code, uint32_t value);
uint32_t filter_pull(Guest& g, uint32_t filter, uint32_t buffer_word, int32_t samples, int32_t time, uint32_t list);

}  // namespace game::audiolib
