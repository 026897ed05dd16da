// The sound-effect player: single sounds of a bank, one per slot, each
// running its envelope as a chain of timed events. The sound manager
// selects a slot and then starts, stops and changes it through calls that
// only post events.
#pragma once

#include <cstdint>

#include "game/audiolib/audio_lib.h"
#include "game/audiolib/synth.h"
#include "game/records/audiolib/sfx.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

// --- sfx_player.cpp ---
int16_t sfx_player_allocate(Guest& g, uint32_t player, uint32_t sound);
void sfx_player_free(Guest& g, uint32_t player, int16_t index);
int32_t sfx_player_get_state(Guest& g, uint32_t player);
void sfx_player_new(Guest& g, uint32_t player, uint32_t config);
void sfx_player_handle_event(Guest& g, uint32_t player, uint32_t event);
int32_t sfx_player_handler(Guest& g, uint32_t player);
void sfx_player_remove_events(Guest& g, uint32_t queue, uint32_t slot);
int32_t sfx_time_by_pitch(Guest& g, int32_t time, float pitch);
void sfx_player_play(Guest& g, uint32_t player);
void sfx_player_set_fx_mix(Guest& g, uint32_t player, uint8_t mix);
void sfx_player_set_pan(Guest& g, uint32_t player, uint8_t pan);
void sfx_player_set_pitch(Guest& g, uint32_t player, float pitch);
void sfx_player_set_priority(Guest& g, uint32_t player, int16_t index, uint32_t priority);
void sfx_player_select(Guest& g, uint32_t player, int16_t index);
void sfx_player_set_volume(Guest& g, uint32_t player, int16_t volume);
void sfx_player_stop(Guest& g, uint32_t player);

}  // namespace game::audiolib
