// The records and game data of the music: the guest words that the routines of game/audiolib/seq.h read and write.
#pragma once

#include <cstdint>

#include "game/records/audiolib/audio_lib.h"
#include "game/records/audiolib/synth.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

using guest::ArrayField;

inline constexpr int kSeqTracks = 16;

// Sequence data, big-endian: 16 track offsets from its start (0: no track),
// then the division. The loop counters in the tracks are written back.
struct CompactSequenceData {
  static constexpr uint32_t track_offsets = 0x00;
  static constexpr uint32_t division = 0x40;  // ticks per quarter note, unsigned
};

// The reader over one sequence data block.
struct CompactSequence {
  static constexpr Field<uint32_t> data{0x00};
  static constexpr Field<uint32_t> valid_tracks{0x04};  // bit i: track i has events left
  static constexpr Field<float> quarters_per_tick{0x08};
  static constexpr Field<uint32_t> ticks{0x0C};       // to the last event read
  static constexpr Field<uint32_t> last_delta{0x10};  // ticks from the event before to the last read
  // 1 while last_delta is still to be taken off the tracks' event ticks.
  static constexpr Field<uint32_t> delta_pending{0x14};
  static constexpr ArrayField<uint32_t, kSeqTracks> track_pos{0x18};
  static constexpr ArrayField<uint32_t, kSeqTracks> copy_src{0x58};       // next byte of a back-reference
  static constexpr ArrayField<uint8_t, kSeqTracks> copy_left{0x98};       // its bytes still to come
  static constexpr ArrayField<uint8_t, kSeqTracks> running_status{0xA8};  // 0 after a meta event
  static constexpr ArrayField<uint32_t, kSeqTracks> event_ticks{0xB8};    // to each track's next event
  static constexpr uint32_t size = 0xF8;
};
static_assert(CompactSequence::event_ticks.end() == CompactSequence::size);

// A copy of a reader's position.
struct CseqMarker {
  static constexpr Field<uint32_t> valid_tracks{0x00};
  static constexpr Field<uint32_t> ticks{0x04};
  static constexpr Field<uint32_t> last_delta{0x08};
  static constexpr ArrayField<uint32_t, kSeqTracks> track_pos{0x0C};
  static constexpr ArrayField<uint32_t, kSeqTracks> copy_src{0x4C};
  static constexpr ArrayField<uint8_t, kSeqTracks> copy_left{0x8C};
  static constexpr ArrayField<uint8_t, kSeqTracks> running_status{0x9C};
  static constexpr ArrayField<uint32_t, kSeqTracks> event_ticks{0xAC};
  static constexpr uint32_t size = 0xEC;
};
static_assert(CseqMarker::event_ticks.end() == CseqMarker::size);

// Event types of the sequence players.
enum SeqEventType : int16_t {
  kSeqStep = 0,
  kSeqMidi = 1,        // a channel message read by a step
  kSeqPostedMidi = 2,  // a channel message from a request
  kSeqTempo = 3,
  kSeqEnd = 4,
  kSeqVoiceEnd = 5,
  kSeqDecay = 6,
  kSeqPostedMeta = 7,
  kSeqFrameTick = 9,
  kSeqSetVolume = 10,
  kSeqSetLoop = 11,  // the standard MIDI player's
  kSeqSetChannelPriority = 12,
  kSeqSetSequence = 13,
  kSeqSetBank = 14,
  kSeqPlay = 15,
  kSeqStopDone = 16,
  kSeqStop = 17,
  kSeqTrackEnd = 18,
  kSeqLoopStart = 19,
  kSeqLoopEnd = 20,
  kSeqNoteOffDue = 21,
  kSeqVolumeOsc = 22,
  kSeqPitchOsc = 23,
};

// AudioEvent payloads of the sequence players.
namespace seq_event {

inline constexpr Field<uint32_t> delta{0x04};  // read events: ticks since the event before
// Channel messages (read, posted and due note-offs).
inline constexpr Field<uint8_t> status{0x08};
inline constexpr Field<uint8_t> data1{0x09};
inline constexpr Field<uint8_t> data2{0x0A};      // 0 for program change and channel pressure
inline constexpr Field<uint32_t> duration{0x0C};  // compact note-on: ticks, 0 = no note-off
// Meta events: 0xFF, the type, then a length (standard files only) and the tempo's three bytes.
inline constexpr Field<uint8_t> meta_length{0x0A};
inline constexpr uint32_t tempo_bytes = 0x0B;
// Voice events: the ClientVoice (kSeqVoiceEnd, kSeqDecay) or SeqVoiceState (oscillators).
inline constexpr Field<uint32_t> voice{0x04};
inline constexpr Field<int32_t> decay_time{0x08};
inline constexpr Field<uint8_t> decay_volume{0x0C};
inline constexpr Field<uint32_t> osc_state{0x08};
inline constexpr Field<uint8_t> osc_channel{0x0C};
// Requests.
inline constexpr Field<int16_t> volume{0x04};
inline constexpr Field<uint8_t> channel{0x04};
inline constexpr Field<uint8_t> priority{0x05};
inline constexpr Field<uint32_t> pointer{0x04};  // the sequence or the bank
inline constexpr Field<uint32_t> loop_start{0x04};
inline constexpr Field<uint32_t> loop_end{0x08};
inline constexpr Field<int32_t> loop_count{0x0C};
}  // namespace seq_event

inline constexpr uint8_t kMetaStatus = 0xFF;
inline constexpr uint8_t kMetaTempo = 0x51;
inline constexpr uint8_t kMetaEndOfTrack = 0x2F;
inline constexpr uint8_t kMetaLoopStart = 0x2E;
inline constexpr uint8_t kMetaLoopEnd = 0x2D;

struct SeqPlayerConfig {
  static constexpr Field<int32_t> max_voices{0x00};
  static constexpr Field<int32_t> max_events{0x04};
  static constexpr Field<uint8_t> channels{0x08};
  static constexpr Field<uint8_t> debug_flags{0x09};  // copied by the standard player only
  static constexpr Field<uint32_t> heap{0x0C};
  static constexpr Field<uint32_t> osc_setup{0x10};  // guest code or 0
  static constexpr Field<uint32_t> osc_update{0x14};
  static constexpr Field<uint32_t> osc_stop{0x18};
  static constexpr uint32_t size = 0x1C;
};

struct CseqPlayer {
  static constexpr uint32_t client = 0x00;  // SynthClient
  static constexpr Field<uint32_t> driver{0x14};
  static constexpr Field<uint32_t> sequence{0x18};  // CompactSequence (MidiSequence), 0 = none
  static constexpr Field<int32_t> clock{0x1C};      // due time of the event being handled
  static constexpr Field<uint32_t> bank{0x20};      // SoundBank, 0 = none
  static constexpr Field<int32_t> us_per_tick{0x24};
  static constexpr Field<int32_t> next_delay{0x28};
  static constexpr Field<int32_t> state{0x2C};   // SeqState
  static constexpr Field<int16_t> unk_30{0x30};  // 255 from creation, not read
  static constexpr Field<int16_t> volume{0x32};  // 0..0x7FFF
  static constexpr Field<uint8_t> channels{0x34};
  static constexpr Field<uint8_t> debug_flags{0x35};
  static constexpr uint32_t next_event = 0x38;  // AudioEvent handled first by the next call
  static constexpr uint32_t queue = 0x48;       // AudioEventQueue
  static constexpr Field<int32_t> frame_tick_period{0x5C};
  static constexpr Field<uint32_t> channel_states{0x60};  // SeqChannelState array
  static constexpr Field<uint32_t> active_voices{0x64};   // SeqVoiceState list, oldest first
  static constexpr Field<uint32_t> active_tail{0x68};
  static constexpr Field<uint32_t> free_voices{0x6C};
  static constexpr Field<uint32_t> osc_setup{0x70};
  static constexpr Field<uint32_t> osc_update{0x74};
  static constexpr Field<uint32_t> osc_stop{0x78};
  static constexpr uint32_t size = 0x7C;
};
static_assert(CseqPlayer::next_event + AudioEvent::size == CseqPlayer::queue);
static_assert(CseqPlayer::queue + AudioEventQueue::size == CseqPlayer::frame_tick_period.off);

enum SeqState : int32_t { /* 0 */ kSeqStopped, /* 1 */ kSeqPlaying, /* 2 */ kSeqStopping };

inline constexpr int32_t kSeqFrameTickPeriod = 16000;
inline constexpr int32_t kSeqNoSequenceUsPerTick = 488;
inline constexpr float kSeqDefaultTempo = 500000.0f;  // microseconds per quarter note
inline constexpr int32_t kSeqStopRelease = 50000;

struct SeqChannelState {
  static constexpr Field<uint32_t> instrument{0x00};  // Instrument, 0 = none
  static constexpr Field<int16_t> bend_range{0x04};   // cents of a full bend
  static constexpr Field<uint8_t> unk_06{0x06};
  static constexpr Field<uint8_t> pan{0x07};       // controller 10
  static constexpr Field<uint8_t> priority{0x08};  // of new notes, controller 16
  static constexpr Field<uint8_t> volume{0x09};    // controller 7
  static constexpr Field<uint8_t> fx_mix{0x0A};    // controller 91
  static constexpr Field<uint8_t> sustain{0x0B};   // controller 64
  static constexpr Field<float> bend_ratio{0x0C};
  static constexpr uint32_t size = 0x10;
};

struct SeqVoiceState {
  static constexpr Field<uint32_t> next{0x00};  // free or active list
  static constexpr uint32_t voice = 0x04;       // ClientVoice; its player_word points back here
  static constexpr Field<uint32_t> sound{0x20};
  static constexpr Field<int32_t> segment_end{0x24};  // player clock at the current ramp's end
  static constexpr Field<float> note_ratio{0x28};
  static constexpr Field<float> pitch_osc{0x2C};
  static constexpr Field<uint8_t> env_level{0x30};  // target of the current ramp
  static constexpr Field<uint8_t> channel{0x31};
  static constexpr Field<uint8_t> key{0x32};
  static constexpr Field<uint8_t> velocity{0x33};   // 0 in release
  static constexpr Field<uint8_t> env_phase{0x34};  // EnvPhase
  static constexpr Field<uint8_t> key_state{0x35};  // KeyState
  static constexpr Field<uint8_t> volume_osc{0x36};
  static constexpr Field<uint8_t> osc_flags{0x37};  // kVolumeOscPending, kPitchOscPending
  static constexpr uint32_t size = 0x38;
};
static_assert(SeqVoiceState::voice + ClientVoice::size == SeqVoiceState::sound.off);

enum EnvPhase : uint8_t { /* 0 */ kEnvAttack, /* 1 */ kEnvDecay, /* 3 */ kEnvRelease = 3 };
enum KeyState : uint8_t {
  /* 0 */ kKeyDown,
  /* 2 */ kKeyDownPedal = 2,
  /* 3 */ kKeyReleased,
  /* 4 */ kKeyHeldByPedal,
};
inline constexpr uint8_t kVolumeOscPending = 1;
inline constexpr uint8_t kPitchOscPending = 2;

// The standard MIDI file reader.
struct MidiSequence {
  static constexpr Field<uint32_t> data{0x00};
  static constexpr Field<uint32_t> track_start{0x04};  // first byte after the track header
  static constexpr Field<uint32_t> cursor{0x08};
  static constexpr Field<uint32_t> ticks{0x0C};
  static constexpr Field<int32_t> length{0x10};  // bytes of the file
  static constexpr Field<float> quarters_per_tick{0x14};
  static constexpr Field<int16_t> division{0x18};
  static constexpr Field<int16_t> running_status{0x1A};  // 0 after a meta event
  static constexpr uint32_t size = 0x1C;
};

struct MidiSeqMarker {
  static constexpr Field<uint32_t> cursor{0x00};  // at the marked event's delta time
  static constexpr Field<uint32_t> ticks{0x04};   // before the marked event
  static constexpr Field<uint32_t> event_ticks{0x08};
  static constexpr Field<int16_t> running_status{0x0C};
  static constexpr uint32_t size = 0x10;
};

// A CseqPlayer over a MidiSequence, with loop markers.
struct MidiSeqPlayer : CseqPlayer {
  static constexpr Field<uint32_t> loop_start{0x7C};  // MidiSeqMarker
  static constexpr Field<uint32_t> loop_end{0x80};
  static constexpr Field<int32_t> loop_count{0x84};  // 0 no loop, -1 forever
  static constexpr uint32_t size = 0x88;
};

inline constexpr uint32_t kMThd = 0x4D546864;
inline constexpr uint32_t kMTrk = 0x4D54726B;

// Single-precision constants of the game's read-only data.
namespace seq_data {

inline constexpr Global<float> quarters_numerator{0x800AA7B0};  // K: 1 makes tempo x K / division us per tick
inline constexpr Global<float> ticks_to_seconds_scale{0x800AA7C8};
inline constexpr Global<float> seconds_to_ticks_scale{0x800AA7D8};
inline constexpr Global<float> neutral_volume_osc{0x800AA8C0};
inline constexpr Global<float> neutral_pitch_osc{0x800AA8C8};
inline constexpr Global<float> cents_start{0x800AA8D0};
inline constexpr Global<float> cent_up{0x800AA8D4};
inline constexpr Global<float> cent_down{0x800AA8D8};
inline constexpr Global<float> init_bend_ratio{0x800AA96C};
inline constexpr Global<float> reset_bend_ratio{0x800AA970};
inline constexpr Global<float> midi_quarters_numerator{0x800AA978};
inline constexpr Global<float> midi_ticks_to_seconds_scale{0x800AA988};
inline constexpr Global<float> midi_seconds_to_ticks_scale{0x800AA98C};
}  // namespace seq_data

}  // namespace game::audiolib
