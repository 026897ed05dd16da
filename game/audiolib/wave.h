// Wave tables as the sound banks hold them, and the load filter's pulls
// that bring a wave's samples into DMEM: ADPCM decoded by the microcode,
// raw 16-bit samples fetched as they are, packed streams decoded here.
#pragma once

#include <cstdint>

#include "game/audiolib/synth.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

using guest::Global;

enum WaveType : uint8_t { /* 0 */ kWaveAdpcm, /* 1 */ kWaveRaw16, /* 2 */ kWavePacked };

struct WaveTable {
  // Where the samples start, as the voice's sample-fetch callback takes it;
  // a packed stream's guest address (0: silence).
  static constexpr Field<uint32_t> base{0x00};
  static constexpr Field<int32_t> len{0x04};  // bytes
  static constexpr Field<uint8_t> type{0x08};  // WaveType
  static constexpr Field<uint8_t> flags{0x09};  // not read here
  static constexpr Field<uint32_t> loop{0x0C};  // WaveLoop (raw) or AdpcmLoop, 0 = none
  static constexpr Field<uint32_t> book{0x10};  // AdpcmBook, ADPCM only
  static constexpr uint32_t size = 0x14;
};

struct WaveLoop {
  static constexpr Field<uint32_t> start{0x00};  // samples
  static constexpr Field<uint32_t> end{0x04};
  static constexpr Field<int32_t> count{0x08};  // -1 forever, 0 plays no loop
  static constexpr uint32_t size = 0x0C;
};

struct AdpcmLoop : WaveLoop {
  static constexpr uint32_t state = 0x0C;  // s16[16]: the decoder state at the loop start
  static constexpr uint32_t size = 0x2C;
};

struct AdpcmBook {
  static constexpr Field<int32_t> order{0x00};
  static constexpr Field<int32_t> predictors{0x04};
  static constexpr uint32_t coefficients = 0x08;  // s16 x order x predictors x 8
};
inline constexpr int32_t kAdpcmFrameBytes = 9;
inline constexpr int32_t kAdpcmFrameSamples = 16;

// Read position (guest address) in the packed stream's current decoded block.
inline constexpr Global<uint32_t> packed_block_pos{0x800B46A0};

// --- load_filter.cpp ---
uint32_t adpcm_pull(Guest& g, uint32_t f, uint32_t out_word, int32_t n, guest::Unread t, uint32_t list);
uint32_t raw16_pull(Guest& g, uint32_t f, uint32_t out_word, int32_t n, guest::Unread t, uint32_t list);
uint32_t packed_wave_pull(Guest& g, uint32_t f, uint32_t out_word, int32_t n, guest::Unread t, uint32_t list);
void load_filter_param(Guest& g, uint32_t f, FilterParam code, uint32_t value);
uint32_t adpcm_decode_chunk(Guest& g, uint32_t list, uint32_t f, int32_t tsam, int32_t nbytes, uint16_t dout,
                            uint16_t din, uint32_t flags);

}  // namespace game::audiolib
