// The sound manager per audio frame: the lock, the pending-start queue, the
// stops and counts, the audio-frame update with its voice walk, the stream
// player, and the data-image constants and words they use. Typed forms for
// the sound code's own callers.
#pragma once

#include <cstdint>

#include "game/sound/effects.h"
#include "game/sound/sound_player.h"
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
  static constexpr Field<uint8_t> type{0x08};   // kPackedStreamWave
  static constexpr Field<int32_t> loop{0x0C};
  static constexpr uint32_t size = 0x10;
};
inline constexpr uint8_t kPackedStreamWave = 2;
inline constexpr uint32_t kStreamSound = 0x800B1E38;  // SfxSound in the game's data; word 0 its envelope
inline constexpr uint32_t kStreamWave = 0x800EC640;   // StreamWave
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

enum StreamState : int32_t { kStreamIdle = 0, kStreamRequested = 1, kStreamStopping = 2, kStreamPlaying = 3, kStreamStarting = 4 };

// Constants of the game's data image.
namespace data {
inline constexpr Global<float> update_volume_scale{0x800A9BA0};   // option x this, per audio frame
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

// --- lock, queue and stops ---
void sound_player_lock(Guest& g, uint32_t player);
void sound_player_unlock(Guest& g, uint32_t player);
int32_t pending_start_add(Guest& g, uint32_t ps, uint32_t layer, uint32_t pos, int32_t variant, int32_t handle,
                          uint32_t start_flags);
void pending_starts_update(Guest& g, uint32_t ps);
void pending_start_hand_over(Guest& g, uint32_t ps, int32_t slot, int32_t serial, uint32_t pos);
void pending_starts_drop_handle(Guest& g, uint32_t ps, int32_t handle);
void pending_starts_drop_all(Guest& g, uint32_t ps);
void pending_starts_drop_id(Guest& g, uint32_t ps, int32_t id);
void pending_starts_drop_tag(Guest& g, uint32_t ps, int32_t tag);
void ring_insert_before(Guest& g, uint32_t node, uint32_t added);
int32_t sound_player_stop_handle(Guest& g, uint32_t player, int32_t handle);
void sound_player_stop_id(Guest& g, uint32_t player, int32_t id);
void sound_player_stop_tag(Guest& g, uint32_t player, int32_t tag);
void sound_player_stop_all(Guest& g, uint32_t player);
int32_t sound_player_count_handle(Guest& g, uint32_t player, int32_t handle);
int32_t sound_get_stereo(Guest& g, uint32_t player);
// Slot 16 empty again; its handle and the rest of its image stay.
void free_hand_over_slot(Guest& g, uint32_t voice);

// --- the audio frame ---
void sound_system_update(Guest& g, uint32_t player);
void voice_table_update(Guest& g, uint32_t table);
void voice_update(Guest& g, uint32_t voice);
void voice_update_volume(Guest& g, uint32_t voice);
void voice_update_pan(Guest& g, uint32_t voice);
void voice_reset_pitch_scale(Guest& g, uint32_t voice);
void voice_update_pitch(Guest& g, uint32_t voice);

// --- streams ---
int32_t sound_start_stream(Guest& g, uint32_t player, int32_t id, uint32_t owner);
int32_t stream_request(Guest& g, uint32_t st, int32_t track, float volume, guest::Unread pan);
void stream_update(Guest& g, uint32_t st);
void stream_stop(Guest& g, uint32_t st);

}  // namespace game::sound
