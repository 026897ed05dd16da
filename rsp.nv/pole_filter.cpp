// pole_filter: a two-pole filter over 8-sample steps with the coefficient
// rows that the preceding load_codebook put at DMEM 0x4C0; the input terms
// use row 2 scaled by the gain (h2'), which replaces row 2 in DMEM.
#include "rsp.nv/machine.h"

namespace rsp {

namespace {
enum : int {
  kVH1 = 1,
  kVH2 = 2,
  kVStagger = 3,  // 3..9: h2' moved up by 1..7 elements
  kVGain = 10,
  kVFour = 11,
  kVTaps = 12,
  kVIn = 13,
  kVLow = 14,
  kVHigh = 15,
  kVOut = 16,
};
}  // namespace

Jump pole_filter(Machine& m) {
  m.set(kFlags, op_flags(m.reg(kW0)));
  m.set(kIn, m.mem.u16(dm::in_buffer));
  m.set(kOut, m.mem.u16(dm::out_buffer));
  m.set(kCount, m.mem.u16(dm::byte_count));
  m.set(kState, m.resolve(m.reg(kW1)));
  if (m.reg(kCount) == 0) return command_return(m, __LINE__);
  //! faithful: only the first two state samples are cleared; with flag_init the
  //! taps are whatever DMEM 0xF94-0xF97 still holds.
  m.mem.write_u32(dm::state, 0);
  if (m.reg(kFlags) & flag::init) return pole_steps(m);
  m.set(kDmaDmem, dm::state);
  m.set(kDmaGuest, m.reg(kState));
  m.set(kDmaLength, 8);
  m.set(kLink, target::pole_steps);
  return m.dma_read();
}

Jump pole_steps(Machine& m) {
  Vu& vu = m.vu;
  Lanes* v = vu.v;
  uint16_t gain = op_a(m.reg(kW0));
  v[kVH1] = m.mem.lqv(dm::codebook);
  v[kVH2] = m.mem.lqv(dm::codebook + 16);
  // h2' = h2 x (4 x gain mod 65536) >> 16; a gain of 16384 wraps to 0.
  v[kVStagger] = vu.vmudm(v[kVH2], lanes::splat(static_cast<uint16_t>(4 * gain)));
  m.mem.sqv(dm::codebook + 16, v[kVStagger]);
  v[kVStagger + 6] = lanes::shift_up<7>(v[kVStagger]);
  v[kVStagger + 5] = lanes::shift_up<6>(v[kVStagger]);
  v[kVStagger + 4] = lanes::shift_up<5>(v[kVStagger]);
  v[kVStagger + 3] = lanes::shift_up<4>(v[kVStagger]);
  v[kVStagger + 2] = lanes::shift_up<3>(v[kVStagger]);
  v[kVStagger + 1] = lanes::shift_up<2>(v[kVStagger]);
  v[kVStagger + 0] = lanes::shift_up<1>(v[kVStagger]);
  v[kVGain] = lanes::splat(gain);
  v[kVFour] = lanes::splat(4);
  v[kVTaps] = m.mem.ldv(dm::state, v[kVTaps], 0);
  Lanes l1 = sel<10>(v[kVTaps]), l2 = sel<11>(v[kVTaps]);

  m.set(kSteps, (m.reg(kCount) + 15) / 16);
  for (uint32_t s = 0; s < m.reg(kSteps); s++) {
    v[kVIn] = m.mem.lqv(m.reg(kIn) + 16 * s);
    Lanes x = v[kVIn];
    vu.vmudh(v[kVH1], l1);
    vu.vmadh(v[kVH2], l2);
    vu.vmadh(v[kVStagger + 0], sel<8>(x));
    vu.vmadh(v[kVStagger + 1], sel<9>(x));
    vu.vmadh(v[kVStagger + 2], sel<10>(x));
    vu.vmadh(v[kVStagger + 3], sel<11>(x));
    vu.vmadh(v[kVStagger + 4], sel<12>(x));
    vu.vmadh(v[kVStagger + 5], sel<13>(x));
    vu.vmadh(v[kVStagger + 6], sel<14>(x));
    vu.vmadh(v[kVGain], x);
    v[kVLow] = vu.vsar_mid();
    v[kVHigh] = vu.vsar_high();
    vu.vmudn(v[kVLow], v[kVFour]);
    v[kVOut] = vu.vmadh(v[kVHigh], v[kVFour]);
    m.mem.sqv(m.reg(kOut) + 16 * s, v[kVOut]);
    l1 = sel<14>(v[kVOut]);
    l2 = sel<15>(v[kVOut]);
  }
  // The last four outputs are the new state.
  m.set(kDmaDmem, m.reg(kOut) + 16 * m.reg(kSteps) - 8);
  m.set(kDmaGuest, m.reg(kState));
  m.set(kDmaLength, 8);
  m.set(kLink, target::pole_done);
  return m.dma_write();
}

}  // namespace rsp
