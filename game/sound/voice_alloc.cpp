// Voice allocation and stealing (0x00271BE0, 0x00271D7C): the chance roll,
// the slot choice that may steal a lower-priority voice, the library sound
// and the new voice's defaults.
#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/sound/effects.h"
#include "game/sound/sym.h"
#include "lib/guest/numeric.h"

namespace game::sound {

using guest::call_guest;
using P = SoundPlayer;
using V = SoundVoice;
using L = SoundLayer;

namespace {

constexpr int32_t kPercent = 100;

uint32_t effects_instrument(Guest& g, uint32_t player) {
  return g.read(g.read(player, P::effects_bank), kBankFirstInstrument);
}

}  // namespace

/// 0x00271BE0 voice_find_slot: a0 table, a1 variant, a2 wave (neither
/// counts), a3 priority. The first free slot; else the lowest-priority voice
/// below it (the later of equals; 100 never): a victim without a library
/// sound is handed back as it is unless the queue's head outranks the start,
/// a playing one is stopped and the start goes to slot 16. -1 when none.
/// The scan does not skip the slot being started. Lock held.
int32_t voice_find_slot(Guest& g, uint32_t table, guest::Unread, guest::Unread, int32_t priority) {
  const uint32_t player = g.u32(table);
  const int16_t p = static_cast<int16_t>(priority);
  int32_t best = -1;
  int16_t lowest = p;
  for (uint32_t k = 0; k < kLibrarySlots; k++) {
    const uint32_t v = table_slot(table, k);
    if (g.read(v, V::sound_id) == -1 && static_cast<int32_t>(k) != g.read(player, P::starting_slot))
      return static_cast<int32_t>(k);
    const int16_t q = g.read(v, V::priority);
    if (q < p && q <= lowest && q != kPriorityNeverStolen) {
      lowest = q;
      best = static_cast<int32_t>(k);
    }
  }
  if (best == -1) return -1;
  if (g.read(player, P::slot_sound_ids[static_cast<uint32_t>(best)]) == -1) {
    const uint32_t active = player + P::pending + PendingStarts::active;
    const uint32_t head = g.read(active, PendingStart::next);
    if (head != active && g.read(head + PendingStart::image, V::priority) > p) return -1;
    return best;
  }
  voice_stop(g, table_slot(table, static_cast<uint32_t>(best)));
  return g.read(table_slot(table, kHandOverSlot), V::serial) != -1 ? -1 : static_cast<int32_t>(kHandOverSlot);
}
GUEST_ROUTINE(voice_find_slot);

/// 0x00271D7C voice_alloc: a0 table, a1 layer, a2 variant, a3 handle. The
/// new voice with its library sound allocated but not played, named by
/// SoundPlayer +0x102 until voice_commit; 0 when refused, out of luck, out
/// of slots or out of library sounds.
uint32_t voice_alloc(Guest& g, uint32_t table, uint32_t layer, int32_t variant, int32_t handle) {
  const uint32_t player = g.u32(table);
  const int16_t wave = g.read(layer, L::wave);
  const int8_t priority = g.read(layer, L::priority);
  const uint32_t instrument = effects_instrument(g, player);
  if (wave >= g.read(instrument, audiolib::Instrument::sound_count)) return 0;

  call_guest(g, sym::sound_player_lock, player);
  const int32_t chance = call_guest<int32_t>(g, sym::sound_layer_chance, layer);
  if (chance != kChanceAlways && guest::mod_s32(call_guest<int32_t>(g, sym::rand_next2), kPercent) >= chance) {
    call_guest(g, sym::sound_player_unlock, player);
    return 0;
  }
  const int32_t slot = voice_find_slot(g, table, guest::unread, guest::unread, priority);
  if (slot == -1) {
    call_guest(g, sym::sound_player_unlock, player);
    return 0;
  }
  const uint32_t voice = table_slot(table, static_cast<uint32_t>(slot));
  const int32_t serial = g.read(player, P::voice_serial);
  if (slot == static_cast<int32_t>(kHandOverSlot)) {
    g.write(voice, V::handle, handle);
    g.write(voice, V::serial, serial);
    g.write(player, P::voice_serial, serial + 1);
    g.write(voice, V::sound_id, kHandOverSoundId);
  } else {
    g.write(player, P::starting_slot, static_cast<int16_t>(slot));
    const uint32_t sound =
        g.u32(instrument + audiolib::Instrument::sounds + 4u * static_cast<uint32_t>(static_cast<int32_t>(wave)));
    const int16_t id =
        static_cast<int16_t>(call_guest<int32_t>(g, sym::sfx_player_allocate, player + P::sfx_player, sound));
    g.write(player, P::slot_sound_ids[static_cast<uint32_t>(slot)], id);
    if (id == -1) {
      g.write(voice, V::serial, -1);
      g.write(voice, V::sound_id, -1);
      g.write(voice, V::priority, 0);
      g.write(player, P::starting_slot, -1);
      call_guest(g, sym::sound_player_unlock, player);
      return 0;
    }
    g.write(player, P::sound_allocs, static_cast<uint16_t>(g.read(player, P::sound_allocs) + 1));
    g.write(voice, V::handle, handle);
    g.write(voice, V::serial, serial);
    g.write(player, P::voice_serial, serial + 1);
    g.write(voice, V::sound_id, id);
    g.write(voice, V::play_delay, g.read(layer, L::delay));
    const uint8_t library_priority = static_cast<uint8_t>(
        static_cast<uint32_t>(guest::f32_to_s32(static_cast<float>(priority) * data::library_priority_scale.get(g))));
    words::last_library_priority.set(g, library_priority);
    call_guest(g, sym::sfx_player_set_priority, player + P::sfx_player, id, library_priority);
  }
  g.write(voice, V::stop_requested, 0);
  g.write(voice, V::start_id, g.read(player, P::start_id));
  g.write(voice, V::nonpositional, g.read(player, P::nonpositional));
  g.write(voice, V::tag, g.read(player, P::start_tag));
  g.write(voice, V::priority, priority);
  g.write(voice, V::volume, kNewVoiceVolume);
  g.write(voice, V::level, kNewVoiceVolume);
  g.write(voice, V::pitch, 0.0f);
  g.write(voice, V::fx_mix, static_cast<uint8_t>(g.read(layer, L::fx_mix)));
  g.write(voice, V::pan, static_cast<int16_t>(kPanCentre));
  g.write(voice, V::wave, wave);
  g.write(voice, V::variant, static_cast<uint16_t>(variant));
  g.write(voice, V::frame, g.read(player, P::audio_frame));
  g.write(voice, V::pitch_scale, data::new_pitch_scale.get(g));
  g.write(voice, V::curve, static_cast<int8_t>(sound_layer_curve(g, layer)));
  g.write(voice, V::flags, sound_layer_flags(g, layer));
  g.write(voice, V::followed, 0);
  call_guest(g, sym::sound_player_unlock, player);
  return voice;
}
GUEST_ROUTINE(voice_alloc);

}  // namespace game::sound
