// The bookkeeping commands (segments, buffers, volumes, loop address), the
// memory commands (clear, load, save, codebook, move, interleave) and
// mix_buffers.
#include "rsp.nv/machine.h"

namespace rsp {

namespace {
// Rounds up to whole steps: 20 bytes in steps of 16 give 2, and 0 gives 0. Callers therefore
// process up to step - 1 bytes beyond the count.
uint32_t steps_of(uint32_t count, uint32_t step) { return (count + step - 1) / step; }
}  // namespace

// Clears whole 16-byte blocks, so a count of 20 clears 32 bytes. It relies on kVZero still holding
// zero.
Jump clear_buffer(Machine& m) {
  uint32_t w0 = m.reg(kW0);
  m.set(kOut, buffer(op_a(w0)));
  m.set(kSteps, steps_of(op_c(m.reg(kW1)), 16));
  // Two 8-byte stores per step, so any address works.
  for (uint32_t s = 0; s < m.reg(kSteps); s++) {
    uint32_t a = m.reg(kOut) + 16 * s;
    m.mem.sdv(a, m.vu.v[kVZero], 0);
    m.mem.sdv(a + 8, m.vu.v[kVZero], 0);
  }
  return command_return(m, __LINE__);
}

// The command supplies only the guest address; the DMEM address and length are those left by the
// last set_buffers without the wet flag.
Jump load_buffer(Machine& m) {
  m.set(kCount, m.mem.u16(dm::byte_count));
  // A zero count returns directly, without a DMA or the load_buffer_done step.
  if (m.reg(kCount) == 0) return command_return(m, __LINE__);
  m.set(kDmaDmem, m.mem.u16(dm::in_buffer));
  m.set(kDmaGuest, m.resolve(m.reg(kW1)));
  m.set(kDmaLength, m.reg(kCount));
  m.set(kLink, target::load_buffer_done);
  return m.dma_read();
}

Jump save_buffer(Machine& m) {
  m.set(kCount, m.mem.u16(dm::byte_count));
  if (m.reg(kCount) == 0) return command_return(m, __LINE__);
  m.set(kDmaDmem, m.mem.u16(dm::out_buffer));
  m.set(kDmaGuest, m.resolve(m.reg(kW1)));
  m.set(kDmaLength, m.reg(kCount));
  m.set(kLink, target::save_buffer_done);
  return m.dma_write();
}

// Here the length comes from the command itself, not from byte_count. adpcm_frames reads 32 bytes
// per predictor, so four predictors need 128 bytes.
Jump load_codebook(Machine& m) {
  m.set(kCount, op_a(m.reg(kW0)));
  if (m.reg(kCount) == 0) return command_return(m, __LINE__);
  m.set(kDmaDmem, dm::codebook);
  m.set(kDmaGuest, m.resolve(m.reg(kW1)));
  m.set(kDmaLength, m.reg(kCount));
  m.set(kLink, target::load_codebook_done);
  return m.dma_read();
}

// The top byte of w1 picks the entry and the low 24 bits are its base: 0x03123456 stores 0x123456
// at offset 12.
Jump set_segment(Machine& m) {
  uint32_t w1 = m.reg(kW1);
  m.mem.write_u32(dm::segments + 4 * (w1 >> 24), w1 & 0xFFFFFF);
  return command_return(m, __LINE__);
}

Jump set_buffers(Machine& m) {
  uint32_t w0 = m.reg(kW0), w1 = m.reg(kW1);
  // One command sets only three of the six values, so a wet mix needs both forms. The values stay
  // in DMEM for later commands.
  if (op_flags(w0) & flag::wet) {
    m.mem.write_u16(dm::dry_right, buffer(op_a(w0)));
    m.mem.write_u16(dm::wet_left, buffer(op_b(w1)));
    m.mem.write_u16(dm::wet_right, buffer(op_c(w1)));
  } else {
    m.mem.write_u16(dm::in_buffer, buffer(op_a(w0)));
    m.mem.write_u16(dm::out_buffer, buffer(op_b(w1)));
    m.mem.write_u16(dm::byte_count, op_c(w1));
  }
  return command_return(m, __LINE__);
}

Jump set_volume(Machine& m) {
  uint32_t w0 = m.reg(kW0), w1 = m.reg(kW1);
  uint32_t f = op_flags(w0);
  uint16_t a = op_a(w0);
  // The order of the tests matters: wet wins over start_volume, and left only chooses a side once
  // wet is clear.
  if (f & flag::wet) {
    m.mem.write_u16(dm::dry_gain, a);
    m.mem.write_u16(dm::wet_gain, op_c(w1));
  } else if (f & flag::start_volume) {
    m.mem.write_u16((f & flag::left) ? dm::start_volume_left : dm::start_volume_right, a);
  } else if (f & flag::left) {
    m.mem.write_u16(dm::target_left, a);
    // The rate is a big-endian 32-bit value, with its high half written first and its low half at
    // +2.
    m.mem.write_u16(dm::rate_left, op_b(w1));
    m.mem.write_u16(dm::rate_left + 2, op_c(w1));
  } else {
    m.mem.write_u16(dm::target_right, a);
    m.mem.write_u32(dm::rate_right, w1);
  }
  return command_return(m, __LINE__);
}

// byte_count is the size of one input, so the output takes twice as much: 320 bytes run 20 steps
// and write 640.
Jump interleave(Machine& m) {
  uint32_t w1 = m.reg(kW1);
  m.set(kIn, buffer(op_b(w1)));
  m.set(kAux, buffer(op_c(w1)));
  m.set(kOut, m.mem.u16(dm::out_buffer));
  m.set(kSteps, steps_of(m.mem.u16(dm::byte_count), 16));
  for (uint32_t s = 0; s < m.reg(kSteps); s++) {
    // lqv stops at the next 16-byte boundary, so full blocks need aligned buffers, unlike in
    // clear_buffer and move_dmem.
    Lanes l = m.mem.lqv(m.reg(kIn) + 16 * s);
    Lanes r = m.mem.lqv(m.reg(kAux) + 16 * s);
    m.mem.sqv(m.reg(kOut) + 32 * s, lanes::interleave_low(l, r));
    m.mem.sqv(m.reg(kOut) + 32 * s + 16, lanes::interleave_high(l, r));
  }
  return command_return(m, __LINE__);
}

// Blocks are copied in ascending order, so overlapping ranges keep their data when the destination
// lies below the source. With the destination 16 bytes above, the first block would be repeated
// throughout.
Jump move_dmem(Machine& m) {
  uint32_t w0 = m.reg(kW0), w1 = m.reg(kW1);
  m.set(kIn, buffer(op_a(w0)));
  m.set(kOut, buffer(op_b(w1)));
  m.set(kSteps, steps_of(op_c(w1), 16));
  Lanes& v = m.vu.v[1];
  for (uint32_t s = 0; s < m.reg(kSteps); s++) {
    // Each block is read whole before it is written.
    uint32_t from = m.reg(kIn) + 16 * s, to = m.reg(kOut) + 16 * s;
    v = m.mem.ldv(from, v, 0);
    v = m.mem.ldv(from + 8, v, 1);
    m.mem.sdv(to, v, 0);
    m.mem.sdv(to + 8, v, 1);
  }
  return command_return(m, __LINE__);
}

// adpcm_decode reads this word as its history address when the loop flag is set. The word also
// starts the parameter vector that envelope_mix loads, so the two uses overwrite each other.
Jump set_loop(Machine& m) {
  m.mem.write_u32(dm::envelope_params, m.resolve(m.reg(kW1)));
  return command_return(m, __LINE__);
}

// Scales the output by a constant and adds the input times a signed fractional gain, where 0x4000
// is one half. Steps are 32 bytes, so a byte_count of 40 mixes 64.
Jump mix_buffers(Machine& m) {
  uint32_t w0 = m.reg(kW0), w1 = m.reg(kW1);
  m.set(kIn, buffer(op_b(w1)));
  m.set(kOut, buffer(op_c(w1)));
  m.set(kSteps, steps_of(m.mem.u16(dm::byte_count), 32));
  Vu& vu = m.vu;
  Lanes* v = vu.v;
  v[2] = lanes::splat(op_a(w0));
  Lanes k6 = sel<14>(v[kVConstants]);
  for (uint32_t s = 0; s < m.reg(kSteps); s++) {
    uint32_t in = m.reg(kIn) + 32 * s, out = m.reg(kOut) + 32 * s;
    v[3] = m.mem.lqv(in);
    v[4] = m.mem.lqv(in + 16);
    v[5] = m.mem.lqv(out);
    v[6] = m.mem.lqv(out + 16);
    // vmulf starts a new accumulator sum and vmacf adds to it, so each pair must stay together and
    // in this order.
    vu.vmulf(v[5], k6);
    v[5] = vu.vmacf(v[3], v[2]);
    vu.vmulf(v[6], k6);
    v[6] = vu.vmacf(v[4], v[2]);
    m.mem.sqv(out, v[5]);
    m.mem.sqv(out + 16, v[6]);
  }
  return command_return(m, __LINE__);
}

}  // namespace rsp
