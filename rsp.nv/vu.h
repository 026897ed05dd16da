// The RSP vector unit: 32 registers of eight 16-bit elements, the 48-bit
// accumulator and the flags, with the multiply, add, select and clip
// operations the audio microcode uses. Each operation works on all eight
// lanes at once and returns the value that goes to its destination register.
//
// The accumulator is kept as its low 16 bits per lane and its upper 32 bits
// (bits 47..16) per lane as one 32-bit value; sums wrap modulo 2^48 as on the
// console, carries from the low part are added into the upper part.
#pragma once

#include <array>
#include <cstdint>

#include "rsp.nv/lanes.h"

namespace rsp {

namespace detail {
// Byte-shuffle masks of the element-select field e (0..15): whole vector,
// quarters, halves, single element.
constexpr std::array<uint8_t, 16> select_mask(int e) {
  std::array<uint8_t, 16> m{};
  for (int k = 0; k < 8; k++) {
    int src = k;
    if (e >= 8) {
      src = e - 8;
    } else if (e >= 4) {
      src = (k & 4) + (e - 4);
    } else if (e >= 2) {
      src = (k & 6) + (e - 2);
    }
    m[2 * k] = static_cast<uint8_t>(2 * src);
    m[2 * k + 1] = static_cast<uint8_t>(2 * src + 1);
  }
  return m;
}
}  // namespace detail

// vt[e]: the element-select form of an operand.
template <int e>
inline Lanes sel(Lanes a) {
  static_assert(e >= 0 && e < 16);
  if constexpr (e < 2) {
    return a;
  } else {
    static constexpr std::array<uint8_t, 16> m = detail::select_mask(e);
    return lanes::shuffle_bytes(a, m.data());
  }
}

class Vu {
 public:
  Lanes v[32]{};

  // VMULF: acc = 2st + 0x8000; result sat16(acc >> 16).
  Lanes vmulf(Lanes s, Lanes t) {
    using namespace lanes;
    Lanes lo = mul_lo(s, t);
    Wide p = join(lo, mul_hi(s, t));
    m_acc_hm = wsar<15>(wadd_imm(p, 0x4000));
    m_acc_lo = shl<1>(lo) ^ splat(0x8000);
    return narrow_sat(m_acc_hm);
  }
  // VMACF: acc += 2st; result sat16(acc >> 16).
  Lanes vmacf(Lanes s, Lanes t) {
    using namespace lanes;
    Lanes lo = mul_lo(s, t);
    Wide p = join(lo, mul_hi(s, t));
    accumulate(shl<1>(lo), wsar<15>(p));
    return narrow_sat(m_acc_hm);
  }
  // VMUDL / VMADL: acc (+)= (unsigned s x unsigned t) >> 16; result the low part, clamped.
  Lanes vmudl(Lanes s, Lanes t) {
    m_acc_lo = lanes::mul_hi_uu(s, t);
    m_acc_hm = lanes::wzero();
    return m_acc_lo;
  }
  Lanes vmadl(Lanes s, Lanes t) {
    accumulate(lanes::mul_hi_uu(s, t), lanes::wzero());
    return clamp_low();
  }
  // VMUDM / VMADM: acc (+)= signed s x unsigned t; result sat16(acc >> 16).
  Lanes vmudm(Lanes s, Lanes t) {
    m_acc_lo = lanes::mul_lo(s, t);
    m_acc_hm = lanes::widen(lanes::mul_hi_su(s, t));
    return lanes::narrow_sat(m_acc_hm);
  }
  Lanes vmadm(Lanes s, Lanes t) {
    accumulate(lanes::mul_lo(s, t), lanes::widen(lanes::mul_hi_su(s, t)));
    return lanes::narrow_sat(m_acc_hm);
  }
  // VMUDN / VMADN: acc (+)= unsigned s x signed t; result the low part, clamped.
  Lanes vmudn(Lanes s, Lanes t) {
    m_acc_lo = lanes::mul_lo(s, t);
    m_acc_hm = lanes::widen(lanes::mul_hi_su(t, s));
    return m_acc_lo;  // a single product always fits: no clamp
  }
  Lanes vmadn(Lanes s, Lanes t) {
    accumulate(lanes::mul_lo(s, t), lanes::widen(lanes::mul_hi_su(t, s)));
    return clamp_low();
  }
  // VMUDH / VMADH: acc (+)= (signed s x signed t) << 16; result sat16(acc >> 16).
  Lanes vmudh(Lanes s, Lanes t) {
    m_acc_lo = lanes::zero();
    m_acc_hm = lanes::join(lanes::mul_lo(s, t), lanes::mul_hi(s, t));
    return lanes::narrow_sat(m_acc_hm);
  }
  Lanes vmadh(Lanes s, Lanes t) {
    m_acc_hm = m_acc_hm + lanes::join(lanes::mul_lo(s, t), lanes::mul_hi(s, t));
    return lanes::narrow_sat(m_acc_hm);
  }

  // VADD / VSUB: saturating, with the carry of VCO added (subtracted); VCO cleared.
  Lanes vadd(Lanes s, Lanes t) {
    using namespace lanes;
    Lanes c = shr<15>(m_vco_carry);
    Lanes wrapped = add(s, t);
    Lanes sat = add_sat(s, t);
    m_acc_lo = add(wrapped, c);
    clear_vco();
    return select(eq(sat, wrapped), add_sat(sat, c), sat);
  }
  Lanes vsub(Lanes s, Lanes t) {
    using namespace lanes;
    Lanes c = shr<15>(m_vco_carry);
    Lanes wrapped = sub(s, t);
    Lanes sat = sub_sat(s, t);
    m_acc_lo = sub(wrapped, c);
    clear_vco();
    return select(eq(sat, wrapped), sub_sat(sat, c), sat);
  }
  // VSUBC: wrapping difference; VCO carry = borrow, VCO not-equal = s != t.
  Lanes vsubc(Lanes s, Lanes t) {
    using namespace lanes;
    Lanes d = sub(s, t);
    m_vco_carry = ~ge_u(s, t);
    m_vco_ne = ~eq(s, t);
    m_acc_lo = d;
    return d;
  }
  Lanes vand(Lanes s, Lanes t) {
    using namespace lanes;
    m_acc_lo = s & t;
    return m_acc_lo;
  }
  // VGE: the greater of s and t (equal lanes take s unless VCO carry and
  // not-equal are both set); VCC low = that choice, VCO cleared.
  Lanes vge(Lanes s, Lanes t) {
    using namespace lanes;
    Lanes take_s = gt(s, t) | and_not(eq(s, t), m_vco_carry & m_vco_ne);
    Lanes r = select(take_s, s, t);
    m_vcc_lo = take_s;
    m_vcc_hi = zero();
    clear_vco();
    m_acc_lo = r;
    return r;
  }
  // VCL: clip against t. Lanes without VCO carry take t where s >= t
  // (unsigned; with VCO not-equal the previous VCC high decides); lanes with
  // VCO carry take -t where the low-clip test holds.
  Lanes vcl(Lanes s, Lanes t) {
    using namespace lanes;
    Lanes ge = select(m_vco_ne, m_vcc_hi, ge_u(s, t));
    Lanes sum = add(s, t);
    Lanes zero_sum = eq(sum, zero());
    Lanes carry_out = ~ge_u(sum, s);
    Lanes le_fresh = select(m_vce, zero_sum | ~carry_out, zero_sum & carry_out);
    Lanes le = select(m_vco_ne, m_vcc_lo, le_fresh);
    Lanes r = select(m_vco_carry, select(le, sub(zero(), t), s), select(ge, t, s));
    m_vcc_lo = select(m_vco_carry, le, m_vcc_lo);
    m_vcc_hi = select(m_vco_carry, m_vcc_hi, ge);
    clear_vco();
    m_vce = zero();
    m_acc_lo = r;
    return r;
  }

  // VSAR: the accumulator's high (bits 47..32), middle (31..16) or low part.
  Lanes vsar_high() const { return lanes::narrow_high(m_acc_hm); }
  Lanes vsar_mid() const { return lanes::narrow_low(m_acc_hm); }
  Lanes vsar_low() const { return m_acc_lo; }

 private:
  void accumulate(Lanes lo_add, Wide hm_add) {
    using namespace lanes;
    Lanes sum = add(m_acc_lo, lo_add);
    Lanes carry = ~ge_u(sum, m_acc_lo);  // all ones where the low part wrapped
    m_acc_lo = sum;
    m_acc_hm = m_acc_hm + hm_add - widen(carry);
  }
  // The low part when bits 47..16 are the sign extension of bit 31,
  // otherwise 0 for a negative and 0xFFFF for a positive accumulator.
  Lanes clamp_low() const {
    using namespace lanes;
    Wide t = wsar<15>(m_acc_hm);
    Wide s = wsar<31>(m_acc_hm);
    Lanes fits = narrow_sat(weq(t, s));
    return select(fits, m_acc_lo, ~narrow_sat(s));
  }
  void clear_vco() {
    m_vco_carry = lanes::zero();
    m_vco_ne = lanes::zero();
  }

  Lanes m_acc_lo{};
  Wide m_acc_hm{};
  Lanes m_vco_carry{}, m_vco_ne{}, m_vcc_lo{}, m_vcc_hi{}, m_vce{};
};

}  // namespace rsp
