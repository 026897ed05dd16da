// The audio command list the library builds for the audio microcode: 8-byte
// commands of two guest words, the opcodes as pure encoders returning
// (w0, w1), and the DMEM buffers the emitters use. The microcode reads the
// same format, so it is reproduced bit for bit.
//
// w0: opcode in bits 31..24, flags in 23..16 where the opcode has them, the
// first operand below. DMEM addresses are byte addresses (the library's stay
// below 0x0A00); byte counts are samples x 2; DRAM addresses are physical.
#pragma once

#include <cstdint>

#include "lib/guest/address.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

using guest::Guest;

struct AudioCommand {
  static constexpr guest::Field<uint32_t> w0{0x00};
  static constexpr guest::Field<uint32_t> w1{0x04};
  static constexpr uint32_t size = 0x08;
};

enum AudioOpcode : uint32_t {
  AUDIO_CMD_DECODE_ADPCM = 0x01,
  AUDIO_CMD_CLEAR = 0x02,
  AUDIO_CMD_ENV_MIX = 0x03,
  AUDIO_CMD_LOAD = 0x04,
  AUDIO_CMD_RESAMPLE = 0x05,
  AUDIO_CMD_SAVE = 0x06,
  AUDIO_CMD_SEGMENT = 0x07,
  AUDIO_CMD_SET_BUFFER = 0x08,
  AUDIO_CMD_SET_VOLUME = 0x09,
  AUDIO_CMD_MOVE = 0x0A,
  AUDIO_CMD_LOAD_TABLE = 0x0B,
  AUDIO_CMD_MIX = 0x0C,
  AUDIO_CMD_INTERLEAVE = 0x0D,
  AUDIO_CMD_POLE_FILTER = 0x0E,
  AUDIO_CMD_SET_LOOP = 0x0F,
};

// DMEM buffers. A chunk is at most 160 samples, so a buffer spans at most
// 0x140 bytes and a chunk's interleaved stereo at most 640 from DMEM_SCRATCH.
inline constexpr uint16_t DMEM_SCRATCH = 0x000;   // ADPCM input, resampler output, mixer input, save area
inline constexpr uint16_t DMEM_VOICE_IN = 0x140;  // resampler input: a voice's decoded samples
inline constexpr uint16_t DMEM_MOD_IN = 0x280;    // the effect's modulated tap
inline constexpr uint16_t DMEM_DRY_LEFT = 0x440;
inline constexpr uint16_t DMEM_DRY_RIGHT = 0x580;
inline constexpr uint16_t DMEM_WET_LEFT = 0x6C0;  // effect send
inline constexpr uint16_t DMEM_WET_RIGHT = 0x800;

// Flags of the commands that have them.
inline constexpr uint32_t kCmdFirst = 0x01;        // decode, resample, pole filter: from a cleared state
inline constexpr uint32_t kCmdLoop = 0x02;         // decode: continue from the loop state
inline constexpr uint32_t kEnvMixFirst = 0x09;     // from the preceding volumes
inline constexpr uint32_t kEnvMixContinue = 0x08;  // from the saved state
inline constexpr uint32_t kSetBufferAux = 0x08;
// AUDIO_CMD_SET_VOLUME forms.
inline constexpr uint32_t kVolumeCurrentLeft = 0x06;
inline constexpr uint32_t kVolumeCurrentRight = 0x04;
inline constexpr uint32_t kVolumeTargetLeft = 0x02;
inline constexpr uint32_t kVolumeTargetRight = 0x00;
inline constexpr uint32_t kVolumeDryWet = 0x08;

inline constexpr int16_t kUnityGain = 0x7FFF;  // 1.15: about 1.0

struct CmdWords {
  uint32_t w0;
  uint32_t w1;
  friend constexpr bool operator==(CmdWords, CmdWords) = default;
};

namespace cmd {

using Opcode = guest::Bits<24, 8>;
using Flags = guest::Bits<16, 8>;
using Low16 = guest::Bits<0, 16>;
using Low24 = guest::Bits<0, 24>;
using High16 = guest::Bits<16, 16>;

constexpr uint32_t head(AudioOpcode op, uint32_t flags = 0) { return Flags::set(Opcode::set(0, op), flags); }
constexpr uint32_t pair(uint32_t high, uint32_t low) { return High16::set(Low16::set(0, low), high); }

// The decoder and loop states are masked into physical addresses here; every
// other DRAM operand comes physical from the caller.
constexpr CmdWords decode_adpcm(uint32_t flags, uint32_t state) {
  return {head(AUDIO_CMD_DECODE_ADPCM, flags), guest::physical(state)};
}
constexpr CmdWords clear(uint32_t dmem, uint32_t bytes) {
  return {Low24::set(head(AUDIO_CMD_CLEAR), dmem), Low16::set(0, bytes)};
}
constexpr CmdWords env_mix(uint32_t flags, uint32_t state_phys) { return {head(AUDIO_CMD_ENV_MIX, flags), state_phys}; }
constexpr CmdWords load(uint32_t dram) { return {head(AUDIO_CMD_LOAD), dram}; }
constexpr CmdWords resample(uint32_t flags, uint32_t pitch, uint32_t state_phys) {
  return {Low16::set(head(AUDIO_CMD_RESAMPLE, flags), pitch), state_phys};
}
constexpr CmdWords save(uint32_t dram) { return {head(AUDIO_CMD_SAVE), dram}; }
constexpr CmdWords segment() { return {head(AUDIO_CMD_SEGMENT), 0}; }
// Main form: input, output and byte count of the commands that follow.
constexpr CmdWords set_buffer(uint32_t in, uint32_t out, uint32_t bytes) {
  return {Low16::set(head(AUDIO_CMD_SET_BUFFER), in), pair(out, bytes)};
}
// Aux form: the three further outputs of AUDIO_CMD_ENV_MIX.
constexpr CmdWords set_buffer_aux(uint32_t dry_right, uint32_t wet_left, uint32_t wet_right) {
  return {Low16::set(head(AUDIO_CMD_SET_BUFFER, kSetBufferAux), dry_right), pair(wet_left, wet_right)};
}
constexpr CmdWords set_volume(uint32_t form, int16_t value, uint32_t w1) {
  return {Low16::set(head(AUDIO_CMD_SET_VOLUME, form), static_cast<uint16_t>(value)), w1};
}
constexpr CmdWords volume_current_left(int16_t v) { return set_volume(kVolumeCurrentLeft, v, 0); }
constexpr CmdWords volume_current_right(int16_t v) { return set_volume(kVolumeCurrentRight, v, 0); }
// The rate is 16.16: its integer part (s16) over its fraction.
constexpr CmdWords volume_target_left(int16_t target, int16_t rate_int, uint16_t rate_frac) {
  return set_volume(kVolumeTargetLeft, target, pair(static_cast<uint16_t>(rate_int), rate_frac));
}
constexpr CmdWords volume_target_right(int16_t target, int16_t rate_int, uint16_t rate_frac) {
  return set_volume(kVolumeTargetRight, target, pair(static_cast<uint16_t>(rate_int), rate_frac));
}
constexpr CmdWords volume_dry_wet(int16_t dry, int16_t wet) {
  return set_volume(kVolumeDryWet, dry, Low16::set(0, static_cast<uint16_t>(wet)));
}
constexpr CmdWords move(uint32_t from, uint32_t to, uint32_t bytes) {
  return {Low24::set(head(AUDIO_CMD_MOVE), from), pair(to, bytes)};
}
constexpr CmdWords load_table(uint32_t bytes, uint32_t dram) {
  return {Low24::set(head(AUDIO_CMD_LOAD_TABLE), bytes), dram};
}
// output += input x gain (1.15), the current byte count long.
constexpr CmdWords mix(int16_t gain, uint32_t in, uint32_t out) {
  return {Low16::set(head(AUDIO_CMD_MIX), static_cast<uint16_t>(gain)), pair(in, out)};
}
constexpr CmdWords interleave(uint32_t left, uint32_t right) { return {head(AUDIO_CMD_INTERLEAVE), pair(left, right)}; }
constexpr CmdWords pole_filter(uint32_t flags, uint16_t gain, uint32_t state_phys) {
  return {Low16::set(head(AUDIO_CMD_POLE_FILTER, flags), gain), state_phys};
}
constexpr CmdWords set_loop(uint32_t state) { return {head(AUDIO_CMD_SET_LOOP), guest::physical(state)}; }

}  // namespace cmd

// Appends c at list; returns the next free command.
inline uint32_t emit(Guest& g, uint32_t list, CmdWords c) {
  g.write(list, AudioCommand::w0, c.w0);
  g.write(list, AudioCommand::w1, c.w1);
  return list + AudioCommand::size;
}

}  // namespace game::audiolib
