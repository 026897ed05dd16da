// The records and game data of a voice's stages after the load filter: the guest words that the routines of
// game/audiolib/voice_chain.h read and write.
#pragma once

#include <cstdint>

#include "game/records/audiolib/synth.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

using guest::Global;

struct Resampler {
  static constexpr Field<uint32_t> state{0x14};  // 32-byte microcode state
  static constexpr Field<float> ratio{0x18};     // input samples per output sample
  static constexpr Field<int32_t> unity{0x1C};   // 1: pass the samples through
  static constexpr Field<float> fraction{0x20};  // input samples carried to the next pull
  static constexpr Field<int32_t> first{0x24};   // low byte: the next resample command's flags
  static constexpr Field<int32_t> unk_28{0x28};  // 0 from creation, not used
  static constexpr Field<int32_t> unk_2C{0x2C};
  static constexpr Field<int32_t> running{0x30};
  static constexpr uint32_t size = kResamplerSize;
};
static_assert(Resampler::running.end() == Resampler::size);
inline constexpr int32_t kResamplerStateBytes = 32;

struct EnvMixer {
  static constexpr Field<uint32_t> state{0x14};  // 80-byte microcode state
  static constexpr Field<int16_t> pan{0x18};     // 0 left .. 127 right
  static constexpr Field<int16_t> volume{0x1A};  // after the square law
  static constexpr Field<int16_t> current_left{0x1C};
  static constexpr Field<int16_t> current_right{0x1E};
  static constexpr Field<int16_t> dry{0x20};
  static constexpr Field<int16_t> wet{0x22};
  static constexpr Field<uint16_t> left_rate_frac{0x24};  // rates are 16.16 factors per 8 samples
  static constexpr Field<int16_t> left_rate_int{0x26};
  static constexpr Field<int16_t> left_target{0x28};
  static constexpr Field<uint16_t> right_rate_frac{0x2A};
  static constexpr Field<int16_t> right_rate_int{0x2C};
  static constexpr Field<int16_t> right_target{0x2E};
  static constexpr Field<int32_t> position{0x30};  // samples since the segment began
  static constexpr Field<int32_t> segment_length{0x34};
  static constexpr Field<int32_t> first{0x38};     // 1: the next sub-frame sends the volumes
  static constexpr Field<uint32_t> updates{0x3C};  // SynthUpdate list, in time order
  static constexpr Field<uint32_t> last_update{0x40};
  static constexpr Field<int32_t> unk_44{0x44};  // 0 from creation, not used
  static constexpr Field<int32_t> running{0x48};
  static constexpr uint32_t size = kEnvMixerSize;
};
static_assert(EnvMixer::running.end() == EnvMixer::size);
inline constexpr int32_t kEnvMixerStateBytes = 80;

// 128 s16 gains in the game's data: pan p gives left [p] and right
// [127 - p], an effect mix m gives dry [m] and wet [127 - m].
inline constexpr uint32_t pan_gain_table = 0x800B35E0;
inline constexpr int32_t kPanGainEntries = 128;
// The executor reads the pitch field in 1/32768 of a sample; the game's
// data holds the scale that agrees with it.
inline constexpr Global<float> pitch_scale{0x800AABB0};

}  // namespace game::audiolib
