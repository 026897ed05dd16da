// Guest addresses and the conversions between the views of memory: the CPU's
// unmapped KSEG0 window, physical RDRAM addresses and the 24-bit addresses the
// RSP and RDP take. Each conversion has one mask, here.
#pragma once

#include <cstdint>

namespace guest {

inline constexpr uint32_t kKseg0 = 0x80000000u;        // cached, unmapped: physical + kKseg0
inline constexpr uint32_t kKseg1 = 0xA0000000u;        // uncached view of the same memory
inline constexpr uint32_t kKseg2 = 0xC0000000u;        // first mapped address above both
inline constexpr uint32_t kRdramSize = 0x800000u;      // 8 MiB: the console with its Expansion Pak
inline constexpr uint32_t kBaseRdramSize = 0x400000u;  // 4 MiB: the console without it

// KSEG0 or KSEG1 address -> physical address.
inline constexpr uint32_t kPhysicalMask = 0x1FFFFFFFu;
constexpr uint32_t physical(uint32_t a) { return a & kPhysicalMask; }
// Physical address -> its KSEG0 address.
constexpr uint32_t kseg0(uint32_t phys) { return kKseg0 | phys; }

// Offset of an address from the base of the host's image of guest memory,
// which starts at kKseg0 and wraps at 2^32 (the mapped views lie beyond).
constexpr uint32_t image_offset(uint32_t a) { return a - kKseg0; }

// Offset of an address inside the 8 MiB of RDRAM, wrapping as the memory does.
constexpr uint32_t rdram_offset(uint32_t a) { return a & (kRdramSize - 1u); }
// True for a KSEG0 address inside RDRAM.
constexpr bool in_rdram(uint32_t a) { return a - kKseg0 < kRdramSize; }

// The RSP's and RDP's DMA engines take 24-bit physical addresses.
inline constexpr uint32_t kRcpAddressMask = 0xFFFFFFu;
constexpr uint32_t rcp_address(uint32_t a) { return a & kRcpAddressMask; }
// The RSP's DMA moves whole doublewords: it drops the low three bits too.
constexpr uint32_t rsp_dma_address(uint32_t a) { return rcp_address(a) & ~7u; }

}  // namespace guest
