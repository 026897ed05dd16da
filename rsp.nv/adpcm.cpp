// adpcm_decode: 9-byte frames of a header (scale, predictor) and sixteen
// 4-bit codes become 16 samples each, predicted from the two previous samples
// through the predictor's two coefficient rows. Each half frame is one chain
// of VMUDH/VMADH (the exact 32-bit sums) scaled by K[4].
#include "rsp.nv/machine.h"

namespace rsp {

namespace {

enum : int {
  kVRow1 = 1,
  kVRow2 = 2,
  kVStagger = 3,  // 3..9: row 2 moved up by 1..7 elements
  kVMasks = 10,
  kVMultipliers = 11,
  kVCodes = 12,
  kVResidual = 13,
  kVLow = 14,
  kVHigh = 15,
  kVOut0 = 16,
  kVOut1 = 17,
  kVPrev = 18,
};

// Sixteen 4-bit codes at a (high nibble first) as code x 4096 in the lanes
// of one half: each lane takes the 16-bit word holding its code, the
// multiplier row moves the code to the top, the mask row keeps it there.
[[gnu::always_inline]] inline Lanes unpack_codes(Machine& m, uint32_t a) {
  Vu& vu = m.vu;
  Lanes w = lanes::set<0>(lanes::zero(), m.mem.u16(a));
  w = lanes::set<4>(w, m.mem.u16(a + 2));
  Lanes c = vu.vmudn(sel<4>(w), vu.v[kVMultipliers]);
  return vu.vand(c, vu.v[kVMasks]);
}

// outputs[i] = sat16((S_i * K[4]) >> 16),
// S_i = row1[i] p1 + row2[i] p2 + sum_{j<i} row2[i-1-j] r[j] + K[5] r[i].
[[gnu::always_inline]] inline Lanes predict(Machine& m, Lanes p1, Lanes p2, Lanes r) {
  Vu& vu = m.vu;
  Lanes* v = vu.v;
  Lanes k = v[kVConstants];
  vu.vmudh(v[kVRow1], p1);
  vu.vmadh(v[kVRow2], p2);
  vu.vmadh(v[kVStagger + 0], sel<8>(r));
  vu.vmadh(v[kVStagger + 1], sel<9>(r));
  vu.vmadh(v[kVStagger + 2], sel<10>(r));
  vu.vmadh(v[kVStagger + 3], sel<11>(r));
  vu.vmadh(v[kVStagger + 4], sel<12>(r));
  vu.vmadh(v[kVStagger + 5], sel<13>(r));
  vu.vmadh(v[kVStagger + 6], sel<14>(r));
  vu.vmadh(sel<13>(k), r);
  v[kVLow] = vu.vsar_mid();
  v[kVHigh] = vu.vsar_high();
  vu.vmudn(v[kVLow], sel<12>(k));
  return vu.vmadh(v[kVHigh], sel<12>(k));
}

[[gnu::always_inline]] inline Lanes residuals(Machine& m, Lanes codes, uint32_t scale) {
  if (scale >= 12) return codes;
  return m.vu.vmudm(codes, lanes::splat(static_cast<uint16_t>(0x8000 >> (11 - scale))));
}

}  // namespace

Jump adpcm_decode(Machine& m) {
  m.set(kFlags, op_flags(m.reg(kW0)));
  m.set(kIn, m.mem.u16(dm::in_buffer));
  m.set(kOut, m.mem.u16(dm::out_buffer));
  m.set(kCount, m.mem.u16(dm::byte_count));
  m.set(kState, m.resolve(m.reg(kW1)));
  m.mem.sqv(m.reg(kOut), m.vu.v[kVZero]);
  m.mem.sqv(m.reg(kOut) + 16, m.vu.v[kVZero]);
  if (m.reg(kFlags) & flag::init) return adpcm_frames(m);
  m.set(kDmaDmem, m.reg(kOut));
  m.set(kDmaGuest, (m.reg(kFlags) & flag::loop) ? m.mem.u32(dm::envelope_params) : m.reg(kState));
  m.set(kDmaLength, 32);
  m.set(kLink, target::adpcm_frames);
  return m.dma_read();
}

Jump adpcm_frames(Machine& m) {
  Vu& vu = m.vu;
  Lanes* v = vu.v;
  // The output pointer runs 32 bytes past the history.
  m.set(kAux, m.reg(kOut) + 32);
  if (m.reg(kCount) != 0) {
    v[kVMasks] = m.mem.ldv(dm::adpcm_masks, v[kVMasks], 0);
    v[kVMasks] = m.mem.ldv(dm::adpcm_masks, v[kVMasks], 1);
    v[kVMultipliers] = m.mem.ldv(dm::adpcm_multipliers, v[kVMultipliers], 0);
    v[kVMultipliers] = m.mem.ldv(dm::adpcm_multipliers, v[kVMultipliers], 1);
    v[kVPrev] = m.mem.lqv(m.reg(kOut) + 16);
    m.set(kSteps, (m.reg(kCount) + 31) / 32);
    for (uint32_t f = 0; f < m.reg(kSteps); f++) {
      uint32_t in = m.reg(kIn) + 9 * f;
      uint32_t header = m.mem.u8(in);
      uint32_t book = dm::codebook + 32 * (header & 15);
      v[kVRow1] = m.mem.lqv(book);
      v[kVRow2] = m.mem.lqv(book + 16);
      v[kVStagger + 0] = lanes::shift_up<1>(v[kVRow2]);
      v[kVStagger + 1] = lanes::shift_up<2>(v[kVRow2]);
      v[kVStagger + 2] = lanes::shift_up<3>(v[kVRow2]);
      v[kVStagger + 3] = lanes::shift_up<4>(v[kVRow2]);
      v[kVStagger + 4] = lanes::shift_up<5>(v[kVRow2]);
      v[kVStagger + 5] = lanes::shift_up<6>(v[kVRow2]);
      v[kVStagger + 6] = lanes::shift_up<7>(v[kVRow2]);

      v[kVCodes] = unpack_codes(m, in + 1);
      v[kVResidual] = residuals(m, v[kVCodes], header >> 4);
      v[kVOut0] = predict(m, sel<14>(v[kVPrev]), sel<15>(v[kVPrev]), v[kVResidual]);

      v[kVCodes] = unpack_codes(m, in + 5);
      v[kVResidual] = residuals(m, v[kVCodes], header >> 4);
      v[kVOut1] = predict(m, sel<14>(v[kVOut0]), sel<15>(v[kVOut0]), v[kVResidual]);

      m.mem.sqv(m.reg(kAux), v[kVOut0]);
      m.mem.sqv(m.reg(kAux) + 16, v[kVOut1]);
      m.set(kAux, m.reg(kAux) + 32);
      v[kVPrev] = v[kVOut1];
    }
  }
  // The last 16 samples (the starting ones when nothing was decoded) are the new state.
  m.set(kDmaDmem, m.reg(kAux) - 32);
  m.set(kDmaGuest, m.reg(kState));
  m.set(kDmaLength, 32);
  m.set(kLink, target::adpcm_done);
  return m.dma_write();
}

}  // namespace rsp
