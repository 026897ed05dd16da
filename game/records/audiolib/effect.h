// The records and game data of the effect delay network between the aux bus and the main bus: the guest words that the
// routines of game/audiolib/effect.h read and write.
#pragma once

#include <cstdint>

#include "game/records/audiolib/buses.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

struct EffectFilter {                                // embedded at AuxBus::effect; its source is that bus
  static constexpr Field<uint32_t> base{0x14};       // s16 delay line
  static constexpr Field<uint32_t> write_pos{0x18};  // where this chunk is written
  static constexpr Field<int32_t> length{0x1C};      // samples
  static constexpr Field<uint32_t> taps{0x20};       // DelayTap array
  static constexpr Field<uint8_t> tap_count{0x24};
  static constexpr Field<uint32_t> param_change{0x28};  // guest code: effect_set_param
  static constexpr uint32_t size = kEffectFilterSize;
};
static_assert(EffectFilter::param_change.end() == EffectFilter::size);

struct DelayTap {
  static constexpr Field<uint32_t> input_offset{0x00};  // samples back from the write position
  static constexpr Field<uint32_t> output_offset{0x04};
  static constexpr Field<int16_t> feed_forward{0x08};  // 1.15 gains, 0 = none
  static constexpr Field<int16_t> feedback{0x0A};
  static constexpr Field<int16_t> gain{0x0C};        // into wet right
  static constexpr Field<float> mod_step{0x10};      // phase per sample
  static constexpr Field<float> mod_phase{0x14};     // sawtooth -B..B
  static constexpr Field<int32_t> mod_offset{0x18};  // samples drifted
  static constexpr Field<float> mod_depth{0x1C};     // samples per unit of the triangle
  static constexpr Field<uint32_t> low_pass{0x20};   // LowPassFilter, 0 = none
  static constexpr Field<uint32_t> modulator{0x24};  // Resampler: state, fraction, first only
  static constexpr uint32_t size = 0x28;
};

struct LowPassFilter {
  static constexpr Field<int16_t> cutoff{0x00};
  static constexpr Field<int16_t> gain{0x02};
  static constexpr uint32_t coefficients = 0x08;  // s16[16], loaded as the pole filter's table
  static constexpr Field<uint32_t> state{0x28};   // 8 bytes
  static constexpr Field<int32_t> first{0x2C};
  static constexpr uint32_t size = 0x30;
};
inline constexpr int32_t kLowPassCoefficients = 16;
inline constexpr int32_t kLowPassStateBytes = 8;

// Parameter tables (s32 words): tap count, delay length, then eight words
// per tap. Built-in ones by effect type, in the game's data.
namespace effect_params {

inline constexpr uint32_t by_type[] = {0x800B3450, 0x800B34B8, 0x800B3568, 0x800B3590, 0x800B3540};  // types 1..5
inline constexpr uint8_t kCustomType = 6;         // SynthConfig::effect_params
inline constexpr uint32_t fallback = 0x800B35B8;  // any other type
enum TapWord : uint32_t {
  kInputOffset,
  kOutputOffset,
  kFeedback,
  kFeedForward,
  kGain,
  kModRate,
  kModDepth,
  kLowPassCutoff,
  kTapWords
};
inline constexpr uint32_t kFirstTapWord = 2;
}  // namespace effect_params

}  // namespace game::audiolib
