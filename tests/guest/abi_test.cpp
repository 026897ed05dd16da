// The calling convention: where arguments and results travel, the typed
// adapter, call_guest through the lookup and fakes at guest addresses.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "lib/guest/abi.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/guest/sections.h"
#include "tests/support/guest_test.h"

namespace {

using guest::Guest;
using guest::abi::ArgLoc;
using guest::abi::Layout;

// An fpr of -1 means the argument travels in no float register: slots 0 to 3 are then a0 to a3,
// and later slots lie on the stack.
constexpr bool same(ArgLoc a, int slot, int fpr) { return a.slot == slot && a.fpr == fpr; }

// o32 placement, checked at compile time.
static_assert(same(Layout<int32_t, int32_t, int32_t, int32_t, int32_t>::value.locs[4], 4, -1));
static_assert(same(Layout<float, float>::value.locs[0], 0, 12));
// The second float still uses up slot 1, although its value travels in f14; an integer after it
// would start at slot 2.
static_assert(same(Layout<float, float>::value.locs[1], 1, 14));
static_assert(same(Layout<float, float, float>::value.locs[2], 2, -1), "third float goes in a2");
static_assert(same(Layout<int32_t, float>::value.locs[1], 1, -1), "a float after an int uses a1");
static_assert(same(Layout<float, int32_t>::value.locs[1], 1, -1));
// Each double fills two slots, so the second starts at slot 2.
static_assert(same(Layout<double, double>::value.locs[1], 2, 14));
static_assert(same(Layout<int32_t, uint64_t>::value.locs[1], 2, -1), "64-bit values start at an even slot");
// The int takes slot 0, slot 1 is padding, the 64-bit value takes 2 and 3, and the last int takes
// 4: five slots in all.
static_assert(Layout<int32_t, uint64_t, int32_t>::value.slots == 5);
static_assert(same(Layout<int32_t, double>::value.locs[1], 2, -1));

// Routines of a test subsystem, registered as the game's are.
int32_t sum5(Guest&, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) { return a + b + c + d + e; }
int16_t negate16(Guest&, int16_t v) { return static_cast<int16_t>(-v); }
uint16_t widen16(Guest&, uint16_t v) { return v; }
float mix(Guest&, float a, float b, float c) { return a * 2.0f + b - c; }
// The cast to unsigned keeps a negative hi from being sign-extended into the upper word of the
// sum. With hi in a0, both skips a1 and travels in a2 and a3.
uint64_t split(Guest&, int32_t hi, uint64_t both) { return both + static_cast<uint32_t>(hi); }
double half(Guest&, double d) { return d / 2.0; }
void touch(Guest& g, uint32_t addr) { g.write_u32(addr, 0xC0FFEE); }
// Returns its last argument, which travels in slot 5 at sp + 20, so a result of 6 proves that the
// second stack word was placed and read correctly.
int32_t first_of_six(Guest&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t f) { return f; }

// The section table test looks for this routine and kTouch at offset 0, so both must stay at the
// very start of their sections.
constexpr uint32_t kSum5 = 0x00200400;
constexpr uint32_t kNegate16 = 0x00200410;
constexpr uint32_t kWiden16 = 0x00200420;
constexpr uint32_t kMix = 0x00200430;
constexpr uint32_t kSplit = 0x00200440;
constexpr uint32_t kHalf = 0x00200450;
constexpr uint32_t kTouch = 0x00400000;  // section 1
constexpr uint32_t kSix = 0x00200460;
// Registers the typed adapter for the routine under its address; call_guest later finds it by that
// address alone.
GUEST_ROUTINE_AT(kSum5, sum5);
GUEST_ROUTINE_AT(kNegate16, negate16);
GUEST_ROUTINE_AT(kWiden16, widen16);
GUEST_ROUTINE_AT(kMix, mix);
GUEST_ROUTINE_AT(kSplit, split);
GUEST_ROUTINE_AT(kHalf, half);
GUEST_ROUTINE_AT(kTouch, touch);
GUEST_ROUTINE_AT(kSix, first_of_six);

class AbiTest : public tftest::GuestTest {};

// Calls the adapters directly, with registers and stack filled by hand, so a fault here can't be
// hidden by a matching one in call_guest.
TEST_F(AbiTest, AdapterReadsRegistersAndTheStackAndSignExtendsV0) {
  ctx.r[reg::a0] = 1;
  ctx.r[reg::a1] = 2;
  ctx.r[reg::a2] = 3;
  ctx.r[reg::a3] = 4;
  // The fifth argument lies at sp + 16 because the first 16 bytes are the home area for a0 to a3,
  // reserved even though those values travel in registers. The sum is 1 + 2 + 3 + 4 - 20 = -10.
  g.write_s32(g.sp() + 16, -20);
  guest::abi::entry<&sum5>(rdram, &ctx);
  EXPECT_EQ(ctx.r[reg::v0], static_cast<uint64_t>(-10));

  ctx.r[reg::a0] = 5;
  guest::abi::entry<&negate16>(rdram, &ctx);
  EXPECT_EQ(ctx.r[reg::v0], static_cast<uint64_t>(-5)) << "a negative short is sign-extended";

  // The upper half of the register is set on purpose: the adapter must take only the low 16 bits,
  // and must not spread their top bit on return.
  ctx.r[reg::a0] = 0xFFFF8000;
  guest::abi::entry<&widen16>(rdram, &ctx);
  EXPECT_EQ(ctx.r[reg::v0], 0x8000u) << "an unsigned short comes back zero-extended";
}

TEST_F(AbiTest, FloatsTravelInF12F14ThenInIntegerSlots) {
  ctx.f[12].fl = 1.5f;
  ctx.f[14].fl = 4.0f;
  // The third float goes in a2 as its raw bits, not as a converted integer. The result is 1.5 * 2
  // + 4 - 0.5 = 6.5.
  ctx.r[reg::a2] = std::bit_cast<uint32_t>(0.5f);
  guest::abi::entry<&mix>(rdram, &ctx);
  EXPECT_EQ(ctx.f[0].fl, 6.5f);
}

TEST_F(AbiTest, CallGuestPlacesArgumentsLikeTheAdapterReadsThem) {
  EXPECT_EQ(game::guest::call_guest<int32_t>(g, kSum5, 10, 20, 30, 40, -1), 99);
  EXPECT_EQ(game::guest::call_guest<int32_t>(g, kSix, 1, 2, 3, 4, 5, 6), 6);
  EXPECT_EQ(game::guest::call_guest<float>(g, kMix, 1.5f, 4.0f, 0.5f), 6.5f);
  // 1 + 0x1FFFFFFFF carries into the upper word and gives 0x200000000. A 64-bit result comes back
  // high word first, so v0 holds 2 and v1 holds 0.
  EXPECT_EQ(game::guest::call_guest<uint64_t>(g, kSplit, 1, 0x00000001FFFFFFFFull), 0x0000000200000000ull);
  EXPECT_EQ(ctx.r[reg::v0], 2u);
  EXPECT_EQ(ctx.r[reg::v1], 0u);
  EXPECT_EQ(game::guest::call_guest<double>(g, kHalf, 5.0), 2.5);
  EXPECT_EQ(game::guest::call_guest<int16_t>(g, kNegate16, int16_t{300}), -300);
  game::guest::call_guest(g, kTouch, 0x80010000u);
  EXPECT_EQ(g.u32(0x80010000), 0xC0FFEEu);
}

TEST_F(AbiTest, CallGuestRestoresSpAndKeepsTheCallersHomeArea) {
  const uint32_t sp = g.sp();
  g.write_u32(sp + 16, 0x1234);  // belongs to our caller's frame
  // Six arguments put two on the stack. Written at the current sp + 16, the fifth would replace
  // 0x1234 with 5, so call_guest has to lower sp first and put it back after.
  game::guest::call_guest<int32_t>(g, kSix, 1, 2, 3, 4, 5, 6);
  EXPECT_EQ(g.sp(), sp);
  EXPECT_EQ(g.u32(sp + 16), 0x1234u) << "stack arguments go below our sp";
}

TEST_F(AbiTest, GuestFrameGivesAlignedSpaceAndRestoresSp) {
  const uint32_t sp = g.sp();
  {
    // 13 bytes round up to 16, which keeps sp aligned. The frame stays allocated until the end of
    // this block, when its destructor gives the space back.
    guest::GuestFrame frame(g, 13);
    EXPECT_EQ(frame.addr(), sp - 16);
    EXPECT_EQ(g.sp(), sp - 16);
    g.write_u32(frame.addr(4), 7);
    // A guest call made while the frame is open must leave the rest of it alone: the word at
    // offset 8 is written and the 7 at offset 4 stays.
    game::guest::call_guest(g, kTouch, frame.addr(8));
    EXPECT_EQ(g.u32(frame.addr(8)), 0xC0FFEEu);
    EXPECT_EQ(g.u32(frame.addr(4)), 7u);
  }
  EXPECT_EQ(g.sp(), sp);
}

TEST_F(AbiTest, FakeReplacesARoutineAndTheRealOneReturns) {
  {
    // The fake lasts as long as this object. Leaving the block puts the real routine back, which
    // the sum of five ones after it shows.
    tftest::Fakes local;
    int calls = 0;
    local.fake(kSum5, [&](Guest& fg) {
      calls++;
      EXPECT_EQ(fg.a0(), 7u);
      // stack_arg counts slots from the first argument, so 4 is the fifth argument and not the
      // fifth word on the stack.
      EXPECT_EQ(fg.stack_arg(4), 11u);
      fg.set_v0(42);
    });
    EXPECT_EQ(game::guest::call_guest<int32_t>(g, kSum5, 7, 8, 9, 10, 11), 42);
    EXPECT_EQ(calls, 1);
  }
  EXPECT_EQ(game::guest::call_guest<int32_t>(g, kSum5, 1, 1, 1, 1, 1), 5);
}

TEST_F(AbiTest, FakeCanStandWhereNothingIsRegistered) {
  fake(0x00201000, [](Guest& fg) { fg.set_v0(fg.a0() * 2); });
  EXPECT_EQ(game::guest::call_guest<uint32_t>(g, 0x00201000, 21u), 42u);
}

// In ROM the second section starts where the first ends, 0x1000 + 0xC3000 = 0xC4000, while in RAM
// there is a gap between them.
TEST_F(AbiTest, SectionTablesListRoutinesBySectionWithOffsets) {
  game::guest::SectionTables t = game::guest::section_tables();
  ASSERT_EQ(t.count, 2u);
  EXPECT_EQ(t.sections[0].rom_addr, 0x1000u);
  EXPECT_EQ(t.sections[0].ram_addr, 0x00200400u);
  EXPECT_EQ(t.sections[0].size, 0xC3000u);
  EXPECT_EQ(t.sections[1].rom_addr, 0xC4000u);
  EXPECT_EQ(t.sections[1].ram_addr, 0x00400000u);
  EXPECT_EQ(t.sections[1].size, 0x16EA0u);
  EXPECT_EQ(t.sections[1].index, 1u);
  EXPECT_EQ(t.sections[0].num_relocs, 0u);
  bool found_sum5 = false, found_touch = false;
  for (size_t i = 0; i < t.sections[0].num_funcs; i++) {
    const rt::FunctionTableEntry& f = t.sections[0].funcs[i];
    // The table holds the adapter, not sum5 itself, since the lookup calls functions that take
    // rdram and a context.
    if (f.offset == 0) found_sum5 = f.func == &guest::abi::entry<&sum5> && f.rom_size != 0;
  }
  for (size_t i = 0; i < t.sections[1].num_funcs; i++)
    if (t.sections[1].funcs[i].offset == 0) found_touch = true;
  EXPECT_TRUE(found_sum5);
  EXPECT_TRUE(found_touch);
}

// Handles of the routines above, as a symbol header declares them.
constexpr guest::Routine<int32_t(int32_t, int32_t, int32_t, int32_t, int32_t)> kSum5Handle{kSum5};
constexpr guest::Routine<float(float, float, float)> kMixHandle{kMix};
// No routine is registered here at this address or the next one; the tests that call these handles
// put a fake there first.
constexpr guest::Routine<int32_t(int32_t, guest::Unread, int32_t)> kSkipHandle{0x00200470};
constexpr guest::Routine<int32_t(uint32_t, ...)> kVariadicHandle{0x00200480};

// What a call by handle accepts, decided when it compiles.
static_assert(game::guest::detail::arg_fits_v<uint32_t, int>, "an int literal fills a 32-bit slot");
// The parameter type comes first and the argument type second: a 32-bit integer may fill a 16-bit
// parameter.
static_assert(game::guest::detail::arg_fits_v<int16_t, uint32_t>);
static_assert(!game::guest::detail::arg_fits_v<float, double>, "a double is not a float");
static_assert(!game::guest::detail::arg_fits_v<float, int>, "an integer is not a float");
static_assert(!game::guest::detail::arg_fits_v<uint32_t, float>, "a float is not an integer slot");
static_assert(!game::guest::detail::arg_fits_v<uint32_t, uint64_t>, "64 bits are not 32");
static_assert(!game::guest::detail::arg_fits_v<guest::Unread, uint32_t>, "an unread slot takes guest::unread only");
static_assert(game::guest::detail::arg_fits_v<uint32_t, decltype(kSum5Handle)>, "a handle passes as its address");

TEST_F(AbiTest, CallByHandleConvertsArgumentsToTheDeclaredTypes) {
  // The handle carries the signature, so the result type need not be named as it is in calls by
  // bare address.
  EXPECT_EQ(game::guest::call_guest(g, kSum5Handle, 10, 20, 30, 40, -1), 99);
  EXPECT_EQ(game::guest::call_guest(g, kMixHandle, 1.5f, 4.0f, 0.5f), 6.5f);
  // A result of the same kind as the declared one may be asked for.
  EXPECT_EQ(game::guest::call_guest<uint32_t>(g, kSum5Handle, 0, 0, 0, 0, -1), 0xFFFFFFFFu);
  EXPECT_EQ(static_cast<uint32_t>(kSum5Handle), kSum5);
}

TEST_F(AbiTest, AnUnreadSlotKeepsWhatItHeldAndLaterArgumentsKeepTheirPlaces) {
  uint32_t seen_a1 = 0;
  // Faking by bare address gives the callback only the guest, so it reads the registers itself and
  // can see what was left in a1.
  fake(kSkipHandle.addr, [&](Guest& fg) {
    seen_a1 = fg.a1();
    fg.set_v0(fg.a0() + fg.a2());
  });
  ctx.r[reg::a1] = 0x55;
  // The unread argument still takes up slot 1, so 4 lands in a2 and the answer is 3 + 4 = 7.
  EXPECT_EQ(game::guest::call_guest(g, kSkipHandle, 3, guest::unread, 4), 7);
  EXPECT_EQ(seen_a1, 0x55u);
}

TEST_F(AbiTest, TypedFakeReceivesTheDeclaredArgumentsAndAnswersTheResult) {
  std::vector<float> seen;
  // Faking by handle unpacks the arguments and stores the return value, here the float result, as
  // the declared signature says.
  fake(kMixHandle, [&](float a, float b, float c) {
    seen = {a, b, c};
    return a + b + c;
  });
  EXPECT_EQ(game::guest::call_guest(g, kMixHandle, 1.0f, 2.0f, 4.0f), 7.0f);
  EXPECT_EQ(seen, (std::vector<float>{1.0f, 2.0f, 4.0f}));

  fake(kSkipHandle,
       [&](Guest& fg, int32_t a, guest::Unread, int32_t c) { return a * c + static_cast<int32_t>(fg.a1()); });
  ctx.r[reg::a1] = 1;
  // A typed fake may also take the guest first, to reach registers beyond its arguments: 5 * 6
  // plus the 1 left in a1 gives 31.
  EXPECT_EQ(game::guest::call_guest(g, kSkipHandle, 5, guest::unread, 6), 31);
}

TEST_F(AbiTest, VariableArgumentsFollowTheFixedOnesInTheirOwnTypes) {
  std::vector<uint32_t> words;
  fake(kVariadicHandle.addr, [&](Guest& fg) {
    words = {fg.a0(), fg.a1(), fg.a2(), fg.a3(), fg.stack_arg(4), fg.stack_arg(5)};
    fg.set_v0(6);
  });
  // The double after two integers goes in a2 and a3, high word first, and 9 follows in slot 4, the
  // first one on the stack.
  EXPECT_EQ(game::guest::call_guest(g, kVariadicHandle, 0x10u, -1, 2.0, 9u), 6);
  const uint64_t two = std::bit_cast<uint64_t>(2.0);
  // Slot 5 lies past the last argument and its content is not fixed, so that word is compared with
  // itself.
  EXPECT_EQ(words, (std::vector<uint32_t>{0x10u, 0xFFFFFFFFu, static_cast<uint32_t>(two >> 32),
                                          static_cast<uint32_t>(two), 9u, words[5]}))
      << "a double starts at an even slot";
}

using RegistryDeathTest = AbiTest;

// EXPECT_EXIT runs its block in a child process, so the duplicate registration never reaches the
// registry the other tests use.
TEST_F(RegistryDeathTest, TwoRoutinesAtOneAddressFailTheRun) {
  EXPECT_EXIT(
      {
        game::guest::Registration dup(kSum5, "sum5_again", &guest::abi::entry<&sum5>, game::guest::kRomSizeRoutine);
        game::guest::check_registry_or_exit();
      },
      ::testing::ExitedWithCode(1), "two guest routines are registered at 0x00200400: sum5 and sum5_again");
}

// 0x00300000 falls in the gap between the first section, which ends at 0x002C3400, and the second,
// which starts at 0x00400000.
TEST_F(RegistryDeathTest, RoutineOutsideBothSectionsFailsTheRun) {
  EXPECT_EXIT(
      {
        game::guest::Registration out(0x00300000, "stray", &guest::abi::entry<&sum5>, game::guest::kRomSizeRoutine);
        game::guest::check_registry_or_exit();
      },
      ::testing::ExitedWithCode(1), "guest routine stray at 0x00300000 lies outside both code sections");
}

// Three kinds of miss: an address inside a section with no routine, one outside both sections, and
// one two bytes into a registered routine. The last shows that a lookup needs the exact start
// address.
TEST_F(RegistryDeathTest, UnknownAddressTakesTheFatalPath) {
  EXPECT_EXIT(game::guest::call_guest(g, 0x00201004), ::testing::ExitedWithCode(1),
              "Failed to find function at 0x00201004");
  EXPECT_EXIT(game::guest::call_guest(g, 0x80001000), ::testing::ExitedWithCode(1),
              "Failed to find function at 0x80001000");
  EXPECT_EXIT(game::guest::call_guest(g, kSum5 + 2), ::testing::ExitedWithCode(1),
              "Failed to find function at 0x00200402");
}

}  // namespace
