// The three mixing stages around the voices: the aux bus collects every
// voice's envelope mixer, the main bus collects the effect (or the aux bus)
// and folds the wet signal into the dry one, and the save filter interleaves
// and stores the stereo result. Each begins with an AudioFilter.
#pragma once

#include <cstdint>

#include "game/audiolib/synth.h"
#include "game/records/audiolib/buses.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

// --- buses.cpp ---
uint32_t aux_bus_pull(Guest& g, uint32_t bus, uint32_t buffer_word, int32_t k, int32_t t, uint32_t list);
void aux_bus_param(Guest& g, uint32_t bus, FilterParam code, uint32_t value);
void main_bus_new(Guest& g, uint32_t bus, uint32_t sources, int32_t capacity);
void aux_bus_new(Guest& g, uint32_t bus, uint32_t sources, int32_t capacity);
void save_filter_new(Guest& g, uint32_t filter);
uint32_t main_bus_pull(Guest& g, uint32_t bus, uint32_t buffer_word, int32_t k, int32_t t, uint32_t list);
void main_bus_param(Guest& g, uint32_t bus, FilterParam code, uint32_t value);
uint32_t save_filter_pull(Guest& g, uint32_t filter, uint32_t buffer_word, int32_t k, int32_t t, uint32_t list);
void save_filter_param(Guest& g, uint32_t filter, FilterParam code, uint32_t value);

}  // namespace game::audiolib
