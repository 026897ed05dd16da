// resample: four-tap interpolation at a position that runs on input samples
// with a 16-bit fraction; the pitch is the step per output in 1/32768 of a
// sample. Each step works out the eight lanes' tap and coefficient-row
// addresses (kept in DMEM 0xFB0-0xFCF), gathers four taps and four
// coefficients per lane, and sums the four VMULF products with saturating
// pair adds.
#include "rsp.nv/machine.h"

namespace rsp {

namespace {
enum : int {
  kVOffsetLow = 1,  // per lane k: k x pitch x 2, low and high 16 bits
  kVOffsetHigh = 2,
  kVFrac = 3,
  kVWhole = 4,
  kVTapAddr = 5,
  kVRowAddr = 6,
  kVT01 = 7,
  kVT23 = 8,
  kVT45 = 9,
  kVT67 = 10,
  kVOut = 11,
  kVHistory = 12,
  kVBlock = 13,
};

inline constexpr uint32_t kBlockState = dm::state + 16;
inline constexpr uint32_t kFraction = dm::state + 8;
inline constexpr uint32_t kCarry = dm::state + 10;

// Four taps times four coefficients for lanes a and b, side by side.
template <int a, int b>
[[gnu::always_inline]] inline Lanes products(Machine& m, Lanes tap_addr, Lanes row_addr) {
  using lanes::get;
  Lanes taps = lanes::low_halves(m.mem.four(get<a>(tap_addr)), m.mem.four(get<b>(tap_addr)));
  Lanes coef = lanes::low_halves(m.mem.four(get<a>(row_addr)), m.mem.four(get<b>(row_addr)));
  return m.vu.vmulf(taps, coef);
}
}  // namespace

Jump resample(Machine& m) {
  m.set(kFlags, op_flags(m.reg(kW0)));
  m.set(kIn, m.mem.u16(dm::in_buffer));
  m.set(kOut, m.mem.u16(dm::out_buffer));
  m.set(kCount, m.mem.u16(dm::byte_count));
  m.set(kState, m.resolve(m.reg(kW1)));
  if (m.reg(kFlags) & flag::init) {
    // History and fraction (state +0..+9) start at zero.
    m.mem.write_u32(dm::state, 0);
    m.mem.write_u32(dm::state + 4, 0);
    m.mem.write_u16(kFraction, 0);
    return resample_steps(m);
  }
  m.set(kDmaDmem, dm::state);
  m.set(kDmaGuest, m.reg(kState));
  m.set(kDmaLength, 32);
  m.set(kLink, target::resample_steps);
  return m.dma_read();
}

Jump resample_steps(Machine& m) {
  Vu& vu = m.vu;
  Lanes* v = vu.v;
  uint32_t pitch = op_a(m.reg(kW0));
  uint32_t in = m.reg(kIn);
  uint32_t start = in;
  if (m.reg(kFlags) & flag::cont) {
    // The unconsumed part of the previous input goes in front of this one.
    v[kVBlock] = m.mem.lqv(kBlockState);
    m.mem.sqv(in - 16, v[kVBlock]);
    start = in - m.mem.u16(kCarry);
  }
  v[kVHistory] = m.mem.ldv(dm::state, v[kVHistory], 0);
  m.mem.sdv(start - 8, v[kVHistory], 0);
  m.set(kAux, start - 8);  // sample 0 of the position

  // Positions in 1/65536 of a sample; lane k is k steps of 2 x pitch ahead.
  uint32_t step = 2 * pitch;
  v[kVOffsetLow] =
      lanes::make(0, static_cast<uint16_t>(step), static_cast<uint16_t>(2 * step), static_cast<uint16_t>(3 * step),
                  static_cast<uint16_t>(4 * step), static_cast<uint16_t>(5 * step), static_cast<uint16_t>(6 * step),
                  static_cast<uint16_t>(7 * step));
  v[kVOffsetHigh] = lanes::make(0, static_cast<uint16_t>(step >> 16), static_cast<uint16_t>((2 * step) >> 16),
                                static_cast<uint16_t>((3 * step) >> 16), static_cast<uint16_t>((4 * step) >> 16),
                                static_cast<uint16_t>((5 * step) >> 16), static_cast<uint16_t>((6 * step) >> 16),
                                static_cast<uint16_t>((7 * step) >> 16));
  m.set(kAux2, m.mem.u16(kFraction));
  uint32_t steps = (m.reg(kCount) + 15) / 16;
  m.set(kSteps, steps == 0 ? 1 : steps);

  using namespace lanes;
  for (uint32_t s = 0; s < m.reg(kSteps); s++) {
    uint32_t pos = m.reg(kAux2);
    Lanes pos_lo = splat(static_cast<uint16_t>(pos));
    v[kVFrac] = add(pos_lo, v[kVOffsetLow]);
    Lanes carry = ~ge_u(v[kVFrac], pos_lo);
    v[kVWhole] = sub(add(splat(static_cast<uint16_t>(pos >> 16)), v[kVOffsetHigh]), carry);
    v[kVTapAddr] = add(splat(static_cast<uint16_t>(m.reg(kAux))), shl<1>(v[kVWhole]));
    // 64 phases, 8-byte rows.
    v[kVRowAddr] = add(splat(dm::resample_table), shl<3>(shr<10>(v[kVFrac])));
    m.mem.sqv(dm::resample_lanes, v[kVTapAddr]);
    m.mem.sqv(dm::resample_lanes + 16, v[kVRowAddr]);

    v[kVT01] = products<0, 1>(m, v[kVTapAddr], v[kVRowAddr]);
    v[kVT23] = products<2, 3>(m, v[kVTapAddr], v[kVRowAddr]);
    v[kVT45] = products<4, 5>(m, v[kVTapAddr], v[kVRowAddr]);
    v[kVT67] = products<6, 7>(m, v[kVTapAddr], v[kVRowAddr]);
    // (t0 + t1) + (t2 + t3), each add saturating.
    v[kVOut] = pair_add_sat(pair_add_sat(v[kVT01], v[kVT23]), pair_add_sat(v[kVT45], v[kVT67]));
    m.mem.sqv(m.reg(kOut) + 16 * s, v[kVOut]);
    m.set(kAux2, pos + 16 * pitch);
  }

  // E: the first tap of the next output.
  uint32_t pos = m.reg(kAux2);
  uint32_t e = m.reg(kAux) + 2 * (pos >> 16);
  v[kVHistory] = m.mem.four(e);
  m.mem.sdv(dm::state, v[kVHistory], 0);
  m.mem.write_u16(kFraction, static_cast<uint16_t>(pos));
  uint32_t next = e + 8 - in;
  m.mem.write_u16(kCarry, static_cast<uint16_t>((next & 15) == 0 ? 0 : 16 - (next & 15)));
  v[kVBlock] = m.mem.lqv(in + (next & ~15u));
  m.mem.sqv(kBlockState, v[kVBlock]);
  m.set(kDmaDmem, dm::state);
  m.set(kDmaGuest, m.reg(kState));
  m.set(kDmaLength, 32);
  m.set(kLink, target::resample_done);
  return m.dma_write();
}

}  // namespace rsp
