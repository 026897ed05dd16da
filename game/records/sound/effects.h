// The records and game data of the effect starts and what they build on: the guest words that the routines of
// game/sound/effects.h read and write.
#pragma once

#include <cstdint>

#include "game/records/screen/view.h"
#include "game/records/sound/sound_data.h"
#include "game/records/sound/sound_player.h"
#include "lib/guest/guest.h"

namespace game::sound {

using guest::Guest;

// The Screen whose Views are the listeners.
inline constexpr uint32_t kScreen = game::screen::Screen::base;
enum class EnvelopeStep { kAtTarget, kStepped, kClamped };

// Slot k of a voice table (the header word, then the 17 slots).
constexpr uint32_t table_slot(uint32_t table, uint32_t k) { return table + 4 + SoundVoice::size * k; }
static_assert(SoundPlayer::voice_table.off + 4 == SoundPlayer::voices);

}  // namespace game::sound
