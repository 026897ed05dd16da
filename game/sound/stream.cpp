// The stream player (0x0026FFB4, 0x00274EE0 .. 0x00275504): packed-stream
// tracks played one at a time through one library sound, with the start
// from a sound id, the request, the per-frame step and the stop.
#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/sound/sound_frame.h"
#include "game/sound/sound_init.h"
#include "game/sound/sym.h"
#include "lib/guest/numeric.h"

namespace game::sound {

using guest::call_guest;
using P = SoundPlayer;
using S = StreamPlayer;

namespace {

constexpr int32_t kTrackWeight = 100;

uint32_t sfx(Guest& g, uint32_t st) { return call_guest<uint32_t>(g, sym::sound_sfx_player, g.read(st, S::player)); }
uint32_t track_entry(Guest& g, uint32_t st, int32_t e) {
  return call_guest<uint32_t>(g, sym::block_entry, g.read(g.read(st, S::player), P::tracks), e);
}
// The library sound by the low half of its word.
void select_sound(Guest& g, uint32_t st) {
  call_guest(g, sym::sfx_player_select, sfx(g, st), static_cast<int16_t>(g.read(st, S::sound_id)));
}

struct Run {
  int32_t first, last;
};

// The run of tracks with this id (compared as s16); first -1 when none.
Run find_run(Guest& g, uint32_t st, int32_t track) {
  const uint32_t player = g.read(st, S::player);
  guest::GuestFrame out(g, 8);
  if (call_guest<int32_t>(g, sym::bsearch_int, g.read(player, P::track_ids), g.read(player, P::track_count),
                          static_cast<int32_t>(static_cast<int16_t>(track)), out.addr(), out.addr(4)) == 0)
    return {-1, -1};
  return {g.s32(out.addr()), g.s32(out.addr(4))};
}

// Every track of a run weighs the same; a run of one draws nothing.
int32_t pick_in_run(Guest& g, Run run) {
  if (run.first == run.last) return run.first;
  const int32_t n = run.last - run.first + 1;
  const int32_t r = guest::mod_s32(call_guest<int32_t>(g, sym::rand_next), kTrackWeight * n);
  for (int32_t k = run.first; k < run.last; k++)
    if (kTrackWeight * (k - run.first + 1) >= r) return k;
  return run.last;
}

}  // namespace

/// 0x0026FFB4 sound_start_stream: a0 SoundPlayer, a1 sound id, a2 owner or
/// 0. Ids from 30000 name track id - 30000, lower ones (music_play's) the
/// track of the same id; an owner's speaker starts talking from the
/// effect definition of the id. stream_request's answer.
int32_t sound_start_stream(Guest& g, uint32_t player, int32_t id, uint32_t owner) {
  const float cap = data::stream_volume_cap.get(g), speech = g.read(player, P::speech_volume);
  const float volume = cap < speech ? cap : speech;
  if (owner != 0) {
    if (const uint32_t speaker = g.read(owner, actor::Actor::speaker); speaker != 0) {
      const int32_t variant = choose_variant(g, player, static_cast<int16_t>(id), 0, false);
      if (variant != -1) call_guest<float>(g, sym::voice_channel_start, speaker, variant, 0, 0);
    }
  }
  return stream_request(g, player + P::stream, id < kFirstStreamId ? id : id - kFirstStreamId, volume, guest::unread);
}
GUEST_ROUTINE(sound_start_stream);

/// 0x00274EE0 stream_update: a0 StreamPlayer; once per audio frame, under
/// the lock. Starts a requested track, or frees the stopped sound and then
/// starts what waits.
void stream_update(Guest& g, uint32_t st) {
  const uint32_t player = g.read(st, S::player);
  call_guest(g, sym::sound_player_lock, player);
  const int32_t state = g.read(st, S::state);
  if (state == kStreamRequested) {
    g.write(kStreamWave, StreamWave::length, 0);
    g.write(kStreamWave, StreamWave::type, kPackedStreamWave);
    g.write(kStreamWave, StreamWave::loop, 0);
    g.write(st, S::state, kStreamStarting);
    const int32_t track = g.read(st, S::track);
    g.write(st, S::gain, static_cast<float>(g.u32(track_entry(g, st, 2 * track))) * data::stream_gain_scale.get(g));
    const uint32_t wave = track_entry(g, st, 2 * track + 1);
    g.write(kStreamWave, StreamWave::data, wave);
    guest::GuestFrame rate(g, 8);
    g.write_u32(rate.addr(), 0);
    const int32_t duration = call_guest<int32_t>(g, sym::packed_wave_open, wave, kStreamOutputRate, rate.addr());
    // The library sound lasts as long as the track.
    g.write(g.u32(kStreamSound), kEnvelopeDecay, duration);
    const int16_t id = static_cast<int16_t>(call_guest<int32_t>(g, sym::sfx_player_allocate, sfx(g, st), kStreamSound));
    g.write(st, S::sound_id, static_cast<int32_t>(id));
    if (id >= 0) {
      g.write(st, S::state, kStreamPlaying);
      const uint32_t s = sfx(g, st);
      call_guest(g, sym::sfx_player_select, s, id);
      call_guest(g, sym::sfx_player_set_pitch, s,
                 static_cast<float>(g.s32(rate.addr())) * data::stream_pitch_scale.get(g));
      call_guest(
          g, sym::sfx_player_set_volume, s,
          static_cast<int16_t>(guest::f32_to_s32(static_cast<float>(g.read(st, S::volume)) * g.read(st, S::gain))));
      call_guest(g, sym::sfx_player_set_pan, s, static_cast<uint8_t>(g.read(st, S::pan)));
      call_guest(g, sym::sfx_player_set_priority, s, id, kStreamPriority);
      call_guest(g, sym::sfx_player_play, s);
      g.write(st, S::requested, -1);
    }
  } else if (state == kStreamStopping) {
    // deviation: a stop in state 4 without a library sound would select the
    // invalid id -1 here and free it; with no sound there is nothing to
    // wait for, so only the decoder is ended.
    const bool has_sound = g.read(st, S::sound_id) != -1;
    if (has_sound) select_sound(g, st);
    if (!has_sound || call_guest<int32_t>(g, sym::sfx_player_get_state, sfx(g, st)) == 0) {
      call_guest(g, sym::packed_wave_stop);
      if (has_sound) call_guest(g, sym::sfx_player_free, sfx(g, st), static_cast<int16_t>(g.read(st, S::sound_id)));
      g.write(st, S::sound_id, -1);
      g.write(st, S::state, g.read(st, S::requested) >= 0 ? kStreamRequested : kStreamIdle);
    }
  }
  call_guest(g, sym::sound_player_unlock, player);
}
GUEST_ROUTINE(stream_update);

/// 0x0027510C stream_request: a0 StreamPlayer, a1 track id, a2 volume
/// (float bits), a3 pan (64; not read). Chooses one of the id's tracks, to
/// start in the next audio frame once what plays has stopped. The request's
/// handle, or -1 for an unknown id, which also cancels a waiting request.
int32_t stream_request(Guest& g, uint32_t st, int32_t track, float volume, guest::Unread) {
  const uint32_t player = g.read(st, S::player);
  call_guest(g, sym::sound_player_lock, player);
  g.write(st, S::requested, track);
  const int32_t handle = g.read(st, S::handle_counter) + 1;
  g.write(st, S::handle_counter, handle);
  const Run run = find_run(g, st, track);
  if (run.first == -1) {
    g.write(st, S::track, -1);
    g.write(st, S::requested, -1);
    // deviation: a start requested but not begun would go on to start the
    // track index -1, read from before the track table; the cancel ends it.
    if (g.read(st, S::state) == kStreamRequested) g.write(st, S::state, kStreamIdle);
    call_guest(g, sym::sound_player_unlock, player);
    return -1;
  }
  g.write(st, S::track, pick_in_run(g, run));
  g.write(st, S::volume, guest::f32_to_s32(volume * data::stream_volume_scale.get(g)));
  g.write(st, S::pan, kPanCentre);
  if (g.read(st, S::sound_id) < 0) {
    g.write(st, S::state, kStreamRequested);
  } else if (g.read(st, S::state) != kStreamStopping) {
    g.write(st, S::state, kStreamStopping);
    select_sound(g, st);
    call_guest(g, sym::sfx_player_stop, sfx(g, st));
  }
  call_guest(g, sym::sound_player_unlock, player);
  return handle;
}
GUEST_ROUTINE(stream_request);

/// 0x002752CC stream_player_init: a0 the StreamPlayer, a1 the SoundPlayer.
void stream_player_init(Guest& g, uint32_t st, uint32_t player) {
  g.write(st, StreamPlayer::player, player);
  g.write(st, StreamPlayer::handle_counter, -1);
  g.write(st, StreamPlayer::state, 0);
  g.write(st, StreamPlayer::requested, -1);
  g.write(st, StreamPlayer::volume, 0);
  g.write(st, StreamPlayer::pan, 64);
  g.write(st, StreamPlayer::sound_id, -1);
}
GUEST_ROUTINE(stream_player_init);

/// 0x002752F4 stream_stop: a0 StreamPlayer. Stops a playing or starting
/// track; a request not yet begun stays. Takes no lock: its callers hold it
/// or, from sound_stream_stop, run without it, which is safe only while
/// nothing here makes a runtime call that can switch threads.
void stream_stop(Guest& g, uint32_t st) {
  const int32_t state = g.read(st, S::state);
  if (state != kStreamPlaying && state != kStreamStarting) return;
  g.write(st, S::requested, -1);
  g.write(st, S::state, kStreamStopping);
  if (g.read(st, S::sound_id) != -1) {
    select_sound(g, st);
    call_guest(g, sym::sfx_player_stop, sfx(g, st));
  }
}
GUEST_ROUTINE(stream_stop);

/// 0x0027536C stream_pick_variant: a0 StreamPlayer, a1 track id, a2 the
/// previous pick (s16, 0 none); a track index of the id, stepping away from
/// a repeat, or -1. No callers.
int32_t stream_pick_variant(Guest& g, uint32_t st, int32_t track, int32_t previous_arg) {
  const Run run = find_run(g, st, track);
  if (run.first == -1) return -1;
  const int32_t choice = pick_in_run(g, run);
  const int16_t previous = static_cast<int16_t>(previous_arg);
  if (previous != 0 && choice == previous) return previous == run.last ? previous - 1 : previous + 1;
  return choice;
}
GUEST_ROUTINE(stream_pick_variant);

/// 0x00275484 stream_variant_data: a0 StreamPlayer, a1 track index; sets
/// the gain from its gain word and returns its packed wave. No callers.
uint32_t stream_variant_data(Guest& g, uint32_t st, int32_t index) {
  g.write(st, S::gain,
          static_cast<float>(g.u32(track_entry(g, st, 2 * index))) * data::stream_variant_gain_scale.get(g));
  return track_entry(g, st, 2 * index + 1);
}
GUEST_ROUTINE(stream_variant_data);

/// 0x00275504 sound_nop. No callers.
void sound_nop(Guest&) {}
GUEST_ROUTINE(sound_nop);

}  // namespace game::sound
