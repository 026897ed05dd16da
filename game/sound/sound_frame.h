// The sound manager per audio frame: the lock, the pending-start queue, the
// stops and counts, the audio-frame update with its voice walk, the stream
// player, and the data-image constants and words they use. Typed forms for
// the sound code's own callers.
#pragma once

#include <cstdint>

#include "game/records/sound/sound_frame.h"
#include "game/records/sound/sound_player.h"
#include "game/sound/effects.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::sound {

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
