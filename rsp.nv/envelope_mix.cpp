// envelope_mix: the input mixed into the dry (and wet) stereo buffers through
// two volume ramps. Each channel's ramp is eight lane volumes with their
// fractions; every 8-sample step moves lane 7's volume toward the
// exponential point volume x rate, spreads the difference over the lanes
// with the lane vectors U (DMEM 0x050) and W (0x0B0) and clips at the target.
#include "rsp.nv/machine.h"

namespace rsp {

namespace {
enum : int {
  kVVolLeft = 1,
  kVFracLeft = 2,
  kVVolRight = 3,
  kVFracRight = 4,
  kVParams = 5,  // targets, rates, dry and wet gain
  kVU = 6,
  kVW = 7,
  kVIn = 8,
  kVEHigh = 9,
  kVELow = 10,
  kVDHigh = 11,
  kVDLow = 12,
  kVGainDryLeft = 13,
  kVGainWetLeft = 14,
  kVGainDryRight = 15,
  kVGainWetRight = 16,
  kVBuf = 17,
};

// Element numbers of the parameter vector.
enum : int { kTargetLeft = 0, kRateHighLeft = 1, kRateLowLeft = 2, kTargetRight = 3, kDryGain = 6, kWetGain = 7 };

// One step of a channel's ramp; p is the element of the channel's target
// (its rate's halves follow it).
template <int p>
[[gnu::always_inline]] inline void ramp(Machine& m, int vol, int frac) {
  Vu& vu = m.vu;
  Lanes* v = vu.v;
  Lanes params = v[kVParams];
  Lanes vhi = sel<15>(v[vol]), vlo = sel<15>(v[frac]);
  vu.vmudm(vhi, sel<8 + p + 2>(params));
  v[kVEHigh] = vu.vmadh(vhi, sel<8 + p + 1>(params));
  v[kVELow] = vu.vmadn(v[kVZero], v[kVZero]);
  v[kVDLow] = vu.vsubc(v[kVELow], vlo);
  v[kVDHigh] = vu.vsub(v[kVEHigh], vhi);
  vu.vmudl(v[kVDLow], v[kVW]);
  vu.vmadn(vlo, v[kVU]);
  v[frac] = vu.vmadn(v[kVW], v[kVDHigh]);
  v[vol] = vu.vmadh(vhi, v[kVU]);
  Lanes target = sel<8 + p>(params);
  if (static_cast<int16_t>(lanes::get<p + 1>(params)) < 1) {
    v[vol] = vu.vge(v[vol], target);  // falling: no lane below the target
  } else {
    v[vol] = vu.vcl(v[vol], target);  // rising: no lane above the target
  }
}

// out = VMULF(out, K[6]) then VMACF(in, gain).
[[gnu::always_inline]] inline void mix_into(Machine& m, uint32_t addr, int gain) {
  Vu& vu = m.vu;
  Lanes* v = vu.v;
  v[kVBuf] = m.mem.lqv(addr);
  vu.vmulf(v[kVBuf], sel<14>(v[kVConstants]));
  v[kVBuf] = vu.vmacf(v[kVIn], v[gain]);
  m.mem.sqv(addr, v[kVBuf]);
}
}  // namespace

Jump envelope_mix(Machine& m) {
  Lanes* v = m.vu.v;
  m.set(kFlags, op_flags(m.reg(kW0)));
  m.set(kIn, m.mem.u16(dm::in_buffer));
  m.set(kCount, m.mem.u16(dm::byte_count));
  m.set(kState, m.resolve(m.reg(kW1)));
  v[kVParams] = m.mem.lqv(dm::envelope_params);
  if (m.reg(kFlags) & flag::init) {
    // Only lane 7 of the volumes is read before the first step replaces them.
    v[kVVolLeft] = lanes::set<7>(v[kVVolLeft], m.mem.u16(dm::start_volume_left));
    v[kVVolRight] = lanes::set<7>(v[kVVolRight], m.mem.u16(dm::start_volume_right));
    v[kVFracLeft] = v[kVZero];
    v[kVFracRight] = v[kVZero];
    return envelope_steps(m);
  }
  m.set(kDmaDmem, dm::state);
  m.set(kDmaGuest, m.reg(kState));
  m.set(kDmaLength, 80);
  m.set(kLink, target::envelope_steps);
  return m.dma_read();
}

Jump envelope_steps(Machine& m) {
  Lanes* v = m.vu.v;
  if (!(m.reg(kFlags) & flag::init)) {
    v[kVVolLeft] = m.mem.lqv(dm::state);
    v[kVFracLeft] = m.mem.lqv(dm::state + 16);
    v[kVVolRight] = m.mem.lqv(dm::state + 32);
    v[kVFracRight] = m.mem.lqv(dm::state + 48);
    v[kVParams] = m.mem.lqv(dm::state + 64);
  }
  v[kVU] = m.mem.lqv(dm::lane_steps);
  v[kVW] = m.mem.lqv(dm::lane_weights);
  bool wet = m.reg(kFlags) & flag::wet;
  uint32_t dry_left = m.mem.u16(dm::out_buffer), dry_right = m.mem.u16(dm::dry_right);
  uint32_t wet_left = wet ? m.mem.u16(dm::wet_left) : dm::discard;
  uint32_t wet_right = wet ? m.mem.u16(dm::wet_right) : dm::discard;
  uint32_t wet_step = wet ? 16 : 0;
  uint32_t steps = (m.reg(kCount) + 15) / 16;
  m.set(kSteps, steps == 0 ? 1 : steps);

  Vu& vu = m.vu;
  for (uint32_t s = 0; s < m.reg(kSteps); s++) {
    v[kVIn] = m.mem.lqv(m.reg(kIn) + 16 * s);
    ramp<kTargetLeft>(m, kVVolLeft, kVFracLeft);
    ramp<kTargetRight>(m, kVVolRight, kVFracRight);
    Lanes dry = sel<8 + kDryGain>(v[kVParams]), wet_gain = sel<8 + kWetGain>(v[kVParams]);
    v[kVGainDryLeft] = vu.vmulf(v[kVVolLeft], dry);
    v[kVGainWetLeft] = vu.vmulf(v[kVVolLeft], wet_gain);
    v[kVGainDryRight] = vu.vmulf(v[kVVolRight], dry);
    v[kVGainWetRight] = vu.vmulf(v[kVVolRight], wet_gain);
    mix_into(m, dry_left + 16 * s, kVGainDryLeft);
    mix_into(m, wet_left + wet_step * s, kVGainWetLeft);
    mix_into(m, dry_right + 16 * s, kVGainDryRight);
    mix_into(m, wet_right + wet_step * s, kVGainWetRight);
  }

  m.mem.sqv(dm::state, v[kVVolLeft]);
  m.mem.sqv(dm::state + 16, v[kVFracLeft]);
  m.mem.sqv(dm::state + 32, v[kVVolRight]);
  m.mem.sqv(dm::state + 48, v[kVFracRight]);
  m.mem.sqv(dm::state + 64, v[kVParams]);
  m.set(kDmaDmem, dm::state);
  m.set(kDmaGuest, m.reg(kState));
  m.set(kDmaLength, 80);
  m.set(kLink, target::envelope_done);
  return m.dma_write();
}

}  // namespace rsp
