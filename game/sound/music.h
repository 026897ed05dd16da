// The music player's routines.
#pragma once

#include <cstdint>

#include "game/records/sound/music.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::sound {

// Plays one sequence at a time: a changed track request starts a fade, which music_fade_step
// carries out each audio frame before music_update looks up the next track.
void music_update(guest::Guest& g, uint32_t mp);
void music_player_init(guest::Guest& g, uint32_t mp, uint32_t player);
void music_fade_step(guest::Guest& g, uint32_t mp);
int32_t music_lookup(guest::Guest& g, uint32_t mp, int32_t id);
void music_fade_start(guest::Guest& g, uint32_t mp);
void music_duck_on(guest::Guest& g, uint32_t mp);
void music_duck_off(guest::Guest& g, uint32_t mp);
void music_stop_now(guest::Guest& g, uint32_t mp);
// A found id still overwrites the player's track volume and fade time.
uint32_t music_find_sequence(guest::Guest& g, uint32_t mp, int32_t id);
void music_set_volume(guest::Guest& g, uint32_t mp, float volume);
void music_refresh_volume(guest::Guest& g, uint32_t mp);
// Needs sequence data already stored, as by music_lookup.
void music_start_sequence(guest::Guest& g, uint32_t mp);

}  // namespace game::sound
