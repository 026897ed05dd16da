// The three mixing stages around the voices: the aux bus collects every
// voice's envelope mixer, the main bus collects the effect (or the aux bus)
// and folds the wet signal into the dry one, and the save filter interleaves
// and stores the stereo result. Each begins with an AudioFilter.
#pragma once

#include <cstdint>

#include "game/audiolib/synth.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

// Sources are added without a capacity check; the synthesizer adds exactly
// as many as it allotted.
struct BusSources {
  static constexpr Field<int32_t> count{0x14};
  static constexpr Field<int32_t> capacity{0x18};
  static constexpr Field<uint32_t> array{0x1C};  // AudioFilter pointers
};

// Sources: the envelope mixers of all physical voices, in creation order.
struct AuxBus : BusSources {
  static constexpr uint32_t effect = 0x20;  // the embedded EffectFilter (44 bytes), with an effect only
  static constexpr uint32_t size = 0x4C;
};
inline constexpr uint32_t kEffectFilterSize = 0x2C;
static_assert(AuxBus::effect + kEffectFilterSize == AuxBus::size);

// One source: the effect when there is one, else the aux bus.
struct MainBus : BusSources {
  static constexpr uint32_t size = 0x20;
};
static_assert(MainBus::array.end() == MainBus::size);

// Source: the main bus.
struct SaveFilter {
  static constexpr Field<uint32_t> output{0x14};  // where the next chunk's stereo goes, set per chunk
  static constexpr Field<int32_t> unk_18{0x18};   // 1 from creation, never read
  static constexpr uint32_t size = 0x1C;
};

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
