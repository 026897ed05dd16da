// RNC (Rob Northen Compression, ProPack) unpacking, methods 1 and 2: plain
// functions over guest memory, run by load callbacks on the worker thread.
// No allocation, no lock, no checksum test. The decoders are bounded by the
// sizes they are given: output by the unpacked size, input by the packed
// size; malformed data stops decoding without writing outside the
// destination (one "[tf] " line says so).
#pragma once

#include <cstdint>

#include "game/records/kernel/rnc.h"
#include "lib/guest/guest.h"

namespace game::kernel {

using guest::Guest;

// Method 1 from the first packed byte (header + 18).
RncResult rnc_decode_m1(Guest& g, uint32_t src, uint32_t dst, uint32_t packed, uint32_t unpacked);
// Method 2 from the start of the header; sizes from the header.
RncResult rnc_decode_m2(Guest& g, uint32_t header, uint32_t dst);

void rnc_unpack_m1(Guest& g, uint32_t src, uint32_t dst, uint32_t packed, uint32_t unpacked);
void rnc_m1_decode(Guest& g, uint32_t src, uint32_t dst, uint32_t packed, uint32_t unpacked);
void rnc_nop(Guest& g);
uint32_t rnc_unpack_m2(Guest& g, uint32_t header, uint32_t dst, guest::Unread, guest::Unread);
void rnc_m2_decode(Guest& g, uint32_t header, uint32_t dst);

}  // namespace game::kernel
