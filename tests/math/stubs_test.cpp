// Empty routines: reached through the runtime's lookup they change no
// register and no guest memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "lib/runtime/sections.h"
#include "tests/support/guest_test.h"

namespace {

struct Stub {
  uint32_t addr;
  // Expected size in the registry; 0 keeps the entry out of the size test, but it is still run.
  uint32_t rom_size;
};

const Stub kOsStubs[] = {
    {sym::func_002A3468, 52},  {sym::func_002A349C, 44},  {sym::func_002A34C8, 52},  {sym::func_002A34FC, 56},
    {sym::func_002A3534, 52},  {sym::func_002A3568, 336}, {sym::func_002A36B8, 60},  {sym::func_002A36F4, 60},
    {sym::func_002A3730, 216}, {sym::func_002A3808, 376}, {sym::func_002A3980, 60},  {sym::func_002A39BC, 272},
    {sym::func_002A3ACC, 116}, {sym::func_002A3B40, 116}, {sym::func_002A3BB4, 232}, {sym::func_002A3C9C, 400},
    {sym::func_002A3E2C, 200}, {sym::func_002A3EF4, 112}, {sym::func_002A3F64, 540}, {sym::func_002A4180, 252},
    {sym::func_002A427C, 352}, {sym::func_002A43DC, 560}, {sym::func_002A460C, 32},  {sym::func_002A462C, 232},
    {sym::func_002A4714, 180}, {sym::func_002A47C8, 436}, {sym::func_002A497C, 84},  {sym::func_002A49D0, 128},
    {sym::func_002A4A50, 280}, {sym::func_002A4B68, 280}, {sym::func_002A4C80, 224}, {sym::func_002A4D60, 380},
    {sym::func_002A4EDC, 376}, {sym::func_002A5054, 204}, {sym::func_002A5120, 172}, {sym::func_002A51D0, 40},
    {sym::func_002A51F8, 20},  {sym::func_002A520C, 36},  {sym::func_002A5230, 20},  {sym::func_002A5244, 36},
    {sym::func_002A5268, 172}, {sym::func_002A5314, 28},  {sym::func_002A5330, 28},  {sym::func_002A534C, 12},
    {sym::func_002A5358, 12},  {sym::func_002A5364, 132}, {sym::func_002A53E8, 972}, {sym::func_002A57B4, 1160},
};

const Stub kGameEmpty[] = {
    {sym::func_00213730, 0},  // registered like any routine of its file
    {sym::model_noop, 8},
    {sym::assert_report, 8},
    {sym::print_float, 8},
};

// Guest memory checked around the test stack and the low data area.
constexpr uint32_t kWatchedBase = 0x80000000;
// Must be a multiple of 8, because the fill below copies eight bytes per step.
constexpr size_t kWatchedSize = 4u << 20;

class StubsTest : public tftest::GuestTest {
 protected:
  // Puts random values in the registers and watched memory, runs the routine once and compares
  // everything with the state before. Seeding with the address gives each routine its own values
  // and makes a failure repeatable.
  void expect_untouched(uint32_t addr) {
    std::mt19937_64 rng(addr);
    for (uint64_t& r : ctx.r) r = rng();
    // Register 0 is hardwired to zero on MIPS, so the random value it just received must go.
    ctx.r[0] = 0;
    for (FprSlot& f : ctx.f) f.u64 = rng();
    ctx.status_reg = static_cast<uint32_t>(rng());
    // The stack pointer has to be a real guest address, sign-extended to 64 bits, so that a
    // routine which used the stack would write inside guest memory.
    ctx.r[reg::sp] = guest::sign_extend(tftest::kTestStackTop);
    std::vector<uint8_t> memory(kWatchedSize);
    for (size_t i = 0; i < memory.size(); i += 8) {
      uint64_t v = rng();
      std::memcpy(&memory[i], &v, 8);
    }
    g.copy_from_host(kWatchedBase, memory.data(), memory.size());
    // Copied after the last change to the context; a register set later would be reported as
    // changed by the routine.
    const recomp_context before = ctx;

    rt::get_function(addr)(rdram, &ctx);

    EXPECT_EQ(std::memcmp(before.r, ctx.r, sizeof ctx.r), 0) << "GPRs changed by 0x" << std::hex << addr;
    // Compared as raw bits, since random patterns can be NaNs, which are unequal to themselves as
    // floats.
    EXPECT_EQ(std::memcmp(before.f, ctx.f, sizeof ctx.f), 0) << "FPRs changed by 0x" << std::hex << addr;
    EXPECT_EQ(before.f_odd, ctx.f_odd);
    EXPECT_EQ(before.status_reg, ctx.status_reg);
    EXPECT_EQ(before.fpu_64bit_mode, ctx.fpu_64bit_mode);
    std::vector<uint8_t> after(kWatchedSize);
    g.copy_to_host(after.data(), kWatchedBase, after.size());
    // Testing a bool keeps a failure to this one message instead of printing the contents of the
    // vectors.
    EXPECT_TRUE(after == memory) << "guest memory changed by 0x" << std::hex << addr;
  }
};

TEST_F(StubsTest, OsStubsChangeNothing) {
  for (const Stub& s : kOsStubs) expect_untouched(s.addr);
}

TEST_F(StubsTest, EmptyGameRoutinesChangeNothing) {
  for (const Stub& s : kGameEmpty) expect_untouched(s.addr);
}

TEST_F(StubsTest, RegisteredWithTheSizeOfTheirGuestCode) {
  uint32_t total = 0;
  for (const Stub& s : kOsStubs) total += s.rom_size;
  // Guards the table itself: an entry dropped or a size mistyped changes the sum.
  EXPECT_EQ(total, 10192u);
  std::vector<Stub> all(std::begin(kOsStubs), std::end(kOsStubs));
  for (const Stub& s : kGameEmpty)
    if (s.rom_size != 0) all.push_back(s);
  for (const Stub& s : all) {
    const auto& routines = game::guest::registered_routines();
    auto it = std::find_if(routines.begin(), routines.end(),
                           [&](const game::guest::RegisteredRoutine& r) { return r.addr == s.addr; });
    // The assertion leaves the test here, before the end iterator could be dereferenced below.
    ASSERT_NE(it, routines.end()) << std::hex << s.addr;
    EXPECT_EQ(it->rom_size, s.rom_size) << it->name;
  }
}

}  // namespace
