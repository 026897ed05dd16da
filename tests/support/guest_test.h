// Test fixtures for guest code: guest memory cleared for every test, a fresh
// register record, and fakes at guest addresses.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "game/guest/call.h"
#include "lib/guest/guest.h"

namespace tftest {

// A register record as the runtime gives one to a new guest thread: 64-bit
// FPU mode, sp at a test stack top.
inline constexpr uint32_t kTestStackTop = 0x803FFFA8;
recomp_context make_context(uint32_t sp = kTestStackTop);

// Guest memory of this test binary (set up on first use), all zero.
uint8_t* fresh_guest_memory();

// Puts host callables at guest addresses of the runtime's lookup for the
// lifetime of this object; the previous functions come back afterwards.
class Fakes {
 public:
  using Fn = std::function<void(guest::Guest&)>;
  Fakes() = default;
  Fakes(const Fakes&) = delete;
  Fakes& operator=(const Fakes&) = delete;
  ~Fakes() { restore(); }
  // A fake at addr; addr must lie in a code section.
  void fake(uint32_t addr, Fn fn);
  void restore();

 private:
  struct Saved {
    uint32_t addr;
    recomp_func_t* previous;
    int slot;
  };
  std::vector<Saved> m_saved;
};

class GuestTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override { fakes.restore(); }

  void fake(uint32_t addr, Fakes::Fn fn) { fakes.fake(addr, std::move(fn)); }

  uint8_t* rdram = nullptr;
  recomp_context ctx{};
  guest::Guest g{nullptr, nullptr};
  Fakes fakes;
};

}  // namespace tftest
