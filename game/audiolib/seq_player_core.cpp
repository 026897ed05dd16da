// The sequence players' common body: creation, the handler loop with its
// dispatch of requests and voice events, and MIDI handling with the notes'
// envelopes. The compact and the standard MIDI player differ only where
// SeqKind says.
#include "game/audiolib/seq_player_core.h"

#include <bit>

#include "game/audiolib/platform_calls.h"
#include "game/audiolib/seq.h"
#include "game/audiolib/sound_bank.h"
#include "game/audiolib/synth.h"
#include "game/guest/call.h"
#include "lib/guest/numeric.h"

namespace game::audiolib {

namespace {

using P = CseqPlayer;
using C = SeqChannelState;
using V = SeqVoiceState;
namespace ev = seq_event;

uint32_t queue_of(uint32_t player) { return player + P::queue; }
uint32_t driver_of(const Guest& g, uint32_t player) { return g.read(player, P::driver); }
uint32_t channel_state(const Guest& g, uint32_t player, uint8_t c) {
  return g.read(player, P::channel_states) + static_cast<uint32_t>(c) * C::size;
}
uint32_t state_of_voice(const Guest& g, uint32_t voice) { return g.read(voice, ClientVoice::player_word); }
uint32_t envelope_of(const Guest& g, uint32_t state) { return g.read(g.read(state, V::sound), Sound::envelope); }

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
void refresh_volume(Guest& g, uint32_t player, uint32_t s) {
  synth_voice_set_volume(g, driver_of(g, player), s + V::voice, seq_voice_volume(g, s, player),
                         seq_voice_time_left(g, s, g.read(player, P::clock)));
}

uint8_t to_level(float v) { return static_cast<uint8_t>(guest::f32_to_u32(v)); }

// --- voice events ---

void handle_decay(Guest& g, uint32_t player, uint32_t event) {
  uint32_t voice = g.read(event, ev::voice);
  uint32_t s = state_of_voice(g, voice);
  int32_t time = g.read(event, ev::decay_time);
  if (g.read(s, V::env_phase) == kEnvAttack) g.write(s, V::env_phase, kEnvDecay);
  g.write(s, V::segment_end, g.read(player, P::clock) + time);
  g.write(s, V::env_level, g.read(event, ev::decay_volume));
  synth_voice_set_volume(g, driver_of(g, player), voice, seq_voice_volume(g, s, player), time);
}

void handle_voice_end(Guest& g, uint32_t player, uint32_t event) {
  uint32_t voice = g.read(event, ev::voice);
  uint32_t s = state_of_voice(g, voice);
  synth_voice_stop(g, driver_of(g, player), voice);
  synth_voice_free(g, driver_of(g, player), voice);
  if (g.read(s, V::osc_flags) != 0) seq_voice_stop_oscs(g, player, s);
  seq_voice_state_free(g, player, voice);
}

// Runs the oscillator's update into *value; returns its next delay.
int32_t update_osc(Guest& g, uint32_t player, uint32_t osc, float* value) {
  guest::GuestFrame frame(g, 4);
  g.write_f32(frame.addr(), *value);
  int32_t t = guest::call_guest<int32_t>(g, g.read(player, P::osc_update), osc, frame.addr());
  *value = g.f32(frame.addr());
  return t;
}

void handle_volume_osc(Guest& g, uint32_t player, uint32_t event) {
  uint32_t s = g.read(event, ev::voice);
  float value = 0.0f;
  int32_t t = update_osc(g, player, g.read(event, ev::osc_state), &value);
  g.write(s, V::volume_osc, to_level(value));
  refresh_volume(g, player, s);
  audio_event_post(g, queue_of(player), event, t);
}

void handle_pitch_osc(Guest& g, uint32_t player, uint32_t event) {
  uint32_t s = g.read(event, ev::voice);
  float factor = 0.0f;
  int32_t t = update_osc(g, player, g.read(event, ev::osc_state), &factor);
  g.write(s, V::pitch_osc, factor);
  float bend = g.read(channel_state(g, player, g.read(event, ev::osc_channel)), C::bend_ratio);
  float pitch = bend * (g.read(s, V::note_ratio) * factor);
  synth_voice_set_pitch(g, driver_of(g, player), s + V::voice, std::bit_cast<uint32_t>(pitch));
  audio_event_post(g, queue_of(player), event, t);
}

// --- requests ---

void stop_all_voices(Guest& g, uint32_t player) {
  each_active(g, player, [&](uint32_t s) {
    uint32_t voice = s + V::voice;
    synth_voice_stop(g, driver_of(g, player), voice);
    synth_voice_free(g, driver_of(g, player), voice);
    if (g.read(s, V::osc_flags) != 0) seq_voice_stop_oscs(g, player, s);
    seq_voice_state_free(g, player, voice);
  });
}

void handle_stop(Guest& g, uint32_t player, SeqKind kind) {
  if (g.read(player, P::state) != kSeqPlaying) return;
  const uint32_t q = queue_of(player);
  audio_event_remove_type(g, q, kSeqStep);
  if (kind == SeqKind::Compact) audio_event_remove_type(g, q, kSeqNoteOffDue);
  audio_event_remove_type(g, q, kSeqPostedMidi);
  each_active(g, player, [&](uint32_t s) {
    uint32_t voice = s + V::voice;
    if (seq_voice_cancel_end(g, player, voice, kSeqStopRelease) != 0)
      seq_voice_release(g, player, voice, kSeqStopRelease);
  });
  g.write(player, P::state, kSeqStopping);
  post_event(g, q, kSeqStopDone, kAfterAllPending);
}

void set_tempo_of(Guest& g, uint32_t player, SeqKind kind, float tempo) {
  if (kind == SeqKind::Compact)
    cseq_player_set_tempo(g, player, tempo);
  else
    midiseq_player_set_tempo(g, player, tempo);
}

void start_of(Guest& g, uint32_t player, SeqKind kind) {
  if (kind == SeqKind::Compact)
    cseq_player_start(g, player);
  else
    midiseq_player_start(g, player);
}

void handle_event(Guest& g, uint32_t player, uint32_t event, SeqKind kind) {
  const bool compact = kind == SeqKind::Compact;
  switch (g.read(event, AudioEvent::type)) {
    case kSeqStep:
      compact ? cseq_player_step(g, player) : midiseq_player_step(g, player);
      break;
    case kSeqMidi:
    case kSeqTempo:
    case kSeqEnd:
      report_failure(g);
      break;
    case kSeqPostedMidi:
      compact ? cseq_player_handle_midi(g, player, event) : midiseq_player_handle_midi(g, player, event);
      break;
    case kSeqNoteOffDue:
      if (compact) cseq_player_handle_midi(g, player, event);
      break;
    case kSeqVoiceEnd:
      handle_voice_end(g, player, event);
      break;
    case kSeqDecay:
      handle_decay(g, player, event);
      break;
    case kSeqVolumeOsc:
      handle_volume_osc(g, player, event);
      break;
    case kSeqPitchOsc:
      handle_pitch_osc(g, player, event);
      break;
    case kSeqPostedMeta:
      compact ? cseq_player_handle_meta(g, player, event) : midiseq_player_handle_meta(g, player, event);
      break;
    case kSeqFrameTick:
      post_event(g, queue_of(player), kSeqFrameTick, g.read(player, P::frame_tick_period));
      break;
    case kSeqSetVolume:
      g.write(player, P::volume, g.read(event, ev::volume));
      each_active(g, player, [&](uint32_t s) { refresh_volume(g, player, s); });
      break;
    case kSeqSetLoop:
      if (compact) break;
      g.write(player, MidiSeqPlayer::loop_start, g.read(event, ev::loop_start));
      g.write(player, MidiSeqPlayer::loop_end, g.read(event, ev::loop_end));
      g.write(player, MidiSeqPlayer::loop_count, g.read(event, ev::loop_count));
      break;
    case kSeqSetChannelPriority:
      g.write(channel_state(g, player, g.read(event, ev::channel)), C::priority, g.read(event, ev::priority));
      break;
    case kSeqSetSequence:
      if (g.read(player, P::state) == kSeqPlaying) report_failure(g);
      g.write(player, P::sequence, g.read(event, ev::pointer));
      set_tempo_of(g, player, kind, kSeqDefaultTempo);
      if (uint32_t bank = g.read(player, P::bank)) seq_player_apply_bank(g, player, bank);
      break;
    case kSeqSetBank:
      if (g.read(player, P::state) != kSeqStopped) report_failure(g);
      g.write(player, P::bank, g.read(event, ev::pointer));
      seq_player_apply_bank(g, player, g.read(player, P::bank));
      break;
    case kSeqPlay:
      if (g.read(player, P::state) == kSeqPlaying) break;
      g.write(player, P::state, kSeqPlaying);
      start_of(g, player, kind);
      break;
    case kSeqStop:
      handle_stop(g, player, kind);
      break;
    case kSeqStopDone:
      if (g.read(player, P::state) != kSeqStopping) break;
      stop_all_voices(g, player);
      g.write(player, P::state, kSeqStopped);
      if (!compact) g.write(player, P::clock, 0);
      break;
    default:
      break;
  }
}

// --- notes ---

// Runs the oscillator set-up for the instrument's four bytes at osc_bytes;
// returns its first delay (0: none) with the oscillator's state and value.
int32_t setup_osc(Guest& g, uint32_t player, uint32_t osc_bytes, uint32_t* osc, float* value) {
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
  g.write(s, V::key_state, g.read(cs, C::sustain) >= 64 ? kKeyDownPedal : kKeyDown);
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

  float pitch = g.read(cs, C::bend_ratio) * g.read(s, V::note_ratio);
  pitch = pitch * g.read(s, V::pitch_osc);
  uint8_t pan = seq_voice_pan(g, s, player);
  int16_t volume = seq_voice_volume(g, s, player);
  synth_voice_start_params(g, driver, voice, g.read(sound, Sound::wave), std::bit_cast<uint32_t>(pitch), volume, pan,
                           static_cast<int8_t>(g.read(cs, C::fx_mix)), attack);
  post_event(g, q, kSeqDecay, attack, [&](uint32_t e) {
    g.write(e, ev::voice, voice);
    g.write(e, ev::decay_time, g.read(env, SoundEnvelope::decay_time));
    g.write(e, ev::decay_volume, g.read(env, SoundEnvelope::decay_volume));
  });
  if (kind != SeqKind::Compact) return;
  uint32_t duration = g.read(event, ev::duration);
  if (duration == 0) return;
  int32_t delay = static_cast<int32_t>(duration * static_cast<uint32_t>(g.read(player, P::us_per_tick)));
  post_event(g, q, kSeqNoteOffDue, delay, [&](uint32_t e) {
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
        if (g.read(s, V::env_phase) != kEnvRelease) refresh_volume(g, player, s);
      });
      break;
    case 10:
      g.write(cs, C::pan, value);
      each_active_on(g, player, c,
                     [&](uint32_t s) { synth_voice_set_pan(g, driver, s + V::voice, seq_voice_pan(g, s, player)); });
      break;
    case 16:
      g.write(cs, C::priority, value);
      break;
    case 64:
      g.write(cs, C::sustain, value);
      each_active_on(g, player, c, [&](uint32_t s) {
        uint8_t ks = g.read(s, V::key_state);
        if (ks == kKeyReleased) return;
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
    default:
      break;
  }
}

void pitch_bend(Guest& g, uint32_t player, uint8_t c, uint8_t d1, uint8_t d2) {
  const uint32_t cs = channel_state(g, player, c);
  int32_t v = (static_cast<int32_t>(d2) * 128 + d1) - 8192;
  int32_t cents = guest::div_s32(v * g.read(cs, C::bend_range), 8192);
  float bend = cents_to_ratio(g, cents);
  g.write(cs, C::bend_ratio, bend);
  each_active_on(g, player, c, [&](uint32_t s) {
    float pitch = bend * g.read(s, V::note_ratio);
    pitch = pitch * g.read(s, V::pitch_osc);
    synth_voice_set_pitch(g, driver_of(g, player), s + V::voice, std::bit_cast<uint32_t>(pitch));
  });
}

}  // namespace

void unlink_pending_item(Guest& g, uint32_t item) {
  uint32_t next = g.read(item, AudioLink::next);
  if (next != 0) {
    g.write(next, AudioEventItem::delta, g.read(next, AudioEventItem::delta) + g.read(item, AudioEventItem::delta));
  }
  audio_link_remove(g, item);
}

void remove_pending_item(Guest& g, uint32_t queue, uint32_t item) {
  unlink_pending_item(g, item);
  audio_link_insert_after(g, item, queue + AudioEventQueue::free_list);
}

bool tempo_of(const Guest& g, uint32_t event, int32_t* tempo) {
  if (g.read(event, ev::status) != kMetaStatus || g.read(event, ev::data1) != kMetaTempo) return false;
  const uint32_t t = event + ev::tempo_bytes;
  *tempo = (g.u8(t) << 16) | (g.u8(t + 1) << 8) | g.u8(t + 2);
  return true;
}

int32_t set_us_per_tick(Guest& g, uint32_t player, float tempo, guest::Field<float> qpt) {
  uint32_t seq = g.read(player, P::sequence);
  int32_t us = kSeqNoSequenceUsPerTick;
  if (seq != 0) us = guest::f32_to_s32(tempo * g.read(seq, qpt));
  g.write(player, P::us_per_tick, us);
  return us;
}

void seq_player_create(Guest& g, uint32_t player, uint32_t config, uint32_t handler) {
  using Cfg = SeqPlayerConfig;
  const uint32_t heap = g.read(config, Cfg::heap);
  g.write(player, P::driver, audio_lib_globals.get(g));
  g.write(player, P::unk_30, 255);
  g.write(player, P::us_per_tick, kSeqNoSequenceUsPerTick);
  g.write(player, P::volume, 0x7FFF);
  g.write(player, P::bank, 0);
  g.write(player, P::sequence, 0);
  g.write(player, P::next_delay, 0);
  g.write(player, P::state, kSeqStopped);
  g.write(player, P::clock, 0);
  g.write(player, P::frame_tick_period, kSeqFrameTickPeriod);
  g.write(player, P::osc_setup, g.read(config, Cfg::osc_setup));
  g.write(player, P::osc_update, g.read(config, Cfg::osc_update));
  g.write(player, P::osc_stop, g.read(config, Cfg::osc_stop));
  g.write(player + P::next_event, AudioEvent::type, kSeqFrameTick);
  g.write(player, P::channels, g.read(config, Cfg::channels));

  g.write(player, P::channel_states, heap_alloc(g, heap, g.read(config, Cfg::channels), C::size));
  seq_player_init_channels(g, player);

  const int32_t voices = g.read(config, Cfg::max_voices);
  const uint32_t states = heap_alloc(g, heap, voices, V::size);
  g.write(player, P::free_voices, 0);
  for (int32_t i = 0; i < voices; i++) {
    uint32_t s = states + static_cast<uint32_t>(i) * V::size;
    g.write(s, V::next, g.read(player, P::free_voices));
    g.write(player, P::free_voices, s);
  }
  g.write(player, P::active_voices, 0);
  g.write(player, P::active_tail, 0);

  const int32_t events = g.read(config, Cfg::max_events);
  audio_event_queue_init(g, queue_of(player), heap_alloc(g, heap, events, AudioEventItem::size), events);

  g.write(player + P::client, SynthClient::next, 0);
  g.write(player + P::client, SynthClient::handler, handler);
  g.write(player + P::client, SynthClient::data, player);
  synth_add_client(g, driver_of(g, player), player + P::client);
}

int32_t seq_player_run(Guest& g, uint32_t player, SeqKind kind) {
  const uint32_t event = player + P::next_event;
  int32_t d;
  do {
    handle_event(g, player, event, kind);
    d = audio_event_next(g, queue_of(player), event);
    if (g.read(event, AudioEvent::type) == kNoEvent) {
      // The pool lost the frame tick and the queue ran empty: wake up again
      // by the tick rather than spin on the empty queue for ever.
      g.write(event, AudioEvent::type, kSeqFrameTick);
      d = g.read(player, P::frame_tick_period);
    }
    g.write(player, P::next_delay, d);
  } while (d == 0);
  g.write(player, P::clock, g.read(player, P::clock) + d);
  return d;
}

void seq_handle_midi(Guest& g, uint32_t player, uint32_t event, SeqKind kind) {
  const uint8_t status = g.read(event, ev::status);
  const uint8_t c = status & 0x0F;
  const uint8_t d1 = g.read(event, ev::data1);
  const uint8_t d2 = g.read(event, ev::data2);
  // Channels index the channel states directly.
  if (c >= g.read(player, P::channels)) return;
  switch (status & 0xF0) {
    case 0x90:
      if (d2 != 0) {
        note_on(g, player, event, c, d1, d2, kind);
        break;
      }
      [[fallthrough]];
    case 0x80:
      note_off(g, player, c, d1);
      break;
    case 0xA0:
      if (uint32_t s = seq_find_voice(g, player, d1, c)) {
        g.write(s, V::velocity, d2);
        refresh_volume(g, player, s);
      }
      break;
    case 0xB0:
      controller(g, player, c, d1, d2);
      break;
    case 0xC0: {
      uint32_t bank = g.read(player, P::bank);
      if (bank == 0) {
        report_failure(g);
        break;
      }
      if (d1 < g.read(bank, SoundBank::instrument_count))
        seq_channel_set_instrument(g, player, g.u32(bank + SoundBank::instruments + 4u * d1), c);
      break;
    }
    case 0xD0:
      each_active_on(g, player, c, [&](uint32_t s) {
        g.write(s, V::velocity, d1);
        refresh_volume(g, player, s);
      });
      break;
    case 0xE0:
      pitch_bend(g, player, c, d1, d2);
      break;
    default:
      break;
  }
}

}  // namespace game::audiolib
