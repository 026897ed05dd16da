// The sequence's camera, field of view, colour overlay and letterbox bars.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "game/frontend/cutscene.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/math/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "tests/frontend/support/cutscene_fixture.h"

namespace {

using cutscenetest::CutsceneTest;
using cutscenetest::kSequence;
using cutscenetest::only;
using cutscenetest::shot;
using cutscenetest::StoredSequence;
using game::guest::call_guest;
using game::screen::View;

// Guest addresses for the records the tests build by hand: the view, the reference object, the
// player, and the buffer that receives the display list.
constexpr uint32_t kView = 0x80130000, kRef = 0x80131000, kPlayer = 0x80132000, kList = 0x80140000;

// Loads one shot whose camera moves from x = 0 to x = 10 in two seconds while its target keeps 5
// units ahead in -z. The direction is thus (0, 0, -5) at any time in the window, and only the rigs
// turn it.
class CameraTest : public CutsceneTest {
 protected:
  void SetUp() override {
    CutsceneTest::SetUp();
    // Headings and pitches reported as the direction's components, so the
    // test sees the direction the camera was given.
    fake(sym::vec3_yaw, [](guest::Guest& tg) { tg.set_fpr_f32(0, tg.f32(tg.a0()) + 100.0f * tg.f32(tg.a0() + 8)); });
    fake(sym::vec3_pitch, [](guest::Guest& tg) { tg.set_fpr_f32(0, tg.f32(tg.a0() + 4)); });
    // A quarter turn whatever the angle; the angle is kept.
    fake(sym::mtx_rotation_rph, [this](guest::Guest& tg) {
      // The angle is a float that arrives in an integer register, so its bits are reinterpreted
      // rather than converted.
      angles.push_back(std::bit_cast<float>(tg.a2()));
      // Applied to row vectors: (0, 0, -5) becomes (-5, 0, 0), and a second turn makes that (0, 0,
      // 5). The relative camera test counts on both results.
      const float m[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
      for (uint32_t i = 0; i < 16; i++) tg.write_f32(tg.a0() + 4 * i, m[i]);
    });
    load(only({shot({{0, 0, 0}, {10, 0, 0}}, {0, 2}, {{0, 0, -5}, {10, 0, -5}}, {0, 2})}), 2.0f);
    // The object stands at x = 100 with a heading of 0.5, the player at z = 1000. The offsets
    // differ enough to show in the result which of the two was added.
    g.write_f32(kRef + 4, 100.0f);
    g.write_f32(kRef + 0x70, 0.5f);
    g.write_f32(kPlayer + 4, 0.0f);
    g.write_f32(kPlayer + 12, 1000.0f);
    game::kernel::state::first_player_in_play.set(g, kPlayer);
  }
  // Sets the sequence's time directly, so a test can place the camera at any moment without
  // running frames.
  void apply(float time) {
    g.write(kSequence, S::time, time);
    call_guest(g, sym::cutscene_camera_apply, kView);
  }
  game::math::Vec3Value position() { return vec(kView + View::pivot); }
  std::vector<float> angles;
};

// Both ends of the window belong to it: at 0 the camera is at x = 0 and at 2 at x = 10.
TEST_F(CameraTest, TheWindowEndsPlaceTheCameraAndJustOutsideOnlyTheViewIsKept) {
  for (float t : {0.0f, 2.0f}) {
    // A value the path never has, so a position left unwritten cannot pass for a written one.
    g.write_f32(kView + View::pivot, -1.0f);
    apply(t);
    EXPECT_EQ(position().x, t * 5.0f) << t;
    EXPECT_EQ(g.read(kView, View::heading), -500.0f) << "direction (0, 0, -5)";
    EXPECT_EQ(g.read(kView, View::pitch), -0.0f);
  }
  for (float t : {-0.001f, 2.001f}) {
    g.write_f32(kView + View::pivot, -1.0f);
    // Cleared first, so finding kView there afterwards proves that this very call stored it,
    // although the camera itself was left alone.
    g.write(kSequence, S::camera_view, 0u);
    apply(t);
    EXPECT_EQ(position().x, -1.0f) << t;
    EXPECT_EQ(g.read(kSequence, S::camera_view), kView);
  }
}

// Adds the rigs one at a time: the flag without an object, then the object, then the player on
// top. In both rigs the target is shifted and the direction turned, and the position is the target
// minus the direction: (100, 0, -5) - (-5, 0, 0) gives x = 105.
TEST_F(CameraTest, TheObjectsRigThenThePlayers) {
  g.write(kSequence, S::flags, game::frontend::kCutsceneRelativeToObject);
  apply(0.0f);
  EXPECT_EQ(position().x, 0.0f) << "no reference object: the absolute path";
  g.write(kSequence, S::ref_object, kRef);
  // Added to the object's own heading: 0.5 + 0.25 is the 0.75 found in `angles` below.
  game::frontend::data::object_heading_offset.set(g, 0.25f);
  apply(0.0f);
  // Target (0, 0, -5) + (100, 0, 0); the direction (0, 0, -5) turned to (-5, 0, 0).
  EXPECT_EQ(position().x, 105.0f);
  EXPECT_EQ(position().z, -5.0f);
  EXPECT_EQ(g.read(kView, View::heading), -5.0f);
  g.write(kSequence, S::flags, game::frontend::kCutsceneRelativeToObject | game::frontend::kCutsceneRelativeToPlayer);
  angles.clear();
  apply(0.0f);
  // Then carried by the player: target + (0, 0, 1000), (-5, 0, 0) turned to (0, 0, 5).
  EXPECT_EQ(angles, (std::vector<float>{0.75f, 0.0f}));
  EXPECT_EQ(position().x, 100.0f);
  // The target is at z = -5 + 1000 = 995, and taking away the direction's 5 leaves 990.
  EXPECT_EQ(position().z, 990.0f);
  EXPECT_EQ(g.read(kView, View::heading), 500.0f);
  EXPECT_EQ(call_guest<int32_t>(g, sym::cutscene_follows_player), 1);
}

// The value is 45 when there are no keys and also when nothing plays. A single key holds at times
// before and after it.
TEST_F(CameraTest, TheFieldOfViewTrack) {
  EXPECT_EQ(call_guest<float>(g, sym::cutscene_eval_float_track), 45.0f) << "no keys";
  load(StoredSequence{{shot({{0, 0, 0}}, {0})}, {}, {}, {{30.0f, 1.0f}}});
  for (float t : {-5.0f, 1.0f, 9.0f}) EXPECT_EQ(call_guest<float>(g, sym::cutscene_fov_at, t), 30.0f);
  // Keys are pairs of value and time, so the field goes from 30 at time 1 to 50 at time 3.
  load(StoredSequence{{shot({{0, 0, 0}}, {0})}, {}, {}, {{30.0f, 1.0f}, {50.0f, 3.0f}, {0.0f, 4.0f}}});
  g.write(kSequence, S::time, 2.0f);
  EXPECT_FLOAT_EQ(call_guest<float>(g, sym::cutscene_eval_float_track), 40.0f) << "the mean at the midpoint";
  // Time 1.5 is a quarter of the way, u = 0.25, and the weight is 3u² - 2u³ = 0.15625. The result
  // is 33.125, where a straight line would give 35; the midpoint above cannot tell the two curves
  // apart.
  EXPECT_FLOAT_EQ(call_guest<float>(g, sym::cutscene_fov_at, 1.5f), 30.0f + 20.0f * (3 * 0.0625f - 2 * 0.015625f));
  g.write(kSequence, S::playing, 0);
  EXPECT_EQ(call_guest<float>(g, sym::cutscene_eval_float_track), 45.0f);
  // The far distance is the sequence's value times the factor, 250 * 2.
  g.write(kSequence, S::far_distance, 250.0f);
  game::frontend::data::far_factor.set(g, 2.0f);
  EXPECT_EQ(call_guest<float>(g, sym::cutscene_far_distance), 500.0f);
}

// Splits the drawing into three records: commands the code writes into guest memory, mode calls in
// `words_out`, and overlay rectangles in `rects`. The fakes write no commands, so the list in
// memory holds just what the tested code put there.
class OverlayTest : public CutsceneTest {
 protected:
  void SetUp() override {
    CutsceneTest::SetUp();
    game::kernel::words::display_list_head.set(g, kList);
    game::frontend::video::screen_width.set(g, 320);
    game::frontend::video::screen_height.set(g, 240);
    // The tags 0x1000 and 0x2000 tell the two mode calls apart once they are merged into the
    // command list.
    fake(sym::set_render_mode, [this](guest::Guest& tg) { words_out.push_back({0x1000u, tg.a0()}); });
    fake(sym::set_combine_mode, [this](guest::Guest& tg) { words_out.push_back({0x2000u, tg.a0()}); });
    // Keeps the four colour bytes that a1 points to, then the rectangle's two corners; the last
    // two arguments come from the stack.
    fake(sym::draw_colour_rect, [this](guest::Guest& tg) {
      rects.push_back({tg.u8(tg.a1()), tg.u8(tg.a1() + 1), tg.u8(tg.a1() + 2), tg.u8(tg.a1() + 3), tg.a2(), tg.a3(),
                       tg.stack_arg(4), tg.stack_arg(5)});
    });
    g.write(kView, View::vp_x, 10.0f);
    g.write(kView, View::vp_y, 20.0f);
    g.write(kView, View::vp_width, 160.0f);
    g.write(kView, View::vp_height, 120.0f);
  }
  // The display list written, with the render and combine calls in their places.
  std::vector<std::pair<uint32_t, uint32_t>> list() {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    size_t call = 0;
    for (uint32_t a = kList; a < game::kernel::words::display_list_head.get(g); a += 8) {
      // The mode calls belong after the second command. Once they are inserted `out` is longer
      // than 2, so this happens once per call of list().
      if (out.size() == 2)
        while (call < words_out.size()) out.push_back(words_out[call++]);
      out.push_back({g.u32(a), g.u32(a + 4)});
    }
    return out;
  }
  std::vector<std::pair<uint32_t, uint32_t>> words_out;
  std::vector<std::vector<uint32_t>> rects;
};

// Without overlay keys the rectangle is still drawn, but with colour and alpha zero. Its corners
// come from the viewport: 10 + 160 = 170 and 20 + 120 = 140.
TEST_F(OverlayTest, AnEmptyTrackDrawsNothingAndTheBarsInsideTheWindow) {
  load(only({shot({{0, 0, 0}, {1, 0, 0}}, {0, 4})}), 4.0f);
  g.write(kSequence, S::bar_aspect, 2.0f);
  g.write(kSequence, S::time, 1.0f);
  game::frontend::data::overlay_alpha_base.set(g, 0.875f);
  call_guest(g, sym::cutscene_view, kView);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0], (std::vector<uint32_t>{0, 0, 0, 0, 10, 20, 170, 140}));
  EXPECT_EQ(game::frontend::words::overlay_alpha.get(g), 0.875f);
  using P = std::pair<uint32_t, uint32_t>;
  // An aspect of 2 on a 320 by 240 screen leaves 160 lines, so each bar is 40 high. Rectangle
  // commands hold quarter pixels: 320 is 0x500 and 40 is 0xA0. The lower bar runs from 200, 0x320,
  // to 240, 0x3C0.
  EXPECT_EQ(list(), (std::vector<P>{{0xE7000000, 0},
                                    {0xE3000A01, 0},
                                    {0x1000, 19},
                                    {0x2000, 25},
                                    {0xFA00FFFF, 0x000000FF},
                                    {0xF65000A0, 0},
                                    {0xF65003C0, 0x00000320}}));
}

TEST_F(OverlayTest, BarsOfTheScreensOwnAspectAreEmptyAndBeforeTheWindowTheySlideIn) {
  load(only({shot({{0, 0, 0}, {1, 0, 0}}, {0, 4})}), 4.0f);
  g.write(kSequence, S::bar_aspect, 4.0f / 3.0f);
  call_guest(g, sym::cutscene_bars_draw);
  // Entry 5 is the top bar: two commands, two mode calls and the colour come before it. At 4:3 the
  // picture takes 320 / (4/3) = 240 lines, so the bar has no height.
  EXPECT_EQ(list()[5], (std::pair<uint32_t, uint32_t>{0xF6500000, 0}));
  game::frontend::data::bar_slide_time.set(g, 2.0f);
  game::frontend::data::bar_factor_in.set(g, 0.5f);
  g.write(kSequence, S::bar_aspect, 2.0f);
  // The bar is closed one second before the start and full, 40 lines, at the start. Halfway
  // between, at -0.5, it has 10 lines and not 20, so the slide is not linear.
  const struct {
    float time;
    uint32_t top;
  } cases[] = {{-1.0f, 0}, {-2.0f, 0}, {-0.5f, 10}, {0.0f, 40}};
  for (const auto& c : cases) {
    // Rewinds the list and drops the recorded calls, or entry 5 would still be the bar of the
    // previous case.
    game::kernel::words::display_list_head.set(g, kList);
    words_out.clear();
    g.write(kSequence, S::time, c.time);
    call_guest(g, sym::cutscene_bars_draw);
    EXPECT_EQ(list()[5].first, 0xF6500000u | (c.top << 2)) << c.time;
  }
}

TEST_F(OverlayTest, AKeyAtTheTimeGivesItsColourAndForcedBarsDrawWithNothingPlaying) {
  StoredSequence s = only({shot({{0, 0, 0}, {1, 0, 0}}, {0, 4})});
  // A key is red, green, blue, alpha and time.
  s.overlay = {{0, 0, 0, 0, 0}, {1.0f, 0.5f, 0.25f, 0.5f, 2.0f}, {0, 0, 0, 1, 3}};
  load(s, 4.0f);
  g.write(kSequence, S::bar_aspect, 2.0f);
  g.write(kSequence, S::time, 2.0f);
  call_guest(g, sym::cutscene_view, kView);
  ASSERT_EQ(rects.size(), 1u);
  // Components are scaled by 255 and cut, not rounded: 0.5 gives 127 and 0.25 gives 63.
  EXPECT_EQ(rects[0], (std::vector<uint32_t>{255, 127, 63, 127, 10, 20, 170, 140}));
  // Halfway between alpha 0.5 at time 2 and alpha 1 at time 3.
  EXPECT_EQ(call_guest<float>(g, sym::cutscene_overlay_alpha_at, 2.5f), 0.75f);
  constexpr uint32_t kOut = 0x80120000;
  call_guest(g, sym::cutscene_overlay_colour_at, kOut, 1.0f);
  EXPECT_EQ(vec(kOut).x, 0.5f);

  // With nothing playing the view call adds no command until the bars are forced. Even then only
  // the bars are drawn: the count of overlay rectangles stays at the one from before.
  g.write(kSequence, S::playing, 0);
  game::kernel::words::display_list_head.set(g, kList);
  call_guest(g, sym::cutscene_view, kView);
  EXPECT_EQ(game::kernel::words::display_list_head.get(g), kList) << "nothing plays, nothing forced";
  call_guest(g, sym::cutscene_set_bars_forced, 1);
  call_guest(g, sym::cutscene_view, kView);
  EXPECT_EQ(game::kernel::words::display_list_head.get(g), kList + 5 * 8)
      << "the five commands of the bars (the mode calls are faked)";
  EXPECT_EQ(rects.size(), 1u);
}

}  // namespace
