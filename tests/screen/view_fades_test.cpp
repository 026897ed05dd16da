// A View's flash, fades, overlays and the stepped value of the screen clear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/guest/call.h"
#include "game/screen/view_env.h"
#include "tests/math/support/data_image.h"
#include "tests/screen/support/view_env_fixture.h"

namespace {

using game::player::Player;
using game::screen::View;
using game::guest::call_guest;
using screentest::ColourRect;
using screentest::hex32;
using screentest::kEnvPlayers;
using screentest::kEnvViews;
namespace ed = game::screen::env_data;

// The first View of the fixture, paired with its first player kP: owned() makes kP the owner of
// kV, and the checks on ownership hand kP another View instead.
constexpr uint32_t kV = kEnvViews[0];
constexpr uint32_t kP = kEnvPlayers[0];
// 2 to the power 31, which a float holds exactly. The flash peaks used here are at most 200, so
// neither flash threshold is reached.
constexpr float kThreshold = 2147483648.0f;

// Each test writes a View's fields into guest memory, calls a guest routine and compares the
// fields, the recorded rectangles (rects) or the recorded calls (log). Both records grow with each
// call, so a loop over cases has to clear rects itself.
class ViewFadesTest : public screentest::ViewEnvTest {
 protected:
  void SetUp() override {
    ViewEnvTest::SetUp();
    tftest::DataImageWriter d(g);
    d.put(ed::flash_rise_threshold, kThreshold);
    d.put(ed::flash_decay_threshold, kThreshold);
    d.put(ed::fade_full, 1.0f);
    d.put(ed::fade_alpha_scale, 255.0f);
    // Two different timer values, so that the value-step test can tell from the timer which branch
    // ran.
    d.put(ed::step_grow_timer, 7.0f);
    d.put(ed::step_shrink_timer, 9.0f);
    // The edges are summed before they are truncated: 10.7 + 100.6 = 111.3 gives the right edge
    // 111, where 10 + 100 would give 110. The bottom edge is 20.2 + 50.5 = 70.7, so 70.
    rect(kV, 10.7f, 20.2f, 100.6f, 50.5f);
  }
  void rect(uint32_t v, float x, float y, float w, float h) {
    g.write(v, View::vp_x, x);
    g.write(v, View::vp_y, y);
    g.write(v, View::vp_width, w);
    g.write(v, View::vp_height, h);
  }
  // Starts a flash of the fixed colour 40, 50, 60. The lengths follow the colour, and the start
  // draws nothing: the alpha appears once step() or overlays() advances the flash.
  void flash(uint8_t peak, uint8_t rise, uint8_t hold, uint8_t decay) {
    call_guest(g, sym::view_flash_start, kV, uint32_t{peak}, 40u, 50u, 60u, uint32_t{rise}, uint32_t{hold},
               uint32_t{decay});
  }
  // Advances the flash without drawing. overlays() advances it as well, so a step() before
  // overlays() makes the second frame the one drawn.
  void step() { call_guest(g, sym::view_flash_step, kV); }
  void overlays(uint32_t v = kV) { call_guest(g, sym::view_overlays_draw, v); }
  void owned(uint32_t controller_flags) {
    players({kV});
    g.write(game::player::controller_of(kP), game::actor::ActorStateController::flags, controller_flags);
  }
  void env_colour(uint8_t r, uint8_t gr, uint8_t b, uint8_t a) {
    const uint8_t c[4] = {r, gr, b, a};
    for (uint32_t i = 0; i < 4; i++) g.write_u8(kV + View::env_colour + i, c[i]);
  }
  static constexpr int32_t kL = 10, kT = 20, kR = 111, kB = 70;  // the View's rectangle, truncated
};

// The View needs an owner, or the overlays would return before they advance the flash. Flags of 0
// leave out the tint, so the empty list speaks for the flash alone.
TEST_F(ViewFadesTest, AFlashOfLengthsZeroEndsInOneCallAndDrawsNothing) {
  owned(0);
  flash(200, 0, 0, 0);
  overlays();
  EXPECT_EQ(g.read(kV, View::flash_phase), 0);
  EXPECT_EQ(g.read(kV, View::flash_alpha), 0);
  EXPECT_EQ(g.read(kV, View::flash_time), 1.0f);
  EXPECT_TRUE(rects.empty());
}

TEST_F(ViewFadesTest, FlashRisesHoldsAndDecaysFrameByFrame) {
  // peak x t / (rise + 1) rising, peak - t / (decay + 1) x peak decaying.
  struct Frame {
    int32_t phase;
    uint8_t alpha;
    float time;
  } const frames[] = {{1, 0, 1.0f}, {1, 32, 2.0f}, {2, 96, 1.0f}, {3, 96, 1.0f}, {3, 64, 2.0f}, {0, 64, 1.0f}};
  // With a frame step of 1, the rise gives 96 x 0 / 3 = 0, then 96 x 1 / 3 = 32. At time 2 the
  // rise length is reached: the alpha jumps to the peak and the time restarts, reading 1 after the
  // step is added. The decay goes from 96 to 96 - 1 / 3 x 96 = 64, and the frame that ends the
  // flash leaves 64 behind.
  flash(96, 2, 1, 2);
  int n = 0;
  for (const Frame& f : frames) {
    step();
    n++;
    EXPECT_EQ(g.read(kV, View::flash_phase), f.phase) << "frame " << n;
    EXPECT_EQ(g.read(kV, View::flash_alpha), f.alpha) << "frame " << n;
    EXPECT_EQ(g.read(kV, View::flash_time), f.time) << "frame " << n;
  }
}

// The time advances by the frame step in phase 0 too, 5.0 + 2.5 = 7.5, while the old alpha stays
// as it was.
TEST_F(ViewFadesTest, TheFlashTimeGrowsWhileOff) {
  g.write(kV, View::flash_phase, 0);
  g.write(kV, View::flash_time, 5.0f);
  g.write(kV, View::flash_alpha, 33);
  game::kernel::words::frame_step.set(g, 2.5f);
  step();
  EXPECT_EQ(g.read(kV, View::flash_time), 7.5f);
  EXPECT_EQ(g.read(kV, View::flash_alpha), 33);
}

// The level is left alone, so a caller that needs a certain starting level has to write it itself.
TEST_F(ViewFadesTest, FadeStartsSetOnlyModeAndSpeed) {
  struct Case {
    const char* name;
    uint32_t addr;
    int8_t mode;
  } const cases[] = {{"out", sym::fade_start_out, 1}, {"in", sym::fade_start_in, 2}};
  for (const Case& c : cases) {
    g.write(kV, View::fade_mode, 0);
    g.write(kV, View::fade_level, 0.375f);
    g.write(kV, View::shown, 1);
    call_guest(g, c.addr, kV, 0.125f);
    EXPECT_EQ(g.read(kV, View::fade_mode), c.mode) << c.name;
    EXPECT_EQ(g.read(kV, View::fade_speed), 0.125f) << c.name;
    EXPECT_EQ(g.read(kV, View::fade_level), 0.375f) << c.name;
    EXPECT_EQ(g.read(kV, View::shown), 1) << c.name;
  }
}

// The alpha is the level times 255, truncated: 0.5 gives 127.5, so 127. Levels outside 0 to 1 are
// clamped, and an alpha of 0 still draws its rectangle; mode 0 is what suppresses it.
TEST_F(ViewFadesTest, FadeDrawsBlackWithTheAlphaOfItsLevel) {
  struct Case {
    const char* name;
    int8_t mode;
    float level;
    std::vector<ColourRect> rects;
  } const cases[] = {
      {"below 0.0", 1, -0.5f, {{0, 0, 0, 0, kL, kT, kR, kB}}},
      {"scaled", 2, 0.5f, {{0, 0, 0, 127, kL, kT, kR, kB}}},
      {"at the limit", 1, 1.0f, {{0, 0, 0, 255, kL, kT, kR, kB}}},
      {"above the limit", 1, 1.5f, {{0, 0, 0, 255, kL, kT, kR, kB}}},
      {"mode 0", 0, 0.5f, {}},
  };
  for (const Case& c : cases) {
    rects.clear();
    g.write(kV, View::fade_mode, c.mode);
    g.write(kV, View::fade_level, c.level);
    call_guest(g, sym::view_fade_draw, kV);
    EXPECT_EQ(rects, c.rects) << c.name;
  }
}

// The owner is looked up first: without one, even the cut-scene query is skipped, the stored flags
// keep 0x1234 and the flash does not advance. The tint flag is set on the player of the other
// View, so a mix-up would show as a rectangle.
TEST_F(ViewFadesTest, AViewNoPlayerOwnsGetsNoOverlays) {
  players({kEnvViews[1]});
  g.write(game::player::controller_of(kP), game::actor::ActorStateController::flags, 0x80u);
  game::screen::overlay_controller_flags.set(g, 0x1234);
  flash(200, 2, 1, 2);
  overlays();
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(rects.empty());
  EXPECT_EQ(game::screen::overlay_controller_flags.get(g), 0x1234u);
  EXPECT_EQ(g.read(kV, View::flash_time), 0.0f);
}

// Each byte keeps its top three bits: 0xFF becomes 0xE0, 0x5F becomes 0x40, 0x3F becomes 0x20 and
// 0x1F becomes 0. Either of two flag bits turns the tint on; 0x7FFFFF7F is every bit except those
// two. The flags are stored with or without a tint.
TEST_F(ViewFadesTest, TheTintMasksTheColourBytes) {
  struct Case {
    const char* name;
    uint32_t flags;
    std::vector<ColourRect> rects;
  } const cases[] = {
      {"flag 0x80", 0x80, {{0xE0, 0x40, 0x20, 0x00, kL, kT, kR, kB}}},
      {"flag 0x80000000", 0x80000000, {{0xE0, 0x40, 0x20, 0x00, kL, kT, kR, kB}}},
      {"other flags", 0x7FFFFF7F, {}},
  };
  env_colour(0xFF, 0x5F, 0x3F, 0x1F);
  for (const Case& c : cases) {
    rects.clear();
    owned(c.flags);
    overlays();
    EXPECT_EQ(rects, c.rects) << c.name;
    EXPECT_EQ(game::screen::overlay_controller_flags.get(g), c.flags) << c.name;
  }
}

TEST_F(ViewFadesTest, OverlaysDrawTintFlashAndHudThenTheCutsceneOverlay) {
  owned(0x80);
  // Multiples of 0x20, which the tint's mask leaves unchanged.
  env_colour(0x20, 0x40, 0x60, 0xC0);
  flash(96, 2, 1, 2);
  step();
  g.write(game::kernel::GameState::base, game::kernel::GameState::mode, game::kernel::kModePlay);
  overlays();
  // The flash alpha is 32, the second frame's value, because overlays() advances the flash once
  // more after step().
  const std::vector<ColourRect> expect = {{0x20, 0x40, 0x60, 0xC0, kL, kT, kR, kB}, {40, 50, 60, 32, kL, kT, kR, kB}};
  EXPECT_EQ(rects, expect);
  const std::vector<std::string> calls = {
      "cutscene_in_window", "players_draw_hud " + hex32(game::player::PlayerManager::base) + " " + hex32(kV),
      "cutscene_view " + hex32(kV)};
  EXPECT_EQ(log.lines(), calls);
}

TEST_F(ViewFadesTest, OutsidePlayModeNoHud) {
  owned(0);
  g.write(game::kernel::GameState::base, game::kernel::GameState::mode, 11);
  overlays();
  const std::vector<std::string> calls = {"cutscene_in_window", "cutscene_view " + hex32(kV)};
  EXPECT_EQ(log.lines(), calls);
}

// A cut-scene window holds back the tint, the flash and the HUD even in a View with an owner. The
// flash time stays at 0, so the flash can start from its beginning afterwards.
TEST_F(ViewFadesTest, InsideACutsceneWindowOnlyTheCutsceneOverlay) {
  owned(0x80);
  env_colour(0x20, 0x40, 0x60, 0xC0);
  flash(96, 2, 1, 2);
  in_window = 1;
  overlays();
  EXPECT_TRUE(rects.empty());
  EXPECT_EQ(g.read(kV, View::flash_time), 0.0f) << "the flash waits";
  const std::vector<std::string> calls = {"cutscene_in_window", "cutscene_view " + hex32(kV)};
  EXPECT_EQ(log.lines(), calls);
}

// An overshoot stops at the target: 10 + 16 = 26 gives 20, and 20 - 30 = -10 gives 10.
TEST_F(ViewFadesTest, ValueStepTowardItsTarget) {
  struct Case {
    const char* name;
    int32_t current, target, step, result;
    float timer;
  } const cases[] = {
      {"up, past the target", 10, 20, 16, 20, 7.0f},   {"up", 10, 20, 4, 14, 7.0f},     {"down", 20, 10, 3, 17, 9.0f},
      {"down, past the target", 20, 10, 30, 10, 9.0f}, {"equal", 15, 15, 3, 15, -1.0f},
  };
  for (const Case& c : cases) {
    // Neither of the two timer values, so the equal case shows that the timer is not written at
    // all.
    game::screen::view_resize_timer.set(g, -1.0f);
    EXPECT_EQ(call_guest<int32_t>(g, sym::value_step_toward, guest::unread, c.current, c.target, c.step), c.result)
        << c.name;
    EXPECT_EQ(game::screen::view_resize_timer.get(g), c.timer) << c.name;
  }
}

}  // namespace
