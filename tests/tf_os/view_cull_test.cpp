// The view-cull widening on wide windows.
#include <gtest/gtest.h>

#include "game/guest/call.h"
#include "game/os/sym.h"
#include "tests/shared/test_port.h"
#include "tests/support/guest_test.h"

namespace {

// Runs the culling hook on two guest registers and checks their product, the half-angle. The
// widened() helper stores the ratio in the Port before the call, because the hook reads it there,
// and also checks that f22 comes back unchanged, so the whole correction must sit in f21.
class ViewCullTest : public tftest::GuestTest {
 protected:
  // The hook reads the picture's ratio from the process's Port.
  tftest::TestPort tp;
  // The half-angle the game computes right after the hook (f21 x f22).
  float widened(float ratio, float f21, float f22) {
    tp.port.expand_aspect_ratio.store(ratio);
    g.set_fpr_f32(21, f21);
    g.set_fpr_f32(22, f22);
    game::guest::call_guest(g, sym::widen_view_cull_hook);
    EXPECT_EQ(g.fpr_f32(22), f22) << "f22 is never changed";
    return g.fpr_f32(21) * g.fpr_f32(22);
  }
};

TEST_F(ViewCullTest, WideWindowsWidenTheHalfAngleWithinItsLimits) {
  constexpr float kWide = 16.0f / 9.0f, kFourThirds = 4.0f / 3.0f;
  struct Case {
    const char* name;
    float ratio, f21, f22, want, tolerance;
  };
  // The first two rows have the same product, 0.5, and so the same result; with f22 = 2 the hook
  // must leave f21 near 0.3275. In the last row the product is a valid 0.5 too, but the negative
  // f22 alone stops the widening.
  const Case kCases[] = {
      {"16:9 expanded", kWide, 0.5f, 1.0f, 0.655f, 0.001f},
      {"the factor divides back out", kWide, 0.25f, 2.0f, 0.655f, 0.001f},
      {"4:3 window", kFourThirds, 0.5f, 1.0f, 0.5f, 0.0f},
      {"aspect not expanded", 0.0f, 0.5f, 1.0f, 0.5f, 0.0f},
      {"capped at 1.48", 3.5f, 1.45f, 1.0f, 1.48f, 0.0f},
      {"angle too small", kWide, 0.01f, 1.0f, 0.01f, 0.0f},
      {"angle too large", kWide, 1.5f, 1.0f, 1.5f, 0.0f},
      {"factor not positive", kWide, -0.5f, -1.0f, 0.5f, 0.0f},
  };
  for (const Case& c : kCases) {
    float got = widened(c.ratio, c.f21, c.f22);
    EXPECT_NEAR(got, c.want, c.tolerance) << c.name;
  }
}

}  // namespace
