// The sequence players' notes and channels (0x002947F4 .. 0x00294F0C):
// note states on a free and an active list (oldest first), the sound
// search, the volume, pan and envelope arithmetic, the channel defaults and
// a bank's instruments, and the release of a note.
#include "game/audiolib/platform_calls.h"
#include "game/audiolib/seq.h"
#include "game/audiolib/seq_player_core.h"
#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/audiolib/sound_bank.h"

namespace game::audiolib {

namespace {

using P = CseqPlayer;
using C = SeqChannelState;
using V = SeqVoiceState;
namespace ev = seq_event;

constexpr int16_t kDefaultBendRange = 200;
constexpr uint8_t kDefaultPan = 64;
constexpr uint8_t kDefaultPriority = 5;
constexpr uint8_t kDefaultVolume = 127;
constexpr int32_t kPastSegmentEnd = 1000;
constexpr uint8_t kPercussionChannel = 9;

uint32_t channel_state(const Guest& g, uint32_t player, uint8_t c) {
  return g.read(player, P::channel_states) + static_cast<uint32_t>(c) * C::size;
}

void set_defaults(Guest& g, uint32_t cs, float bend_ratio) {
  g.write(cs, C::bend_range, kDefaultBendRange);
  g.write(cs, C::unk_06, 0);
  g.write(cs, C::pan, kDefaultPan);
  g.write(cs, C::priority, kDefaultPriority);
  g.write(cs, C::volume, kDefaultVolume);
  g.write(cs, C::fx_mix, 0);
  g.write(cs, C::sustain, 0);
  g.write(cs, C::bend_ratio, bend_ratio);
}

}  // namespace

/// 0x002947F4 seq_voice_state_new: a1 key, a2 velocity, a3 channel; the
/// first free state appended to the active list, 0 when none is free.
uint32_t seq_voice_state_new(Guest& g, uint32_t player, uint8_t key, uint8_t velocity, uint8_t channel) {
  uint32_t s = g.read(player, P::free_voices);
  if (s == 0) return 0;
  g.write(player, P::free_voices, g.read(s, V::next));
  g.write(s, V::next, 0);
  if (uint32_t tail = g.read(player, P::active_tail))
    g.write(tail, V::next, s);
  else
    g.write(player, P::active_voices, s);
  g.write(player, P::active_tail, s);
  g.write(s, V::channel, channel);
  g.write(s, V::key, key);
  g.write(s, V::velocity, velocity);
  g.write(s + V::voice, ClientVoice::player_word, s);
  return s;
}
GUEST_ROUTINE(seq_voice_state_new);

/// 0x00294844 seq_voice_state_free: a1 ClientVoice; its active state back to
/// the free list, nothing when none has it.
void seq_voice_state_free(Guest& g, uint32_t player, uint32_t voice) {
  uint32_t prev = 0;
  for (uint32_t s = g.read(player, P::active_voices); s != 0; prev = s, s = g.read(s, V::next)) {
    if (s + V::voice != voice) continue;
    uint32_t next = g.read(s, V::next);
    if (prev != 0)
      g.write(prev, V::next, next);
    else
      g.write(player, P::active_voices, next);
    if (g.read(player, P::active_tail) == s) g.write(player, P::active_tail, prev);
    g.write(s, V::next, g.read(player, P::free_voices));
    g.write(player, P::free_voices, s);
    return;
  }
}
GUEST_ROUTINE(seq_voice_state_free);

/// 0x002948A8 seq_voice_cancel_end: a1 ClientVoice, a2 limit in
/// microseconds. 0 when the voice's pending SeqVoiceEnd is due within the
/// limit; otherwise that event (if any) is removed and the result is 1.
int32_t seq_voice_cancel_end(Guest& g, uint32_t player, uint32_t voice, int32_t limit) {
  const uint32_t q = player + P::queue;
  int32_t result = 1;
  walk_pending(g, q, [&](uint32_t item, int32_t due) {
    if (item_type(g, item) != kSeqVoiceEnd || g.read(item + AudioEventItem::event, ev::voice) != voice)
      return Walk::Next;
    if (due <= limit) {
      result = 0;
    } else {
      remove_pending_item(g, q, item);
    }
    return Walk::Stop;
  });
  return result;
}
GUEST_ROUTINE(seq_voice_cancel_end);

/// 0x00294958 seq_find_voice: a1 key, a2 channel; the oldest active note on
/// them that is neither released nor held by the pedal, 0 when none.
uint32_t seq_find_voice(Guest& g, uint32_t player, uint8_t key, uint8_t channel) {
  for (uint32_t s = g.read(player, P::active_voices); s != 0; s = g.read(s, V::next)) {
    uint8_t ks = g.read(s, V::key_state);
    if (g.read(s, V::key) == key && g.read(s, V::channel) == channel && ks != kKeyReleased && ks != kKeyHeldByPedal)
      return s;
  }
  return 0;
}
GUEST_ROUTINE(seq_find_voice);

/// 0x002949B8 seq_find_sound: a1 key, a2 velocity, a3 channel; the sound of
/// the channel's instrument for them by binary search, 0 when none. A
/// channel without instrument is reported.
uint32_t seq_find_sound(Guest& g, uint32_t player, uint8_t key, uint8_t velocity, uint8_t channel) {
  uint32_t instrument = g.read(channel_state(g, player, channel), C::instrument);
  if (instrument == 0) {
    report_failure(g);
    return 0;
  }
  int32_t lo = 1;
  int32_t hi = g.read(instrument, Instrument::sound_count);
  while (hi >= lo) {
    int32_t mid = (lo + hi) / 2;
    uint32_t sound = g.u32(instrument + Instrument::sounds + 4u * static_cast<uint32_t>(mid - 1));
    uint32_t map = g.read(sound, Sound::key_map);
    uint8_t kmin = g.read(map, KeyMap::key_min), kmax = g.read(map, KeyMap::key_max);
    uint8_t vmin = g.read(map, KeyMap::velocity_min), vmax = g.read(map, KeyMap::velocity_max);
    if (key >= kmin && key <= kmax && velocity >= vmin && velocity <= vmax) return sound;
    if (key < kmin || (velocity < vmin && key <= kmax))
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return 0;
}
GUEST_ROUTINE(seq_find_sound);

/// 0x00294AEC seq_voice_volume: a0 state, a1 player; the note's volume from
/// its oscillator, velocity and envelope levels and the player's, sound's
/// and channel's volumes (31505 with all at full scale).
int16_t seq_voice_volume(Guest& g, uint32_t state, uint32_t player) {
  uint32_t a = uint32_t{g.read(state, V::volume_osc)} * g.read(state, V::velocity) * g.read(state, V::env_level);
  uint32_t channel_volume = g.read(channel_state(g, player, g.read(state, V::channel)), C::volume);
  uint32_t b = static_cast<uint32_t>(g.read(player, P::volume)) * g.read(g.read(state, V::sound), Sound::volume);
  b = (b * channel_volume) >> 14;
  return static_cast<int16_t>(((a >> 6) * b) >> 15);
}
GUEST_ROUTINE(seq_voice_volume);

/// 0x00294B60 seq_voice_time_left: a1 clock; microseconds to the current
/// ramp's end, 1000 once it has passed.
int32_t seq_voice_time_left(Guest& g, uint32_t state, int32_t clock) {
  int32_t left = g.read(state, V::segment_end) - clock;
  return left >= 0 ? left : kPastSegmentEnd;
}
GUEST_ROUTINE(seq_voice_time_left);

/// 0x00294B7C seq_voice_pan: sound pan + channel pan - 64, clamped to 0..127.
uint8_t seq_voice_pan(Guest& g, uint32_t state, uint32_t player) {
  int32_t s =
      g.read(g.read(state, V::sound), Sound::pan) + g.read(channel_state(g, player, g.read(state, V::channel)), C::pan);
  if (s <= 64) return 0;
  if (s >= 192) return 127;
  return static_cast<uint8_t>(s - 64);
}
GUEST_ROUTINE(seq_voice_pan);

/// 0x00294BBC seq_player_apply_bank: a1 SoundBank; its first instrument on
/// every channel, its percussion instrument (if any) on channel 9.
void seq_player_apply_bank(Guest& g, uint32_t player, uint32_t bank) {
  uint32_t first = 0;
  for (uint32_t i = 0; first == 0; i++) first = g.u32(bank + SoundBank::instruments + 4u * i);
  for (uint8_t c = 0; c < g.read(player, P::channels); c++) {
    seq_channel_reset(g, player, c);
    seq_channel_set_instrument(g, player, first, c);
  }
  if (uint32_t percussion = g.read(bank, SoundBank::percussion)) {
    seq_channel_reset(g, player, kPercussionChannel);
    seq_channel_set_instrument(g, player, percussion, kPercussionChannel);
  }
}
GUEST_ROUTINE(seq_player_apply_bank);

/// 0x00294C68 seq_player_init_channels: every channel to its defaults,
/// without instrument.
void seq_player_init_channels(Guest& g, uint32_t player) {
  for (uint8_t c = 0; c < g.read(player, P::channels); c++) {
    uint32_t cs = channel_state(g, player, c);
    g.write(cs, C::instrument, 0);
    set_defaults(g, cs, seq_data::init_bend_ratio.get(g));
  }
}
GUEST_ROUTINE(seq_player_init_channels);

/// 0x00294D18 seq_channel_reset: a1 channel; the defaults, the instrument kept.
void seq_channel_reset(Guest& g, uint32_t player, uint8_t channel) {
  set_defaults(g, channel_state(g, player, channel), seq_data::reset_bend_ratio.get(g));
}
GUEST_ROUTINE(seq_channel_reset);

/// 0x00294D98 seq_channel_set_instrument: a1 Instrument, a2 channel; the
/// channel takes its volume, pan, priority and bend range.
void seq_channel_set_instrument(Guest& g, uint32_t player, uint32_t instrument, uint8_t channel) {
  uint32_t cs = channel_state(g, player, channel);
  g.write(cs, C::instrument, instrument);
  // deviation: a program change to an empty entry would read the instrument
  // at address 0; the channel is left without instrument and its controls
  // as they were.
  if (instrument == 0) return;
  g.write(cs, C::volume, g.read(instrument, Instrument::volume));
  g.write(cs, C::pan, g.read(instrument, Instrument::pan));
  g.write(cs, C::priority, g.read(instrument, Instrument::priority));
  g.write(cs, C::bend_range, g.read(instrument, Instrument::bend_range));
}
GUEST_ROUTINE(seq_channel_set_instrument);

/// 0x00294DEC seq_voice_release: a1 ClientVoice, a2 release time; ramps the
/// note to silence and schedules its SeqVoiceEnd. A note still in its attack
/// loses its pending SeqDecay.
void seq_voice_release(Guest& g, uint32_t player, uint32_t voice, int32_t release_time) {
  const uint32_t s = g.read(voice, ClientVoice::player_word);
  const uint32_t q = player + P::queue;
  if (g.read(s, V::env_phase) == kEnvAttack) {
    walk_pending(g, q, [&](uint32_t item, int32_t) {
      if (item_type(g, item) != kSeqDecay || g.read(item + AudioEventItem::event, ev::voice) != voice)
        return Walk::Next;
      remove_pending_item(g, q, item);
      return Walk::Removed;
    });
  }
  g.write(s, V::velocity, 0);
  g.write(s, V::env_phase, kEnvRelease);
  g.write(s, V::env_level, 0);
  g.write(s, V::segment_end, g.read(player, P::clock) + release_time);
  const uint32_t driver = g.read(player, P::driver);
  // A releasing note is the first to be taken over.
  synth_voice_set_priority(g, guest::unread, voice, 0);
  synth_voice_set_volume(g, driver, voice, 0, release_time);
  post_event(g, q, kSeqVoiceEnd, release_time, [&](uint32_t e) { g.write(e, ev::voice, voice); });
}
GUEST_ROUTINE(seq_voice_release);

/// 0x00294F0C seq_voice_stop_oscs: a1 state; stops and removes the note's
/// pending oscillator events.
void seq_voice_stop_oscs(Guest& g, uint32_t player, uint32_t state) {
  const uint32_t q = player + P::queue;
  walk_pending(g, q, [&](uint32_t item, int32_t) {
    int16_t type = item_type(g, item);
    const uint32_t e = item + AudioEventItem::event;
    if ((type != kSeqVolumeOsc && type != kSeqPitchOsc) || g.read(e, ev::voice) != state) return Walk::Next;
    guest::call_guest(g, g.read(player, P::osc_stop), g.read(e, ev::osc_state));
    remove_pending_item(g, q, item);
    uint8_t bit = type == kSeqVolumeOsc ? kVolumeOscPending : kPitchOscPending;
    g.write(state, V::osc_flags, static_cast<uint8_t>(g.read(state, V::osc_flags) & ~bit));
    return g.read(state, V::osc_flags) == 0 ? Walk::Stop : Walk::Removed;
  });
}
GUEST_ROUTINE(seq_voice_stop_oscs);

}  // namespace game::audiolib
