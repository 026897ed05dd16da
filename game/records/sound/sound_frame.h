// The records and game data of the sound manager per audio frame: the guest words that the routines of
// game/sound/sound_frame.h read and write.
#pragma once

#include <cstdint>

#include "game/records/sound/effects.h"
#include "game/records/sound/sound_player.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::sound {

// Words the per-frame code keeps in the game's data.
namespace words {

inline constexpr Global<int32_t> last_envelope_pan{0x800B1DF4};  // written, never read
inline constexpr Global<int32_t> voices_updated{0x800B1E00};     // by the last walk
inline constexpr Global<int32_t> most_voices_updated{0x800B1E04};
}  // namespace words

// The stream's library sound record and its wave, filled per track.
struct StreamWave {
  static constexpr Field<uint32_t> data{0x00};  // the packed wave
  static constexpr Field<int32_t> length{0x04};
  static constexpr Field<uint8_t> type{0x08};  // kPackedStreamWave
  static constexpr Field<int32_t> loop{0x0C};
  static constexpr uint32_t size = 0x10;
};
inline constexpr uint8_t kPackedStreamWave = 2;
inline constexpr uint32_t kStreamSound = 0x800B1E38;   // SfxSound in the game's data; word 0 its envelope
inline constexpr uint32_t kStreamWave = 0x800EC640;    // StreamWave
inline constexpr Field<int32_t> kEnvelopeDecay{0x04};  // SoundEnvelope: decay time in microseconds
static_assert(guest::memory_map::contains(guest::memory_map::kGameImage, kStreamSound, 4));
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kStreamWave, StreamWave::size));

// Stream ids at and above this one name track id - kFirstStreamId.
inline constexpr int32_t kFirstStreamId = 30000;
inline constexpr int32_t kStreamOutputRate = 22050;
inline constexpr int32_t kStreamPriority = 127;
inline constexpr int32_t kMusicTrackLimit = 255;  // music_play ids below it are music requests
// A ready pending entry is dropped after this many audio frames.
inline constexpr int32_t kPendingPatience = 16;

enum StreamState : int32_t {
  kStreamIdle = 0,
  kStreamRequested = 1,
  kStreamStopping = 2,
  kStreamPlaying = 3,
  kStreamStarting = 4
};

// Constants of the game's data image.
namespace data {

inline constexpr Global<float> update_volume_scale{0x800A9BA0};  // option x this, per audio frame
inline constexpr Global<float> stream_volume_cap{0x800A9BA4};
inline constexpr DistanceLaw kUpdateVolumeLaw{0x800A9BE8, 0x800A9BEC, 0x800A9BF0};
inline constexpr Global<float> positional_pitch_scale{0x800A9BF4};
inline constexpr uint32_t kUpdatePitchK1 = 0x800A9BF8, kUpdatePitchK2 = 0x800A9BFC;
inline constexpr Global<float> stop_gain{0x800A9C08};  // at or below it a voice stops for good
inline constexpr Global<float> stream_gain_scale{0x800A9CD0};
inline constexpr Global<float> stream_pitch_scale{0x800A9CD4};
inline constexpr Global<float> stream_volume_scale{0x800A9CD8};
inline constexpr Global<float> stream_variant_gain_scale{0x800A9CE8};
}  // namespace data

}  // namespace game::sound
