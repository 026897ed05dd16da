// The sequence players' common body: creation, the handler loop with its
// dispatch of requests and voice events, and the queue walks. The compact
// and the standard MIDI player differ only where SeqKind says.
#include "game/audiolib/seq_player_core.h"

#include <bit>

#include "game/audiolib/platform_calls.h"
#include "game/audiolib/seq.h"
#include "game/audiolib/seq_player_parts.h"
#include "game/audiolib/synth.h"
#include "game/guest/call.h"
#include "game/records/audiolib/sound_bank.h"
#include "lib/guest/numeric.h"

namespace game::audiolib {

namespace {

using namespace seq_core;
namespace ev = seq_event;

// --- voice events ---

void handle_decay(Guest& g, uint32_t player, uint32_t event) {
  uint32_t voice = g.read(event, ev::voice);
  uint32_t s = state_of_voice(g, voice);
  int32_t time = g.read(event, ev::decay_time);
  // Only a note still in its attack moves on to decay; any other phase is kept.
  if (g.read(s, V::env_phase) == kEnvAttack) g.write(s, V::env_phase, kEnvDecay);
  // An end time on the player's clock, not a duration; seq_voice_time_left later subtracts the
  // clock from it.
  g.write(s, V::segment_end, g.read(player, P::clock) + time);
  // Stored before seq_voice_volume runs, which multiplies by this level; the result is the target
  // the voice ramps to over the decay time.
  g.write(s, V::env_level, g.read(event, ev::decay_volume));
  synth_voice_set_volume(g, driver_of(g, player), voice, seq_voice_volume(g, s, player), time);
}

// Ends a note whose release has run out, as scheduled by seq_voice_release.
void handle_voice_end(Guest& g, uint32_t player, uint32_t event) {
  uint32_t voice = g.read(event, ev::voice);
  uint32_t s = state_of_voice(g, voice);
  synth_voice_stop(g, driver_of(g, player), voice);
  synth_voice_free(g, driver_of(g, player), voice);
  // Must come before the state is freed: pending oscillator events carry the state's address and
  // would otherwise go on changing whichever note takes that state next.
  if (g.read(s, V::osc_flags) != 0) seq_voice_stop_oscs(g, player, s);
  seq_voice_state_free(g, player, voice);
}

// Runs the oscillator's update into *value; returns its next delay.
int32_t update_osc(Guest& g, uint32_t player, uint32_t osc, float* value) {
  // The callback is guest code and returns its value through a pointer, so the float needs a slot
  // in guest memory for the length of the call.
  guest::GuestFrame frame(g, 4);
  g.write_f32(frame.addr(), *value);
  int32_t t = guest::call_guest<int32_t>(g, g.read(player, P::osc_update), osc, frame.addr());
  *value = g.f32(frame.addr());
  return t;
}

void handle_volume_osc(Guest& g, uint32_t player, uint32_t event) {
  // In oscillator events this field holds the note state itself, whereas decay and voice-end
  // events hold the ClientVoice. seq_voice_stop_oscs relies on the same difference.
  uint32_t s = g.read(event, ev::voice);
  float value = 0.0f;
  int32_t t = update_osc(g, player, g.read(event, ev::osc_state), &value);
  g.write(s, V::volume_osc, to_level(value));
  refresh_volume(g, player, s);
  // The same record is queued again with the delay the oscillator asked for, so the chain keeps
  // itself going until seq_voice_stop_oscs takes the pending event out.
  audio_event_post(g, queue_of(player), event, t);
}

void handle_pitch_osc(Guest& g, uint32_t player, uint32_t event) {
  uint32_t s = g.read(event, ev::voice);
  float factor = 0.0f;
  int32_t t = update_osc(g, player, g.read(event, ev::osc_state), &factor);
  g.write(s, V::pitch_osc, factor);
  float bend = g.read(channel_state(g, player, g.read(event, ev::osc_channel)), C::bend_ratio);
  // The three ratios multiply: a bend of 1.0, a note ratio of 0.5 and a factor of 1.5 give 0.75.
  // The product goes to the synth as the float's raw bits.
  float pitch = bend * (g.read(s, V::note_ratio) * factor);
  synth_voice_set_pitch(g, driver_of(g, player), s + V::voice, std::bit_cast<uint32_t>(pitch));
  audio_event_post(g, queue_of(player), event, t);
}

// --- requests ---

void stop_all_voices(Guest& g, uint32_t player) {
  // Freeing a state overwrites its next link; each_active has already fetched that link, so the
  // walk goes on along the active list.
  each_active(g, player, [&](uint32_t s) {
    uint32_t voice = s + V::voice;
    synth_voice_stop(g, driver_of(g, player), voice);
    synth_voice_free(g, driver_of(g, player), voice);
    if (g.read(s, V::osc_flags) != 0) seq_voice_stop_oscs(g, player, s);
    seq_voice_state_free(g, player, voice);
  });
}

// Stopping takes two stages: here the notes are sent into a short release, and kSeqStopDone later
// frees what is left and sets the player to stopped. Does nothing unless the player is playing.
void handle_stop(Guest& g, uint32_t player, SeqKind kind) {
  if (g.read(player, P::state) != kSeqPlaying) return;
  const uint32_t q = queue_of(player);
  // The sources of new notes go first, so that nothing starts a note after the walk below has
  // released the active ones.
  audio_event_remove_type(g, q, kSeqStep);
  if (kind == SeqKind::Compact) audio_event_remove_type(g, q, kSeqNoteOffDue);
  audio_event_remove_type(g, q, kSeqPostedMidi);
  each_active(g, player, [&](uint32_t s) {
    uint32_t voice = s + V::voice;
    // A note already due to end within the release time gets 0 and fades as planned. For the
    // others the later end event was removed, and the release posts a new one, so the note isn't
    // ended twice.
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
    case kSeqStep: compact ? cseq_player_step(g, player) : midiseq_player_step(g, player); break;
    case kSeqMidi:
    case kSeqTempo:
    case kSeqEnd: report_failure(g); break;
    case kSeqPostedMidi:
      compact ? cseq_player_handle_midi(g, player, event) : midiseq_player_handle_midi(g, player, event);
      break;
    case kSeqNoteOffDue:
      if (compact) cseq_player_handle_midi(g, player, event);
      break;
    case kSeqVoiceEnd: handle_voice_end(g, player, event); break;
    case kSeqDecay: handle_decay(g, player, event); break;
    case kSeqVolumeOsc: handle_volume_osc(g, player, event); break;
    case kSeqPitchOsc: handle_pitch_osc(g, player, event); break;
    case kSeqPostedMeta:
      compact ? cseq_player_handle_meta(g, player, event) : midiseq_player_handle_meta(g, player, event);
      break;
    // The tick posts its own successor, which keeps an event pending even when no sequence plays.
    case kSeqFrameTick: post_event(g, queue_of(player), kSeqFrameTick, g.read(player, P::frame_tick_period)); break;
    case kSeqSetVolume:
      // Written before the walk, since each note's new volume is computed from it.
      g.write(player, P::volume, g.read(event, ev::volume));
      each_active(g, player, [&](uint32_t s) { refresh_volume(g, player, s); });
      break;
    case kSeqSetLoop:
      // The loop fields belong to the MidiSeqPlayer record, so the compact player ignores the
      // request.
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
      // Puts all channels back to the bank's first instrument and its controls, so program and
      // volume changes of the previous sequence don't carry over. Skipped while no bank is set.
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
    case kSeqStop: handle_stop(g, player, kind); break;
    case kSeqStopDone:
      // A play request accepted during the release has set the state back to playing; this late
      // event must then leave the new notes alone.
      if (g.read(player, P::state) != kSeqStopping) break;
      stop_all_voices(g, player);
      g.write(player, P::state, kSeqStopped);
      // Done after the voices are freed, because active notes keep their segment ends as times on
      // this clock.
      if (!compact) g.write(player, P::clock, 0);
      break;
    default: break;
  }
}

}  // namespace

// With deltas 10, 20 and 30, removing the second leaves 10 and 50, so the last item is still due
// at 60. The last item of a list has no successor and its delta is dropped.
void unlink_pending_item(Guest& g, uint32_t item) {
  uint32_t next = g.read(item, AudioLink::next);
  if (next != 0) {
    g.write(next, AudioEventItem::delta, g.read(next, AudioEventItem::delta) + g.read(item, AudioEventItem::delta));
  }
  audio_link_remove(g, item);
}

// A walk_pending callback that removes its item this way and wants to continue must return
// Walk::Removed, not Walk::Next.
void remove_pending_item(Guest& g, uint32_t queue, uint32_t item) {
  unlink_pending_item(g, item);
  audio_link_insert_after(g, item, queue + AudioEventQueue::free_list);
}

bool tempo_of(const Guest& g, uint32_t event, int32_t* tempo) {
  if (g.read(event, ev::status) != kMetaStatus || g.read(event, ev::data1) != kMetaTempo) return false;
  // Three bytes, highest first: 07 A1 20 in hex gives 500000 microseconds per quarter note. For
  // other events *tempo stays untouched.
  const uint32_t t = event + ev::tempo_bytes;
  *tempo = (g.u8(t) << 16) | (g.u8(t + 1) << 8) | g.u8(t + 2);
  return true;
}

int32_t set_us_per_tick(Guest& g, uint32_t player, float tempo, guest::Field<float> qpt) {
  uint32_t seq = g.read(player, P::sequence);
  int32_t us = kSeqNoSequenceUsPerTick;
  // For example, a tempo of 500000 at 1/480 quarter note per tick gives 1041.67, stored as 1041.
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
  // seq_player_run handles this record before it fetches from the queue, so presetting a tick
  // makes the first run post the next one and starts the chain.
  g.write(player + P::next_event, AudioEvent::type, kSeqFrameTick);
  // The count must be in place before seq_player_init_channels, which loops up to it.
  g.write(player, P::channels, g.read(config, Cfg::channels));

  g.write(player, P::channel_states, heap_alloc(g, heap, g.read(config, Cfg::channels), C::size));
  seq_player_init_channels(g, player);

  const int32_t voices = g.read(config, Cfg::max_voices);
  const uint32_t states = heap_alloc(g, heap, voices, V::size);
  g.write(player, P::free_voices, 0);
  // Each state is pushed at the head, so the list runs backwards through the array: three voices
  // are handed out as 2, 1, 0.
  for (int32_t i = 0; i < voices; i++) {
    uint32_t s = states + static_cast<uint32_t>(i) * V::size;
    g.write(s, V::next, g.read(player, P::free_voices));
    g.write(player, P::free_voices, s);
  }
  g.write(player, P::active_voices, 0);
  // seq_voice_state_new takes a zero tail to mean an empty list and then sets the head as well.
  g.write(player, P::active_tail, 0);

  const int32_t events = g.read(config, Cfg::max_events);
  audio_event_queue_init(g, queue_of(player), heap_alloc(g, heap, events, AudioEventItem::size), events);

  g.write(player + P::client, SynthClient::next, 0);
  g.write(player + P::client, SynthClient::handler, handler);
  g.write(player + P::client, SynthClient::data, player);
  // Comes last, when the queue, the lists and the client's handler and data are all filled in.
  synth_add_client(g, driver_of(g, player), player + P::client);
}

// Handles the event fetched by the previous call, then every further one due at the same moment,
// and returns the microseconds until the next.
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
  // The clock moves ahead to the due time of the event just fetched, so it is right when the next
  // call handles that event. With delays 0, 0 and 500, two more events are handled at once and the
  // clock then gains 500.
  g.write(player, P::clock, g.read(player, P::clock) + d);
  return d;
}

}  // namespace game::audiolib
