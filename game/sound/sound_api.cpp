// The public sound interface (0x00273BBC .. 0x00274270): the entries the rest
// of the game plays, stops and queries sounds and streams through, on the
// one SoundPlayer (the music entries live with the music player). They apply
// the mute and the id ranges; the SoundPlayer operations do the rest.
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/game_state.h"
#include "game/sound/sound_entry.h"
#include "game/sound/sound_frame.h"
#include "game/sound/sym.h"

namespace game::sound {

using guest::call_guest;
using P = SoundPlayer;

using namespace entry;

namespace {

// The id rules of the positional entries: -1 for none, a stream start for
// stream ids (no handle), else the effect start.
int32_t play_at(Guest& g, int32_t id_arg, float x, float y, float z, uint32_t followed, uint32_t owner, int32_t tag) {
  if (muted(g)) return -1;
  const int16_t id = static_cast<int16_t>(id_arg);
  if (id == -1) return -1;
  if (id >= kFirstStreamId) {
    call_guest<int32_t>(g, sym::sound_start_stream, kSp, static_cast<int32_t>(id), owner);
    return -1;
  }
  return call_guest<int32_t>(g, sym::sound_start, kSp, static_cast<int32_t>(id), x, y, z, followed, owner, tag);
}

// Every voice allocated inside the start copies the flag: no distance gain
// and no direction.
template <class Start>
int32_t nonpositional(Guest& g, Start start) {
  const int32_t kept = call_guest<int32_t>(g, sym::sound_get_nonpositional, kSp);
  call_guest(g, sym::sound_set_nonpositional, kSp, 1);
  const int32_t handle = start();
  call_guest(g, sym::sound_set_nonpositional, kSp, kept);
  return handle;
}

}  // namespace

/// 0x00273BBC sound_play_at: a0 id, a1..a3 position, 5th followed position
/// or 0, 6th owner or 0. A handle, or -1.
int32_t sound_play_at(Guest& g, int32_t id, float x, float y, float z, uint32_t followed, uint32_t owner) {
  return play_at(g, id, x, y, z, followed, owner, -1);
}
GUEST_ROUTINE(sound_play_at);

/// 0x00273C50 sound_play_at_tagged: as sound_play_at, 7th the tag.
int32_t sound_play_at_tagged(Guest& g, int32_t id, float x, float y, float z, uint32_t followed, uint32_t owner,
                             int32_t tag) {
  return play_at(g, id, x, y, z, followed, owner, tag);
}
GUEST_ROUTINE(sound_play_at_tagged);

/// 0x00273CF4 sound_play: a0 id, a1 owner; heard without distance or
/// direction. -1 itself is refused by sound_start.
int32_t sound_play(Guest& g, int32_t id_arg, uint32_t owner) {
  if (muted(g)) return -1;
  const int16_t id = static_cast<int16_t>(id_arg);
  if (id >= kFirstStreamId) {
    call_guest<int32_t>(g, sym::sound_start_stream, kSp, static_cast<int32_t>(id), owner);
    return -1;
  }
  return nonpositional(g, [&] {
    return call_guest<int32_t>(g, sym::sound_start, kSp, static_cast<int32_t>(id), 0.0f, 0.0f, 0.0f, 0u, owner, -1);
  });
}
GUEST_ROUTINE(sound_play);

/// 0x00273DE0 sound_play_voice_at: a0 definition index, a1..a3 position,
/// 5th followed position, 6th owner. No id rules: the index is a variant.
int32_t sound_play_voice_at(Guest& g, int32_t variant, float x, float y, float z, uint32_t followed, uint32_t owner) {
  if (muted(g)) return -1;
  return call_guest<int32_t>(g, sym::sound_start_variant, kSp, variant, x, y, z, followed, owner);
}
GUEST_ROUTINE(sound_play_voice_at);

/// 0x00273E4C sound_play_voice: a0 definition index, a1 owner; non-positional.
int32_t sound_play_voice(Guest& g, int32_t variant, uint32_t owner) {
  if (muted(g)) return -1;
  return nonpositional(
      g, [&] { return call_guest<int32_t>(g, sym::sound_start_variant, kSp, variant, 0.0f, 0.0f, 0.0f, 0u, owner); });
}
GUEST_ROUTINE(sound_play_voice);

/// 0x00273F04 sound_is_playing: a0 handle; its voices, 0 once finished
/// (queued starts are not counted).
int32_t sound_is_playing(Guest& g, int32_t handle) {
  return call_guest<int32_t>(g, sym::sound_player_count_handle, kSp, handle);
}
GUEST_ROUTINE(sound_is_playing);

/// 0x00273F2C sound_play_stream: a0 id, a1 owner; nothing while muted.
void sound_play_stream(Guest& g, int32_t id, uint32_t owner) {
  if (!muted(g)) call_guest<int32_t>(g, sym::sound_start_stream, kSp, id, owner);
}
GUEST_ROUTINE(sound_play_stream);

/// 0x00273F64 sound_stream_stop.
void sound_stream_stop(Guest& g) { call_guest(g, sym::sound_player_stop_stream, kSp); }
GUEST_ROUTINE(sound_stream_stop);

/// 0x00273F88 sound_stop: a0 handle; the number of voices found.
int32_t sound_stop(Guest& g, int32_t handle) {
  return call_guest<int32_t>(g, sym::sound_player_stop_handle, kSp, handle);
}
GUEST_ROUTINE(sound_stop);

/// 0x00273FB0 sound_stop_id: a0 sound id.
void sound_stop_id(Guest& g, int32_t id) { call_guest(g, sym::sound_player_stop_id, kSp, id); }
GUEST_ROUTINE(sound_stop_id);

/// 0x00273FD8 sound_stop_owner: a0 tag.
void sound_stop_owner(Guest& g, int32_t tag) { call_guest(g, sym::sound_player_stop_tag, kSp, tag); }
GUEST_ROUTINE(sound_stop_owner);

/// 0x00274000 sound_stop_all: effects, queue and stream.
void sound_stop_all(Guest& g) { call_guest(g, sym::sound_player_stop_all, kSp); }
GUEST_ROUTINE(sound_stop_all);

/// 0x00274024 sound_update: the audio frame's update (audio thread).
void sound_update(Guest& g) { call_guest(g, sym::sound_system_update, kSp); }
GUEST_ROUTINE(sound_update);

/// 0x00274048 sound_set_ambient: a0 the ambient id the update repeats.
void sound_set_ambient(Guest& g, int32_t id) { g.write(kSp, P::ambient_id, id); }
GUEST_ROUTINE(sound_set_ambient);

// decision: the four entries nothing calls stay registered, since data may
// name them.

/// 0x00274058 sound_api_set_nonpositional: a0 flag. No callers.
void sound_api_set_nonpositional(Guest& g, int32_t flag) { call_guest(g, sym::sound_set_nonpositional, kSp, flag); }
GUEST_ROUTINE(sound_api_set_nonpositional);

/// 0x00274184 sound_ambient_off.
void sound_ambient_off(Guest& g) { call_guest(g, sym::sound_player_set_ambience, kSp, 0); }
GUEST_ROUTINE(sound_ambient_off);

/// 0x002741A8 sound_ambient_on.
void sound_ambient_on(Guest& g) { call_guest(g, sym::sound_player_set_ambience, kSp, 1); }
GUEST_ROUTINE(sound_ambient_on);

/// 0x002741CC sound_api_set_listener_view: a0 View. No callers.
void sound_api_set_listener_view(Guest& g, uint32_t view) { call_guest(g, sym::sound_set_listener_view, kSp, view); }
GUEST_ROUTINE(sound_api_set_listener_view);

/// 0x002741F4 sound_clear_follow: at a level's end no voice follows a
/// position any more.
void sound_clear_follow(Guest& g) { call_guest(g, sym::sound_player_clear_follow, kSp); }
GUEST_ROUTINE(sound_clear_follow);

/// 0x00274218 sound_api_lock: the sound lock (audio thread, around the
/// synthesizer).
void sound_api_lock(Guest& g) { call_guest(g, sym::sound_player_lock, kSp); }
GUEST_ROUTINE(sound_api_lock);

/// 0x0027423C sound_api_unlock.
void sound_api_unlock(Guest& g) { call_guest(g, sym::sound_player_unlock, kSp); }
GUEST_ROUTINE(sound_api_unlock);

/// 0x00274270 func_00274270: does nothing. No callers.
void func_00274270(Guest&) {}
GUEST_ROUTINE(func_00274270);

}  // namespace game::sound
