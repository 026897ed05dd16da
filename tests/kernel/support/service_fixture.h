// Offers: the part of the kernel's service threads' tests: a runtime with a ROM, the service hooks, a fake allocator.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kernel/support/service_hooks.h"
#include "tests/runtime/runtime_fixture.h"

namespace kerneltest {

// The services' side of a RuntimeTest, as a member: set_up (after the
// fixture's SetUp) gives the runtime the ROM and installs the hooks.
class ServiceBench {
 public:
  ServiceBench(guest::Guest& g, tftest::Fakes& fakes) : hooks{fakes}, m_g(g) {}
  void set_up(rt::Runtime& runtime);

  // The ROM image's big-endian bytes.
  static const std::vector<uint8_t>& rom();
  static uint32_t rom_word(uint32_t offset);
  // Offset of the first byte from guest address ram on that differs from
  // the ROM from offset rom_offset, or -1 when all n bytes match.
  int64_t first_mismatch(uint32_t ram, uint32_t rom_offset, uint32_t n) const;

  ServiceHooks hooks;

 private:
  guest::Guest& m_g;
};

}  // namespace kerneltest
