// Guest memory as the kit reaches it: physical addresses (26 bits, as the
// RSP and RDP address memory), words in host order, a byte at address ^ 3
// and a half-word at address ^ 2.
#pragma once

#include <cstdint>
#include <cstring>

namespace RT64::mem {

inline constexpr uint32_t kAddressMask = 0x03FFFFFF;

inline uint32_t u32(const uint8_t* rdram, uint32_t pa) {
  uint32_t v;
  std::memcpy(&v, rdram + (pa & kAddressMask & ~3u), 4);
  return v;
}
inline uint16_t u16(const uint8_t* rdram, uint32_t pa) {
  uint16_t v;
  std::memcpy(&v, rdram + ((pa ^ 2) & kAddressMask & ~1u), 2);
  return v;
}
inline uint8_t u8(const uint8_t* rdram, uint32_t pa) { return rdram[(pa ^ 3) & kAddressMask]; }

inline void write_u32(uint8_t* rdram, uint32_t pa, uint32_t v) {
  std::memcpy(rdram + (pa & kAddressMask & ~3u), &v, 4);
}
inline void write_u16(uint8_t* rdram, uint32_t pa, uint16_t v) {
  std::memcpy(rdram + ((pa ^ 2) & kAddressMask & ~1u), &v, 2);
}
inline void write_u8(uint8_t* rdram, uint32_t pa, uint8_t v) { rdram[(pa ^ 3) & kAddressMask] = v; }

}  // namespace RT64::mem
