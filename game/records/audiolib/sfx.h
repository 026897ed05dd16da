// The records and game data of the sound-effect player: the guest words that the routines of game/audiolib/sfx.h read
// and write.
#pragma once

#include <cstdint>

#include "game/records/audiolib/audio_lib.h"
#include "game/records/audiolib/synth.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

struct SfxPlayerConfig {
  static constexpr Field<int32_t> slots{0x00};
  static constexpr Field<int32_t> events{0x04};
  static constexpr Field<uint32_t> heap{0x08};
  static constexpr uint32_t size = 0x0C;
};

struct SfxPlayer {
  static constexpr uint32_t client = 0x00;      // SynthClient
  static constexpr uint32_t queue = 0x14;       // AudioEventQueue
  static constexpr uint32_t next_event = 0x28;  // AudioEvent due at the next call
  static constexpr Field<uint32_t> driver{0x38};
  static constexpr Field<int32_t> selected{0x3C};  // slot the calls act on, -1 none
  static constexpr Field<uint32_t> slots{0x40};    // SfxSoundState array
  static constexpr Field<int32_t> slot_count{0x44};
  static constexpr Field<int32_t> tick_period{0x48};  // microseconds
  static constexpr Field<int32_t> next_delay{0x4C};
  static constexpr Field<int32_t> time{0x50};  // sum of the delays returned; not set at creation, not read
  static constexpr uint32_t size = 0x54;
};
static_assert(SfxPlayer::queue + AudioEventQueue::size == SfxPlayer::next_event);
static_assert(SfxPlayer::next_event + AudioEvent::size == SfxPlayer::driver.off);

struct SfxSoundState {
  static constexpr uint32_t voice = 0x00;        // ClientVoice
  static constexpr Field<uint32_t> sound{0x1C};  // 0 = slot free
  static constexpr Field<int16_t> priority{0x20};
  static constexpr Field<float> pitch{0x24};
  static constexpr Field<int32_t> state{0x28};   // SfxState
  static constexpr Field<int16_t> volume{0x2C};  // 0..0x7FFF
  static constexpr Field<uint8_t> pan{0x2E};
  static constexpr Field<uint8_t> mix{0x2F};
  static constexpr uint32_t size = 0x30;
};
static_assert(SfxSoundState::voice + ClientVoice::size == SfxSoundState::sound.off);

enum SfxState : int32_t { /* 0 */ kSfxStopped, /* 1 */ kSfxPlaying, /* 2 */ kSfxReleasing };

enum SfxEventType : int16_t {
  kSfxPlay = 0,
  kSfxStop = 1,
  kSfxPan = 2,
  kSfxVolume = 3,
  kSfxPitch = 4,
  kSfxTick = 5,
  kSfxDecay = 6,
  kSfxEnd = 7,
  kSfxMix = 8,
};

namespace sfx_event {

inline constexpr Field<uint32_t> slot{0x04};  // SfxSoundState; none for kSfxTick
inline constexpr Field<uint8_t> pan{0x08};
inline constexpr Field<int16_t> volume{0x08};
inline constexpr Field<float> pitch{0x08};
inline constexpr Field<uint8_t> mix{0x08};
}  // namespace sfx_event

inline constexpr int32_t kSfxTickPeriod = 16000;
inline constexpr int16_t kSfxDefaultPriority = 5;
// The game's data holds these without a known address; the values are
// those their use implies.
inline constexpr float kSfxUnityPitch = 1.0f;
inline constexpr float kSfxMinPitch = 1.0f / 32768.0f;  // one step of the resampler's pitch field
inline constexpr double kSfxTimeLimit = 2147483647.0;

}  // namespace game::audiolib
