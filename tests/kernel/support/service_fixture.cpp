/*
 * Builds the ROM image once, on first use, and shares it among all benches; gives it to the
 * runtime before installing the hooks and compares guest memory with it.
 */
#include "tests/kernel/support/service_fixture.h"

#include "tools/rommaker/rom.h"

namespace kerneltest {

const std::vector<uint8_t>& ServiceBench::rom() {
  static const std::vector<uint8_t> image = rommaker::make_rom();
  return image;
}

// The offset needs no alignment, but all four bytes from it must lie inside the image.
uint32_t ServiceBench::rom_word(uint32_t o) {
  const std::vector<uint8_t>& r = rom();
  return (uint32_t{r[o]} << 24) | (uint32_t{r[o + 1]} << 16) | (uint32_t{r[o + 2]} << 8) | r[o + 3];
}

int64_t ServiceBench::first_mismatch(uint32_t ram, uint32_t rom_offset, uint32_t n) const {
  const std::vector<uint8_t>& r = rom();
  for (uint32_t i = 0; i < n; i++)
    if (m_g.u8(ram + i) != r[rom_offset + i]) return i;
  return -1;
}

void ServiceBench::set_up(rt::Runtime& runtime) {
  runtime.set_rom_for_tests(rom());
  hooks.install(m_g, ServiceHooks::Allocator::fake);
}

}  // namespace kerneltest
