// Small pieces the sequence players' files share: a player's queue,
// driver and channel states, its active notes, and a note's volume update.
#pragma once

#include <cstdint>

#include "game/audiolib/seq.h"
#include "game/audiolib/synth.h"
#include "game/records/audiolib/sound_bank.h"
#include "lib/guest/guest.h"
#include "lib/guest/numeric.h"

namespace game::audiolib::seq_core {

using P = CseqPlayer;
using C = SeqChannelState;
using V = SeqVoiceState;

inline uint32_t queue_of(uint32_t player) { return player + P::queue; }
inline uint32_t driver_of(const Guest& g, uint32_t player) { return g.read(player, P::driver); }
inline uint32_t channel_state(const Guest& g, uint32_t player, uint8_t c) {
  return g.read(player, P::channel_states) + static_cast<uint32_t>(c) * C::size;
}
inline uint32_t state_of_voice(const Guest& g, uint32_t voice) { return g.read(voice, ClientVoice::player_word); }
inline uint32_t envelope_of(const Guest& g, uint32_t state) { return g.read(g.read(state, V::sound), Sound::envelope); }

template <class Fn>
void each_active(Guest& g, uint32_t player, Fn fn) {
  for (uint32_t s = g.read(player, P::active_voices); s != 0;) {
    uint32_t next = g.read(s, V::next);
    fn(s);
    s = next;
  }
}
template <class Fn>
void each_active_on(Guest& g, uint32_t player, uint8_t c, Fn fn) {
  each_active(g, player, [&](uint32_t s) {
    if (g.read(s, V::channel) == c) fn(s);
  });
}

// The voice's volume ramped to over its envelope's remaining time.
inline void refresh_volume(Guest& g, uint32_t player, uint32_t s) {
  synth_voice_set_volume(g, driver_of(g, player), s + V::voice, seq_voice_volume(g, s, player),
                         seq_voice_time_left(g, s, g.read(player, P::clock)));
}

inline uint8_t to_level(float v) { return static_cast<uint8_t>(guest::f32_to_u32(v)); }

}  // namespace game::audiolib::seq_core
