// The sound-effect player (0x002957E0 .. 0x00296208). A playing sound runs
// attack (to SfxDecay), decay (to an automatic SfxStop) and release (to
// SfxEnd). Every event delay is scaled by the slot's pitch, and so are the
// decay and release ramps; the attack ramp is not.
#include <algorithm>
#include <bit>

#include "game/audiolib/platform_calls.h"
#include "game/audiolib/seq_player_core.h"
#include "game/audiolib/sfx.h"
#include "game/audiolib/sym.h"
#include "game/guest/registry.h"
#include "game/records/audiolib/sound_bank.h"
#include "lib/guest/numeric.h"

namespace game::audiolib {

namespace {

using P = SfxPlayer;
using St = SfxSoundState;
namespace ev = sfx_event;

constexpr int32_t kVolumeChangeRamp = 1000;  // microseconds

uint32_t slot_at(const Guest& g, uint32_t player, int32_t index) {
  return g.read(player, P::slots) + static_cast<uint32_t>(index) * St::size;
}
uint32_t selected_slot(const Guest& g, uint32_t player) { return slot_at(g, player, g.read(player, P::selected)); }

template <class Fill>
void post_for_selected(Guest& g, uint32_t player, int16_t type, Fill fill) {
  const uint32_t slot = selected_slot(g, player);
  post_event(g, player + P::queue, type, 0, [&](uint32_t e) {
    g.write(e, ev::slot, slot);
    fill(e);
  });
}

uint8_t voice_pan(const Guest& g, uint32_t slot, uint32_t sound) {
  int32_t p = g.read(slot, St::pan) + g.read(sound, Sound::pan) - 64;
  return static_cast<uint8_t>(std::clamp(p, 0, 127));
}

int16_t scaled_volume(int32_t volume, uint8_t level) { return static_cast<int16_t>(volume * level / 127); }

void end_sound(Guest& g, uint32_t player, uint32_t slot) {
  const uint32_t driver = g.read(player, P::driver);
  synth_voice_stop(g, driver, slot + St::voice);
  synth_voice_free(g, driver, slot + St::voice);
  sfx_player_remove_events(g, player + P::queue, slot);
  g.write(slot, St::state, kSfxStopped);
}

void post_for(Guest& g, uint32_t player, uint32_t slot, int16_t type, int32_t delay) {
  post_event(g, player + P::queue, type, delay, [&](uint32_t e) { g.write(e, ev::slot, slot); });
}

}  // namespace

/// 0x002957E0 sfx_player_allocate: a1 Sound; the lowest free slot, set up
/// stopped at unity pitch, centre pan and the sound's volume. Returns its
/// index, -1 when every slot holds a sound.
int16_t sfx_player_allocate(Guest& g, uint32_t player, uint32_t sound) {
  const int32_t count = g.read(player, P::slot_count);
  for (int32_t i = 0; i < count; i++) {
    uint32_t slot = slot_at(g, player, i);
    if (g.read(slot, St::sound) != 0) continue;
    g.write(slot, St::sound, sound);
    g.write(slot, St::priority, kSfxDefaultPriority);
    g.write(slot, St::state, kSfxStopped);
    g.write(slot, St::pitch, kSfxUnityPitch);
    g.write(slot, St::pan, 64);
    g.write(slot, St::mix, 0);
    g.write(slot, St::volume, static_cast<int16_t>(g.read(sound, Sound::volume) * 0x7FFF / 127));
    return static_cast<int16_t>(i);
  }
  return -1;
}
GUEST_ROUTINE(sfx_player_allocate);

/// 0x00295898 sfx_player_free: a1 index; only a stopped slot is freed (the
/// caller retries later otherwise).
void sfx_player_free(Guest& g, uint32_t player, int16_t index) {
  uint32_t slot = slot_at(g, player, index);
  if (g.read(slot, St::state) != kSfxStopped) return;
  g.write(slot, St::sound, 0);
  if (g.read(player, P::selected) == index) g.write(player, P::selected, -1);
}
GUEST_ROUTINE(sfx_player_free);

/// 0x002958E0 sfx_player_get_state: the selected slot's SfxState.
int32_t sfx_player_get_state(Guest& g, uint32_t player) { return g.read(selected_slot(g, player), St::state); }
GUEST_ROUTINE(sfx_player_get_state);

/// 0x00295908 sfx_player_new: a1 SfxPlayerConfig; slots and event items from
/// its heap, then the first tick.
void sfx_player_new(Guest& g, uint32_t player, uint32_t config) {
  const uint32_t heap = g.read(config, SfxPlayerConfig::heap);
  const int32_t count = g.read(config, SfxPlayerConfig::slots);
  g.write(player, P::selected, -1);
  g.write(player, P::tick_period, kSfxTickPeriod);
  g.write(player, P::slot_count, count);
  g.write(player, P::slots, heap_alloc(g, heap, count, St::size));
  for (int32_t i = 0; i < count; i++) g.write(slot_at(g, player, i), St::sound, 0);

  const int32_t events = g.read(config, SfxPlayerConfig::events);
  audio_event_queue_init(g, player + P::queue, heap_alloc(g, heap, events, AudioEventItem::size), events);

  g.write(player + P::client, SynthClient::next, 0);
  g.write(player + P::client, SynthClient::data, player);
  g.write(player, P::driver, audio_lib_globals.get(g));
  g.write(player + P::client, SynthClient::handler, sym::sfx_player_handler);
  synth_add_client(g, g.read(player, P::driver), player + P::client);

  post_event(g, player + P::queue, kSfxTick, g.read(player, P::tick_period));
  g.write(player, P::next_delay, audio_event_next(g, player + P::queue, player + P::next_event));
}
GUEST_ROUTINE(sfx_player_new);

/// 0x00295A38 sfx_player_handle_event: a1 AudioEvent for one slot.
void sfx_player_handle_event(Guest& g, uint32_t player, uint32_t event) {
  const int16_t type = g.read(event, AudioEvent::type);
  if (type < kSfxPlay || type > kSfxMix || type == kSfxTick) return;
  const uint32_t slot = g.read(event, ev::slot);
  const uint32_t sound = g.read(slot, St::sound);
  const uint32_t env = sound != 0 ? g.read(sound, Sound::envelope) : 0;
  const uint32_t driver = g.read(player, P::driver);
  const uint32_t voice = slot + St::voice;
  const bool playing = g.read(slot, St::state) == kSfxPlaying;
  const float pitch = g.read(slot, St::pitch);
  switch (type) {
    case kSfxPlay: {
      if (g.read(slot, St::state) != kSfxStopped || sound == 0) return;
      {
        guest::GuestFrame frame(g, ClientVoiceConfig::size);
        g.fill(frame.addr(), 0, ClientVoiceConfig::size);
        g.write(frame.addr(), ClientVoiceConfig::priority, g.read(slot, St::priority));
        // Without a voice the calls below do nothing; the events still run.
        synth_voice_alloc(g, driver, voice, frame.addr());
      }
      int16_t v = scaled_volume(g.read(slot, St::volume), g.read(env, SoundEnvelope::attack_volume));
      uint8_t p = voice_pan(g, slot, sound);
      synth_voice_start(g, driver, voice, g.read(sound, Sound::wave));
      g.write(slot, St::state, kSfxPlaying);
      synth_voice_set_pan(g, driver, voice, p);
      synth_voice_set_volume(g, driver, voice, v, g.read(env, SoundEnvelope::attack_time));
      synth_voice_set_pitch(g, driver, voice, std::bit_cast<uint32_t>(pitch));
      synth_voice_set_mix(g, driver, voice, static_cast<int8_t>(g.read(slot, St::mix)));
      post_for(g, player, slot, kSfxDecay, sfx_time_by_pitch(g, g.read(env, SoundEnvelope::attack_time), pitch));
      return;
    }
    case kSfxStop: {
      if (sound == 0 || !playing) return;
      int32_t d = sfx_time_by_pitch(g, g.read(env, SoundEnvelope::release_time), pitch);
      synth_voice_set_volume(g, driver, voice, 0, d);
      if (d != 0) {
        post_for(g, player, slot, kSfxEnd, d);
        g.write(slot, St::state, kSfxReleasing);
      } else {
        end_sound(g, player, slot);
      }
      return;
    }
    case kSfxEnd: end_sound(g, player, slot); return;
    case kSfxDecay: {
      if (sound == 0 || g.read(env, SoundEnvelope::decay_time) == kHoldDecay) return;
      int16_t v = scaled_volume(g.read(slot, St::volume), g.read(env, SoundEnvelope::decay_volume));
      int32_t d = sfx_time_by_pitch(g, g.read(env, SoundEnvelope::decay_time), pitch);
      synth_voice_set_volume(g, driver, voice, v, d);
      post_for(g, player, slot, kSfxStop, d);
      return;
    }
    case kSfxPan:
      g.write(slot, St::pan, g.read(event, ev::pan));
      if (playing && sound != 0) synth_voice_set_pan(g, driver, voice, voice_pan(g, slot, sound));
      return;
    case kSfxVolume: {
      int16_t v = g.read(event, ev::volume);
      g.write(slot, St::volume, v);
      if (playing && sound != 0) {
        synth_voice_set_volume(g, driver, voice, scaled_volume(v, g.read(env, SoundEnvelope::decay_volume)),
                               kVolumeChangeRamp);
      }
      return;
    }
    case kSfxPitch: {
      float p = g.read(event, ev::pitch);
      if (p < kSfxMinPitch) p = kSfxMinPitch;
      g.write(slot, St::pitch, p);
      if (playing) synth_voice_set_pitch(g, driver, voice, std::bit_cast<uint32_t>(p));
      return;
    }
    case kSfxMix:
      g.write(slot, St::mix, g.read(event, ev::mix));
      if (playing) synth_voice_set_mix(g, driver, voice, static_cast<int8_t>(g.read(slot, St::mix)));
      return;
    default: return;
  }
}
GUEST_ROUTINE(sfx_player_handle_event);

/// 0x00295E74 sfx_player_handler: a0 the player (its client data); does
/// what is due and returns the microseconds to the next call, at most a
/// tick period.
int32_t sfx_player_handler(Guest& g, uint32_t player) {
  const uint32_t event = player + P::next_event;
  int32_t d;
  do {
    if (g.read(event, AudioEvent::type) == kSfxTick)
      post_event(g, player + P::queue, kSfxTick, g.read(player, P::tick_period));
    else
      sfx_player_handle_event(g, player, event);
    d = audio_event_next(g, player + P::queue, event);
    if (g.read(event, AudioEvent::type) == kNoEvent) {
      // deviation: a full pool can lose the tick; the queue then runs empty
      // and would answer no event with no delay for ever. Wake up by the
      // tick instead.
      g.write(event, AudioEvent::type, kSfxTick);
      d = g.read(player, P::tick_period);
    }
    g.write(player, P::next_delay, d);
  } while (d == 0);
  g.write(player, P::time, g.read(player, P::time) + d);
  return d;
}
GUEST_ROUTINE(sfx_player_handler);

/// 0x00295F00 sfx_player_remove_events: a0 queue, a1 slot; every pending
/// event of the slot, later events keeping their due times.
void sfx_player_remove_events(Guest& g, uint32_t queue, uint32_t slot) {
  InterruptMask masked(g);
  walk_pending(g, queue, [&](uint32_t item, int32_t) {
    if (g.read(item + AudioEventItem::event, ev::slot) != slot) return Walk::Next;
    remove_pending_item(g, queue, item);
    return Walk::Removed;
  });
}
GUEST_ROUTINE(sfx_player_remove_events);

/// 0x00295FA8 sfx_time_by_pitch: a0 microseconds, a1 pitch (float bits);
/// time / pitch truncated, 0x7FFFFFFF above the limit. A pitch of 0 is
/// reported.
int32_t sfx_time_by_pitch(Guest& g, int32_t time, float pitch) {
  if (pitch == 0.0f) report_failure(g);
  float q = static_cast<float>(time) / pitch;
  if (static_cast<double>(q) > kSfxTimeLimit) return kAfterAllPending;
  return guest::f32_to_s32(q);
}
GUEST_ROUTINE(sfx_time_by_pitch);

/// 0x00296030 sfx_player_play: posts SfxPlay when the selected slot is stopped.
void sfx_player_play(Guest& g, uint32_t player) {
  if (g.read(selected_slot(g, player), St::state) != kSfxStopped) return;
  post_for_selected(g, player, kSfxPlay, [](uint32_t) {});
}
GUEST_ROUTINE(sfx_player_play);

/// 0x00296090 sfx_player_set_fx_mix: a1 effect send 0..127.
void sfx_player_set_fx_mix(Guest& g, uint32_t player, uint8_t mix) {
  post_for_selected(g, player, kSfxMix, [&](uint32_t e) { g.write(e, ev::mix, mix); });
}
GUEST_ROUTINE(sfx_player_set_fx_mix);

/// 0x002960E0 sfx_player_set_pan: a1 pan 0..127.
void sfx_player_set_pan(Guest& g, uint32_t player, uint8_t pan) {
  post_for_selected(g, player, kSfxPan, [&](uint32_t e) { g.write(e, ev::pan, pan); });
}
GUEST_ROUTINE(sfx_player_set_pan);

/// 0x00296130 sfx_player_set_pitch: a1 pitch ratio (float bits).
void sfx_player_set_pitch(Guest& g, uint32_t player, float pitch) {
  post_for_selected(g, player, kSfxPitch, [&](uint32_t e) { g.write(e, ev::pitch, pitch); });
}
GUEST_ROUTINE(sfx_player_set_pitch);

/// 0x00296180 sfx_player_set_priority: a1 index, a2 priority (its low 8
/// bits); used at the slot's next start, no event.
void sfx_player_set_priority(Guest& g, uint32_t player, int16_t index, uint32_t priority) {
  g.write(slot_at(g, player, index), St::priority, static_cast<int16_t>(priority & 0xFF));
}
GUEST_ROUTINE(sfx_player_set_priority);

/// 0x002961A8 sfx_player_select: a1 index the later calls act on.
void sfx_player_select(Guest& g, uint32_t player, int16_t index) { g.write(player, P::selected, index); }
GUEST_ROUTINE(sfx_player_select);

/// 0x002961B8 sfx_player_set_volume: a1 volume 0..0x7FFF.
void sfx_player_set_volume(Guest& g, uint32_t player, int16_t volume) {
  post_for_selected(g, player, kSfxVolume, [&](uint32_t e) { g.write(e, ev::volume, volume); });
}
GUEST_ROUTINE(sfx_player_set_volume);

/// 0x00296208 sfx_player_stop: posts SfxStop (ignored for a stopped slot).
void sfx_player_stop(Guest& g, uint32_t player) {
  post_for_selected(g, player, kSfxStop, [](uint32_t) {});
}
GUEST_ROUTINE(sfx_player_stop);

}  // namespace game::audiolib
