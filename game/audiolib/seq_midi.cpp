// MIDI handling of both sequence players: notes with their envelopes and
// oscillators, the pedal, controllers, programs, pressure and pitch bend.
#include <bit>

#include "game/audiolib/platform_calls.h"
#include "game/audiolib/seq.h"
#include "game/audiolib/seq_player_core.h"
#include "game/audiolib/seq_player_parts.h"
#include "game/audiolib/synth.h"
#include "game/guest/call.h"
#include "game/records/audiolib/sound_bank.h"
#include "lib/guest/numeric.h"

namespace game::audiolib {

namespace {

using namespace seq_core;
namespace ev = seq_event;

// Runs the oscillator set-up for the instrument's four bytes at osc_bytes;
// returns its first delay (0: none) with the oscillator's state and value.
int32_t setup_osc(Guest& g, uint32_t player, uint32_t osc_bytes, uint32_t* osc, float* value) {
  // The set-up routine returns its results through guest addresses, so both outputs need guest
  // memory. The value slot is preloaded with the caller's neutral value, which stays in force if
  // the routine does not write it.
  guest::GuestFrame frame(g, 8);
  g.write_u32(frame.addr(), 0);
  g.write_f32(frame.addr(4), *value);
  int32_t t = guest::call_guest<int32_t>(
      g, g.read(player, P::osc_setup), frame.addr(), frame.addr(4), uint32_t{g.read(osc_bytes, OscillatorBytes::type)},
      uint32_t{g.read(osc_bytes, OscillatorBytes::param1)}, uint32_t{g.read(osc_bytes, OscillatorBytes::param2)},
      uint32_t{g.read(osc_bytes, OscillatorBytes::param3)});
  *osc = g.u32(frame.addr());
  *value = g.f32(frame.addr(4));
  return t;
}

// Starts a note in a fixed order: find the sound, take a voice state, allocate the synthesizer
// voice, fill in the state, then derive pitch, pan and volume from it and start the voice. The
// follow-up events are queued with delays. The note is dropped if the player is not playing, no
// sound matches or no state is available.
void note_on(Guest& g, uint32_t player, uint32_t event, uint8_t c, uint8_t key, uint8_t velocity, SeqKind kind) {
  if (g.read(player, P::state) != kSeqPlaying) return;
  uint32_t sound = seq_find_sound(g, player, key, velocity, c);
  if (sound == 0) return;
  uint32_t s = seq_voice_state_new(g, player, key, velocity, c);
  if (s == 0) return;
  const uint32_t cs = channel_state(g, player, c);
  const uint32_t driver = driver_of(g, player);
  const uint32_t voice = s + V::voice;
  const uint32_t q = queue_of(player);
  {
    guest::GuestFrame frame(g, ClientVoiceConfig::size);
    g.fill(frame.addr(), 0, ClientVoiceConfig::size);
    g.write(frame.addr(), ClientVoiceConfig::priority, g.read(cs, C::priority));
    synth_voice_alloc(g, driver, voice, frame.addr());
  }
  const uint32_t env = g.read(sound, Sound::envelope);
  const uint32_t map = g.read(sound, Sound::key_map);
  const int32_t attack = g.read(env, SoundEnvelope::attack_time);
  g.write(s, V::sound, sound);
  g.write(s, V::env_phase, kEnvAttack);
  // A note struck while the pedal is down starts in the pedal state, so its later note-off holds
  // it instead of releasing it.
  g.write(s, V::key_state, g.read(cs, C::sustain) >= 64 ? kKeyDownPedal : kKeyDown);
  // A semitone is 100 cents. Key 72 on a sound with base key 60 and detune -10 gives 12 * 100 - 10
  // = 1190 cents.
  int32_t cents = (static_cast<int32_t>(key) - g.read(map, KeyMap::base_key)) * 100 + g.read(map, KeyMap::detune);
  g.write(s, V::note_ratio, cents_to_ratio(g, cents));
  g.write(s, V::env_level, g.read(env, SoundEnvelope::attack_volume));
  g.write(s, V::osc_flags, 0);
  g.write(s, V::segment_end, g.read(player, P::clock) + attack);

  const uint32_t instrument = g.read(cs, C::instrument);
  const bool oscillators = g.read(player, P::osc_setup) != 0;
  float value = seq_data::neutral_volume_osc.get(g);
  if (oscillators && g.read(instrument + Instrument::volume_osc, OscillatorBytes::type) != 0) {
    uint32_t osc = 0;
    // A zero delay means no further oscillator step: no event is queued and the pending flag stays
    // clear, but the value from the set-up is still used for the note.
    if (int32_t t = setup_osc(g, player, instrument + Instrument::volume_osc, &osc, &value)) {
      post_event(g, q, kSeqVolumeOsc, t, [&](uint32_t e) {
        g.write(e, ev::voice, s);
        g.write(e, ev::osc_state, osc);
      });
      g.write(s, V::osc_flags, g.read(s, V::osc_flags) | kVolumeOscPending);
    }
  }
  g.write(s, V::volume_osc, to_level(value));
  float factor = seq_data::neutral_pitch_osc.get(g);
  if (oscillators && g.read(instrument + Instrument::pitch_osc, OscillatorBytes::type) != 0) {
    uint32_t osc = 0;
    if (int32_t t = setup_osc(g, player, instrument + Instrument::pitch_osc, &osc, &factor)) {
      post_event(g, q, kSeqPitchOsc, t, [&](uint32_t e) {
        g.write(e, ev::voice, s);
        g.write(e, ev::osc_state, osc);
        g.write(e, ev::osc_channel, c);
      });
      g.write(s, V::osc_flags, g.read(s, V::osc_flags) | kPitchOscPending);
    }
  }
  g.write(s, V::pitch_osc, factor);

  // The pitch is the product of channel bend, note ratio and oscillator factor. Keeping the three
  // apart lets pitch_bend recompute it when only the bend changes.
  float pitch = g.read(cs, C::bend_ratio) * g.read(s, V::note_ratio);
  pitch = pitch * g.read(s, V::pitch_osc);
  uint8_t pan = seq_voice_pan(g, s, player);
  int16_t volume = seq_voice_volume(g, s, player);
  synth_voice_start_params(g, driver, voice, g.read(sound, Sound::wave), std::bit_cast<uint32_t>(pitch), volume, pan,
                           static_cast<int8_t>(g.read(cs, C::fx_mix)), attack);
  // Due when the attack ends. This event carries the address of the voice, whereas the oscillator
  // events above carry the address of the state.
  post_event(g, q, kSeqDecay, attack, [&](uint32_t e) {
    g.write(e, ev::voice, voice);
    g.write(e, ev::decay_time, g.read(env, SoundEnvelope::decay_time));
    g.write(e, ev::decay_volume, g.read(env, SoundEnvelope::decay_volume));
  });
  // Only compact note-ons carry their own duration, so their note-off is queued here. A duration
  // of zero queues none.
  if (kind != SeqKind::Compact) return;
  uint32_t duration = g.read(event, ev::duration);
  if (duration == 0) return;
  // Ticks become microseconds on the player's clock: 96 ticks at 5000 us per tick give 480000.
  int32_t delay = static_cast<int32_t>(duration * static_cast<uint32_t>(g.read(player, P::us_per_tick)));
  post_event(g, q, kSeqNoteOffDue, delay, [&](uint32_t e) {
    // The queued event is an ordinary note-off message, with the channel in the low four bits:
    // channel 3 gives 0x83.
    g.write(e, ev::status, static_cast<uint8_t>(0x80 | c));
    g.write(e, ev::data1, key);
    g.write(e, ev::data2, 0);
  });
}

void release_by_sound(Guest& g, uint32_t player, uint32_t s) {
  seq_voice_release(g, player, s + V::voice, g.read(envelope_of(g, s), SoundEnvelope::release_time));
}

void note_off(Guest& g, uint32_t player, uint8_t c, uint8_t key) {
  uint32_t s = seq_find_voice(g, player, key, c);
  if (s == 0) return;
  // With the pedal down the note keeps sounding and is only marked as held. Controller 64 releases
  // it when the pedal comes up.
  if (g.read(s, V::key_state) == kKeyDownPedal) {
    g.write(s, V::key_state, kKeyHeldByPedal);
    return;
  }
  g.write(s, V::key_state, kKeyReleased);
  release_by_sound(g, player, s);
}

void controller(Guest& g, uint32_t player, uint8_t c, uint8_t number, uint8_t value) {
  const uint32_t cs = channel_state(g, player, c);
  const uint32_t driver = driver_of(g, player);
  switch (number) {
    case 7:
      g.write(cs, C::volume, value);
      each_active_on(g, player, c, [&](uint32_t s) {
        // Voices already in release are skipped, so a channel volume change does not disturb their
        // fade.
        if (g.read(s, V::env_phase) != kEnvRelease) refresh_volume(g, player, s);
      });
      break;
    case 10:
      g.write(cs, C::pan, value);
      each_active_on(g, player, c,
                     [&](uint32_t s) { synth_voice_set_pan(g, driver, s + V::voice, seq_voice_pan(g, s, player)); });
      break;
    // Sounding voices are not updated. The priority is read when note-on allocates a voice.
    case 16: g.write(cs, C::priority, value); break;
    case 64:
      g.write(cs, C::sustain, value);
      each_active_on(g, player, c, [&](uint32_t s) {
        uint8_t ks = g.read(s, V::key_state);
        if (ks == kKeyReleased) return;
        // Values below 64 mean pedal up. Keys still down go back to the plain state, while notes
        // whose key was already let go are released now. Both tests use the state read beforehand,
        // so one voice takes at most one of these steps.
        if (value < 64) {
          if (ks == kKeyDownPedal) g.write(s, V::key_state, kKeyDown);
          if (ks == kKeyHeldByPedal) {
            g.write(s, V::key_state, kKeyReleased);
            release_by_sound(g, player, s);
          }
        } else if (ks == kKeyDown) {
          g.write(s, V::key_state, kKeyDownPedal);
        }
      });
      break;
    case 91:
      g.write(cs, C::fx_mix, value);
      each_active_on(g, player, c,
                     [&](uint32_t s) { synth_voice_set_mix(g, driver, s + V::voice, static_cast<int8_t>(value)); });
      break;
    default: break;
  }
}

void pitch_bend(Guest& g, uint32_t player, uint8_t c, uint8_t d1, uint8_t d2) {
  const uint32_t cs = channel_state(g, player, c);
  // Joins two 7-bit halves and centres them on zero: d2 = 64, d1 = 0 gives 0, and the full range
  // is -8192 to 8191.
  int32_t v = (static_cast<int32_t>(d2) * 128 + d1) - 8192;
  // bend_range is in cents at full deflection: v = 4096 with a range of 200 gives 100 cents.
  int32_t cents = guest::div_s32(v * g.read(cs, C::bend_range), 8192);
  float bend = cents_to_ratio(g, cents);
  // Stored so that notes started later on this channel begin already bent.
  g.write(cs, C::bend_ratio, bend);
  each_active_on(g, player, c, [&](uint32_t s) {
    float pitch = bend * g.read(s, V::note_ratio);
    pitch = pitch * g.read(s, V::pitch_osc);
    synth_voice_set_pitch(g, driver_of(g, player), s + V::voice, std::bit_cast<uint32_t>(pitch));
  });
}

}  // namespace

// Splits the status byte into message type and channel, so 0x93 is a note-on for channel 3, then
// dispatches. Messages for channels the player does not have are dropped before a channel state is
// touched.
void seq_handle_midi(Guest& g, uint32_t player, uint32_t event, SeqKind kind) {
  const uint8_t status = g.read(event, ev::status);
  const uint8_t c = status & 0x0F;
  const uint8_t d1 = g.read(event, ev::data1);
  const uint8_t d2 = g.read(event, ev::data2);
  // Channels index the channel states directly.
  if (c >= g.read(player, P::channels)) return;
  switch (status & 0xF0) {
    case 0x90:
      // By MIDI convention a note-on with velocity 0 is a note-off, so it falls through to that
      // case.
      if (d2 != 0) {
        note_on(g, player, event, c, d1, d2, kind);
        break;
      }
      [[fallthrough]];
    case 0x80: note_off(g, player, c, d1); break;
    case 0xA0:
      if (uint32_t s = seq_find_voice(g, player, d1, c)) {
        g.write(s, V::velocity, d2);
        refresh_volume(g, player, s);
      }
      break;
    case 0xB0: controller(g, player, c, d1, d2); break;
    case 0xC0: {
      uint32_t bank = g.read(player, P::bank);
      if (bank == 0) {
        report_failure(g);
        break;
      }
      // A program number beyond the bank leaves the channel's instrument unchanged. Entries are
      // 4-byte addresses, so program 5 is read 20 bytes into the array.
      if (d1 < g.read(bank, SoundBank::instrument_count))
        seq_channel_set_instrument(g, player, g.u32(bank + SoundBank::instruments + 4u * d1), c);
      break;
    }
    case 0xD0:
      // Channel pressure carries its value in the first data byte and replaces the velocity of
      // each active note on the channel. Key pressure above uses the second byte and changes one
      // note.
      each_active_on(g, player, c, [&](uint32_t s) {
        g.write(s, V::velocity, d1);
        refresh_volume(g, player, s);
      });
      break;
    case 0xE0: pitch_bend(g, player, c, d1, d2); break;
    default: break;
  }
}

}  // namespace game::audiolib
