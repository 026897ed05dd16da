// The audio microcode as a machine: scalar registers, the vector unit, DMEM
// and guest memory, and the instruction-memory addresses its indirect jumps
// reach. Each command handler and each point where a command resumes after a
// DMA is a function that runs up to its next indirect jump and returns that
// jump; aspMain's dispatch takes it from there.
#pragma once

#include <cstdint>

#include "rsp.nv/dmem.h"
#include "rsp.nv/vu.h"

namespace rsp {

// Instruction-memory addresses (low 12 bits) of the jump targets.
namespace target {
// Start-up code and the command loop.
inline constexpr uint32_t first_batch_loaded = 0x0C0;
inline constexpr uint32_t loop = 0x118;
inline constexpr uint32_t batch_loaded = 0x130;
inline constexpr uint32_t command_done = 0x178;
// Handlers and their resume points after a DMA.
inline constexpr uint32_t clear_buffer = 0x1DC;
inline constexpr uint32_t load_buffer = 0x214;
inline constexpr uint32_t load_buffer_done = 0x240;
inline constexpr uint32_t save_buffer = 0x254;
inline constexpr uint32_t save_buffer_done = 0x280;
inline constexpr uint32_t load_codebook = 0x294;
inline constexpr uint32_t load_codebook_done = 0x2BC;
inline constexpr uint32_t set_segment = 0x2D0;
inline constexpr uint32_t set_buffers = 0x2EC;
inline constexpr uint32_t set_volume = 0x328;
inline constexpr uint32_t interleave = 0x38C;
inline constexpr uint32_t move_dmem = 0x40C;
inline constexpr uint32_t set_loop = 0x44C;
inline constexpr uint32_t adpcm_decode = 0x470;
inline constexpr uint32_t adpcm_frames = 0x4FC;
inline constexpr uint32_t adpcm_done = 0x6F8;
inline constexpr uint32_t pole_filter = 0x70C;
inline constexpr uint32_t pole_steps = 0x790;
inline constexpr uint32_t pole_done = 0x868;
inline constexpr uint32_t resample = 0x87C;
inline constexpr uint32_t resample_steps = 0x8C8;
inline constexpr uint32_t resample_done = 0xB24;
inline constexpr uint32_t envelope_mix = 0xB38;
inline constexpr uint32_t envelope_steps = 0xB8C;
inline constexpr uint32_t envelope_done = 0xE10;
inline constexpr uint32_t mix_buffers = 0xE24;
}  // namespace target

// DMEM layout of an audio task.
namespace dm {
inline constexpr uint32_t constants = 0x000;  // K[0..7]
inline constexpr uint32_t handler_table = 0x010;
inline constexpr uint32_t adpcm_masks = 0x030;
inline constexpr uint32_t adpcm_multipliers = 0x038;
inline constexpr uint32_t lane_steps = 0x050;      // U of the envelope mixer
inline constexpr uint32_t lane_weights = 0x0B0;    // W of the envelope mixer
inline constexpr uint32_t resample_table = 0x0C0;  // 64 rows of four coefficients
inline constexpr uint32_t segments = 0x320;
inline constexpr uint32_t in_buffer = 0x360;
inline constexpr uint32_t out_buffer = 0x362;
inline constexpr uint32_t byte_count = 0x364;
inline constexpr uint32_t start_volume_left = 0x366;
inline constexpr uint32_t start_volume_right = 0x368;
inline constexpr uint32_t dry_right = 0x36A;
inline constexpr uint32_t wet_left = 0x36C;
inline constexpr uint32_t wet_right = 0x36E;
inline constexpr uint32_t envelope_params = 0x370;  // also the loop address word
inline constexpr uint32_t target_left = 0x370;
inline constexpr uint32_t rate_left = 0x372;
inline constexpr uint32_t target_right = 0x376;
inline constexpr uint32_t rate_right = 0x378;
inline constexpr uint32_t dry_gain = 0x37C;
inline constexpr uint32_t wet_gain = 0x37E;
inline constexpr uint32_t batch = 0x380;
inline constexpr uint32_t codebook = 0x4C0;
inline constexpr uint32_t samples = 0x5C0;         // base of every buffer offset
inline constexpr uint32_t state = 0xF90;           // filter state scratch
inline constexpr uint32_t resample_lanes = 0xFB0;  // per-lane tap and row addresses
inline constexpr uint32_t discard = 0xFE0;         // the wet outputs of a dry-only mix
inline constexpr uint32_t task_data_ptr = 0xFF0;
inline constexpr uint32_t task_data_size = 0xFF4;
inline constexpr uint32_t batch_bytes = 320;
}  // namespace dm

// Command flag bits (w0 bits 23..16).
namespace flag {
inline constexpr uint32_t init = 0x01;
inline constexpr uint32_t loop = 0x02;  // adpcm_decode
inline constexpr uint32_t cont = 0x02;  // resample
inline constexpr uint32_t left = 0x02;  // set_volume
inline constexpr uint32_t start_volume = 0x04;
inline constexpr uint32_t wet = 0x08;
}  // namespace flag

// Scalar register roles.
enum Reg : int {
  kDmaDmem = 4,    // shared DMA routine: DMEM address,
  kDmaGuest = 5,   // guest address,
  kDmaLength = 6,  // byte count
  kIn = 8,         // command operands and loop pointers
  kOut = 9,
  kCount = 10,
  kFlags = 11,
  kState = 12,
  kAux = 13,
  kAux2 = 14,
  kSteps = 15,
  kListAddr = 20,   // guest address of the next unread list byte
  kListLeft = 21,   // bytes left in the list
  kBatchLeft = 22,  // bytes left in the batch
  kCmdPtr = 23,     // DMEM address of the next command
  kW0 = 24,
  kW1 = 25,
  kHandler = 26,
  kReturn = 30,  // where a handler goes when its command is done
  kLink = 31,    // where the DMA routine returns
};

// Vector register roles kept across commands.
enum VReg : int {
  kVZero = 0,        // never written
  kVConstants = 31,  // K, loaded at task start
};

// An indirect jump: its target and the source line that made it.
struct Jump {
  uint32_t target;
  int line;
};

struct Machine {
  Machine(uint8_t* rdram_, uint8_t* dmem_) : rdram(rdram_), mem(dmem_) {}

  uint32_t reg(int i) const { return r[i]; }
  void set(int i, uint32_t v) {
    if (i != 0) r[i] = v;
  }
  // A segmented address: segment table word (w >> 24) + the low 24 bits.
  uint32_t resolve(uint32_t w) const { return mem.u32(dm::segments + 4 * (w >> 24)) + (w & 0xFFFFFF); }

  // The shared DMA routine: r[kDmaLength] bytes between DMEM r[kDmaDmem] and
  // guest memory r[kDmaGuest]; returns through r[kLink].
  Jump dma_read();
  Jump dma_write();

  uint8_t* rdram;
  Dmem mem;
  uint32_t r[32]{};
  Vu vu;
};

// Guest memory <-> DMEM: exactly n bytes in increasing order, the guest
// address rounded down to 8 bytes and limited to 24 bits.
void dma_to_dmem(uint8_t* rdram, Dmem& mem, uint32_t dmem_addr, uint32_t guest, uint32_t n);
void dma_from_dmem(uint8_t* rdram, const Dmem& mem, uint32_t dmem_addr, uint32_t guest, uint32_t n);

// Handlers and resume points (each returns its next indirect jump).
Jump clear_buffer(Machine& m);
Jump load_buffer(Machine& m);
Jump save_buffer(Machine& m);
Jump load_codebook(Machine& m);
Jump set_segment(Machine& m);
Jump set_buffers(Machine& m);
Jump set_volume(Machine& m);
Jump interleave(Machine& m);
Jump move_dmem(Machine& m);
Jump set_loop(Machine& m);
Jump mix_buffers(Machine& m);
Jump adpcm_decode(Machine& m);
Jump adpcm_frames(Machine& m);
Jump pole_filter(Machine& m);
Jump pole_steps(Machine& m);
Jump resample(Machine& m);
Jump resample_steps(Machine& m);
Jump envelope_mix(Machine& m);
Jump envelope_steps(Machine& m);
// The common end of a command: back to the loop through r[kReturn].
inline Jump command_return(Machine& m, int line) { return {m.reg(kReturn), line}; }

// Command fields.
inline uint32_t op_flags(uint32_t w0) { return (w0 >> 16) & 0xFF; }
inline uint16_t op_a(uint32_t w0) { return static_cast<uint16_t>(w0); }
inline uint16_t op_b(uint32_t w1) { return static_cast<uint16_t>(w1 >> 16); }
inline uint16_t op_c(uint32_t w1) { return static_cast<uint16_t>(w1); }
inline uint32_t buffer(uint16_t offset) { return static_cast<uint16_t>(offset + dm::samples); }

}  // namespace rsp
