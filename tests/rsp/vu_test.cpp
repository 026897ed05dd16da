// Vector unit operations at the edges the command lists rarely reach:
// saturation with a carry or borrow, the VMULF corner, the low-part clamp,
// and the two clip selects the envelope mixer uses.
#include "rsp.nv/vu.h"

#include <gtest/gtest.h>

namespace {

using rsp::Lanes;
using rsp::Vu;
namespace lanes = rsp::lanes;

int16_t lane0(Lanes v) { return static_cast<int16_t>(lanes::get<0>(v)); }
Lanes all(int v) { return lanes::splat(static_cast<uint16_t>(v)); }

TEST(VectorUnit, AddAndSubtractSaturateAfterTheCarry) {
  struct Case {
    const char* name;
    bool borrow;  // VCO carry set by a VSUBC(0, 1) first
    bool add;
    int s, t, expected;
  };
  const Case cases[] = {
      {"add saturates high", false, true, 32767, 1, 32767},
      {"add with carry at the low edge", true, true, -32768, -1, -32768},
      {"add with carry just inside", true, true, 32766, 0, 32767},
      {"subtract with borrow at the high edge", true, false, 0, -32768, 32767},
      {"subtract with borrow saturates low", true, false, -32768, 0, -32768},
      {"subtract without borrow", false, false, 100, 30, 70},
      {"subtract with borrow", true, false, 100, 30, 69},
  };
  for (const Case& c : cases) {
    Vu vu;
    if (c.borrow) vu.vsubc(all(0), all(1));
    Lanes r = c.add ? vu.vadd(all(c.s), all(c.t)) : vu.vsub(all(c.s), all(c.t));
    EXPECT_EQ(lane0(r), c.expected) << c.name;
    // The carry is used once.
    EXPECT_EQ(lane0(vu.vsub(all(5), all(2))), 3) << c.name;
  }
}

TEST(VectorUnit, MultiplyFractionRoundsAndSaturates) {
  struct Case {
    int s, t, expected;
  };
  for (Case c : {Case{-32768, -32768, 32767}, Case{16384, 16384, 8192}, Case{-1, 1, 0}, Case{1, 16384, 1},
                 Case{32767, -32768, -32767}}) {
    Vu vu;
    EXPECT_EQ(lane0(vu.vmulf(all(c.s), all(c.t))), c.expected) << c.s << " x " << c.t;
  }
  // Accumulating past the top saturates the result, not the accumulator.
  Vu vu;
  vu.vmulf(all(32767), all(32767));
  EXPECT_EQ(lane0(vu.vmacf(all(32767), all(32767))), 32767);
  EXPECT_EQ(lane0(vu.vmacf(all(-32768), all(32767))), 32765);
}

TEST(VectorUnit, LowPartIsClampedWhenTheUpperPartDoesNotFit) {
  struct Case {
    const char* name;
    int s, t;  // VMUDH s x t, then VMADN 1 x 0x1234
    int expected;
  };
  const Case cases[] = {{"fits", 1, 1, 0x1234}, {"too large", 32767, 32767, 0xFFFF}, {"too small", -32768, 32767, 0}};
  for (const Case& c : cases) {
    Vu vu;
    vu.vmudh(all(c.s), all(c.t));
    EXPECT_EQ(lanes::get<0>(vu.vmadn(all(1), all(0x1234))), c.expected) << c.name;
  }
  // Signed x unsigned and unsigned x signed products.
  Vu vu;
  EXPECT_EQ(lane0(vu.vmudm(all(-2), all(0x8000))), -1);  // -2 x 32768 >> 16
  EXPECT_EQ(lanes::get<0>(vu.vsar_low()), 0);
  EXPECT_EQ(lanes::get<0>(vu.vmudn(all(0xFFFF), all(2))), 0xFFFE);
  EXPECT_EQ(lane0(vu.vsar_mid()), 1);
  EXPECT_EQ(lane0(vu.vmudl(all(0xFFFF), all(0xFFFF))), static_cast<int16_t>(0xFFFE));
}

TEST(VectorUnit, ClipSelectsAfterASubtraction) {
  // VGE keeps the signed greater; VCL after a VSUB (VCO clear) caps at the
  // target comparing unsigned.
  const Lanes s = lanes::make(0x0800, 0x1000, 0x7000, 0x9000, 0xFFFF, 0, 0x1001, 0x0FFF);
  const Lanes target = all(0x1000);
  Vu vu;
  vu.vsub(all(0), all(0));
  Lanes ge = vu.vge(s, target);
  Lanes cl = vu.vcl(s, target);
  const uint16_t want_ge[8] = {0x1000, 0x1000, 0x7000, 0x1000, 0x1000, 0x1000, 0x1001, 0x1000};
  const uint16_t want_cl[8] = {0x0800, 0x1000, 0x1000, 0x1000, 0x1000, 0, 0x1000, 0x0FFF};
  uint16_t got_ge[8], got_cl[8];
  lanes::store_host(reinterpret_cast<uint8_t*>(got_ge), ge);
  lanes::store_host(reinterpret_cast<uint8_t*>(got_cl), cl);
  for (int k = 0; k < 8; k++) {
    EXPECT_EQ(got_ge[k], want_ge[k]) << "VGE lane " << k;
    EXPECT_EQ(got_cl[k], want_cl[k]) << "VCL lane " << k;
  }
}

}  // namespace
