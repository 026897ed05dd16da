// The synthesizer's creation, the audio frame, update records, voice lists
// and time conversions (0x002969E0 .. 0x00297028).
#include "game/audiolib/synth.h"

#include <algorithm>

#include "game/audiolib/audio_lib.h"
#include "game/audiolib/buses.h"
#include "game/audiolib/platform_calls.h"
#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/audiolib/audio_cmd.h"
#include "lib/guest/numeric.h"

namespace game::audiolib {

namespace {

using D = SynthDriver;

// The game's two time constants have no known address, so they live here.
constexpr float kSecondsPerMicrosecond = 1e-6f;
constexpr float kRoundingAddend = 0.5f;

// The sample-time granularity of the update time.
constexpr int32_t kUpdateGrain = 16;
constexpr int32_t align_down(int32_t t) { return t & ~(kUpdateGrain - 1); }

// Search bound of synth_next_client_time, in samples after the current time.
constexpr int32_t kClientSearchBound = 0x7FFF0000;

constexpr uint32_t kPointerBytes = 4;
constexpr uint32_t kBytesPerStereoFrame = 4;

// Sample times wrap as the console's words do.
int32_t later(int32_t t, int32_t d) {
  return static_cast<int32_t>(static_cast<uint32_t>(t) + static_cast<uint32_t>(d));
}
int32_t since(int32_t t, int32_t from) {
  return static_cast<int32_t>(static_cast<uint32_t>(t) - static_cast<uint32_t>(from));
}

uint32_t driver_of(const Guest& g) { return audio_lib_globals.get(g); }

// As synth_next_client_time, the client into *out.
int32_t next_client(Guest& g, uint32_t driver, uint32_t* out) {
  int32_t now = g.read(driver, D::current_time);
  int32_t best = kClientSearchBound;
  for (uint32_t c = g.read(driver, D::clients); c != 0; c = g.read(c, SynthClient::next)) {
    int32_t d = since(g.read(c, SynthClient::call_time), now);
    if (d < best) {
      best = d;
      *out = c;
    }
  }
  return later(now, best);
}

void build_voice(Guest& g, uint32_t driver, uint32_t voice, uint32_t heap, uint32_t aux) {
  audio_link_insert_after(g, voice, driver + D::free_voices);
  g.write(voice, SynthVoice::owner, 0);
  const uint32_t load = voice + SynthVoice::load_filter;
  const uint32_t resampler = voice + SynthVoice::resampler;
  const uint32_t mixer = voice + SynthVoice::env_mixer;
  load_filter_new(g, load, g.read(driver, D::dma_factory), heap);
  filter_param(g, load, FilterParam::SetSource, 0);
  guest::call_guest(g, sym::resampler_new, resampler, heap);
  filter_param(g, resampler, FilterParam::SetSource, load);
  guest::call_guest(g, sym::env_mixer_new, mixer, heap);
  filter_param(g, mixer, FilterParam::SetSource, resampler);
  filter_param(g, aux, FilterParam::AddSource, mixer);
  g.write(voice, SynthVoice::knob, mixer);
}

}  // namespace

/// 0x002969E0 synth_new: a0 driver, a1 SynthConfig. The order of the steps
/// fixes the heap's layout and the voice lists' order; no allocation is
/// checked (the sound manager sizes the heap).
void synth_new(Guest& g, uint32_t driver, uint32_t config) {
  const uint32_t heap = g.read(config, SynthConfig::heap);
  const int32_t voices = g.read(config, SynthConfig::physical_voices);

  g.write(driver, D::clients, 0);
  g.write(driver, D::update_time, 0);
  g.write(driver, D::current_time, 0);
  g.write(driver, D::physical_voice_count, voices);
  g.write(driver, D::chunk_limit, kChunkLimit);
  g.write(driver, D::output_rate, g.read(config, SynthConfig::output_rate));
  g.write(driver, D::dma_factory, g.read(config, SynthConfig::dma_factory));

  uint32_t save = heap_alloc(g, heap, 1, SaveFilter::size);
  save_filter_new(g, save);
  g.write(driver, D::output_filter, save);

  uint32_t aux = heap_alloc(g, heap, 1, AuxBus::size);
  g.write(driver, D::aux_bus, aux);
  g.write(driver, D::aux_bus_count, 1);
  aux_bus_new(g, aux, heap_alloc(g, heap, voices, kPointerBytes), voices);

  uint32_t main = heap_alloc(g, heap, 1, MainBus::size);
  g.write(driver, D::main_bus, main);
  // deviation: the console sizes this array by the voices too, so with no
  // voice its one source (the aux bus or the effect) lands on the records
  // allocated next; we give it room for that source. With voices the layout
  // is the console's.
  const int32_t main_sources = std::max(voices, 1);
  main_bus_new(g, main, heap_alloc(g, heap, main_sources, kPointerBytes), main_sources);

  if (g.read(config, SynthConfig::effect_type) != kNoEffect) {
    guest::call_guest<uint32_t>(g, sym::synth_effect_new, driver, 0u, config, heap);
  } else {
    filter_param(g, main, FilterParam::AddSource, aux);
  }

  for (uint32_t head : {D::free_voices, D::allocated_voices, D::released_voices}) {
    g.write(driver + head, AudioLink::next, 0);
    g.write(driver + head, AudioLink::prev, 0);
  }
  uint32_t array = heap_alloc(g, heap, voices, SynthVoice::size);
  for (int32_t i = 0; i < voices; i++) {
    build_voice(g, driver, array + static_cast<uint32_t>(i) * SynthVoice::size, heap, aux);
  }

  filter_param(g, save, FilterParam::SetSource, main);

  g.write(driver, D::free_updates, 0);
  const int32_t updates = g.read(config, SynthConfig::updates);
  uint32_t records = heap_alloc(g, heap, updates, SynthUpdate::size);
  for (int32_t i = 0; i < updates; i++) {
    uint32_t u = records + static_cast<uint32_t>(i) * SynthUpdate::size;
    g.write(u, SynthUpdate::next, g.read(driver, D::free_updates));
    g.write(driver, D::free_updates, u);
  }

  g.write(driver, D::heap, heap);
}
GUEST_ROUTINE(synth_new);

/// 0x00296CB4 synth_audio_frame: a0 command list, a1 address of the s32 that
/// receives the command count, a2 physical output address, a3 stereo sample
/// frames. Runs every client due before the frame's end, then builds the
/// chunks of at most 160 samples; returns the list's end.
uint32_t synth_audio_frame(Guest& g, uint32_t list, uint32_t count_out, uint32_t output, int32_t n) {
  const uint32_t driver = driver_of(g);
  if (g.read(driver, D::clients) == 0) {
    report_failure(g);
    g.write_s32(count_out, 0);
    return list;
  }

  // Updates the handlers queue are stamped with a 16-aligned time up to 15
  // samples before their client's exact call time.
  for (;;) {
    uint32_t client = 0;
    int32_t due = next_client(g, driver, &client);
    g.write(driver, D::update_time, due);
    // No client can be missing here but for a frame longer than the search
    // bound; then nothing is due either.
    if (since(due, g.read(driver, D::current_time)) >= n || client == 0) break;
    g.write(driver, D::update_time, align_down(due));
    int32_t us = guest::call_guest<int32_t>(g, g.read(client, SynthClient::handler), client);
    g.write(client, SynthClient::call_time,
            later(g.read(client, SynthClient::call_time), synth_time_to_samples_exact(g, driver, us)));
  }
  g.write(driver, D::update_time, align_down(g.read(driver, D::update_time)));

  const uint32_t save = g.read(driver, D::output_filter);
  // The DMEM word handed down the chain: 0, and no filter changes it.
  guest::GuestFrame frame(g, 8);
  const uint32_t buffer_word = frame.addr();
  g.write_s16(buffer_word, 0);
  uint32_t end = list;
  while (n > 0) {
    int32_t chunk = std::min(g.read(driver, D::chunk_limit), n);
    end = emit(g, end, cmd::segment());
    filter_param(g, save, FilterParam::SetOutput, output);
    end = filter_pull(g, save, buffer_word, chunk, g.read(driver, D::current_time), end);
    n -= chunk;
    output += kBytesPerStereoFrame * static_cast<uint32_t>(chunk);
    g.write(driver, D::current_time, later(g.read(driver, D::current_time), chunk));
  }
  g.write_s32(count_out, static_cast<int32_t>((end - list) / AudioCommand::size));
  synth_collect_voices(g, driver);
  return end;
}
GUEST_ROUTINE(synth_audio_frame);

/// 0x00296E68 synth_update_alloc: the first free update with its next
/// cleared, or 0.
uint32_t synth_update_alloc(Guest& g) {
  const uint32_t driver = driver_of(g);
  uint32_t u = g.read(driver, D::free_updates);
  if (u == 0) return 0;
  g.write(driver, D::free_updates, g.read(u, SynthUpdate::next));
  g.write(u, SynthUpdate::next, 0);
  return u;
}
GUEST_ROUTINE(synth_update_alloc);

/// 0x00296E94 synth_update_free.
void synth_update_free(Guest& g, uint32_t update) {
  const uint32_t driver = driver_of(g);
  g.write(update, SynthUpdate::next, g.read(driver, D::free_updates));
  g.write(driver, D::free_updates, update);
}
GUEST_ROUTINE(synth_update_free);

/// 0x00296EAC synth_release_voice: to the released list, free again at the
/// frame's end.
void synth_release_voice(Guest& g, uint32_t driver, uint32_t voice) {
  audio_link_remove(g, voice);
  audio_link_insert_after(g, voice, driver + D::released_voices);
}
GUEST_ROUTINE(synth_release_voice);

/// 0x00296EEC synth_collect_voices: every released voice to the free list.
void synth_collect_voices(Guest& g, uint32_t driver) {
  for (uint32_t v; (v = g.read(driver + D::released_voices, AudioLink::next)) != 0;) {
    audio_link_remove(g, v);
    audio_link_insert_after(g, v, driver + D::free_voices);
  }
}
GUEST_ROUTINE(synth_collect_voices);

/// 0x00296F40 synth_time_to_samples: microseconds to samples, rounded down to
/// a multiple of 16 (ramp lengths).
int32_t synth_time_to_samples(Guest& g, uint32_t driver, int32_t us) {
  return align_down(synth_time_to_samples_exact(g, driver, us));
}
GUEST_ROUTINE(synth_time_to_samples);

/// 0x00296F80 synth_next_client_time: writes the client whose call time is
/// earliest after the current time (ties: the one nearest the head, added
/// last) and returns that call time.
int32_t synth_next_client_time(Guest& g, uint32_t driver, uint32_t client_out) {
  uint32_t client = g.u32(client_out);
  int32_t due = next_client(g, driver, &client);
  g.write_u32(client_out, client);
  return due;
}
GUEST_ROUTINE(synth_next_client_time);

/// 0x00297028 synth_time_to_samples_exact: microseconds x rate x 1e-6 + 0.5 in
/// single precision, truncated.
int32_t synth_time_to_samples_exact(Guest& g, uint32_t driver, int32_t us) {
  float product = static_cast<float>(us) * static_cast<float>(g.read(driver, D::output_rate));
  float seconds = product * kSecondsPerMicrosecond;
  return guest::f32_to_s32(seconds + kRoundingAddend);
}
GUEST_ROUTINE(synth_time_to_samples_exact);

}  // namespace game::audiolib
