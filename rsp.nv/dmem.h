// The microcode's view of DMEM: 4 KiB seen big-endian, stored as host-order
// 32-bit words like guest memory (byte a at a ^ 3); every address is taken
// modulo 4096. Vector loads and stores follow the RSP's rules: a quad-word
// access covers the bytes from its address to the next 16-byte boundary;
// double, long and short accesses take any address.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "rsp.nv/lanes.h"

namespace rsp {

inline constexpr uint32_t kDmemMask = 0xFFF;

class Dmem {
 public:
  explicit Dmem(uint8_t* bytes) : m_b(bytes) {}

  uint8_t* bytes() const { return m_b; }

  uint8_t u8(uint32_t a) const { return m_b[(a & kDmemMask) ^ 3]; }
  void write_u8(uint32_t a, uint8_t v) { m_b[(a & kDmemMask) ^ 3] = v; }
  uint16_t u16(uint32_t a) const {
    if ((a & 1) == 0) {
      uint16_t v;
      std::memcpy(&v, m_b + ((a & kDmemMask) ^ 2), 2);
      return v;
    }
    return static_cast<uint16_t>(u8(a) << 8 | u8(a + 1));
  }
  void write_u16(uint32_t a, uint16_t v) {
    if ((a & 1) == 0) {
      std::memcpy(m_b + ((a & kDmemMask) ^ 2), &v, 2);
    } else {
      write_u8(a, static_cast<uint8_t>(v >> 8));
      write_u8(a + 1, static_cast<uint8_t>(v));
    }
  }
  uint32_t u32(uint32_t a) const {
    if ((a & 3) == 0) {
      uint32_t v;
      std::memcpy(&v, m_b + (a & kDmemMask), 4);
      return v;
    }
    return static_cast<uint32_t>(u16(a)) << 16 | u16(a + 2);
  }
  void write_u32(uint32_t a, uint32_t v) {
    if ((a & 3) == 0) {
      std::memcpy(m_b + (a & kDmemMask), &v, 4);
    } else {
      write_u16(a, static_cast<uint16_t>(v >> 16));
      write_u16(a + 2, static_cast<uint16_t>(v));
    }
  }

  // LQV vt[0]: elements from a up to the next 16-byte boundary; the rest of
  // the register keeps old.
  Lanes lqv(uint32_t a) const { return lqv(a, lanes::zero()); }
  Lanes lqv(uint32_t a, Lanes old) const {
    a &= kDmemMask;
    if ((a & 15) == 0) return lanes::swap_pairs(lanes::load_host(m_b + a));
    return load_bytes(old, 0, a, 16 - (a & 15));
  }
  // SQV vt[0].
  void sqv(uint32_t a, Lanes v) {
    a &= kDmemMask;
    if ((a & 15) == 0) {
      lanes::store_host(m_b + a, lanes::swap_pairs(v));
    } else {
      store_bytes(v, 0, a, 16 - (a & 15));
    }
  }
  // LDV vt[4 * half]: eight bytes at any address into elements 0-3 or 4-7.
  Lanes ldv(uint32_t a, Lanes old, int half) const {
    a &= kDmemMask;
    if ((a & 3) == 0 && a + 8 <= 0x1000) {
      Lanes d = lanes::swap_pairs(lanes::load_host_low(m_b + a));
      return half == 0 ? lanes::merge_low(old, d) : lanes::merge_high(old, d);
    }
    return load_bytes(old, 8 * half, a, 8);
  }
  // SDV vt[4 * half].
  void sdv(uint32_t a, Lanes v, int half) {
    a &= kDmemMask;
    if ((a & 3) == 0 && a + 8 <= 0x1000) {
      Lanes d = half == 0 ? v : lanes::high_to_low(v);
      lanes::store_host_low(m_b + a, lanes::swap_pairs(d));
    } else {
      store_bytes(v, 8 * half, a, 8);
    }
  }

  // Four big-endian 16-bit values at any even address, as elements 0-3.
  Lanes four(uint32_t a) const {
    a &= kDmemMask;
    if ((a & 3) == 0 && a + 8 <= 0x1000) return lanes::swap_pairs(lanes::load_host_low(m_b + a));
    if ((a & 3) == 2 && a + 14 <= 0x1000) return lanes::pick_four_after_half(lanes::load_host(m_b + a - 2));
    return load_bytes(lanes::zero(), 0, a, 8);
  }

 private:
  using RegBytes = std::array<uint8_t, 16>;
  static RegBytes to_bytes(Lanes v) {
    uint16_t e[8];
    lanes::store_host(reinterpret_cast<uint8_t*>(e), v);
    RegBytes r;
    for (int k = 0; k < 8; k++) {
      r[2 * k] = static_cast<uint8_t>(e[k] >> 8);
      r[2 * k + 1] = static_cast<uint8_t>(e[k]);
    }
    return r;
  }
  static Lanes from_bytes(const RegBytes& r) {
    uint16_t e[8];
    for (int k = 0; k < 8; k++) e[k] = static_cast<uint16_t>(r[2 * k] << 8 | r[2 * k + 1]);
    return lanes::load_host(reinterpret_cast<const uint8_t*>(e));
  }
  Lanes load_bytes(Lanes old, int first, uint32_t a, uint32_t n) const {
    RegBytes r = to_bytes(old);
    for (uint32_t i = 0; i < n && first + i < 16; i++) r[first + i] = u8(a + i);
    return from_bytes(r);
  }
  void store_bytes(Lanes v, int first, uint32_t a, uint32_t n) {
    RegBytes r = to_bytes(v);
    for (uint32_t i = 0; i < n && first + i < 16; i++) write_u8(a + i, r[first + i]);
  }

  uint8_t* m_b;
};

}  // namespace rsp
