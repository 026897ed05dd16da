// The sound system's start-up: sound_system_init, the data load, the slot
// reset and the pending entries it runs (0x0026EBC0 .. 0x00274A44), and
// sound_init. The voice table's, the pending queue's and the stream player's
// initialisers live with those.
#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/os/lock.h"
#include "game/records/audiolib/synth.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/kernel/thread_priorities.h"
#include "game/records/math/packed_block.h"
#include "game/records/sound/sound_player.h"
#include "game/sound/audio_dma.h"
#include "game/sound/audio_mgr.h"
#include "game/sound/music.h"
#include "game/sound/sound_frame.h"
#include "game/sound/sound_init.h"
#include "game/sound/sym.h"
#include "game/sound/voice_slot.h"
#include "lib/guest/numeric.h"

namespace game::sound {

using guest::call_guest;
using audiolib::SynthConfig;
using guest::Guest;
using P = SoundPlayer;
using V = SoundVoice;

namespace {

// Configuration values the start-up hands the library.
constexpr int32_t kSynthVoices = 33;
constexpr int32_t kSynthUpdates = 128;
constexpr uint8_t kSynthEffect = 6;
constexpr int32_t kOutputRate = 22050;
constexpr uint32_t kRetracesPerFrame = 1;
constexpr int32_t kCommandCapacity = 2048;
constexpr int32_t kSfxSounds = 17;
constexpr int32_t kSfxEvents = 192;

uint32_t map_rom(Guest& g, uint32_t size, uint32_t rom) {
  return call_guest<uint32_t>(g, sym::vmem_region_register, size, guest::unread, rom);
}
uint32_t entry(Guest& g, uint32_t block, int32_t i) { return call_guest<uint32_t>(g, sym::block_entry, block, i); }

void link_to_itself(Guest& g, uint32_t e) {
  g.write(e, PendingStart::previous, e);
  g.write(e, PendingStart::next, e);
}

}  // namespace

void instrument_sort(Guest& g, uint32_t instrument) {
  const int32_t n = g.read(instrument, audiolib::Instrument::sound_count);
  const uint32_t sounds = instrument + audiolib::Instrument::sounds;
  for (int32_t i = 0; i < n; i++)
    for (int32_t j = i + 1; j < n; j++) {
      const uint32_t ai = sounds + 4u * static_cast<uint32_t>(i), aj = sounds + 4u * static_cast<uint32_t>(j);
      const uint32_t si = g.u32(ai), sj = g.u32(aj);
      if (sj < si) {
        g.write_u32(ai, sj);
        g.write_u32(aj, si);
      }
    }
}

void sound_player_volumes(Guest& g, uint32_t player, float scale) {
  namespace o = behaviour::options;
  g.write(player, P::effects_volume, static_cast<float>(o::effects_volume.get(g)) * scale);
  g.write(player, P::music_volume, static_cast<float>(o::music_volume.get(g)) * scale);
  g.write(player, P::speech_volume, static_cast<float>(o::speech_volume.get(g)) * scale);
}

/// 0x0026EBC0 sound_system_init: a0 the SoundPlayer. Builds the whole
/// record under its own lock, so the audio thread (started on the way) waits
/// at its first frame until everything is in place; ends with sound_ready.
void sound_system_init(Guest& g, uint32_t player) {
  call_guest(g, sym::lock_init, player + P::lock);
  os::lock_take(g, player + P::lock);

  call_guest(g, sym::audio_heap_init, player + P::heap, words::audio_heap_block.get(g),
             words::audio_heap_length.get(g));
  g.write(player, P::unk_D8, 0);

  {
    guest::GuestFrame frame(g, SynthConfig::size + AudioMgrConfig::size);
    const uint32_t synth = frame.addr(), mgr = frame.addr(SynthConfig::size);
    g.write(synth, SynthConfig::max_client_voices, kSynthVoices);
    g.write(synth, SynthConfig::physical_voices, kSynthVoices);
    g.write(synth, SynthConfig::updates, kSynthUpdates);
    g.write(synth, SynthConfig::dma_factory, 0);
    g.write(synth, SynthConfig::heap, player + P::heap);
    g.write(synth, SynthConfig::effect_type, kSynthEffect);
    g.write(synth, SynthConfig::effect_params, data::kSynthEffectParams);
    g.write(mgr, AudioMgrConfig::output_rate, kOutputRate);
    g.write(mgr, AudioMgrConfig::retraces_per_frame, kRetracesPerFrame);
    g.write(mgr, AudioMgrConfig::list_capacity, kCommandCapacity);
    audio_mgr_create(g, synth, kernel::thread_priorities::sound.get(g), mgr);
  }

  audio::sample_rom_base.set(g, kSampleRomBase);
  const uint32_t region = map_rom(g, kBankRegionSize, kBankRegionRom);
  g.write(player + P::music, MusicPlayer::bank_file, g.read(region, kRegionMusicBankFile));
  const uint32_t effects_file = g.read(region, kRegionEffectsBankFile);
  g.write(player, P::effects_bank_file, effects_file);
  g.write(player, P::effects_bank, g.read(effects_file, kBankFileFirstBank));

  sound_data_load(g, player);
  music_player_init(g, player + P::music, player);
  // Definitions name their waves by index into this order.
  instrument_sort(g, g.read(g.read(player, P::effects_bank), kBankFirstInstrument));

  const uint32_t cfg = player + P::sfx_config;
  g.write(cfg, audiolib::SfxPlayerConfig::slots, kSfxSounds);
  g.write(cfg, audiolib::SfxPlayerConfig::events, kSfxEvents);
  g.write(cfg, audiolib::SfxPlayerConfig::heap, player + P::heap);
  call_guest(g, sym::sfx_player_new, player + P::sfx_player, cfg);

  for (uint32_t i = 0; i < P::slot_sound_ids.count; i++) g.write(player, P::slot_sound_ids[i], -1);
  g.write(player, P::starting_slot, -1);
  g.write(player, P::start_id, -1);
  g.write(player, P::voice_serial, 0);
  g.write(player, P::audio_frame, 0);
  g.write(player, P::start_header, 0);
  g.write(player, P::start_pan, 64);
  g.write(player, P::listener_view, 0);

  pending_starts_init(g, player + P::pending, player);
  voice_table_init(g, player + P::voice_table.off, player);

  sound_player_volumes(g, player, data::option_volume_scale.get(g));
  g.write(player, P::nonpositional, 0);
  g.write(player, P::stereo, behaviour::options::stereo.get(g));
  g.write(player, P::ambience_on, 1);

  stream_player_init(g, player + P::stream, player);
  words::sound_ready.set(g, 1);
  os::lock_give(g, player + P::lock);
}
GUEST_ROUTINE(sound_system_init);

/// 0x0026EEBC sound_data_load: a0 the SoundPlayer. Maps the sound data
/// block and publishes its effect tables (set 0) and track tables (set 1).
void sound_data_load(Guest& g, uint32_t player) {
  using math::ArrayBlock;
  const uint32_t block = map_rom(g, kSoundDataSize, kSoundDataRom);
  g.write(player, P::sound_data, block);

  const uint32_t effects = entry(g, block, 0);
  g.write(player, P::definition_ids, entry(g, effects, 0) + ArrayBlock::records);
  g.write(player, P::definition_weights, entry(g, effects, 1) + ArrayBlock::records);
  const uint32_t definitions = entry(g, effects, 2);
  g.write(player, P::definitions, definitions);
  g.write(player, P::definition_count, g.s32(definitions));
  const Field<uint32_t> records[] = {P::volume_envs, P::pitch_envs, P::pan_envs};
  const Field<int32_t> counts[] = {P::volume_env_count, P::pitch_env_count, P::pan_env_count};
  for (int32_t k = 0; k < 3; k++) {
    const uint32_t envs = entry(g, effects, 3 + k);
    g.write(player, records[k], envs + ArrayBlock::records);
    g.write(player, counts[k], static_cast<int32_t>(g.read(envs, ArrayBlock::record_count)));
  }

  const uint32_t tracks = entry(g, block, 1);
  const uint32_t ids = entry(g, tracks, 0);
  g.write(player, P::track_ids, ids + ArrayBlock::records);
  g.write(player, P::track_count, static_cast<int32_t>(g.read(ids, ArrayBlock::record_count)));
  g.write(player, P::tracks, entry(g, tracks, 1));
}
GUEST_ROUTINE(sound_data_load);

/// 0x00272128 voice_slot_reset: a0 a SoundVoice, a1 the SoundPlayer, a2 the
/// index to store; the free slot's defaults.
void voice_slot_reset(Guest& g, uint32_t voice, uint32_t player, int32_t index) {
  slot_defaults(g, voice, player, index, data::slot_reset_gain.get(g));
}
GUEST_ROUTINE(voice_slot_reset);

/// 0x00273B98 sound_init: the start-up on the one SoundPlayer.
void sound_init(Guest& g) { sound_system_init(g, P::base); }
GUEST_ROUTINE(sound_init);

/// 0x00274A44 pending_entry_init: a0 an entry, a1 the SoundPlayer; a ring of
/// its own with a reset image. No callers.
void pending_entry_init(Guest& g, uint32_t e, uint32_t player) {
  link_to_itself(g, e);
  voice_slot_reset(g, e + PendingStart::image, player, -1);
}
GUEST_ROUTINE(pending_entry_init);

/// 0x00274A6C pending_entry_unlink: a0 an entry; takes it out of its ring
/// (its own links stay) and returns its previous entry. No callers.
uint32_t pending_entry_unlink(Guest& g, uint32_t e) {
  const uint32_t prev = g.read(e, PendingStart::previous), next = g.read(e, PendingStart::next);
  g.write(prev, PendingStart::next, next);
  g.write(next, PendingStart::previous, prev);
  return prev;
}
GUEST_ROUTINE(pending_entry_unlink);

}  // namespace game::sound
