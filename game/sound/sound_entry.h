// What the public sound entries (sound_api.cpp, music.cpp) share: the one
// SoundPlayer, its music player and the game's sound mute.
#pragma once

#include <cstdint>

#include "game/records/game_state.h"
#include "game/records/sound/sound_player.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::sound::entry {

inline constexpr uint32_t kSp = SoundPlayer::base;
inline constexpr auto kMute = guest::global(kernel::GameState::base, kernel::GameState::sound_mute);
inline constexpr uint32_t kMusic = kSp + SoundPlayer::music;

inline bool muted(guest::Guest& g) { return kMute.get(g) != 0; }

}  // namespace game::sound::entry
