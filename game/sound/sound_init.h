// The start-up's routines, for the sound code that repeats parts of it.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::sound {

void sound_system_init(guest::Guest& g, uint32_t player);
void sound_data_load(guest::Guest& g, uint32_t player);
void voice_slot_reset(guest::Guest& g, uint32_t voice, uint32_t player, int32_t index);
void voice_table_init(guest::Guest& g, uint32_t header, uint32_t player);
void sound_init(guest::Guest& g);
void pending_entry_init(guest::Guest& g, uint32_t entry, uint32_t player);
uint32_t pending_entry_unlink(guest::Guest& g, uint32_t entry);
void pending_starts_init(guest::Guest& g, uint32_t ps, uint32_t player);
void stream_player_init(guest::Guest& g, uint32_t stream, uint32_t player);

// An instrument's sound pointers into ascending unsigned order, by exchange
// sort (sound_instrument_sort registers it at its own address).
void instrument_sort(guest::Guest& g, uint32_t instrument);
// The three volumes from the options words times a scale.
void sound_player_volumes(guest::Guest& g, uint32_t player, float scale);

}  // namespace game::sound
