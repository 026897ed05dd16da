/*
 * Moves byte ranges between guest and host memory, and within guest memory, in guest byte order.
 * The routines go byte by byte until the guest address is word-aligned, move whole words, then
 * finish the remaining bytes singly. Only copies between guest addresses of different alignment
 * stay bytewise throughout.
 */
#include "lib/guest/mem.h"

namespace gmem {

// The word-at-a-time paths rely on guest word w holding guest bytes
// 4w..4w+3 as a big-endian value.

void copy_to_host(const uint8_t* rdram, void* dst_v, uint32_t src, size_t n) {
  uint8_t* dst = static_cast<uint8_t*>(dst_v);
  while (n && (src & 3)) {
    *dst++ = u8(rdram, src++);
    n--;
  }
  for (; n >= 4; n -= 4, src += 4, dst += 4) {
    // Guest bytes 11 22 33 44 read as the word 0x11223344; the swap makes the little-endian host
    // store them in that same order.
    uint32_t w = __builtin_bswap32(u32(rdram, src));
    std::memcpy(dst, &w, 4);
  }
  while (n--) *dst++ = u8(rdram, src++);
}

void copy_from_host(uint8_t* rdram, uint32_t dst, const void* src_v, size_t n) {
  const uint8_t* src = static_cast<const uint8_t*>(src_v);
  while (n && (dst & 3)) {
    write_u8(rdram, dst++, *src++);
    n--;
  }
  for (; n >= 4; n -= 4, src += 4, dst += 4) {
    uint32_t w;
    std::memcpy(&w, src, 4);
    write_u32(rdram, dst, __builtin_bswap32(w));
  }
  while (n--) write_u8(rdram, dst++, *src++);
}

void copy(uint8_t* rdram, uint32_t dst, uint32_t src, size_t n) {
  if (n == 0 || dst == src) return;
  // The unsigned difference tests both bounds at once: src 0x100, dst 0x104, n 16 gives 4 < 16, so
  // copying starts from the end. A dst below src wraps to a huge value and goes forward.
  bool backward = static_cast<uint32_t>(dst - src) < n;  // dst inside (src, src + n)
  // Matching low address bits mean each byte keeps its place within its word, so words can move
  // unswapped. At least 8 bytes are needed because the boundary loops take up to 3 without testing
  // n.
  if (((dst ^ src) & 3) == 0 && n >= 8) {
    // Same alignment: bytes up to a word boundary, then whole words.
    if (!backward) {
      while (dst & 3) {
        write_u8(rdram, dst++, u8(rdram, src++));
        n--;
      }
      size_t words = n / 4;
      std::memmove(host_ptr(rdram, dst), host_ptr(rdram, src), words * 4);
      dst += words * 4, src += words * 4, n -= words * 4;
      while (n--) write_u8(rdram, dst++, u8(rdram, src++));
    } else {
      uint32_t de = dst + static_cast<uint32_t>(n), se = src + static_cast<uint32_t>(n);
      while (de & 3) {
        write_u8(rdram, --de, u8(rdram, --se));
        n--;
      }
      size_t words = n / 4;
      de -= words * 4, se -= words * 4, n -= words * 4;
      std::memmove(host_ptr(rdram, de), host_ptr(rdram, se), words * 4);
      while (n--) write_u8(rdram, --de, u8(rdram, --se));
    }
    return;
  }
  if (!backward) {
    for (size_t i = 0; i < n; i++) write_u8(rdram, dst + i, u8(rdram, src + i));
  } else {
    for (size_t i = n; i-- > 0;) write_u8(rdram, dst + i, u8(rdram, src + i));
  }
}

void fill(uint8_t* rdram, uint32_t dst, uint8_t value, size_t n) {
  while (n && (dst & 3)) {
    write_u8(rdram, dst++, value);
    n--;
  }
  size_t words = n / 4;
  std::memset(host_ptr(rdram, dst), value, words * 4);  // every byte equal: layout does not matter
  dst += words * 4, n -= words * 4;
  while (n--) write_u8(rdram, dst++, value);
}

}  // namespace gmem
