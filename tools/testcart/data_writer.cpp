/*
 * Writes go to the guest when one is set, otherwise to the data image; 64-bit values and text are
 * split into narrower puts.
 */
#include "tools/testcart/data_writer.h"

#include <cstring>

namespace testcart {

void DataImageWriter::put_u8(uint32_t addr, uint8_t v) { m_g ? m_g->write_u8(addr, v) : m_image->put_u8(addr, v); }
void DataImageWriter::put_u16(uint32_t addr, uint16_t v) { m_g ? m_g->write_u16(addr, v) : m_image->put_u16(addr, v); }
void DataImageWriter::put_u32(uint32_t addr, uint32_t v) { m_g ? m_g->write_u32(addr, v) : m_image->put_u32(addr, v); }

void DataImageWriter::put_u64(uint32_t addr, uint64_t v) {
  // The high word takes the lower address: 0x1122334455667788 puts 0x11223344 at addr and
  // 0x55667788 at addr + 4.
  put_u32(addr, static_cast<uint32_t>(v >> 32));
  put_u32(addr + 4, static_cast<uint32_t>(v));
}

void DataImageWriter::put_text(uint32_t addr, const char* text) {
  // Running to i == n means an empty text still writes one byte.
  for (size_t i = 0, n = std::strlen(text); i <= n; i++)
    put_u8(addr + static_cast<uint32_t>(i), static_cast<uint8_t>(text[i]));
}

}  // namespace testcart
