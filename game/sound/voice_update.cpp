// The per-frame effect-voice update (0x002710F0 .. 0x0027280C): volume, pan
// and pitch of a playing voice, the decision to stop, play, release or keep
// a voice, and the walk over slots 0..15. Audio thread, lock held.
#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/sound/sound_frame.h"
#include "game/sound/sym.h"
#include "lib/guest/numeric.h"

namespace game::sound {

using guest::call_guest;
using P = SoundPlayer;
using V = SoundVoice;
using E = Envelope;

namespace {

uint32_t owner(Guest& g, uint32_t voice) { return g.read(voice, V::player); }
uint32_t sfx(uint32_t player) { return player + P::sfx_player; }

// Names the voice's library sound as the target of the next library call.
uint32_t select(Guest& g, uint32_t voice) {
  const uint32_t player = owner(g, voice);
  call_guest(g, sym::sfx_player_select, sfx(player),
             g.read(player, P::slot_sound_ids[static_cast<uint32_t>(g.read(voice, V::index))]));
  return sfx(player);
}

float half(Guest& g, uint32_t at) { return call_guest<float>(g, sym::hi16_to_float, static_cast<uint32_t>(g.u16(at))); }

// One frame of an envelope whose value and step live in the voice.
EnvelopeStep step_envelope(Guest& g, uint32_t voice, uint32_t env, Field<float> value, Field<float> step) {
  float current = g.read(voice, value);
  const EnvelopeStep s = envelope_step(half(g, env + E::target.off), g.read(voice, step), current);
  g.write(voice, value, current);
  return s;
}

// A delay counted down in place; true while it still runs.
bool delay_running(Guest& g, uint32_t env, int16_t from) {
  const int16_t d = g.read(env, E::delay);
  if (d < from) return false;
  g.write(env, E::delay, static_cast<int16_t>(d - 1));
  return true;
}

}  // namespace

/// 0x002710F0 voice_update_volume: a0 voice. Posts the volume of a voice
/// with plain volume, a distance gain or a stepping volume envelope; a
/// falling envelope that lands on 0 stops the voice.
void voice_update_volume(Guest& g, uint32_t voice) {
  const uint32_t player = owner(g, voice);
  const int32_t flags = g.read(voice, V::flags);
  const float master = g.read(player, (flags & kFlagSpeech) ? P::speech_volume : P::effects_volume);
  float v;
  if (flags & kFlagPlainVolume) {
    v = static_cast<float>(g.read(voice, V::volume)) * master;
  } else {
    if ((flags & kFlagPositional) && g.read(voice, V::nonpositional) == 0)
      g.write(voice, V::gain,
              distance_law(g, voice + V::position.off, g.read(voice, V::curve), g.read(player, P::listener_view),
                           data::kUpdateVolumeLaw));
    if (flags & kFlagVolumeEnv) {
      const uint32_t env = voice + V::volume_env;
      if (delay_running(g, env, 1)) return;
      const EnvelopeStep s = step_envelope(g, voice, env, V::volume_env_factor, V::volume_env_step);
      if (s == EnvelopeStep::kAtTarget) return;
      if (s == EnvelopeStep::kClamped && g.read(voice, V::volume_env_step) >= 0.0f &&
          half(g, env + E::target.off) == 0.0f)
        voice_stop(g, voice);
      g.write(voice, V::volume, guest::f32_to_s32(half(g, env + E::base.off) * g.read(voice, V::volume_env_factor)));
    } else if ((flags & kFlagPositional) == 0) {
      return;
    }
    v = static_cast<float>(g.read(voice, V::volume)) * g.read(voice, V::gain);
    v = v * master;
  }
  const uint32_t s = select(g, voice);
  call_guest(g, sym::sfx_player_set_volume, s, static_cast<int16_t>(guest::f32_to_s32(v)));
}
GUEST_ROUTINE(voice_update_volume);

/// 0x00271468 voice_update_pan: a0 voice. Centre in mono every frame; a
/// stepping pan envelope; else the direction for a positional voice.
void voice_update_pan(Guest& g, uint32_t voice) {
  const uint32_t player = owner(g, voice);
  if (sound_get_stereo(g, player) == 0) {
    call_guest(g, sym::sfx_player_set_pan, select(g, voice), static_cast<uint8_t>(kPanCentre));
    return;
  }
  if (g.read(voice, V::pan_env_on) != 0) {
    const uint32_t env = voice + V::pan_env;
    if (!delay_running(g, env, 1) &&
        step_envelope(g, voice, env, V::pan_env_value, V::pan_env_step) != EnvelopeStep::kAtTarget) {
      const int16_t pan = static_cast<int16_t>(guest::f32_to_s32(g.read(voice, V::pan_env_value)));
      g.write(voice, V::pan, pan);
      call_guest(g, sym::sfx_player_set_pan, select(g, voice), static_cast<uint8_t>(pan));
      words::last_envelope_pan.set(g, pan);
      return;
    }
  }
  if ((g.read(voice, V::flags) & kFlagPositional) == 0 || g.read(voice, V::nonpositional) != 0) {
    g.write(voice, V::pan, static_cast<int16_t>(kPanCentre));
    return;
  }
  const int16_t pan =
      static_cast<int16_t>(sound_pan_from_view(g, voice + V::position.off, g.read(player, P::listener_view)));
  g.write(voice, V::pan, pan);
  call_guest(g, sym::sfx_player_set_pan, select(g, voice), static_cast<uint8_t>(pan));
}
GUEST_ROUTINE(voice_update_pan);

/// 0x00271690 voice_reset_pitch_scale: a0 voice.
void voice_reset_pitch_scale(Guest& g, uint32_t voice) {
  g.write(voice, V::pitch_scale, data::positional_pitch_scale.get(g));
}
GUEST_ROUTINE(voice_reset_pitch_scale);

/// 0x002716A0 voice_update_pitch: a0 voice. Posts while a played voice's
/// pitch envelope steps, and every fourth audio frame for a positional one.
void voice_update_pitch(Guest& g, uint32_t voice) {
  const uint32_t player = owner(g, voice);
  const int32_t flags = g.read(voice, V::flags);
  bool post = false;
  if ((flags & kFlagPositional) && (g.read(player, P::audio_frame) & 3) == 0) {
    post = true;
    voice_reset_pitch_scale(g, voice);
  }
  if ((flags & (kFlagPitchEnv | kFlagPlayed)) == (kFlagPitchEnv | kFlagPlayed)) {
    const uint32_t env = voice + V::pitch_env;
    if (!delay_running(g, env, 1) &&
        step_envelope(g, voice, env, V::pitch_env_value, V::pitch_env_step) != EnvelopeStep::kAtTarget) {
      g.write(voice, V::pitch,
              pitch_table_lookup(g, g.read(voice, V::pitch_env_value), data::kUpdatePitchK1, data::kUpdatePitchK2));
      post = true;
    }
  }
  if (!post) return;
  call_guest(g, sym::sfx_player_set_pitch, select(g, voice), g.read(voice, V::pitch_scale) * g.read(voice, V::pitch));
}
GUEST_ROUTINE(voice_update_pitch);

/// 0x00271900 voice_update: a0 a used voice of slots 0..15. Stops, plays,
/// refreshes or releases it by its library state.
void voice_update(Guest& g, uint32_t voice) {
  hearing_range_update(g, voice);
  const uint32_t s_player = select(g, voice);
  const int32_t state = call_guest<int32_t>(g, sym::sfx_player_get_state, s_player);
  const int32_t flags = g.read(voice, V::flags);
  if (g.read(voice, V::gain) <= data::stop_gain.get(g) || ((flags & kFlagVolumeEnv) && g.read(voice, V::volume) == 0))
    g.write(voice, V::stop_requested, 1);
  if (state == 0 && g.read(voice, V::play_delay) > 0) {
    g.write(voice, V::play_delay, g.read(voice, V::play_delay) - 1);
    g.write(voice, V::flags, flags | kFlagStartPending);
    return;
  }
  if (state != 0 && g.read(voice, V::stop_requested) != 0) {
    voice_stop(g, voice);
    return;
  }
  if ((flags & (kFlagStartPending | kFlagPlayed)) == kFlagStartPending) {
    call_guest(g, sym::sfx_player_play, s_player);
    g.write(voice, V::flags, flags | kFlagPlayed);
    return;
  }
  if (state != 0) {
    if (const uint32_t followed = g.read(voice, V::followed); followed != 0)
      for (uint32_t i = 0; i < 3; i++) g.write(voice, V::position[i], g.f32(followed + 4 * i));
    voice_update_volume(g, voice);
    voice_update_pan(g, voice);
    voice_update_pitch(g, voice);
    return;
  }
  voice_free(g, voice);
}
GUEST_ROUTINE(voice_update);

/// 0x0027280C voice_table_update: a0 the voice table. Slots 0..15 in use,
/// but not the one a start is setting up; slot 16 belongs to the queue.
void voice_table_update(Guest& g, uint32_t table) {
  const uint32_t player = g.u32(table);
  const int16_t starting = g.read(player, P::starting_slot);
  int32_t count = 0;
  for (uint32_t k = 0; k < kLibrarySlots; k++) {
    const uint32_t v = table_slot(table, k);
    if (g.read(v, V::sound_id) == -1 || static_cast<int32_t>(k) == starting) continue;
    voice_update(g, v);
    count++;
  }
  words::voices_updated.set(g, count);
  if (words::most_voices_updated.get(g) < count) words::most_voices_updated.set(g, count);
}
GUEST_ROUTINE(voice_table_update);

}  // namespace game::sound
