// Offers: the fixture of the kernel's service threads: a runtime with a ROM, the service hooks, a fake allocator.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kernel/support/service_hooks.h"
#include "tests/runtime/runtime_fixture.h"

namespace kerneltest {

class ServiceTest : public rttest::RuntimeTest {
 protected:
  void SetUp() override;

  // The ROM image's big-endian bytes.
  static const std::vector<uint8_t>& rom();
  static uint32_t rom_word(uint32_t offset);
  // Offset of the first byte from guest address ram on that differs from
  // the ROM from offset rom_offset, or -1 when all n bytes match.
  int64_t first_mismatch(uint32_t ram, uint32_t rom_offset, uint32_t n) const;

  ServiceHooks hooks{fakes};
};

}  // namespace kerneltest
