// Sound definitions and effect starts (0x0026F00C .. 0x002708E8): the
// commit of a set-up voice, the starts of a layer, of a sound id and of a
// chosen variant, the weighted variant choice and the table lookups.
#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/math/packed_block.h"
#include "game/screen/sym.h"
#include "game/sound/effects.h"
#include "game/sound/sym.h"
#include "lib/guest/numeric.h"

namespace game::sound {

using guest::call_guest;
using math::ArrayBlock;
using P = SoundPlayer;
using V = SoundVoice;
using L = SoundLayer;

namespace {

constexpr int32_t kWeightScale = 10;

uint32_t table_of(uint32_t player) { return player + P::voice_table.off; }
void lock(Guest& g, uint32_t player) { call_guest(g, sym::sound_player_lock, player); }
void unlock(Guest& g, uint32_t player) { call_guest(g, sym::sound_player_unlock, player); }

// Entry e of definition variant (taken as s16).
uint32_t definition_entry(Guest& g, uint32_t player, int32_t variant, int32_t e) {
  const uint32_t def = call_guest<uint32_t>(g, sym::block_entry, g.read(player, P::definitions),
                                            static_cast<int32_t>(static_cast<int16_t>(variant)));
  return call_guest<uint32_t>(g, sym::block_entry, def, e);
}

uint32_t layer_at(Guest& g, uint32_t layers, int32_t k) {
  return layers + ArrayBlock::records + static_cast<uint32_t>(k) * g.read(layers, ArrayBlock::record_size);
}

// Steps 3 to 8 of a start, shared by the start of an id and of a chosen
// variant: the speech rule, the per-start fields, the handle and the layers.
int32_t start_definition(Guest& g, uint32_t player, int32_t variant, int16_t id, int32_t tag, bool keep_variant,
                         uint32_t pos, uint32_t followed, uint32_t owner) {
  const uint32_t layers = sound_definition_layers(g, player, variant);
  const int32_t count = static_cast<int32_t>(g.read(layers, ArrayBlock::record_count));
  const uint32_t speaker = owner != 0 ? g.read(owner, actor::Actor::speaker) : 0;
  const bool speech = speaker != 0 && call_guest<int32_t>(g, sym::sound_definition_is_speech, variant) == 1;
  if (speech && g.read(speaker, VoiceSpeaker::state) == kSpeakerTalking && count > 0) {
    if (g.read(layer_at(g, layers, 0), L::priority) <= g.read(speaker, VoiceSpeaker::line_priority)) return -1;
    call_guest<int32_t>(g, sym::sound_player_stop_handle, player,
                        static_cast<int32_t>(g.read(speaker, VoiceSpeaker::line_handle)));
  }

  g.write(player, P::start_header, sound_definition_header(g, player, variant));
  g.write(player, P::start_id, id);
  g.write(player, P::start_tag, tag);
  if (count == 0) {
    g.write(player, P::start_tag, -1);
    return -1;
  }

  lock(g, player);
  const int32_t handle = g.read(player, P::handle_counter) + 1;
  g.write(player, P::handle_counter, handle);
  unlock(g, player);
  if (keep_variant) g.write(player, P::last_variant, variant);

  if (speech) {
    const uint32_t layer0 = layer_at(g, layers, 0);
    if (uint32_t s = g.read(owner, actor::Actor::speaker); s != 0)
      call_guest<float>(g, sym::voice_channel_start, s, variant, 0, 0);
    sound_start_layer(g, player, layer0, pos, variant, handle, 0, followed);
    if (uint32_t s = g.read(owner, actor::Actor::speaker); s != 0) {
      g.write(s, VoiceSpeaker::line_handle, static_cast<uint16_t>(handle));
      g.write(s, VoiceSpeaker::last_variant, variant);
      g.write(s, VoiceSpeaker::line_priority, static_cast<uint16_t>(g.read(layer0, L::priority)));
    }
  } else {
    for (int32_t k = 0; k < count; k++)
      sound_start_layer(g, player, layer_at(g, layers, k), pos, variant, handle, 0, followed);
  }
  g.write(player, P::start_tag, -1);
  return handle;
}

void put_position(Guest& g, uint32_t at, float x, float y, float z) {
  g.write_f32(at, x);
  g.write_f32(at + 4, y);
  g.write_f32(at + 8, z);
}

}  // namespace

int32_t choose_variant(Guest& g, uint32_t player, int16_t id, int16_t previous, bool no_repeat) {
  const int32_t count = g.read(player, P::definition_count);
  if (count == 0) return -1;
  guest::GuestFrame frame(g, 8);
  const uint32_t first_out = frame.addr(), last_out = frame.addr(4);
  if (call_guest<int32_t>(g, sym::bsearch_int, g.read(player, P::definition_ids), count, static_cast<int32_t>(id),
                          first_out, last_out) == 0)
    return -1;
  const int32_t first = g.s32(first_out), last = g.s32(last_out);
  if (first == last) return first;

  const uint32_t weights = g.read(player, P::definition_weights);
  auto weight = [&](int32_t k) {
    return g.s32(weights + 4u * static_cast<uint32_t>(k)) * static_cast<uint32_t>(kWeightScale);
  };
  uint32_t sum = 0;
  for (int32_t k = first; k <= last; k++) sum += weight(k);
  const int32_t drawn = call_guest<int32_t>(g, sym::rand_next);
  int32_t choice = last;
  // deviation: weights summing to 0 would divide by zero; the run's first
  // index is taken, after the same draw, so the sequence stays as it was.
  if (sum == 0) {
    choice = first;
  } else {
    const int32_t r = guest::mod_s32(drawn, static_cast<int32_t>(sum));
    uint32_t running = 0;
    for (int32_t k = first; k < last; k++) {
      running += weight(k);
      if (static_cast<int32_t>(running) >= r) {
        choice = k;
        break;
      }
    }
  }
  if (no_repeat && previous != 0 && choice == previous) choice = previous == last ? previous - 1 : previous + 1;
  return choice;
}

/// 0x0026F00C voice_commit: a0 SoundPlayer, a1 serial, a2 unused, a3 start
/// position. Pushes a set-up voice's parameters and plays it, or hands slot
/// 16's to the pending queue (-1). -1 also for an unknown serial. Lock held.
int32_t voice_commit(Guest& g, uint32_t player, int32_t serial, guest::Unread, uint32_t pos) {
  if (serial == -1) return -1;
  const uint32_t table = table_of(player);
  uint32_t i = 0;
  while (i < P::kVoices && g.read(table_slot(table, i), V::serial) != serial) i++;
  if (i == P::kVoices) return -1;
  if (i == kHandOverSlot) {
    call_guest(g, sym::pending_start_hand_over, player + P::pending, static_cast<int32_t>(kHandOverSlot), serial, pos);
    return -1;
  }
  const uint32_t v = table_slot(table, i);
  const int32_t flags = g.read(v, V::flags);
  if (g.read(v, V::volume) == 0 && (flags & kFlagVolumeEnv) == 0) {
    // Counts as played; its library sound never is.
    g.write(v, V::flags, flags | kFlagPlayed);
  } else if (voice_table_get_state(g, table, static_cast<int32_t>(i)) == 0) {
    const uint32_t sfx = player + P::sfx_player;
    const float master = g.read(player, (flags & kFlagSpeech) ? P::speech_volume : P::effects_volume);
    call_guest(g, sym::sfx_player_set_pitch, sfx, g.read(v, V::pitch));
    call_guest(g, sym::sfx_player_set_fx_mix, sfx, static_cast<uint8_t>(g.read(v, V::fx_mix)));
    call_guest(g, sym::sfx_player_set_pan, sfx, static_cast<uint8_t>(g.read(v, V::pan)));
    const float volume = static_cast<float>(g.read(v, V::volume)) * master * g.read(v, V::gain);
    call_guest(g, sym::sfx_player_set_volume, sfx, static_cast<int16_t>(guest::f32_to_s32(volume)));
    if (g.read(v, V::play_delay) <= 0) voice_table_play(g, table, static_cast<int32_t>(i));
  }
  g.write(player, P::starting_slot, -1);
  return 0;
}
GUEST_ROUTINE(voice_commit);

/// 0x0026F388 sound_start_layer: a0 SoundPlayer, a1 layer, a2 start
/// position, a3 variant, 5th handle, 6th start flags, 7th followed position.
/// 0 when a voice was made, -1 when refused or out of voices, the queue's
/// answer for a delayed layer.
int32_t sound_start_layer(Guest& g, uint32_t player, uint32_t layer, uint32_t pos, int32_t variant, int32_t handle,
                          uint32_t start_flags, uint32_t followed) {
  const uint32_t view = call_guest<uint32_t>(g, sym::view_nearest, kScreen, pos);
  g.write(player, P::listener_view, view);
  const uint32_t table = table_of(player);
  const int32_t id = g.read(player, P::start_id);
  const int32_t flags = sound_layer_flags(g, layer);
  if (flags & kFlagSingle) {
    if (voice_table_id_playing(g, table, id) != 0) return -1;
    if (view != 0 && sound_audible_gain(g, pos, view + game::screen::View::eye) == 0.0f) return -1;
  }
  const int32_t tag = g.read(player, P::start_tag);
  if ((flags & kFlagPerTag) && tag != -1 && voice_table_find_tagged(g, table, id, tag) != -1) return -1;
  if (sound_layer_delay(g, layer) != 0)
    return call_guest<int32_t>(g, sym::pending_start_add, player + P::pending, layer, pos, variant, handle,
                               start_flags);
  if (flags & kFlagRetrigger) voice_table_stop_retrigger(g, table, id, sound_layer_wave(g, layer));
  const uint32_t voice = voice_alloc(g, table, layer, variant, handle);
  if (voice == 0) return -1;
  voice_set_position(g, voice, pos, followed);
  voice_set_sound_id(g, voice, id);
  voice_setup_params(g, voice, layer, start_flags);
  lock(g, player);
  voice_commit(g, player, g.read(voice, V::serial), guest::unread, pos);
  unlock(g, player);
  return 0;
}
GUEST_ROUTINE(sound_start_layer);

/// 0x0026F5AC sound_start: a0 SoundPlayer, a1 sound id, a2, a3, 5th the
/// position, 6th followed position or 0, 7th owner or 0, 8th tag or -1.
/// A weighted variant's layers under one new handle; -1 when nothing was
/// started. The handle comes back even when no layer found a voice.
int32_t sound_start(Guest& g, uint32_t player, int32_t id_arg, float x, float y, float z, uint32_t followed,
                    uint32_t owner, int32_t tag) {
  const int16_t id = static_cast<int16_t>(id_arg);
  if (id == -1 || g.read(player, P::starting_slot) != -1) return -1;
  const bool below = id < kFirstPlacedId;
  const int32_t variant = choose_variant(g, player, id, static_cast<int16_t>(g.read(player, P::last_variant)), below);
  if (below)
    g.write(
        player, P::start_pan,
        static_cast<int8_t>(guest::f32_to_s32(call_guest<float>(g, sym::rand_float, data::start_pan_range.get(g)))));
  if (variant == -1) return -1;
  guest::GuestFrame frame(g, 12);
  put_position(g, frame.addr(), x, y, z);
  return start_definition(g, player, variant, id, tag, below, frame.addr(), followed, owner);
}
GUEST_ROUTINE(sound_start);

/// 0x0026FB14 sound_start_variant: a0 SoundPlayer, a1 definition index,
/// a2, a3, 5th the position, 6th followed position, 7th owner. Records the
/// id 256, so single-instance layers of chosen variants exclude each other.
int32_t sound_start_variant(Guest& g, uint32_t player, int32_t variant, float x, float y, float z, uint32_t followed,
                            uint32_t owner) {
  if (variant == -1 || variant >= g.read(player, P::definition_count)) return -1;
  guest::GuestFrame frame(g, 12);
  put_position(g, frame.addr(), x, y, z);
  return start_definition(g, player, variant, kFirstPlacedId, -1, false, frame.addr(), followed, owner);
}
GUEST_ROUTINE(sound_start_variant);

/// 0x0027039C sound_volume_env_record: a0 SoundPlayer, a1 index; no bounds check.
uint32_t sound_volume_env_record(Guest& g, uint32_t player, int32_t index) {
  return g.read(player, P::volume_envs) + Envelope::size * static_cast<uint32_t>(index);
}
GUEST_ROUTINE(sound_volume_env_record);

/// 0x002703B4 sound_pitch_env_record.
uint32_t sound_pitch_env_record(Guest& g, uint32_t player, int32_t index) {
  return g.read(player, P::pitch_envs) + Envelope::size * static_cast<uint32_t>(index);
}
GUEST_ROUTINE(sound_pitch_env_record);

/// 0x002703CC sound_pan_env_record.
uint32_t sound_pan_env_record(Guest& g, uint32_t player, int32_t index) {
  return g.read(player, P::pan_envs) + Envelope::size * static_cast<uint32_t>(index);
}
GUEST_ROUTINE(sound_pan_env_record);

/// 0x0027070C voice_slot_by_serial: a0 SoundPlayer, a1 serial; the slot
/// 0..16 carrying it, -1 when none or for -1. No callers.
int32_t voice_slot_by_serial(Guest& g, uint32_t player, int32_t serial) {
  if (serial == -1) return -1;
  for (uint32_t k = 0; k < P::kVoices; k++)
    if (g.read(table_slot(table_of(player), k), V::serial) == serial) return static_cast<int32_t>(k);
  return -1;
}
GUEST_ROUTINE(voice_slot_by_serial);

/// 0x00270750 sound_pick_variant: a0 SoundPlayer, a1 sound id (s16), a2 the
/// previous pick (s16, 0 none); a definition index or -1. Starts nothing.
int32_t sound_pick_variant(Guest& g, uint32_t player, int32_t id, int32_t previous) {
  return choose_variant(g, player, static_cast<int16_t>(id), static_cast<int16_t>(previous), true);
}
GUEST_ROUTINE(sound_pick_variant);

/// 0x002708B8 sound_definition_header: a0 SoundPlayer, a1 index (s16).
uint32_t sound_definition_header(Guest& g, uint32_t player, int32_t variant) {
  return definition_entry(g, player, variant, kDefinitionHeaderEntry);
}
GUEST_ROUTINE(sound_definition_header);

/// 0x002708E8 sound_definition_layers: the same for the layer block. No
/// game callers.
uint32_t sound_definition_layers(Guest& g, uint32_t player, int32_t variant) {
  return definition_entry(g, player, variant, kDefinitionLayersEntry);
}
GUEST_ROUTINE(sound_definition_layers);

}  // namespace game::sound
