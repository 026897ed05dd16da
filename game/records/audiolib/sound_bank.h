// Sound banks as the players read them: a bank's instruments cover MIDI
// programs, an instrument's sounds cover its keys and velocities, and a
// sound joins a wave with its envelope and key map. All of it is read-only
// game data; every pointer is a guest address. Times are in microseconds,
// volumes and pans 7-bit (pan 64 the centre).
#pragma once

#include <cstdint>

#include "lib/guest/field.h"

namespace game::audiolib {

using guest::Field;

struct SoundBank {
  // Program changes at or above it are ignored.
  static constexpr Field<int16_t> instrument_count{0x00};
  static constexpr Field<uint32_t> percussion{0x08};  // Instrument for MIDI channel 9, 0 = none
  // Instrument pointers indexed by program; entries may be 0, but one is not.
  static constexpr uint32_t instruments = 0x0C;
};

struct Instrument {
  static constexpr Field<uint8_t> volume{0x00};  // the channel's on a program change
  static constexpr Field<uint8_t> pan{0x01};
  static constexpr Field<uint8_t> priority{0x02};
  // An oscillator's type (0: none) and three parameters, handed to the
  // player's oscillator set-up as they are.
  static constexpr uint32_t volume_osc = 0x04;
  static constexpr uint32_t pitch_osc = 0x08;
  static constexpr Field<int16_t> bend_range{0x0C};  // cents of a full bend
  static constexpr Field<int16_t> sound_count{0x0E};
  // Sound pointers, ascending by key range and, within one key range, by
  // velocity range; ranges do not overlap.
  static constexpr uint32_t sounds = 0x10;
};

// An oscillator's four bytes at Instrument::volume_osc or ::pitch_osc.
struct OscillatorBytes {
  static constexpr Field<uint8_t> type{0x00};
  static constexpr Field<uint8_t> param1{0x01};
  static constexpr Field<uint8_t> param2{0x02};
  static constexpr Field<uint8_t> param3{0x03};
};

struct Sound {
  static constexpr Field<uint32_t> envelope{0x00};  // SoundEnvelope
  static constexpr Field<uint32_t> key_map{0x04};   // KeyMap, read by the sequence players
  static constexpr Field<uint32_t> wave{0x08};      // WaveTable
  static constexpr Field<uint8_t> pan{0x0C};
  static constexpr Field<uint8_t> volume{0x0D};
};

struct SoundEnvelope {
  static constexpr Field<int32_t> attack_time{0x00};
  // The sound-effect player holds the attack level for kHoldDecay until stopped.
  static constexpr Field<int32_t> decay_time{0x04};
  static constexpr Field<int32_t> release_time{0x08};
  static constexpr Field<uint8_t> attack_volume{0x0C};
  static constexpr Field<uint8_t> decay_volume{0x0D};  // the sustain level
};
inline constexpr int32_t kHoldDecay = -1;

struct KeyMap {
  static constexpr Field<uint8_t> velocity_min{0x00};
  static constexpr Field<uint8_t> velocity_max{0x01};
  static constexpr Field<uint8_t> key_min{0x02};
  static constexpr Field<uint8_t> key_max{0x03};
  static constexpr Field<uint8_t> base_key{0x04};  // plays the wave at its recorded pitch
  static constexpr Field<int8_t> detune{0x05};     // cents added to every note
};

}  // namespace game::audiolib
