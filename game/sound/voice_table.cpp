// The voice table's set-up (0x00272180), its operations and the one-voice
// primitives (0x00272278 .. 0x00273154): stops, releases, state queries and
// plays of the voices' library sounds, and the scans by id, wave and tag.
#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/sound/effects.h"
#include "game/sound/sound_init.h"
#include "game/sound/sym.h"
#include "game/sound/voice_slot.h"
#include "lib/guest/numeric.h"

namespace game::sound {

using guest::call_guest;
using P = SoundPlayer;
using V = SoundVoice;

namespace {

uint32_t owner(Guest& g, uint32_t voice) { return g.read(voice, V::player); }
uint32_t sfx(uint32_t player) { return player + P::sfx_player; }
int16_t library_id(Guest& g, uint32_t player, int32_t slot) {
  return g.read(player, P::slot_sound_ids[static_cast<uint32_t>(slot)]);
}
void select(Guest& g, uint32_t player, int16_t id) { call_guest(g, sym::sfx_player_select, sfx(player), id); }
void select_voice(Guest& g, uint32_t voice) {
  const uint32_t player = owner(g, voice);
  select(g, player, library_id(g, player, g.read(voice, V::index)));
}

bool used(Guest& g, uint32_t voice) { return g.read(voice, V::sound_id) != -1; }
// The 0..15 scans pass over free slots and the one being started.
bool scanned(Guest& g, uint32_t table, uint32_t k) {
  return used(g, table_slot(table, k)) && static_cast<int32_t>(k) != g.read(g.u32(table), P::starting_slot);
}

}  // namespace

/// 0x00272180 voice_table_init: a0 the table header, a1 the SoundPlayer.
/// Builds volume_curve, falling from level 0 to 0 at level 90, and resets the
/// 17 slots.
void voice_table_init(Guest& g, uint32_t header, uint32_t player) {
  g.write_u32(header, player);
  const float a = data::curve_a.get(g), b = data::curve_b.get(g);
  for (uint32_t i = 0; i < words::kVolumeLevels; i++) {
    const float x = static_cast<float>(static_cast<int32_t>(i)) * a;
    const float p = x * x * x * x * x;
    const uint32_t level = words::kVolumeLevels - 1 - i;
    g.write_s16(words::kVolumeCurve + 2 * level, static_cast<int16_t>(guest::f32_to_s32(b * p)));
  }
  const float gain = data::table_init_gain.get(g);
  for (uint32_t k = 0; k < P::kVoices; k++)
    slot_defaults(g, header + 4 + V::size * k, player, static_cast<int32_t>(k), gain);
}
GUEST_ROUTINE(voice_table_init);

/// 0x00272278 voice_table_get_state: a0 table, a1 slot; selects the slot's
/// library sound (the commit's pushes go to it) and returns its state.
int32_t voice_table_get_state(Guest& g, uint32_t table, int32_t slot) {
  const uint32_t player = g.u32(table);
  select(g, player, library_id(g, player, slot));
  return call_guest<int32_t>(g, sym::sfx_player_get_state, sfx(player));
}
GUEST_ROUTINE(voice_table_get_state);

/// 0x002722E0 voice_table_play: a0 table, a1 slot; plays the sound selected
/// last and marks the play issued.
void voice_table_play(Guest& g, uint32_t table, int32_t slot) {
  const uint32_t voice = table_slot(table, static_cast<uint32_t>(slot));
  call_guest(g, sym::sfx_player_play, sfx(owner(g, voice)));
  g.write(voice, V::flags, g.read(voice, V::flags) | kFlagPlayed);
}
GUEST_ROUTINE(voice_table_play);

/// 0x00272344 voice_table_stop_retrigger: a0 table, a1 sound id, a2 wave;
/// stops the first voice of that id and wave whose layer asks for it.
/// Returns its slot, -1 when none.
int32_t voice_table_stop_retrigger(Guest& g, uint32_t table, int32_t id, int32_t wave) {
  for (uint32_t k = 0; k < kLibrarySlots; k++) {
    const uint32_t v = table_slot(table, k);
    if (!scanned(g, table, k)) continue;
    if (g.read(v, V::start_id) == static_cast<int16_t>(id) && (g.read(v, V::flags) & kFlagRetrigger) != 0 &&
        g.read(v, V::wave) == static_cast<int16_t>(wave)) {
      voice_stop(g, v);
      return static_cast<int32_t>(k);
    }
  }
  return -1;
}
GUEST_ROUTINE(voice_table_stop_retrigger);

/// 0x00272470 voice_table_id_playing: a0 table, a1 sound id; 1 when a voice
/// of the id plays without a stop request.
int32_t voice_table_id_playing(Guest& g, uint32_t table, int32_t id) {
  for (uint32_t k = 0; k < kLibrarySlots; k++) {
    const uint32_t v = table_slot(table, k);
    if (scanned(g, table, k) && g.read(v, V::start_id) == id && g.read(v, V::stop_requested) == 0) return 1;
  }
  return 0;
}
GUEST_ROUTINE(voice_table_id_playing);

/// 0x002724CC voice_table_stop: a0 table, a1 slot.
void voice_table_stop(Guest& g, uint32_t table, int32_t slot) {
  voice_stop(g, table_slot(table, static_cast<uint32_t>(slot)));
}
GUEST_ROUTINE(voice_table_stop);

/// 0x0027256C voice_table_stop_all: a0 table; every voice but the one being
/// started.
void voice_table_stop_all(Guest& g, uint32_t table) {
  for (uint32_t k = 0; k < kLibrarySlots; k++)
    if (scanned(g, table, k)) voice_stop(g, table_slot(table, k));
}
GUEST_ROUTINE(voice_table_stop_all);

/// 0x00272654 voice_table_clear_follow: a0 table; no slot follows a
/// position any more; each keeps its last one.
void voice_table_clear_follow(Guest& g, uint32_t table) {
  for (uint32_t k = 0; k < P::kVoices; k++) g.write(table_slot(table, k), V::followed, 0);
}
GUEST_ROUTINE(voice_table_clear_follow);

/// 0x002728B8 voice_table_find_tagged: a0 table, a1 sound id, a2 tag; the
/// first slot with both, -1 when none.
int32_t voice_table_find_tagged(Guest& g, uint32_t table, int32_t id, int32_t tag) {
  for (uint32_t k = 0; k < kLibrarySlots; k++) {
    const uint32_t v = table_slot(table, k);
    if (scanned(g, table, k) && g.read(v, V::start_id) == id && g.read(v, V::tag) == tag)
      return static_cast<int32_t>(k);
  }
  return -1;
}
GUEST_ROUTINE(voice_table_find_tagged);

/// 0x00272914 voice_table_stop_id: a0 table, a1 sound id. All 17 slots, free
/// ones and slot 16 included: their stop needs no library call.
void voice_table_stop_id(Guest& g, uint32_t table, int32_t id) {
  for (uint32_t k = 0; k < P::kVoices; k++)
    if (g.read(table_slot(table, k), V::start_id) == id) voice_stop(g, table_slot(table, k));
}
GUEST_ROUTINE(voice_table_stop_id);

/// 0x002729EC voice_table_stop_tag: a0 table, a1 tag; as the stop by id.
void voice_table_stop_tag(Guest& g, uint32_t table, int32_t tag) {
  for (uint32_t k = 0; k < P::kVoices; k++)
    if (g.read(table_slot(table, k), V::tag) == tag) voice_stop(g, table_slot(table, k));
}
GUEST_ROUTINE(voice_table_stop_tag);

/// 0x00272DA4 voice_set_volume: a0 voice, a1 volume (s16). No callers.
void voice_set_volume(Guest& g, uint32_t voice, int32_t volume) {
  select_voice(g, voice);
  call_guest(g, sym::sfx_player_set_volume, sfx(owner(g, voice)), static_cast<int16_t>(volume));
}
GUEST_ROUTINE(voice_set_volume);

/// 0x00272DFC voice_set_pitch: a0 voice, a1 ratio (float bits), posted times
/// the voice's pitch scale. No callers.
void voice_set_pitch(Guest& g, uint32_t voice, float ratio) {
  select_voice(g, voice);
  call_guest(g, sym::sfx_player_set_pitch, sfx(owner(g, voice)), g.read(voice, V::pitch_scale) * ratio);
}
GUEST_ROUTINE(voice_set_pitch);

/// 0x00272E64 voice_set_pan: a0 voice, a1 pan (u8). No callers.
void voice_set_pan(Guest& g, uint32_t voice, uint32_t pan) {
  select_voice(g, voice);
  call_guest(g, sym::sfx_player_set_pan, sfx(owner(g, voice)), static_cast<uint8_t>(pan));
}
GUEST_ROUTINE(voice_set_pan);

/// 0x00272EB8 voice_get_state: a0 voice; its library state (0 stopped, 1
/// playing, 2 stopping). No callers.
int32_t voice_get_state(Guest& g, uint32_t voice) {
  select_voice(g, voice);
  return call_guest<int32_t>(g, sym::sfx_player_get_state, sfx(owner(g, voice)));
}
GUEST_ROUTINE(voice_get_state);

/// 0x00272EFC voice_play: a0 voice; plays the sound selected last. No callers.
void voice_play(Guest& g, uint32_t voice) { call_guest(g, sym::sfx_player_play, sfx(owner(g, voice))); }
GUEST_ROUTINE(voice_play);

/// 0x00272F1C voice_stop: a0 voice; the stop sequence of every stop. A voice
/// allocated in this audio frame may still have its play event pending, so
/// only its request is set; the per-frame update stops it later.
void voice_stop(Guest& g, uint32_t voice) {
  g.write(voice, V::stop_requested, 1);
  g.write(voice, V::followed, 0);
  const uint32_t player = owner(g, voice);
  if (g.read(voice, V::frame) == g.read(player, P::audio_frame)) return;
  const int32_t index = g.read(voice, V::index);
  if (index != static_cast<int32_t>(kHandOverSlot)) {
    const int16_t id = library_id(g, player, index);
    if (id != -1) {
      select(g, player, id);
      if (call_guest<int32_t>(g, sym::sfx_player_get_state, sfx(player)) != 0)
        call_guest(g, sym::sfx_player_stop, sfx(player));
    }
  }
  g.write(voice, V::handle, -1);
}
GUEST_ROUTINE(voice_stop);

/// 0x00272F9C voice_free: a0 voice; gives its library sound back (which the
/// library does only once the sound is stopped) and frees the slot.
void voice_free(Guest& g, uint32_t voice) {
  const uint32_t player = owner(g, voice);
  call_guest(g, sym::sfx_player_free, sfx(player), static_cast<int16_t>(g.read(voice, V::sound_id)));
  g.write(player, P::slot_sound_ids[static_cast<uint32_t>(g.read(voice, V::index))], -1);
  g.write(voice, V::priority, 0);
  g.write(voice, V::serial, -1);
  g.write(voice, V::sound_id, -1);
  g.write(voice, V::wave, -1);
  g.write(voice, V::tag, -1);
}
GUEST_ROUTINE(voice_free);

/// 0x00273154 voice_table_free: a0 table, a1 slot; returns 0. No callers.
int32_t voice_table_free(Guest& g, uint32_t table, int32_t slot) {
  voice_free(g, table_slot(table, static_cast<uint32_t>(slot)));
  return 0;
}
GUEST_ROUTINE(voice_table_free);

}  // namespace game::sound
