// The HUD slide: reset, one step per frame in each state, the frozen
// option and a state written mid-slide.
#include "game/records/behaviour/game_options.h"
#include "game/records/kernel/frame_step.h"
#include "game/screen/hud_slide.h"
#include "game/screen/sym.h"
#include "tests/support/data_image.h"
#include "tests/support/guest_test.h"

namespace {

using game::guest::call_guest;
using namespace game::screen;

// Checks the HUD slide by writing its state and level into guest memory, calling the guest routine
// and reading both back. SetUp puts the four values below into the data image, and step() stores
// the frame step before it calls the routine, so the expected levels are plain arithmetic. Sliding
// out adds 2 per unit of frame step until 100, where the HUD is hidden; sliding in takes off 4 per
// unit until 0, where it is shown.
constexpr float kReset = 40.0f, kOutRate = 2.0f, kMax = 100.0f, kInRate = 4.0f;
// The option is addressed as record base plus field offset. The assertion pins the sum, so a
// change to the record layout fails the build.
constexpr uint32_t kFrozen = game::behaviour::GameOptions::base + game::behaviour::GameOptions::play_style.off;
static_assert(kFrozen == 0x800CF728);

class HudSlide : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    tftest::DataImageWriter d(g);
    d.put(hud_slide_data::reset_level, kReset);
    d.put(hud_slide_data::out_rate, kOutRate);
    d.put(hud_slide_data::max_level, kMax);
    d.put(hud_slide_data::in_rate, kInRate);
  }
  void step(float frame_step) {
    g.write_f32(game::kernel::kFrameStep, frame_step);
    call_guest(g, sym::hud_slide_step);
  }
};

TEST_F(HudSlide, ResetHidesAtTheRestingLevel) {
  hud_slide_state.set(g, kHudSlidingIn);
  hud_slide_level.set(g, 5.0f);
  call_guest(g, sym::hud_slide_reset);
  EXPECT_EQ(hud_slide_state.get(g), kHudHidden);
  EXPECT_EQ(hud_slide_level.get(g), kReset);
}

struct StepCase {
  const char* name;
  int32_t state;
  float level, frame_step;
  // Zero lets the slide run. The cases freeze it with 1 and with 0x80, so bit 0 alone does not
  // decide.
  uint8_t frozen;
  int32_t want_state;
  float want_level;
};

TEST_F(HudSlide, Step) {
  // 10 + 1.5 * 2 = 13 is still moving, while 98 + 1 * 2 = 100 meets the maximum exactly and
  // already ends the slide.
  const StepCase cases[] = {
      {"sliding out", kHudSlidingOut, 10.0f, 1.5f, 0, kHudSlidingOut, 13.0f},
      {"sliding out reaches the maximum", kHudSlidingOut, 98.0f, 1.0f, 0, kHudHidden, kMax},
      {"a large step lands on the maximum", kHudSlidingOut, 10.0f, 1000.0f, 0, kHudHidden, kMax},
      {"sliding in", kHudSlidingIn, 50.0f, 1.0f, 0, kHudSlidingIn, 46.0f},
      {"a large step lands on 0", kHudSlidingIn, 50.0f, 1000.0f, 0, kHudShown, 0.0f},
      {"hidden keeps its level", kHudHidden, 33.0f, 1000.0f, 0, kHudHidden, 33.0f},
      {"shown keeps its level", kHudShown, 33.0f, 1000.0f, 0, kHudShown, 33.0f},
      {"frozen mid-slide out", kHudSlidingOut, 10.0f, 1000.0f, 1, kHudSlidingOut, 10.0f},
      {"frozen mid-slide in", kHudSlidingIn, 50.0f, 1000.0f, 0x80, kHudSlidingIn, 50.0f},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pass rewrites the option, state and level, because the guest memory keeps what the
    // previous case left.
    g.write_u8(kFrozen, c.frozen);
    hud_slide_state.set(g, c.state);
    hud_slide_level.set(g, c.level);
    step(c.frame_step);
    EXPECT_EQ(hud_slide_state.get(g), c.want_state);
    EXPECT_EQ(hud_slide_level.get(g), c.want_level);
  }
}

TEST_F(HudSlide, AStateWrittenMidSlideContinuesFromTheLevel) {
  hud_slide_state.set(g, kHudSlidingOut);
  hud_slide_level.set(g, 50.0f);
  step(1.0f);
  EXPECT_EQ(hud_slide_level.get(g), 52.0f);
  hud_slide_state.set(g, kHudSlidingIn);
  step(1.0f);
  EXPECT_EQ(hud_slide_state.get(g), kHudSlidingIn);
  EXPECT_EQ(hud_slide_level.get(g), 48.0f);
  // 48 - 100 * 4 is far below 0, so the level is held at 0 and the slide ends.
  step(100.0f);
  EXPECT_EQ(hud_slide_state.get(g), kHudShown);
  EXPECT_EQ(hud_slide_level.get(g), 0.0f);
}

}  // namespace
