// A voice slot's defaults, which the free-slot reset (sound_init.cpp) and the
// voice table's set-up (voice_table.cpp) both write.
#pragma once

#include <cstdint>

#include "game/records/sound/sound_player.h"
#include "lib/guest/guest.h"

namespace game::sound {

// Returns a slot's bookkeeping to starting values and ties it to its index and player; pitch,
// volume, pan, position and envelopes keep their old contents.
inline void slot_defaults(guest::Guest& g, uint32_t voice, uint32_t player, int32_t index, float gain) {
  g.write(voice, SoundVoice::index, index);
  g.write(voice, SoundVoice::sound_id, -1);
  g.write(voice, SoundVoice::serial, -1);
  g.write(voice, SoundVoice::delay_left, 0);
  g.write(voice, SoundVoice::gain, gain);
  // The one gain argument seeds both factors, so they start out equal.
  g.write(voice, SoundVoice::pitch_scale, gain);
  g.write(voice, SoundVoice::priority, 0);
  g.write(voice, SoundVoice::wave, -1);
  g.write(voice, SoundVoice::next_serial, -1);
  g.write(voice, SoundVoice::unk_54, 0);
  g.write(voice, SoundVoice::unk_58, 0);
  g.write(voice, SoundVoice::flags, 0);
  g.write(voice, SoundVoice::stop_requested, 0);
  // A snapshot: voice_setup_volume and voice_setup_pan test the slot's copy, not the player's
  // word.
  g.write(voice, SoundVoice::nonpositional, g.read(player, SoundPlayer::nonpositional));
  // The voice_setup_* routines reach the player through this address, so it must be set before
  // them.
  g.write(voice, SoundVoice::player, player);
  g.write(voice, SoundVoice::tag, -1);
}

}  // namespace game::sound
