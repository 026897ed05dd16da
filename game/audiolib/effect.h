// The effect delay network between the aux bus and the main bus: the wet
// sends folded to mono, written into a circular delay line, and a list of
// taps over it that feed forward and back, low-pass, drift with a slow
// triangle and add into the wet-right buffer.
#pragma once

#include <cstdint>

#include "game/audiolib/buses.h"
#include "game/records/audiolib/effect.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

// --- effect.cpp ---
void effect_init(Guest& g, uint32_t fx, uint32_t config, uint32_t heap);
void low_pass_init(Guest& g, uint32_t lp);
uint32_t effect_pull(Guest& g, uint32_t fx, uint32_t buffer_word, int32_t k, int32_t t, uint32_t list);
void effect_set_param(Guest& g, uint32_t fx, int32_t index, uint32_t value_ptr);
uint32_t effect_load_tap_output(Guest& g, uint32_t fx, uint32_t tap, uint32_t buffer, int32_t k, uint32_t list);
uint32_t effect_save_delay(Guest& g, uint32_t fx, uint32_t pos, uint32_t buffer, int32_t k, uint32_t list);
void effect_param(Guest& g, uint32_t fx, FilterParam code, uint32_t value);
uint32_t effect_load_delay(Guest& g, uint32_t fx, uint32_t pos, uint32_t buffer, int32_t k, uint32_t list);
uint32_t effect_low_pass(Guest& g, uint32_t lp, uint32_t buffer, int32_t k, uint32_t list);
float effect_modulation(Guest& g, uint32_t tap, int32_t k);
uint32_t synth_effect_new(Guest& g, uint32_t driver, int32_t bus, uint32_t config, uint32_t heap);

}  // namespace game::audiolib
