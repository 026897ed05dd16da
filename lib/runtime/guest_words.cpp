#include "lib/runtime/guest_words.h"

namespace rt::gw {

void put_stream(uint8_t* rdram, uint32_t dst, const uint8_t* src, size_t n) {
  while (n > 0 && (dst & 3) != 0) {
    set_byte(rdram, dst++, *src++);
    n--;
  }
  // Guest word w holds stream bytes 4w..4w+3 as a big-endian value.
  for (; n >= 4; n -= 4, src += 4, dst += 4)
    set_word(rdram, dst, (uint32_t{src[0]} << 24) | (uint32_t{src[1]} << 16) | (uint32_t{src[2]} << 8) | src[3]);
  while (n-- > 0) set_byte(rdram, dst++, *src++);
}

}  // namespace rt::gw
