// The sound manager's records: the one SoundPlayer at 0x800E9E60 and what it
// embeds (effect voices, the pending-start queue, the music and stream
// players), the audio manager's configuration, and the
// start-up's globals and data-image constants.
#pragma once

#include <cstdint>

#include "game/records/audiolib/audio_lib.h"
#include "game/records/audiolib/sfx.h"
#include "game/records/audiolib/sound_bank.h"
#include "game/records/frontend/memory_map_setup.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/memory_map.h"

namespace game::sound {

using guest::ArrayField;
using guest::Field;
using guest::Global;

// One effect voice. Slots 0..15 each own a library sound; slot 16 holds a
// voice set up while it waits for a real slot. A PendingStart carries an image
// in the same layout.
struct SoundVoice {
  static constexpr Field<int32_t> index{0x00};       // slot 0..16; -1 in a pending image
  static constexpr Field<int32_t> handle{0x04};      // start that made it; -1 after a stop
  static constexpr Field<int32_t> sound_id{0x08};    // library sound id, -1 free; 99 in slot 16 while busy
  static constexpr Field<int32_t> serial{0x0C};      // -1 none
  static constexpr Field<int32_t> frame{0x10};       // audio frame of allocation or readiness
  static constexpr Field<int32_t> delay_left{0x14};  // pending image: frames of delay still to run
  static constexpr Field<int32_t> volume{0x18};      // 0..0x7FFF
  static constexpr Field<int32_t> level{0x1C};       // level without envelope after set-up
  static constexpr Field<uint16_t> fx_mix{0x20};     // low byte (+0x21) is pushed
  static constexpr Field<float> pitch{0x24};         // pitch ratio
  static constexpr Field<int16_t> pan{0x28};         // 0..127, 64 centre; low byte (+0x29) is pushed
  static constexpr Field<float> gain{0x2C};          // distance gain 0..1
  static constexpr Field<float> pitch_scale{0x30};
  static constexpr Field<int16_t> priority{0x34};     // 0 free
  static constexpr Field<int16_t> wave{0x36};         // -1 free
  static constexpr Field<uint16_t> variant{0x38};     // definition index
  static constexpr Field<int32_t> next_serial{0x3C};  // pending image: serial once ready, -1 until then
  static constexpr ArrayField<float, 3> position{0x40};
  static constexpr Field<uint32_t> followed{0x4C};  // three floats followed, 0 none
  static constexpr Field<int8_t> curve{0x50};       // distance curve 0 or 1
  static constexpr Field<int32_t> unk_54{0x54};
  static constexpr Field<int32_t> unk_58{0x58};
  static constexpr uint32_t pitch_env = 0x5C;  // 12-byte copy of the envelope record
  static constexpr Field<float> pitch_env_value{0x68};
  static constexpr Field<float> pitch_env_step{0x6C};
  static constexpr uint32_t volume_env = 0x70;
  static constexpr Field<float> volume_env_factor{0x7C};
  static constexpr Field<float> volume_env_step{0x80};
  static constexpr Field<int32_t> pan_env_on{0x84};
  static constexpr uint32_t pan_env = 0x88;
  static constexpr Field<float> pan_env_value{0x94};
  static constexpr Field<float> pan_env_step{0x98};
  static constexpr Field<int32_t> play_delay{0x9C};  // frames before the library sound is played
  static constexpr Field<int32_t> flags{0xA0};       // layer flags | 0x08 play issued | 0x10 start pending
  static constexpr Field<int32_t> start_id{0xA4};    // sound id of the start
  static constexpr Field<int32_t> stop_requested{0xA8};
  static constexpr Field<int32_t> nonpositional{0xAC};
  static constexpr Field<uint32_t> player{0xB0};  // owning SoundPlayer
  static constexpr Field<int32_t> tag{0xB4};      // -1 none
  static constexpr uint32_t size = 184;
};
static_assert(SoundVoice::tag.end() == SoundVoice::size);

// A queued start: two ring links and the image of the voice to start.
struct PendingStart {
  static constexpr Field<uint32_t> previous{0x00};
  static constexpr Field<uint32_t> next{0x04};
  static constexpr uint32_t image = 0x08;  // SoundVoice
  static constexpr uint32_t size = 192;
};
static_assert(PendingStart::image + SoundVoice::size == PendingStart::size);

// The starts waiting for a voice: an active ring ordered by priority, and a
// free ring taken from the front and given back at the back.
struct PendingStarts {
  static constexpr Field<uint32_t> player{0x000};
  static constexpr uint32_t active = 0x004;   // sentinel PendingStart; only its links are used
  static constexpr uint32_t free = 0x0C4;     // sentinel PendingStart
  static constexpr uint32_t entries = 0x184;  // kEntries PendingStart
  static constexpr uint32_t kEntries = 32;
  static constexpr uint32_t size = 0x1984;
  static constexpr uint32_t entry(uint32_t i) { return entries + PendingStart::size * i; }
};
static_assert(PendingStarts::active + PendingStart::size == PendingStarts::free);
static_assert(PendingStarts::free + PendingStart::size == PendingStarts::entries);
static_assert(PendingStarts::entry(PendingStarts::kEntries) == PendingStarts::size);

// The music: one compact sequence at a time, changed by fades.
struct MusicPlayer {
  static constexpr Field<uint32_t> player{0x00};         // the SoundPlayer
  static constexpr Field<int32_t> found{0x04};           // 1 once a track was found; not read
  static constexpr Field<uint32_t> bank_file{0x08};      // music bank file; its +4 is the instrument bank
  static constexpr Field<uint32_t> sequence_data{0x0C};  // of the track found, 0 none
  static constexpr Field<uint32_t> sequence{0x10};       // CompactSequence, 248 bytes of the audio heap
  static constexpr Field<uint32_t> seq_player{0x14};     // CseqPlayer, 124 bytes of the audio heap
  static constexpr Field<int32_t> state{0x18};           // kMusic* states
  static constexpr Field<int32_t> flags{0x1C};           // kMusicFlag* bits
  static constexpr Field<int32_t> fade_volume{0x20};     // sent while fading out, counting down
  static constexpr Field<int32_t> track_volume{0x24};    // from the track header; 50 before the first
  static constexpr Field<int32_t> requested{0x28};       // track id; -1 none, 0 after a fade-out request or an end
  static constexpr Field<float> volume{0x2C};            // last computed and sent, before the send scale
  static constexpr Field<float> fade_time{0x30};
  static constexpr Field<float> fade_step{0x34};  // taken off the fade volume each audio frame
  static constexpr Field<int32_t> duck{0x38};     // 1 on
  static constexpr Field<float> duck_multiplier{0x3C};
  static constexpr Field<float> duck_target{0x40};
  static constexpr uint32_t size = 0x44;
  static constexpr uint32_t kSeqPlayerSize = 0x7C;
  static constexpr uint32_t kSequenceSize = 248;
};
static_assert(MusicPlayer::duck_target.end() == MusicPlayer::size);
inline constexpr int32_t kMusicPlaying = 16;  // also idle
inline constexpr int32_t kMusicFading = 32;
inline constexpr int32_t kMusicLookUp = 64;
inline constexpr int32_t kMusicStart = 128;
inline constexpr int32_t kMusicMissing = 256;
inline constexpr int32_t kMusicFlagFading = 2;
inline constexpr int32_t kMusicFlagFadeDone = 4;
inline constexpr int32_t kMusicFlagStartAgain = 8;  // read in the missing state; nothing here sets it

// The player of packed streams, through one library sound.
struct StreamPlayer {
  static constexpr Field<uint32_t> player{0x00};
  static constexpr Field<int32_t> handle_counter{0x04};
  static constexpr Field<int32_t> state{0x08};      // 0 idle, 1 requested, 2 stopping, 3 playing, 4 starting
  static constexpr Field<int32_t> requested{0x0C};  // track id not yet started, -1 none
  static constexpr Field<int32_t> track{0x10};      // index in the track table, -1 none
  static constexpr Field<int32_t> volume{0x14};
  static constexpr Field<int32_t> pan{0x18};       // low byte (+0x1B) is pushed
  static constexpr Field<int32_t> sound_id{0x1C};  // library sound, -1 none; low half (+0x1E) is passed
  static constexpr Field<float> gain{0x20};
  static constexpr uint32_t size = 0x24;
};
static_assert(StreamPlayer::gain.end() == StreamPlayer::size);

// The audio manager's own three words.
struct AudioMgrConfig {
  static constexpr Field<int32_t> output_rate{0x00};
  static constexpr Field<uint32_t> retraces_per_frame{0x04};  // read unsigned
  static constexpr Field<int32_t> list_capacity{0x08};        // audio commands of 8 bytes
  static constexpr uint32_t size = 12;
};

struct SoundPlayer {
  static constexpr uint32_t base = 0x800E9E60;

  static constexpr uint32_t sfx_config = 0x24;          // SfxPlayerConfig, not read after start-up
  static constexpr Field<uint32_t> effects_bank{0x7C};  // first bank of the effects bank file
  static constexpr Field<uint32_t> effects_bank_file{0x80};
  static constexpr uint32_t sfx_player = 0x84;  // the library's SfxPlayer, 0x54 bytes
  static constexpr Field<int32_t> unk_D8{0xD8};
  static constexpr ArrayField<int16_t, 16> slot_sound_ids{0xDC};  // library sound of slot i, -1 none
  static constexpr Field<uint16_t> sound_allocs{0xFC};
  static constexpr Field<int16_t> starting_slot{0x102};  // -1 none
  static constexpr Field<int32_t> audio_frame{0x104};
  static constexpr Field<int32_t> voice_serial{0x108};  // post-incremented per voice
  static constexpr Field<int32_t> handle_counter{0x10C};
  static constexpr uint32_t lock = 0x110;  // kernel Lock
  static constexpr Field<int32_t> last_variant{0x130};
  static constexpr Field<int32_t> ambient_id{0x134};     // > 0 an ambience to repeat
  static constexpr uint32_t pending = 0x138;             // PendingStarts
  static constexpr uint32_t music = 0x1ABC;              // MusicPlayer
  static constexpr uint32_t heap = 0x1B00;               // AudioHeap
  static constexpr Field<uint32_t> voice_table{0x1B10};  // the table header: the SoundPlayer itself
  static constexpr uint32_t voices = 0x1B14;             // kVoices SoundVoice
  static constexpr uint32_t kVoices = 17;
  static constexpr Field<uint32_t> sound_data{0x274C};
  static constexpr Field<uint32_t> definitions{0x2750};  // OffsetBlock, one entry per definition
  static constexpr Field<uint32_t> tracks{0x2754};       // OffsetBlock, two entries per track
  static constexpr Field<int32_t> definition_count{0x2758};
  static constexpr Field<uint32_t> definition_ids{0x275C};      // s32, ascending
  static constexpr Field<uint32_t> definition_weights{0x2760};  // s32
  static constexpr Field<uint32_t> track_ids{0x2764};           // s32, ascending
  static constexpr Field<int32_t> track_count{0x2768};
  static constexpr Field<uint32_t> volume_envs{0x2774};  // 12-byte records
  static constexpr Field<uint32_t> pitch_envs{0x2778};
  static constexpr Field<uint32_t> pan_envs{0x277C};
  static constexpr Field<int32_t> volume_env_count{0x2780};
  static constexpr Field<int32_t> pitch_env_count{0x2784};
  static constexpr Field<int32_t> pan_env_count{0x2788};
  static constexpr Field<uint32_t> start_header{0x278C};  // definition being started
  static constexpr Field<int16_t> start_id{0x2790};       // 256 for a chosen variant
  static constexpr Field<int32_t> start_tag{0x2794};      // -1 none
  static constexpr Field<int8_t> start_pan{0x2798};       // random pan for ids below 256
  static constexpr Field<uint32_t> listener_view{0x279C};
  static constexpr Field<float> effects_volume{0x27A0};  // option x volume scale
  static constexpr Field<float> music_volume{0x27A4};
  static constexpr Field<float> speech_volume{0x27A8};
  static constexpr Field<int32_t> nonpositional{0x27AC};  // copied into every voice allocated
  static constexpr Field<int32_t> stereo{0x27B0};         // 0 mono
  static constexpr Field<int32_t> ambience_on{0x27B4};
  static constexpr uint32_t stream = 0x27B8;  // StreamPlayer
  static constexpr uint32_t size = 0x27DC;

  static constexpr uint32_t voice(uint32_t k) { return voices + SoundVoice::size * k; }
};
static_assert(SoundPlayer::sfx_config + audiolib::SfxPlayerConfig::size <= SoundPlayer::effects_bank.off);
static_assert(SoundPlayer::slot_sound_ids.end() == SoundPlayer::sound_allocs.off);
static_assert(SoundPlayer::lock + 0x20 == SoundPlayer::last_variant.off);
static_assert(SoundPlayer::pending + PendingStarts::size == SoundPlayer::music);
static_assert(SoundPlayer::music + MusicPlayer::size == SoundPlayer::heap);
static_assert(SoundPlayer::music + MusicPlayer::bank_file.off == 0x1AC4);
static_assert(SoundPlayer::heap + audiolib::AudioHeap::size == SoundPlayer::voice_table.off);
static_assert(SoundPlayer::voice(SoundPlayer::kVoices) == SoundPlayer::sound_data.off);
static_assert(SoundPlayer::stream + StreamPlayer::size == SoundPlayer::size);
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, SoundPlayer::base, SoundPlayer::size));

// Words of the start-up.
namespace words {

inline constexpr Global<uint32_t> sound_ready{0x800B1B38};  // 1 once the start-up has finished
inline constexpr uint32_t kVolumeCurve = 0x800E9DA8;        // 91 s16, level 0..90
inline constexpr uint32_t kVolumeLevels = 91;
// The boot's audio heap block (the front end's memory map).
inline constexpr Global<uint32_t> audio_heap_block = game::frontend::memmap::sound_heap;
inline constexpr Global<uint32_t> audio_heap_length = game::frontend::memmap::sound_heap_size;
}  // namespace words
static_assert(words::kVolumeCurve + 2 * words::kVolumeLevels <= SoundPlayer::base);

// The two ROM regions the start-up maps.
inline constexpr uint32_t kBankRegionRom = 0x100000;
inline constexpr uint32_t kBankRegionSize = 0x36DCC;
inline constexpr uint32_t kSampleRomBase = kBankRegionRom + kBankRegionSize;  // samples lie right behind
inline constexpr uint32_t kSoundDataRom = 0x8BC1B4;
inline constexpr uint32_t kSoundDataSize = 0x10CD48;
// Leading words of the bank region; a bank file points to its first bank at +4.
inline constexpr Field<uint32_t> kRegionMusicBankFile{0x04};
inline constexpr Field<uint32_t> kRegionEffectsBankFile{0x0C};
inline constexpr Field<uint32_t> kBankFileFirstBank{0x04};
// An instrument bank's first instrument (program 0); the library's bank
// records describe the rest.
inline constexpr Field<uint32_t> kBankFirstInstrument{audiolib::SoundBank::instruments};

// Constants of the game's data image.
namespace data {

inline constexpr Global<float> option_volume_scale{0x800A9B98};
inline constexpr Global<float> slot_reset_gain{0x800A9C18};  // voice_slot_reset's
inline constexpr Global<float> curve_a{0x800A9C1C};
inline constexpr Global<float> curve_b{0x800A9C20};
inline constexpr Global<float> table_init_gain{0x800A9C24};  // voice_table_init's
inline constexpr uint32_t kSynthEffectParams = 0x800B1B3C;
}  // namespace data

}  // namespace game::sound
