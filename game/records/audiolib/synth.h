// The records and game data of the synthesizer: the guest words that the routines of game/audiolib/synth.h read and
// write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

using guest::Field;
using guest::Guest;

// Built by the sound manager, whose audio manager completes dma_factory and
// output_rate; read by synth_new.
struct SynthConfig {
  static constexpr Field<int32_t> max_client_voices{0x00};  // not read by the synthesizer
  static constexpr Field<int32_t> physical_voices{0x04};
  static constexpr Field<int32_t> updates{0x08};
  static constexpr Field<int32_t> unk_0C{0x0C};          // not read
  static constexpr Field<uint32_t> dma_factory{0x10};    // guest code, called once per voice
  static constexpr Field<uint32_t> heap{0x14};           // AudioHeap every record comes from
  static constexpr Field<int32_t> output_rate{0x18};     // samples per second; the game passes 22050
  static constexpr Field<uint8_t> effect_type{0x1C};     // kNoEffect, 1..5 built-in tables, 6 custom
  static constexpr Field<uint32_t> effect_params{0x20};  // s32 array, type 6 only
  static constexpr uint32_t size = 0x24;
};
inline constexpr uint8_t kNoEffect = 0;

// The first member of the AudioGlobals record.
struct SynthDriver {
  static constexpr Field<uint32_t> clients{0x00};     // SynthClient list head, 0 = none
  static constexpr uint32_t free_voices = 0x04;       // AudioLink head
  static constexpr uint32_t allocated_voices = 0x0C;  // AudioLink head, most recently bound first
  static constexpr uint32_t released_voices = 0x14;   // AudioLink head: given up this frame
  // Sample time of the client being called back, a multiple of 16 while it
  // runs; every update a voice operation queues is stamped with it.
  static constexpr Field<int32_t> update_time{0x1C};
  static constexpr Field<int32_t> current_time{0x20};  // samples: start of the next chunk
  static constexpr Field<uint32_t> dma_factory{0x24};
  static constexpr Field<uint32_t> heap{0x28};
  static constexpr Field<uint32_t> free_updates{0x2C};  // SynthUpdate, singly linked through next
  static constexpr Field<uint32_t> main_bus{0x30};
  static constexpr Field<uint32_t> aux_bus{0x34};        // its effect is embedded in it
  static constexpr Field<uint32_t> output_filter{0x38};  // SaveFilter
  static constexpr Field<int32_t> physical_voice_count{0x3C};
  static constexpr Field<int32_t> aux_bus_count{0x40};  // always 1
  static constexpr Field<int32_t> output_rate{0x44};
  static constexpr Field<int32_t> chunk_limit{0x48};  // samples
  static constexpr uint32_t size = 0x4C;
};
inline constexpr int32_t kChunkLimit = 160;

// Every player record begins with one.
struct SynthClient {
  static constexpr Field<uint32_t> next{0x00};
  static constexpr Field<uint32_t> data{0x04};  // the player
  // Guest code called with the client in a0; returns in v0 the microseconds
  // until it wants to be called again.
  static constexpr Field<uint32_t> handler{0x08};
  static constexpr Field<uint32_t> unk_0C{0x0C};    // not used by the synthesizer
  static constexpr Field<int32_t> call_time{0x10};  // absolute sample time of the next call
  static constexpr uint32_t size = 0x14;
};

// A player's handle of one sounding note or sound.
struct ClientVoice {
  static constexpr Field<uint32_t> unk_00{0x00};  // a link the synthesizer does not use
  static constexpr Field<uint32_t> unk_04{0x04};
  static constexpr Field<uint32_t> voice{0x08};        // bound SynthVoice, 0 = none
  static constexpr Field<uint32_t> wave{0x0C};         // WaveTable, cleared at allocation
  static constexpr Field<uint32_t> player_word{0x10};  // the sequence players' own voice state
  static constexpr Field<int16_t> state{0x14};         // cleared at allocation
  static constexpr Field<int16_t> priority{0x16};
  static constexpr Field<int16_t> fx_bus{0x18};
  static constexpr Field<int16_t> unity{0x1A};  // 1: play the wave without resampling
  static constexpr uint32_t size = 0x1C;
};

struct ClientVoiceConfig {
  static constexpr Field<int16_t> priority{0x00};
  static constexpr Field<int16_t> fx_bus{0x02};
  static constexpr Field<uint8_t> unity{0x04};
  static constexpr uint32_t size = 0x08;
};

// The head of every filter record.
struct AudioFilter {
  static constexpr Field<uint32_t> source{0x00};  // the filter pulled from, 0 = none
  // Guest code: a0 filter, a1 address of an s16 DMEM address, a2 samples
  // (s32), a3 sample time of the first (s32), stack+16 next free command;
  // returns the next free command after those it appended.
  static constexpr Field<uint32_t> pull{0x04};
  // Guest code: a0 filter, a1 FilterParam code, a2 value word; no result.
  static constexpr Field<uint32_t> param{0x08};
  static constexpr Field<int16_t> unk_0C{0x0C};
  static constexpr Field<int16_t> unk_0E{0x0E};
  static constexpr Field<int32_t> kind{0x10};  // FilterKind
  static constexpr uint32_t size = 0x14;
};

enum FilterKind : int32_t {
  kLoadFilterKind = 0,
  kResamplerKind = 1,
  kSaveFilterKind = 3,
  kEnvMixerKind = 4,
  kEffectKind = 5,
  kAuxBusKind = 6,
  kMainBusKind = 7,
};

// Codes of a filter's parameter operation, and the types of SynthUpdate.
enum class FilterParam : int32_t {
  FreeVoice = 0,   // update only: value = the SynthVoice to give back
  SetSource = 1,   // value = the source filter
  AddSource = 2,   // buses: append value to the source array
  AddUpdate = 3,   // envelope mixer: queue the SynthUpdate in value
  Reset = 4,       // stop, back to the initial state
  SetWave = 5,     // load filter: value = WaveTable
  SetOutput = 6,   // save filter: value = output address
  SetPitch = 7,    // resampler: value = f32 ratio bits
  UnityPitch = 8,  // resampler: no resampling
  Start = 9,
  SetVolume = 11,       // update: volume and ramp length
  SetPan = 12,          // update: pan 0..127
  StartVoiceFull = 13,  // update: wave, pitch, volume, pan, mix and ramp
  StartVoice = 14,      // update: wave
  StopVoice = 15,
  SetMix = 16,  // update: effect mix 0..127
};

// A time-stamped change for one voice's envelope mixer.
struct SynthUpdate {
  static constexpr Field<uint32_t> next{0x00};  // free list or the mixer's update list
  static constexpr Field<int32_t> time{0x04};   // absolute sample time it applies at
  static constexpr Field<int16_t> type{0x08};   // FilterParam
  static constexpr Field<int16_t> unity{0x0A};  // StartVoiceFull, StartVoice: the owner's flag
  // The whole word: SetVolume the volume (sign-extended s16), SetPan the pan,
  // SetMix the mix 0..127, SetPitch and StartVoiceFull the f32 pitch bits,
  // StartVoice the WaveTable, FreeVoice the SynthVoice.
  static constexpr Field<uint32_t> value{0x0C};
  static constexpr Field<int32_t> ramp{0x10};  // SetVolume: samples
  static constexpr uint32_t size = 0x1C;
};
// The further fields of a StartVoiceFull update.
namespace full_start {

inline constexpr Field<int16_t> volume{0x10};
inline constexpr Field<uint8_t> pan{0x12};
inline constexpr Field<uint8_t> mix{0x13};
inline constexpr Field<int32_t> ramp{0x14};  // samples
inline constexpr Field<uint32_t> wave{0x18};
}  // namespace full_start
static_assert(full_start::wave.end() == SynthUpdate::size);

// The voice chain's stages (their fields are the load filter's, the
// resampler's and the mixer's own): sizes as the synthesizer embeds them.
inline constexpr uint32_t kLoadFilterSize = 0x48;
inline constexpr uint32_t kResamplerSize = 0x34;
inline constexpr uint32_t kEnvMixerSize = 0x4C;

// A voice's first stage: fetches and decodes its wave's samples into DMEM.
struct LoadFilter {
  static constexpr Field<uint32_t> state{0x14};       // 32-byte ADPCM decoder state
  static constexpr Field<uint32_t> loop_state{0x18};  // 32-byte ADPCM loop state
  static constexpr Field<uint32_t> loop_start{0x1C};  // samples
  static constexpr Field<uint32_t> loop_end{0x20};    // samples
  static constexpr Field<int32_t> loop_count{0x24};   // -1 forever; counts down to 0
  static constexpr Field<uint32_t> wave{0x28};        // WaveTable
  static constexpr Field<int32_t> book_size{0x2C};    // bytes
  static constexpr Field<uint32_t> dma{0x30};         // guest code: the sample-fetch callback
  static constexpr Field<uint32_t> dma_state{0x34};   // the callback's state
  static constexpr Field<int32_t> sample{0x38};
  static constexpr Field<int32_t> lastsam{0x3C};  // samples of the current ADPCM frame delivered, 0..15
  static constexpr Field<int32_t> first{0x40};    // 1 until the first chunk is decoded
  static constexpr Field<uint32_t> memin{0x44};   // position of the next data to fetch
  static constexpr uint32_t size = kLoadFilterSize;
};
static_assert(LoadFilter::memin.end() == LoadFilter::size);
inline constexpr int32_t kDecoderStateBytes = 32;

// One physical voice: load filter -> resampler -> envelope mixer.
struct SynthVoice {
  static constexpr uint32_t link = 0x00;         // AudioLink: on exactly one of the driver's voice lists
  static constexpr Field<uint32_t> owner{0x08};  // ClientVoice, 0 = none
  static constexpr Field<uint32_t> knob{0x0C};   // its own envelope mixer: every update goes there
  static constexpr uint32_t load_filter = 0x10;
  static constexpr uint32_t resampler = 0x58;
  static constexpr uint32_t env_mixer = 0x8C;
  // kHandoverDelay from a take-over until the voice is released, else 0;
  // added to the time of every update queued for the owner.
  static constexpr Field<int32_t> start_offset{0xD8};
  static constexpr uint32_t size = 0xDC;
};
static_assert(SynthVoice::load_filter + kLoadFilterSize == SynthVoice::resampler);
static_assert(SynthVoice::resampler + kResamplerSize == SynthVoice::env_mixer);
static_assert(SynthVoice::env_mixer + kEnvMixerSize == SynthVoice::start_offset.off);

// Samples a new owner's updates wait while the old note fades and stops.
inline constexpr int32_t kHandoverDelay = 512;
// The fade of a taken-over voice ends this long before its stop.
inline constexpr int32_t kHandoverFadeMargin = 64;

}  // namespace game::audiolib
