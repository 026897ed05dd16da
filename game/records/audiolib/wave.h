// The records and game data of wave tables as the sound banks hold them: the guest words that the routines of
// game/audiolib/wave.h read and write.
#pragma once

#include <cstdint>

#include "game/records/audiolib/synth.h"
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
  static constexpr Field<int32_t> len{0x04};    // bytes
  static constexpr Field<uint8_t> type{0x08};   // WaveType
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

}  // namespace game::audiolib
