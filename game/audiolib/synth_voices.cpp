// The synthesizer's clients and voice operations (0x00296250 .. 0x00296960).
// Players hold ClientVoice handles; an operation on a bound handle queues a
// time-stamped update on its voice's envelope mixer, stamped with the
// driver's update time plus the voice's start offset (512 samples while the
// voice is being handed over from another owner). An unbound handle's
// operations do nothing, and so does one that finds no free update record.
#include "game/audiolib/audio_lib.h"
#include "game/audiolib/platform_calls.h"
#include "game/audiolib/synth.h"
#include "game/audiolib/sym.h"
#include "game/guest/registry.h"

namespace game::audiolib {

namespace {

using D = SynthDriver;
using U = SynthUpdate;

uint32_t first_of(const Guest& g, uint32_t head) { return g.read(head, AudioLink::next); }

void send_update(Guest& g, uint32_t voice, uint32_t update) {
  filter_param(g, g.read(voice, SynthVoice::knob), FilterParam::AddUpdate, update);
}

// Queues an update of type for the handle's voice, completed by fill();
// nothing when the handle is unbound or no record is free.
template <class Fill>
void queue_update(Guest& g, uint32_t driver, uint32_t handle, FilterParam type, Fill fill) {
  uint32_t voice = g.read(handle, ClientVoice::voice);
  if (voice == 0) return;
  uint32_t u = synth_update_alloc(g);
  if (u == 0) return;
  g.write(u, U::type, static_cast<int16_t>(type));
  fill(u);
  g.write(u, U::time, g.read(driver, D::update_time) + g.read(voice, SynthVoice::start_offset));
  send_update(g, voice, u);
}

// As synth_take_voice, the voice into *out.
int32_t take_voice(Guest& g, uint32_t driver, int16_t priority, uint32_t* out) {
  uint32_t voice = first_of(g, driver + D::released_voices);
  if (voice == 0) voice = first_of(g, driver + D::free_voices);
  if (voice != 0) {
    audio_link_remove(g, voice);
    audio_link_insert_after(g, voice, driver + D::allocated_voices);
    *out = voice;
    return 0;
  }
  // The lowest-priority owner's voice, among equals the longest bound (the
  // furthest from the head); voices still being handed over are never taken.
  int16_t threshold = priority;
  uint32_t candidate = 0;
  for (uint32_t v = first_of(g, driver + D::allocated_voices); v != 0; v = g.read(v, AudioLink::next)) {
    int16_t owner_priority = g.read(g.read(v, SynthVoice::owner), ClientVoice::priority);
    if (owner_priority <= threshold && g.read(v, SynthVoice::start_offset) == 0) {
      candidate = v;
      threshold = owner_priority;
    }
  }
  if (candidate == 0) return 0;
  *out = candidate;
  return 1;
}

int32_t magnitude(int8_t mix) { return mix < 0 ? -mix : mix; }

}  // namespace

/// 0x00296250 synth_add_client: the client goes to the head of the list,
/// first called at the current time.
void synth_add_client(Guest& g, uint32_t driver, uint32_t client) {
  InterruptMask masked(g);
  g.write(client, SynthClient::call_time, g.read(driver, D::current_time));
  g.write(client, SynthClient::next, g.read(driver, D::clients));
  g.write(driver, D::clients, client);
}
GUEST_ROUTINE(synth_add_client);

/// 0x002962A0 synth_voice_alloc: a1 handle, a2 ClientVoiceConfig; binds a
/// physical voice, taking one over from a lower-priority owner when none is
/// free: the old note fades over 448 samples and stops at +512, and the new
/// owner's updates wait until then. Returns 1 when a voice was bound.
int32_t synth_voice_alloc(Guest& g, uint32_t driver, uint32_t handle, uint32_t config) {
  g.write(handle, ClientVoice::priority, g.read(config, ClientVoiceConfig::priority));
  g.write(handle, ClientVoice::fx_bus, g.read(config, ClientVoiceConfig::fx_bus));
  g.write(handle, ClientVoice::unity, g.read(config, ClientVoiceConfig::unity));
  g.write(handle, ClientVoice::wave, 0);
  g.write(handle, ClientVoice::state, 0);
  g.write(handle, ClientVoice::voice, 0);

  uint32_t voice = 0;
  bool take_over = take_voice(g, driver, g.read(handle, ClientVoice::priority), &voice) != 0;
  if (voice == 0) return 0;
  if (take_over) {
    g.write(voice, SynthVoice::start_offset, kHandoverDelay);
    g.write(g.read(voice, SynthVoice::owner), ClientVoice::voice, 0);
    int32_t now = g.read(driver, D::update_time);
    if (uint32_t fade = synth_update_alloc(g)) {
      g.write(fade, U::type, static_cast<int16_t>(FilterParam::SetVolume));
      g.write(fade, U::value, 0);
      g.write(fade, U::ramp, kHandoverDelay - kHandoverFadeMargin);
      g.write(fade, U::time, now);
      send_update(g, voice, fade);
    }
    if (uint32_t stop = synth_update_alloc(g)) {
      g.write(stop, U::type, static_cast<int16_t>(FilterParam::StopVoice));
      g.write(stop, U::time, now + kHandoverDelay);
      send_update(g, voice, stop);
    }
  } else {
    g.write(voice, SynthVoice::start_offset, 0);
  }
  g.write(voice, SynthVoice::owner, handle);
  g.write(handle, ClientVoice::voice, voice);
  return 1;
}
GUEST_ROUTINE(synth_voice_alloc);

/// 0x002963D0 synth_take_voice: a1 address of a SynthVoice word, a2 priority.
/// A released or free voice is moved to the allocated list and written,
/// result 0; else a voice to take over is written (it stays allocated),
/// result 1; with none, 0 and nothing written.
int32_t synth_take_voice(Guest& g, uint32_t driver, uint32_t voice_out, int16_t priority) {
  uint32_t voice = 0;
  int32_t take_over = take_voice(g, driver, priority, &voice);
  if (voice != 0) g.write_u32(voice_out, voice);
  return take_over;
}
GUEST_ROUTINE(synth_take_voice);

/// 0x00296488 synth_delete: forgets the clients; nothing is freed.
void synth_delete(Guest& g, uint32_t driver) { g.write(driver, D::clients, 0); }
GUEST_ROUTINE(synth_delete);

/// 0x00296490 synth_voice_free: a voice that is not being handed over is
/// released at once; one that is gets a FreeVoice update at its offset, which
/// its mixer carries out (with no free record nothing changes).
void synth_voice_free(Guest& g, uint32_t driver, uint32_t handle) {
  uint32_t voice = g.read(handle, ClientVoice::voice);
  if (voice == 0) return;
  int32_t offset = g.read(voice, SynthVoice::start_offset);
  if (offset == 0) {
    synth_release_voice(g, driver, voice);
    g.write(handle, ClientVoice::voice, 0);
    return;
  }
  uint32_t u = synth_update_alloc(g);
  if (u == 0) return;
  g.write(u, U::type, static_cast<int16_t>(FilterParam::FreeVoice));
  g.write(u, U::value, voice);
  g.write(u, U::time, g.read(driver, D::update_time) + offset);
  send_update(g, voice, u);
  g.write(handle, ClientVoice::voice, 0);
}
GUEST_ROUTINE(synth_voice_free);

/// 0x00296530 synth_voice_set_mix: a2 effect mix; its magnitude is queued.
void synth_voice_set_mix(Guest& g, uint32_t driver, uint32_t handle, int8_t mix) {
  queue_update(g, driver, handle, FilterParam::SetMix,
               [&](uint32_t u) { g.write(u, U::value, static_cast<uint32_t>(magnitude(mix))); });
}
GUEST_ROUTINE(synth_voice_set_mix);

/// 0x002965E0 synth_voice_set_pan: a2 pan 0..127.
void synth_voice_set_pan(Guest& g, uint32_t driver, uint32_t handle, uint8_t pan) {
  queue_update(g, driver, handle, FilterParam::SetPan, [&](uint32_t u) { g.write(u, U::value, pan); });
}
GUEST_ROUTINE(synth_voice_set_pan);

/// 0x00296670 synth_voice_set_pitch: a2 the ratio's f32 bits.
void synth_voice_set_pitch(Guest& g, uint32_t driver, uint32_t handle, uint32_t pitch_bits) {
  queue_update(g, driver, handle, FilterParam::SetPitch, [&](uint32_t u) { g.write(u, U::value, pitch_bits); });
}
GUEST_ROUTINE(synth_voice_set_pitch);

/// 0x00296700 synth_voice_set_priority: takes effect at the next take-over
/// decision.
void synth_voice_set_priority(Guest& g, guest::Unread, uint32_t handle, int16_t priority) {
  g.write(handle, ClientVoice::priority, priority);
}
GUEST_ROUTINE(synth_voice_set_priority);

/// 0x00296708 synth_voice_set_volume: a2 volume, a3 ramp in microseconds.
void synth_voice_set_volume(Guest& g, uint32_t driver, uint32_t handle, int16_t volume, int32_t ramp_us) {
  queue_update(g, driver, handle, FilterParam::SetVolume, [&](uint32_t u) {
    g.write(u, U::value, static_cast<uint32_t>(static_cast<int32_t>(volume)));
    g.write(u, U::ramp, synth_time_to_samples(g, driver, ramp_us));
  });
}
GUEST_ROUTINE(synth_voice_set_volume);

/// 0x002967C0 synth_voice_start: a2 WaveTable.
void synth_voice_start(Guest& g, uint32_t driver, uint32_t handle, uint32_t wave) {
  queue_update(g, driver, handle, FilterParam::StartVoice, [&](uint32_t u) {
    g.write(u, U::value, wave);
    g.write(u, U::unity, g.read(handle, ClientVoice::unity));
  });
}
GUEST_ROUTINE(synth_voice_start);

/// 0x00296858 synth_voice_start_params: a2 WaveTable, a3 pitch (f32 bits),
/// stack+16 volume, +20 pan, +24 mix (its magnitude is queued), +28 ramp in
/// microseconds.
void synth_voice_start_params(Guest& g, uint32_t driver, uint32_t handle, uint32_t wave, uint32_t pitch_bits,
                              int16_t volume, uint8_t pan, int8_t mix, int32_t ramp_us) {
  queue_update(g, driver, handle, FilterParam::StartVoiceFull, [&](uint32_t u) {
    g.write(u, U::value, pitch_bits);
    g.write(u, full_start::volume, volume);
    g.write(u, full_start::pan, pan);
    g.write(u, full_start::mix, static_cast<uint8_t>(magnitude(mix)));
    g.write(u, full_start::ramp, synth_time_to_samples(g, driver, ramp_us));
    g.write(u, full_start::wave, wave);
    g.write(u, U::unity, g.read(handle, ClientVoice::unity));
  });
}
GUEST_ROUTINE(synth_voice_start_params);

/// 0x00296960 synth_voice_stop.
void synth_voice_stop(Guest& g, uint32_t driver, uint32_t handle) {
  queue_update(g, driver, handle, FilterParam::StopVoice, [](uint32_t) {});
}
GUEST_ROUTINE(synth_voice_stop);

}  // namespace game::audiolib
