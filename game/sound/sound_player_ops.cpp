// The SoundPlayer's own operations (0x0026F1E8 .. 0x00270684): the stop by
// handle, the audio-frame update, the sound lock, the stops by id, tag and
// everything, the count of a handle's voices, and the small getters, setters
// and forwarders.
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/os/lock.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/game_state.h"
#include "game/records/screen/view.h"
#include "game/screen/sym.h"
#include "game/sound/music.h"
#include "game/sound/sound_frame.h"
#include "game/sound/sound_init.h"
#include "game/sound/sym.h"

namespace game::sound {

using guest::call_guest;
using P = SoundPlayer;
using V = SoundVoice;

namespace {

constexpr int32_t kPlayMode = 13;
constexpr uint32_t kAmbienceEvery = 4;  // audio frames
constexpr auto kGameMode = guest::global(kernel::GameState::base, kernel::GameState::mode);

uint32_t table_of(uint32_t player) { return player + P::voice_table.off; }

// Step 6 of the audio-frame update: the ambience is repeated every fourth
// audio frame at the camera of the View nearest the origin.
void ambience_step(Guest& g, uint32_t player) {
  const int32_t id = g.read(player, P::ambient_id);
  if (words::sound_ready.get(g) == 0 || g.read(player, P::ambience_on) == 0 || kGameMode.get(g) != kPlayMode || id <= 0)
    return;
  guest::GuestFrame origin(g, 12);
  for (uint32_t i = 0; i < 3; i++) g.write_f32(origin.addr(4 * i), 0.0f);
  const uint32_t view = call_guest<uint32_t>(g, sym::view_nearest, kScreen, origin.addr());
  if ((static_cast<uint32_t>(g.read(player, P::audio_frame)) & (kAmbienceEvery - 1)) != 0) return;
  const uint32_t eye = view + screen::View::eye;
  call_guest<int32_t>(g, sym::sound_start, player, id, g.f32(eye), g.f32(eye + 4), g.f32(eye + 8), 0u, 0u, -1);
}

}  // namespace

void free_hand_over_slot(Guest& g, uint32_t v) {
  g.write(v, V::priority, 0);
  g.write(v, V::wave, -1);
  g.write(v, V::serial, -1);
  g.write(v, V::sound_id, -1);
}

/// 0x0026F1E8 sound_player_stop_handle: a0 SoundPlayer, a1 handle. Drops the
/// handle's queued starts (not counted) and stops its voices; slot 16 is
/// freed at once. The number of slots that carried it; 0 for -1.
int32_t sound_player_stop_handle(Guest& g, uint32_t player, int32_t handle) {
  if (handle == -1) return 0;
  call_guest(g, sym::sound_player_lock, player);
  pending_starts_drop_handle(g, player + P::pending, handle);
  const uint32_t table = table_of(player);
  int32_t count = 0;
  for (uint32_t k = 0; k < P::kVoices; k++) {
    const uint32_t v = table_slot(table, k);
    if (g.read(v, V::handle) != handle) continue;
    count++;
    if (k == kHandOverSlot) {
      g.write(v, V::handle, -1);
      free_hand_over_slot(g, v);
      continue;
    }
    if (g.read(v, V::play_delay) > 0) {
      g.write(v, V::play_delay, 0);
      g.write(v, V::flags, g.read(v, V::flags) & ~kFlagStartPending);
    }
    if (g.read(player, P::slot_sound_ids[k]) != -1) voice_table_stop(g, table, static_cast<int32_t>(k));
  }
  call_guest(g, sym::sound_player_unlock, player);
  return count;
}
GUEST_ROUTINE(sound_player_stop_handle);

/// 0x0026FDE8 sound_system_update: a0 SoundPlayer; one audio frame on the
/// audio thread: volumes, the voice walk under the lock, the queue, the
/// stream, the music, the ambience, then the frame counter.
void sound_system_update(Guest& g, uint32_t player) {
  sound_player_volumes(g, player, data::update_volume_scale.get(g));
  g.write(player, P::stereo, static_cast<int32_t>(behaviour::options::stereo.get(g)));

  call_guest(g, sym::sound_player_lock, player);
  call_guest(g, sym::voice_table_update, table_of(player));
  call_guest(g, sym::sound_player_unlock, player);
  call_guest(g, sym::pending_starts_update, player + P::pending);
  call_guest(g, sym::stream_update, player + P::stream);
  call_guest(g, sym::music_fade_step, player + P::music);
  call_guest(g, sym::music_update, player + P::music);
  ambience_step(g, player);
  g.write(player, P::audio_frame, g.read(player, P::audio_frame) + 1);
}
GUEST_ROUTINE(sound_system_update);

/// 0x00270174 sound_player_lock: a0 SoundPlayer. Not re-entrant: a second
/// take by the holder blocks for good.
void sound_player_lock(Guest& g, uint32_t player) { os::lock_take(g, player + P::lock); }
GUEST_ROUTINE(sound_player_lock);

/// 0x002701D8 sound_player_unlock: a0 SoundPlayer; wakes one waiter.
void sound_player_unlock(Guest& g, uint32_t player) { os::lock_give(g, player + P::lock); }
GUEST_ROUTINE(sound_player_unlock);

/// 0x00270234 sound_player_stop_id: a0 SoundPlayer, a1 sound id. Without
/// the lock: safe only while nothing here makes a runtime call that can
/// switch threads (the library calls only post events).
void sound_player_stop_id(Guest& g, uint32_t player, int32_t id) {
  voice_table_stop_id(g, table_of(player), id);
  pending_starts_drop_id(g, player + P::pending, id);
}
GUEST_ROUTINE(sound_player_stop_id);

/// 0x00270274 sound_player_stop_tag: a0 SoundPlayer, a1 tag. Without the
/// lock, as the stop by id.
void sound_player_stop_tag(Guest& g, uint32_t player, int32_t tag) {
  voice_table_stop_tag(g, table_of(player), tag);
  pending_starts_drop_tag(g, player + P::pending, tag);
}
GUEST_ROUTINE(sound_player_stop_tag);

/// 0x002702B4 sound_ambience_step: a0 SoundPlayer; the ambience step of the
/// audio-frame update alone. No callers.
void sound_ambience_step(Guest& g, uint32_t player) { ambience_step(g, player); }
GUEST_ROUTINE(sound_ambience_step);

/// 0x00270364 sound_set_effects_master: a0 SoundPlayer, a1 float bits. No callers.
void sound_set_effects_master(Guest& g, uint32_t player, uint32_t bits) {
  g.write_u32(player + P::effects_volume.off, bits);
}
GUEST_ROUTINE(sound_set_effects_master);

/// 0x0027036C sound_set_music_master_uint: a1 read as an unsigned integer. No callers.
void sound_set_music_master_uint(Guest& g, uint32_t player, uint32_t v) {
  g.write(player, P::music_volume, static_cast<float>(v));
}
GUEST_ROUTINE(sound_set_music_master_uint);

/// 0x00270394 sound_set_speech_master: a1 float bits. No callers.
void sound_set_speech_master(Guest& g, uint32_t player, uint32_t bits) {
  g.write_u32(player + P::speech_volume.off, bits);
}
GUEST_ROUTINE(sound_set_speech_master);

/// 0x002703E4 sound_player_stop_all: a0 SoundPlayer; every effect voice but
/// the one being started, every queued start and the stream, under the lock.
void sound_player_stop_all(Guest& g, uint32_t player) {
  call_guest(g, sym::sound_player_lock, player);
  voice_table_stop_all(g, table_of(player));
  pending_starts_drop_all(g, player + P::pending);
  stream_stop(g, player + P::stream);
  call_guest(g, sym::sound_player_unlock, player);
}
GUEST_ROUTINE(sound_player_stop_all);

/// 0x002704AC sound_player_music_fade_out: a0 SoundPlayer.
void sound_player_music_fade_out(Guest& g, uint32_t player) { music_fade_start(g, player + P::music); }
GUEST_ROUTINE(sound_player_music_fade_out);

/// 0x002704C8 sound_set_nonpositional: a0 SoundPlayer, a1 flag.
void sound_set_nonpositional(Guest& g, uint32_t player, int32_t flag) { g.write(player, P::nonpositional, flag); }
GUEST_ROUTINE(sound_set_nonpositional);

/// 0x002704D0 sound_get_nonpositional.
int32_t sound_get_nonpositional(Guest& g, uint32_t player) { return g.read(player, P::nonpositional); }
GUEST_ROUTINE(sound_get_nonpositional);

/// 0x002704DC sound_player_set_ambience: a0 SoundPlayer, a1 1 on, 0 off.
void sound_player_set_ambience(Guest& g, uint32_t player, int32_t on) { g.write(player, P::ambience_on, on); }
GUEST_ROUTINE(sound_player_set_ambience);

/// 0x002704E4 sound_set_listener_view: a0 SoundPlayer, a1 View.
void sound_set_listener_view(Guest& g, uint32_t player, uint32_t view) { g.write(player, P::listener_view, view); }
GUEST_ROUTINE(sound_set_listener_view);

/// 0x002704EC sound_get_stereo: 0 mono.
int32_t sound_get_stereo(Guest& g, uint32_t player) { return g.read(player, P::stereo); }
GUEST_ROUTINE(sound_get_stereo);

/// 0x002704F8 sound_set_stereo. No callers.
void sound_set_stereo(Guest& g, uint32_t player, int32_t stereo) { g.write(player, P::stereo, stereo); }
GUEST_ROUTINE(sound_set_stereo);

/// 0x00270500 sound_sfx_player: the embedded SfxPlayer.
uint32_t sound_sfx_player(Guest&, uint32_t player) { return player + P::sfx_player; }
GUEST_ROUTINE(sound_sfx_player);

/// 0x00270508 sound_player_music_duck.
void sound_player_music_duck(Guest& g, uint32_t player) { music_duck_on(g, player + P::music); }
GUEST_ROUTINE(sound_player_music_duck);

/// 0x00270524 sound_player_music_unduck.
void sound_player_music_unduck(Guest& g, uint32_t player) { music_duck_off(g, player + P::music); }
GUEST_ROUTINE(sound_player_music_unduck);

/// 0x00270540 sound_player_music_stop.
void sound_player_music_stop(Guest& g, uint32_t player) { music_stop_now(g, player + P::music); }
GUEST_ROUTINE(sound_player_music_stop);

/// 0x0027055C sound_player_count_handle: a0 SoundPlayer, a1 handle; the
/// slots 0..16 carrying it. Queued starts are not counted.
int32_t sound_player_count_handle(Guest& g, uint32_t player, int32_t handle) {
  call_guest(g, sym::sound_player_lock, player);
  int32_t count = 0;
  for (uint32_t k = 0; k < P::kVoices; k++)
    if (g.read(table_slot(table_of(player), k), V::handle) == handle) count++;
  call_guest(g, sym::sound_player_unlock, player);
  return count;
}
GUEST_ROUTINE(sound_player_count_handle);

/// 0x0027064C sound_player_clear_follow.
void sound_player_clear_follow(Guest& g, uint32_t player) { voice_table_clear_follow(g, table_of(player)); }
GUEST_ROUTINE(sound_player_clear_follow);

/// 0x00270668 sound_player_stop_stream: without the lock (see stream_stop).
void sound_player_stop_stream(Guest& g, uint32_t player) { stream_stop(g, player + P::stream); }
GUEST_ROUTINE(sound_player_stop_stream);

/// 0x00270684 sound_instrument_sort: a0 an instrument. No callers.
void sound_instrument_sort(Guest& g, uint32_t instrument) { instrument_sort(g, instrument); }
GUEST_ROUTINE(sound_instrument_sort);

}  // namespace game::sound
