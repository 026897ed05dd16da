// The music player (0x002731F0 .. 0x00273ACC): one compact sequence at a
// time through the library's sequence player, changed only by fades; run
// once per audio frame by the sound manager's update. And its public entries
// (0x00274080 .. 0x00274160), which apply the mute as the other sound
// entries do.
#include "game/sound/music.h"

#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/audiolib/seq.h"
#include "game/records/sound/sound_player.h"
#include "game/sound/audio_heap.h"
#include "game/sound/sound_entry.h"
#include "game/sound/sound_frame.h"
#include "game/sound/sym.h"
#include "lib/guest/numeric.h"

namespace game::sound {

using guest::call_guest;
using guest::Global;
using guest::Guest;
using M = MusicPlayer;
using namespace entry;

namespace {

using namespace music_data;

constexpr int32_t kChannels = 16;
constexpr int32_t kSeqVoices = 16;
constexpr int32_t kSeqEvents = 192;
constexpr int32_t kFirstTrackVolume = 50;
constexpr int32_t kMissingRetryFrames = 10;

uint32_t seq_player(const Guest& g, uint32_t mp) { return g.read(mp, M::seq_player); }
uint32_t sound_player(const Guest& g, uint32_t mp) { return g.read(mp, M::player); }

void send_volume(Guest& g, uint32_t mp, int16_t v) { call_guest(g, sym::cseq_player_set_volume, seq_player(g, mp), v); }
int16_t scaled(float v, float scale) { return static_cast<int16_t>(guest::f32_to_s32(v * scale)); }

// m x t: the music option's volume and the track's.
float option_times_track(const Guest& g, uint32_t mp, float factor) {
  return factor * g.read(sound_player(g, mp), SoundPlayer::music_volume) *
         static_cast<float>(g.read(mp, M::track_volume));
}

// The look-up of a track id: volume and fade time stored, the sequence data
// returned (0 when the id is missing or has no data).
uint32_t look_up(Guest& g, uint32_t mp, int32_t id, Global<float> fade_default) {
  const uint32_t player = sound_player(g, mp);
  const int32_t i = call_guest<int32_t>(g, sym::bsearch_int_find, g.read(player, SoundPlayer::track_ids),
                                        g.read(player, SoundPlayer::track_count), id);
  if (i < 0) return 0;
  const uint32_t tracks = g.read(player, SoundPlayer::tracks);
  const uint32_t header = call_guest<uint32_t>(g, sym::block_entry, tracks, 2 * i);
  g.write(mp, M::track_volume, g.s32(header));
  float fade = call_guest<float>(g, sym::hi16_to_float, static_cast<uint32_t>(g.u16(header + 4)));
  if (fade <= 0.0f) fade = fade_default.get(g);
  g.write(mp, M::fade_time, fade);
  return call_guest<uint32_t>(g, sym::block_entry, tracks, 2 * i + 1);
}

// Opens the found sequence on the player with the start volume; no play.
void open_sequence(Guest& g, uint32_t mp, const StartConstants& c) {
  const uint32_t seq = seq_player(g, mp), reader = g.read(mp, M::sequence);
  call_guest(g, sym::cseq_new, reader, g.read(mp, M::sequence_data));
  call_guest(g, sym::cseq_player_set_sequence, seq, reader);
  call_guest(g, sym::cseq_player_set_bank, seq, g.read(g.read(mp, M::bank_file), kBankFileFirstBank));
  for (int32_t ch = 0; ch < kChannels; ch++) call_guest(g, sym::cseq_player_set_channel_fx_mix, seq, ch, 0);
  const float v = option_times_track(g, mp, c.factor.get(g));
  send_volume(g, mp, scaled(v, c.send.get(g)));
  g.write(mp, M::volume, v);
}

// The volume of the playing state: ducked, sent every frame; plain, only
// when it changed.
void refresh_volume(Guest& g, uint32_t mp, const VolumeConstants& c) {
  if (g.read(mp, M::duck) != 0) {
    const float v = option_times_track(g, mp, c.ducked.get(g)) * g.read(mp, M::duck_multiplier);
    send_volume(g, mp, scaled(v, c.send.get(g)));
    g.write(mp, M::volume, v);
    return;
  }
  const float v = option_times_track(g, mp, c.plain.get(g));
  if (v != g.read(mp, M::volume)) send_volume(g, mp, scaled(v, c.send.get(g)));
  g.write(mp, M::volume, v);
}

void begin_fade(Guest& g, uint32_t mp, const FadeConstants& c) {
  g.write(mp, M::flags, kMusicFlagFading);
  g.write(mp, M::state, kMusicFading);
  const int32_t fade_volume = guest::f32_to_s32(c.scale.get(g) * g.read(mp, M::volume));
  g.write(mp, M::fade_volume, fade_volume);
  float time = g.read(mp, M::fade_time);
  const float shortest = c.shortest.get(g);
  if (time < shortest) time = shortest;
  g.write(mp, M::fade_time, time);
  g.write(mp, M::fade_step, static_cast<float>(fade_volume) / (c.frames_per_unit.get(g) * time));
}

void start_track(Guest& g, uint32_t mp) {
  open_sequence(g, mp, kUpdateStart);
  call_guest(g, sym::cseq_player_play, seq_player(g, mp));
  g.write(mp, M::flags, 0);
  g.write(mp, M::state, kMusicPlaying);
  words::music_current_track.set(g, g.read(mp, M::requested));
}

void look_up_and_start(Guest& g, uint32_t mp) {
  const int32_t requested = g.read(mp, M::requested);
  if (requested == -1) {
    g.write(mp, M::state, kMusicPlaying);
    return;
  }
  const uint32_t data = look_up(g, mp, requested, kUpdateFadeDefault);
  g.write(mp, M::sequence_data, data);
  if (data == 0) {
    g.write(mp, M::state, kMusicMissing);
    words::music_missing_frames.set(g, 0);
    g.write(mp, M::flags, 0);
    return;
  }
  g.write(mp, M::found, 1);
  g.write(mp, M::state, kMusicStart);
  start_track(g, mp);
}

void playing(Guest& g, uint32_t mp) {
  const int32_t current = words::music_current_track.get(g);
  if (current > 0 && call_guest<int32_t>(g, sym::cseq_player_get_state, seq_player(g, mp)) == 0) {
    // The sequence ended by itself.
    words::music_current_track.set(g, 0);
    g.write(mp, M::requested, 0);
  } else {
    refresh_volume(g, mp, kUpdateVolume);
  }
  const int32_t now = words::music_current_track.get(g);
  if (g.read(mp, M::requested) == now) return;
  if (now <= 0) {
    g.write(mp, M::flags, 0);
    g.write(mp, M::state, kMusicLookUp);
    return;
  }
  begin_fade(g, mp, kUpdateFade);
}

}  // namespace

/// 0x002731F0 music_update: a0 the MusicPlayer; one audio frame of the
/// state machine: look-up, start, missing track, fade-out, playing.
void music_update(Guest& g, uint32_t mp) {
  const int32_t flags = g.read(mp, M::flags);
  switch (g.read(mp, M::state)) {
    case kMusicLookUp: look_up_and_start(g, mp); return;
    case kMusicStart: start_track(g, mp); return;
    case kMusicMissing: {
      if (flags & kMusicFlagStartAgain) {
        g.write(mp, M::state, kMusicStart);
        g.write(mp, M::flags, 0);
        return;
      }
      const int32_t frames = words::music_missing_frames.get(g) + 1;
      words::music_missing_frames.set(g, frames);
      if (frames == kMissingRetryFrames) {
        words::music_current_track.set(g, -1);
        g.write(mp, M::state, kMusicLookUp);
      }
      return;
    }
    case kMusicFading:
      if (flags & kMusicFlagFadeDone) {
        g.write(mp, M::flags, 0);
        words::music_current_track.set(g, -1);
        g.write(mp, M::state, g.read(mp, M::requested) < 0 ? kMusicPlaying : kMusicLookUp);
      }
      return;
    default: playing(g, mp); return;
  }
}
GUEST_ROUTINE(music_update);

/// 0x002735CC music_player_init: a0 the MusicPlayer, a1 the SoundPlayer.
/// Creates the sequence player and its reader state from the audio heap.
void music_player_init(Guest& g, uint32_t mp, uint32_t player) {
  g.write(mp, M::player, player);
  g.write(mp, M::requested, -1);
  g.write(mp, M::state, kMusicPlaying);
  g.write(mp, M::flags, 0);
  const uint32_t heap = player + SoundPlayer::heap;
  const uint32_t seq = audio_heap_take(g, heap, 1, M::kSeqPlayerSize, "the music's sequence player");
  g.write(mp, M::seq_player, seq);
  {
    guest::GuestFrame frame(g, audiolib::SeqPlayerConfig::size);
    const uint32_t cfg = frame.addr();
    g.write(cfg, audiolib::SeqPlayerConfig::max_voices, kSeqVoices);
    g.write(cfg, audiolib::SeqPlayerConfig::max_events, kSeqEvents);
    g.write(cfg, audiolib::SeqPlayerConfig::channels, static_cast<uint8_t>(kChannels));
    g.write(cfg, audiolib::SeqPlayerConfig::heap, heap);
    g.write(cfg, audiolib::SeqPlayerConfig::osc_setup, 0);
    g.write(cfg, audiolib::SeqPlayerConfig::osc_update, 0);
    g.write(cfg, audiolib::SeqPlayerConfig::osc_stop, 0);
    call_guest(g, sym::cseq_player_new, seq, cfg);
  }
  g.write(mp, M::sequence, audio_heap_take(g, heap, 1, M::kSequenceSize, "the music's sequence reader"));
  g.write(mp, M::track_volume, kFirstTrackVolume);
  g.write(mp, M::duck, 0);
  g.write(mp, M::fade_time, kInitMultiplier.get(g));
  g.write(mp, M::fade_step, kInitFadeStep.get(g));
  g.write(mp, M::duck_multiplier, kInitMultiplier.get(g));
  g.write(mp, M::duck_target, kInitMultiplier.get(g));
}
GUEST_ROUTINE(music_player_init);

/// 0x002736AC music_fade_step: a0 the MusicPlayer; per audio frame before
/// music_update: the fade-out's volume step, or the duck's ramp.
void music_fade_step(Guest& g, uint32_t mp) {
  if (g.read(mp, M::flags) & kMusicFlagFading) {
    const int32_t fade_volume = g.read(mp, M::fade_volume);
    send_volume(g, mp, static_cast<int16_t>(fade_volume));
    int32_t next = guest::f32_to_s32(static_cast<float>(fade_volume) - g.read(mp, M::fade_step));
    if (next <= 0) {
      next = 0;
      call_guest(g, sym::cseq_player_stop, seq_player(g, mp));
      g.write(mp, M::flags, g.read(mp, M::flags) | kMusicFlagFadeDone);
    }
    g.write(mp, M::fade_volume, next);
    return;
  }
  if (g.read(mp, M::duck) == 0) return;
  const float m = g.read(mp, M::duck_multiplier), target = g.read(mp, M::duck_target);
  if (m > target) {
    const float down = m - kDuckStepDown.get(g);
    g.write(mp, M::duck_multiplier, down < target ? target : down);
  } else if (m < target) {
    const float up = m + kDuckStepUp.get(g);
    g.write(mp, M::duck_multiplier, up > target ? target : up);
  }
}
GUEST_ROUTINE(music_fade_step);

/// 0x00273794 music_lookup: a0 the MusicPlayer, a1 a track id; the look-up
/// alone, the data kept in +0x0C. Returns 1 when found. No callers.
int32_t music_lookup(Guest& g, uint32_t mp, int32_t id) {
  const uint32_t data = look_up(g, mp, id, kLookupFadeDefault);
  g.write(mp, M::sequence_data, data);
  return data != 0 ? 1 : 0;
}
GUEST_ROUTINE(music_lookup);

/// 0x00273850 music_fade_start: a0 the MusicPlayer; fades out whatever the
/// state and asks for track 0 (nothing) next.
void music_fade_start(Guest& g, uint32_t mp) {
  begin_fade(g, mp, kRequestFade);
  g.write(mp, M::requested, 0);
}
GUEST_ROUTINE(music_fade_start);

/// 0x002738B8 music_duck_on: the multiplier ramps down to 0.
void music_duck_on(Guest& g, uint32_t mp) {
  g.write(mp, M::duck, 1);
  g.write(mp, M::duck_target, 0.0f);
}
GUEST_ROUTINE(music_duck_on);

/// 0x002738C8 music_duck_off: plain volume from the next frame; the
/// multiplier stays where it is.
void music_duck_off(Guest& g, uint32_t mp) {
  g.write(mp, M::duck, 0);
  g.write(mp, M::duck_target, kUnduckTarget.get(g));
}
GUEST_ROUTINE(music_duck_off);

/// 0x002738DC music_stop_now: stops the sequence player at once, without a
/// fade; the state is left as it is.
void music_stop_now(Guest& g, uint32_t mp) {
  g.write(mp, M::requested, -1);
  call_guest(g, sym::cseq_player_stop, seq_player(g, mp));
}
GUEST_ROUTINE(music_stop_now);

/// 0x00273904 music_find_sequence: a0 the MusicPlayer, a1 a track id; the
/// look-up returning the sequence data (0 none) without keeping it. No
/// callers.
uint32_t music_find_sequence(Guest& g, uint32_t mp, int32_t id) { return look_up(g, mp, id, kFindFadeDefault); }
GUEST_ROUTINE(music_find_sequence);

/// 0x002739B8 music_set_volume: a0 the MusicPlayer, a1 a float volume (as
/// its bits). No callers.
void music_set_volume(Guest& g, uint32_t mp, float v) {
  send_volume(g, mp, scaled(v, kSetVolumeSend.get(g)));
  g.write(mp, M::volume, v);
}
GUEST_ROUTINE(music_set_volume);

/// 0x00273A0C music_refresh_volume: the playing state's volume step alone.
/// No callers.
void music_refresh_volume(Guest& g, uint32_t mp) { refresh_volume(g, mp, kRefreshVolume); }
GUEST_ROUTINE(music_refresh_volume);

/// 0x00273ACC music_start_sequence: the start without play and without a
/// change of state. No callers.
void music_start_sequence(Guest& g, uint32_t mp) { open_sequence(g, mp, kSequenceStart); }
GUEST_ROUTINE(music_start_sequence);

/// 0x00274080 music_requested_track. No callers.
int32_t music_requested_track(Guest& g) { return g.read(kMusic, MusicPlayer::requested); }
GUEST_ROUTINE(music_requested_track);

/// 0x00274090 music_play: a0 id, a1 owner. Below 255 a music request,
/// otherwise a stream; nothing while muted.
void music_play(Guest& g, int32_t id, uint32_t owner) {
  if (muted(g)) return;
  if (id < kMusicTrackLimit) {
    g.write(kMusic, MusicPlayer::requested, id);
    return;
  }
  if (!muted(g)) call_guest<int32_t>(g, sym::sound_start_stream, kSp, id, owner);
}
GUEST_ROUTINE(music_play);

/// 0x002740F4 music_fade_out.
void music_fade_out(Guest& g) { call_guest(g, sym::sound_player_music_fade_out, kSp); }
GUEST_ROUTINE(music_fade_out);

/// 0x00274118 music_stop: at once, also while muted.
void music_stop(Guest& g) { call_guest(g, sym::sound_player_music_stop, kSp); }
GUEST_ROUTINE(music_stop);

/// 0x0027413C music_duck.
void music_duck(Guest& g) { call_guest(g, sym::sound_player_music_duck, kSp); }
GUEST_ROUTINE(music_duck);

/// 0x00274160 music_unduck.
void music_unduck(Guest& g) { call_guest(g, sym::sound_player_music_unduck, kSp); }
GUEST_ROUTINE(music_unduck);

}  // namespace game::sound
