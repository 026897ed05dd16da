// The runtime's own access to guest memory and registers. lib/ sits below
// game/guest, so it cannot use the game's accessors; this is the small subset
// the console-OS stand-in needs, with the same layout rule: guest address A
// lies at rdram + (A - 0x80000000) mod 2^32, words in host order, a byte at
// A ^ 3 and a half-word at A ^ 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lib/guest/recomp.h"

namespace rt::gw {

inline uint8_t* at(uint8_t* rdram, uint32_t a) { return rdram + static_cast<uint32_t>(a - 0x80000000u); }

inline uint32_t word(uint8_t* rdram, uint32_t a) {
  uint32_t v;
  std::memcpy(&v, at(rdram, a), 4);
  return v;
}
inline void set_word(uint8_t* rdram, uint32_t a, uint32_t v) { std::memcpy(at(rdram, a), &v, 4); }
inline void set_half(uint8_t* rdram, uint32_t a, uint16_t v) { std::memcpy(at(rdram, a ^ 2), &v, 2); }
inline void set_byte(uint8_t* rdram, uint32_t a, uint8_t v) { *at(rdram, a ^ 3) = v; }
inline uint8_t byte(uint8_t* rdram, uint32_t a) { return *at(rdram, a ^ 3); }

// A big-endian byte stream (a ROM image) into guest memory: stream byte i
// becomes the guest byte at dst + i.
void put_stream(uint8_t* rdram, uint32_t dst, const uint8_t* src, size_t n);

// --- registers of the calling guest thread ---
inline uint32_t arg(const recomp_context* ctx, int n) { return static_cast<uint32_t>(ctx->r[reg::a0 + n]); }
// Stack argument k (k >= 4) at sp + 4k.
inline uint32_t stack_arg(uint8_t* rdram, const recomp_context* ctx, int k) {
  return word(rdram, static_cast<uint32_t>(ctx->r[reg::sp]) + 4u * static_cast<uint32_t>(k));
}
inline void set_reg(recomp_context* ctx, int n, uint32_t v) {
  ctx->r[n] = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(v)));
}
inline void set_v0(recomp_context* ctx, uint32_t v) { set_reg(ctx, reg::v0, v); }

}  // namespace rt::gw
