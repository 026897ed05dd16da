// The per-view update: fades, the cut-scene latch, the lens wobble, shakes,
// the frame's matrices, the culling pyramid, the double-buffered records and
// the order of the calls it makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/math/matrix.h"
#include "game/math/quat.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/screen/view_camera.h"
#include "tests/math/support/data_image.h"
#include "tests/screen/support/view_fixture.h"

namespace {

using game::math::Mtx44Value;
using game::math::Vec3Value;
using game::screen::kRootView;
using game::screen::Screen;
using game::screen::ShakeChannel;
using game::screen::ShakeSource;
using game::screen::View;
using game::guest::call_guest;
using screentest::hex;
namespace ud = game::screen::view_update_data;

// Free guest address used as a player record; own() fills in the few fields the tests need.
constexpr uint32_t kPlayer = 0x80390000;
// SetUp writes these into the data image and the tests compare against the same names, so an input
// and its expected result change together.
constexpr float kLensStill = 1.0f, kFadeOutEnd = 255.0f, kCullFactor = 0.5f, kFar = 1000.0f;

// Arguments of one captured call to the perspective builder, in the order the fake reads them from
// the registers and the stack.
struct PerspectiveCall {
  float fovy, aspect, near, far, scale;
};

// Each test writes guest fields of a View, runs view_update through update(), then reads the
// fields back or searches the call log. SetUp puts known constants in the data image and replaces
// the perspective, ortho, easing, sort-draw and backdrop routines with fakes that only record or
// log, so expected numbers can be worked out by hand. The View under test is a split View; the
// root View gets the same camera, so a difference between the two comes from which View it is.
class ViewUpdateTest : public screentest::Draw2dTest {
 protected:
  screentest::ViewBench viewing{g, fakes};
  void SetUp() override {
    Draw2dTest::SetUp();
    viewing.set_up();
    tftest::DataImageWriter d(g);
    mathtest::write_trig_data(d);
    mathtest::write_acos_data(d);
    mathtest::write_matrix_units(d);
    // 200 and 7 are values a fresh View does not hold, so finding them in the root View later
    // proves they were copied from here.
    d.put(ud::cutscene_fade_level, 200.0f);
    d.put(ud::cutscene_fade_speed, 7.0f);
    d.put(ud::fade_out_end, kFadeOutEnd);
    // Many factors are 1 so that they drop out of the arithmetic; a test that needs to see one of
    // them sets its own value.
    d.put(ud::look_at_length, 1.0f);
    d.put(ud::angle_factor, 1.0f);
    d.put(ud::angle_factor_window, 1.0f);
    d.put(ud::wobble_amplitude, 1.0f);
    d.put(ud::lens_offset, 1.0f);
    d.put(ud::wobble_drive, 1.0f);
    d.put(ud::wobble_amp_rate, 0.5f);
    d.put(ud::lens_still, kLensStill);
    d.put(ud::fov_angle_factor, 0.5f);
    d.put(ud::tangent_scale, 1.0f);
    d.put(ud::one, 1.0f);
    d.put(ud::fovy_factor, 1.0f);
    d.put(ud::near_plane, 1.0f);
    d.put(ud::odd_axis_scale, -1.0f);
    // The half in 100.5 makes truncation visible, and the cap of 50 lies below it, so a full
    // positive component has to be clamped.
    d.put(ud::look_at_scale, 100.5f);
    d.put(ud::look_at_cap, 50.0f);
    d.put(ud::cull_factor, kCullFactor);
    d.put(ud::screen_scale_x, 0.5f);
    d.put(ud::screen_scale_y, 0.25f);
    d.put(ud::hud_far, 500.0f);
    d.put(ud::floor_factor, 1.0f);
    d.put(ud::floor_limit, 50.0f);
    d.put(ud::shake_ease_base, 1.0f);
    for (int i = 0; i < 3; i++) d.put(ud::shake_sine_factor[i], static_cast<float>(i + 1));
    // The two leading arguments are not floats, so the float arguments arrive as raw bits in
    // integer registers and stack slots and have to be bit-cast rather than converted.
    fake(sym::mtxf_perspective, [this](guest::Guest& tg) {
      perspectives.push_back({std::bit_cast<float>(tg.a2()), std::bit_cast<float>(tg.a3()),
                              std::bit_cast<float>(tg.stack_arg(4)), std::bit_cast<float>(tg.stack_arg(5)),
                              std::bit_cast<float>(tg.stack_arg(6))});
    });
    fake(sym::mtx_fixed_ortho, [this](guest::Guest& tg) { viewing.log.note("mtx_fixed_ortho " + hex(tg.a0())); });
    // The easing result is fixed at 0.5 whatever the argument, so each shake offset is exactly
    // half its amplitude draw; the argument itself is checked through the log.
    fake(sym::ease_cosine, [this](guest::Guest& tg) {
      viewing.log.note("ease_cosine " + std::to_string(tg.fpr_f32(12)));
      tg.set_fpr_f32(0, 0.5f);
    });
    fake(sym::sortdraw_view_update,
         [this](guest::Guest& tg) { viewing.log.note("sortdraw_view_update " + hex(tg.a1())); });
    fake(sym::backdrop_update,
         [this](guest::Guest& tg) { viewing.log.note("backdrop_update " + hex(tg.a0()) + " " + hex(tg.a1())); });
    viewing.screen_with_views(2);
    // The View is taken off the free list by hand and initialised directly, which skips the
    // acquire path and leaves it outside the active list.
    call_guest(g, sym::list_remove, Screen::base + Screen::free_views, viewing.view_at(0));
    view = viewing.view_at(0);
    call_guest(g, sym::view_init, view);
    // This must follow view_init, which writes the pivot, orientation, far distance, field of view
    // and viewport size itself and would undo these values.
    level_camera(view);
    level_camera(kRootView);
    // view_init logs calls of its own, so the records are emptied here and counts in the tests
    // start from zero.
    viewing.log.clear();
    perspectives.clear();
    viewing.cull_hook_seen.clear();
  }
  // An unrotated camera at pivot (10, 20, 30) with eye height 5, so the eye belongs at (10, 25,
  // 30) and looks down negative z. The rotation is the identity quaternion, stored as x, y, z, w.
  void level_camera(uint32_t v) {
    game::math::write_quat(g, v + View::orientation, {0.0f, 0.0f, 0.0f, 1.0f});
    game::math::write_vec3(g, v + View::pivot, {10.0f, 20.0f, 30.0f});
    g.write(v, View::eye_height, 5.0f);
    g.write(v, View::far_dist, kFar);
    g.write(v, View::base_fov, 0.8f);
    g.write(v, View::vp_width, 320.0f);
    g.write(v, View::vp_height, 240.0f);
    g.write(v, View::lens_scale_x, 1.0f);
    g.write(v, View::lens_scale_y, 1.0f);
  }
  void update(uint32_t v) { call_guest(g, sym::view_update, v); }
  // Makes kPlayer the owner of v. The link runs from the player record to the View, and the record
  // is found through first_player_in_play, so both writes are needed; person_mode belongs to the
  // View, not to the player.
  void own(uint32_t v, uint32_t state_value, int32_t person_mode) {
    g.write(kPlayer, game::player::Player::view, v);
    g.write(kPlayer, game::player::Player::state_value, state_value);
    g.write(kPlayer, game::player::Player::speed, 0.5f);
    game::kernel::state::first_player_in_play.set(g, kPlayer);
    g.write(v, View::person_mode, person_mode);
  }
  // Corner k of the pyramid's far end; corners are stored as consecutive vectors of three floats,
  // hence the stride of 12 bytes.
  Vec3Value corner(uint32_t v, uint32_t k) const {
    return game::math::read_vec3(g, v + View::frustum_corners + 12 * k);
  }

  uint32_t view = 0;
  // Captured in call order, so index 0 is the scene's projection and index 1, when present, the
  // HUD's.
  std::vector<PerspectiveCall> perspectives;
};

TEST_F(ViewUpdateTest, TheLensWobblesOnlyForAFirstPersonOwnerInAWobblingState) {
  struct Case {
    const char* name;
    bool owner;
    uint32_t state_value;
    int32_t person_mode, window;
    bool wobbles;
  };
  // The third row meets every condition. Each other row breaks exactly one of them, so a failure
  // names the condition that is not being honoured.
  const Case kCases[] = {
      {"no owner", false, 0x40, 0, 0, false},
      {"flag 0x40, body drawn", true, 0x40, 1, 0, false},
      {"flag 0x40, first person", true, 0x40, 0, 0, true},
      {"in a cut-scene window", true, 0x40, 0, 1, false},
      {"without the flag", true, 0x00, 0, 0, false},
  };
  for (const Case& c : kCases) {
    // Drops the owner left by the previous case, otherwise a case without an owner would still
    // find one.
    game::kernel::state::first_player_in_play.set(g, 0);
    if (c.owner)
      own(view, c.state_value, c.person_mode);
    else
      g.write(view, View::person_mode, c.person_mode);
    viewing.cutscene_window = c.window;
    // A wobbling update advances these fields, so each case starts by writing them again. With a
    // frame step of 1 the phase goes 1 + 2 x 1 = 3, and with a rate of 0.5 the amplitude goes 0.6
    // + (0.2 - 0.6) x 0.5 = 0.4.
    g.write(view, View::wobble_phase_x, 1.0f);
    g.write(view, View::wobble_amp_x, 0.6f);
    g.write(view, View::wobble_speed_x, 2.0f);
    update(view);
    if (c.wobbles) {
      EXPECT_NE(g.read(view, View::lens_scale_x), kLensStill) << c.name;
      EXPECT_EQ(g.read(view, View::wobble_phase_x), 3.0f) << c.name << ": phase + speed x frame step";
      EXPECT_EQ(g.read(view, View::wobble_amp_x), 0.4f) << c.name << ": halfway to 0.2";
    } else {
      EXPECT_EQ(g.read(view, View::lens_scale_x), kLensStill) << c.name;
      EXPECT_EQ(g.read(view, View::lens_scale_y), kLensStill) << c.name;
      EXPECT_EQ(g.read(view, View::wobble_phase_x), 1.0f) << c.name << ": wobble fields left alone";
    }
  }
}

// lens_scale = (sin(phase) + u) x (f x amplitude) + u, each axis with its
// own phase and amplitude (u the lens offset, f the amplitude factor).
TEST_F(ViewUpdateTest, TheWobblingLensScalesEachAxisByItsOwnPhaseAndAmplitude) {
  // The offset appears twice in the formula and the factor once, so values other than 1 are used
  // to expose a missing or swapped term.
  ud::lens_offset.set(g, 0.5f);
  ud::wobble_amplitude.set(g, 2.0f);
  own(view, 0x40, 0);
  struct Case {
    const char* name;
    float phase_x, amp_x, phase_y, amp_y;
    float lens_x, lens_y;
  };
  const float half_pi = 1.57079633f;
  // Row two, x axis: (1 + 0.5) x (2 x 0.6) + 0.5 = 2.3, while y stays at (0 + 0.5) x (2 x 0.3) +
  // 0.5 = 0.8. The last row gives (-1 + 0.5) x (2 x 0.25) + 0.5 = 0.25, and its zero y amplitude
  // leaves the bare offset. The expected lens uses the amplitude as written, before the update
  // eases it.
  const Case cases[] = {
      {"both phases 0", 0.0f, 0.6f, 0.0f, 0.3f, 1.1f, 0.8f},
      {"x at its peak", half_pi, 0.6f, 0.0f, 0.3f, 2.3f, 0.8f},
      {"y at its peak", 0.0f, 0.6f, half_pi, 0.3f, 1.1f, 1.4f},
      {"x at its trough", -half_pi, 0.25f, 0.0f, 0.0f, 0.25f, 0.5f},
  };
  for (const Case& c : cases) {
    g.write(view, View::wobble_phase_x, c.phase_x);
    g.write(view, View::wobble_amp_x, c.amp_x);
    g.write(view, View::wobble_phase_y, c.phase_y);
    g.write(view, View::wobble_amp_y, c.amp_y);
    update(view);
    EXPECT_NEAR(g.read(view, View::lens_scale_x), c.lens_x, 1e-5) << c.name;
    EXPECT_NEAR(g.read(view, View::lens_scale_y), c.lens_y, 1e-5) << c.name;
  }
}

TEST_F(ViewUpdateTest, FadesEndInTheUpdateThatReachesTheirEnd) {
  // Mode 1 raises the level: 250 + 100 would be 350, so it is clamped to 255, and the same update
  // ends the fade and hides the View.
  g.write(view, View::fade_mode, 1);
  g.write(view, View::fade_level, 250.0f);
  g.write(view, View::fade_speed, 100.0f);
  g.write(view, View::shown, 1);
  update(view);
  EXPECT_EQ(g.read(view, View::fade_level), kFadeOutEnd);
  EXPECT_EQ(g.read(view, View::fade_mode), 0);
  EXPECT_EQ(g.read(view, View::shown), 0);

  // Mode 2 lowers the level. This half relies on shown being 0 after the fade-out above; otherwise
  // the check that the first update shows the View again would prove nothing.
  g.write(view, View::fade_mode, 2);
  g.write(view, View::fade_level, 250.0f);
  g.write(view, View::fade_speed, 10.0f);
  update(view);
  EXPECT_EQ(g.read(view, View::shown), 1) << "on the first update";
  EXPECT_EQ(g.read(view, View::fade_level), 240.0f);
  EXPECT_EQ(g.read(view, View::fade_mode), 2);
  // 240 - 1000 falls below zero, so the level is clamped to 0 and the mode is cleared in that same
  // update.
  g.write(view, View::fade_speed, 1000.0f);
  update(view);
  EXPECT_EQ(g.read(view, View::fade_level), 0.0f);
  EXPECT_EQ(g.read(view, View::fade_mode), 0);
}

TEST_F(ViewUpdateTest, AfterACutSceneOnlyTheRootViewFadesInOnce) {
  struct Case {
    const char* name;
    int32_t transition;
    uint16_t mode_fade;
    bool fades;
  };
  // Either a level transition or a running mode fade is enough to suppress the fade-in; only the
  // first row has both at rest.
  const Case kCases[] = {{"free", 0, 0, true}, {"a level transition", 3, 0, false}, {"a mode switch", 0, 2, false}};
  for (const Case& c : kCases) {
    g.write(game::world::World::base, game::world::World::transition_state, c.transition);
    g.write(game::kernel::GameState::base, game::kernel::GameState::fade_state, c.mode_fade);
    g.write(kRootView, View::fade_mode, 0);
    g.write(kRootView, View::shown, 1);
    // The latch needs two updates: one while the scene plays raises it, the first one after the
    // scene lowers it and may start the fade. It is lowered even when the fade is suppressed.
    viewing.cutscene_playing = 1;
    update(view);
    EXPECT_EQ(game::screen::cutscene_latch.get(g), 1) << c.name;
    viewing.cutscene_playing = 0;
    update(view);
    EXPECT_EQ(game::screen::cutscene_latch.get(g), 0) << c.name;
    EXPECT_EQ(g.read(view, View::fade_mode), 0) << c.name << ": the split View does not fade";
    EXPECT_EQ(g.read(kRootView, View::fade_mode), c.fades ? 2 : 0) << c.name;
    if (c.fades) {
      // The update of the split View writes the root View's fade. The root View itself is not
      // updated here, so its level is still the full 200 and not 200 - 7 = 193.
      EXPECT_EQ(g.read(kRootView, View::fade_level), 200.0f) << c.name;
      EXPECT_EQ(g.read(kRootView, View::fade_speed), 7.0f) << c.name;
      EXPECT_EQ(g.read(kRootView, View::shown), 0) << c.name;
      // With the fade cancelled by hand and the latch already down, another update must not start
      // it again.
      g.write(kRootView, View::fade_mode, 0);
      update(view);
      EXPECT_EQ(g.read(kRootView, View::fade_mode), 0) << c.name << ": once";
    }
  }
}

TEST_F(ViewUpdateTest, PositionalShakesReachSplitViewsFromTheirPivotOnly) {
  const uint32_t src = Screen::base + Screen::shakes;
  // An entry has to be moved from the free list to the active list, as both lists thread through
  // the same pool.
  call_guest(g, sym::list_remove, Screen::base + Screen::free_shakes, src);
  call_guest(g, sym::list_push_tail, Screen::base + Screen::active_shakes, src);
  // Measured from the pivot the distance is 0 and the easing argument is 1. Measured from the eye,
  // 5 units higher, it would be 1 - 5 / 100 = 0.95, which the log check would catch.
  game::math::write_vec3(g, src + ShakeSource::origin, {10.0f, 20.0f, 30.0f});  // at the pivot
  g.write(src, ShakeSource::radius, 100.0f);
  for (uint32_t i = 0; i < 3; i++) {
    g.write(ShakeSource::channel(src, i), ShakeChannel::mode, 0);
    g.write(ShakeSource::channel(src, i), ShakeChannel::amplitude, 4.0f);
  }
  // The root View has the same pivot as the split View, so it is in range too; being the root is
  // what excludes it.
  update(kRootView);
  EXPECT_EQ(viewing.log.count("rand_lerp -4 4"), 0) << "not for the root View";
  viewing.log.clear();
  viewing.rand_results = {0.0f, 0.0f, 0.0f, 2.0f, -2.0f, 1.0f};  // the View's own still shake draws first
  update(view);
  EXPECT_EQ(viewing.log.count("rand_lerp -4 4"), 3);
  EXPECT_EQ(viewing.log.count("ease_cosine 1.000000"), 2) << "distance 0: ease_cosine(K), for its own and the source";
  const Vec3Value eye = game::math::read_vec3(g, view + View::eye);
  // The last three draws 2, -2 and 1 are each halved by the fake easing, which moves the eye from
  // (10, 25, 30) to (11, 24, 30.5).
  EXPECT_NEAR(eye.x, 10.0f + 2.0f * 0.5f, 1e-4);
  EXPECT_NEAR(eye.y, 20.0f + 5.0f - 2.0f * 0.5f, 1e-4);
  EXPECT_NEAR(eye.z, 30.0f + 1.0f * 0.5f, 1e-4);
}

TEST_F(ViewUpdateTest, ShakeSourceApplyByModeAndDistance) {
  const uint32_t src = 0x80391000, out = 0x80391100;
  game::math::write_vec3(g, src + ShakeSource::origin, {0.0f, 0.0f, 0.0f});
  g.write(src, ShakeSource::radius, 10.0f);
  // One channel per axis: 0 draws a random offset, 1 follows a sine, and 7 stands for a value that
  // is neither.
  const int32_t modes[3] = {0, 1, 7};
  for (uint32_t i = 0; i < 3; i++) {
    g.write(ShakeSource::channel(src, i), ShakeChannel::mode, modes[i]);
    g.write(ShakeSource::channel(src, i), ShakeChannel::amplitude, 2.0f);
    g.write(ShakeSource::channel(src, i), ShakeChannel::phase, 0.0f);
  }
  viewing.rand_results = {1.5f};
  game::math::write_vec3(g, out, {1.0f, 1.0f, 1.0f});
  // The distance is sqrt(36 + 64) = 10, equal to the radius, so the boundary itself counts as
  // outside. The out vector is left as it was, not zeroed.
  call_guest(g, sym::shake_source_apply, src, 6.0f, 0.0f, 8.0f, out);  // distance 10: outside
  EXPECT_EQ(viewing.log.count("rand_lerp -2 2"), 0) << "no random number";
  EXPECT_EQ(game::math::read_vec3(g, out).x, 1.0f);
  // The distance is now 5, so easing gets 1 - 5 / 10 = 0.5. Offsets are added to what out already
  // holds: x becomes 1 + 1.5 x 0.5 = 1.75.
  call_guest(g, sym::shake_source_apply, src, 3.0f, 0.0f, 4.0f, out);  // distance 5
  EXPECT_EQ(viewing.log.count("rand_lerp -2 2"), 1);
  EXPECT_EQ(viewing.log.count("ease_cosine 0.500000"), 1) << "K - distance / radius";
  const Vec3Value s = game::math::read_vec3(g, out);
  EXPECT_EQ(s.x, 1.0f + 1.5f * 0.5f) << "mode 0: one draw";
  EXPECT_EQ(s.y, 1.0f) << "mode 1: sin(0 x K) x amplitude = 0";
  EXPECT_EQ(s.z, 1.0f) << "other modes: 0";
}

TEST_F(ViewUpdateTest, ALevelCameraFramesFromThePivotUp) {
  // Parity selects which half of each double-buffered record this update writes, here the second
  // one.
  game::kernel::words::frame_parity.set(g, 1);
  // 128 bytes are two matrices of 64 and the look-at block is two halves of 32. The fill pattern
  // shows afterwards which half was touched.
  for (uint32_t base : {View::view_proj_fixed, View::hud_proj_fixed}) g.fill(view + base, 0x5A, 128);
  g.fill(view + View::look_ats, 0x5A, 64);
  g.write(Screen::base, Screen::layout_countdown, 0);
  update(view);
  const Vec3Value eye = game::math::read_vec3(g, view + View::eye);
  const Vec3Value apex = game::math::read_vec3(g, view + View::frustum_apex);
  EXPECT_EQ(eye.x, 10.0f);
  EXPECT_EQ(eye.y, 25.0f);
  EXPECT_EQ(eye.z, 30.0f);
  EXPECT_NEAR(apex.x, 10.0f, 1e-4);
  EXPECT_NEAR(apex.y, 25.0f, 1e-4);
  EXPECT_NEAR(apex.z, 30.0f, 1e-4);
  const Mtx44Value a = game::math::read_mtx44(g, view + View::world_to_cam);
  const Mtx44Value b = game::math::read_mtx44(g, view + View::cam_to_world);
  // The two matrices must be inverses of each other, so their product is compared with the
  // identity, entry by entry.
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++) {
      float sum = 0.0f;
      for (int k = 0; k < 4; k++) sum += a[4 * r + k] * b[4 * k + c];
      EXPECT_NEAR(sum, r == c ? 1.0f : 0.0f, 1e-4) << r << c;
    }
  for (uint32_t k = 0; k < 4; k++) EXPECT_NEAR(corner(view, k).z, 30.0f - kFar, 1e-2) << k;
  // With an unrotated camera the pyramid is symmetric about the apex: corners 0 and 1 mirror each
  // other in x, corners 0 and 2 in y.
  EXPECT_NEAR(corner(view, 0).x - apex.x, apex.x - corner(view, 1).x, 1e-2);
  EXPECT_NEAR(corner(view, 0).y - apex.y, apex.y - corner(view, 2).y, 1e-2);
  const uint32_t reach = view + View::reach_bounds_xz;
  // The bounds are stored as min x, min z, max x, max z around the apex. Half their width must
  // exceed the far distance because the far corners lie further away than the centre of the far
  // plane.
  const float rr = g.f32(reach + 8) - apex.x;
  EXPECT_GT(rr, kFar);
  EXPECT_NEAR(g.f32(reach), apex.x - rr, 1e-3);
  EXPECT_NEAR(g.f32(reach + 4), apex.z - rr, 1e-3);
  EXPECT_NEAR(g.f32(reach + 12), apex.z + rr, 1e-3);
  EXPECT_EQ(g.u32(view + View::view_proj_fixed), 0x5A5A5A5Au) << "half 0 stays";
  EXPECT_NE(g.u32(view + View::view_proj_fixed + 64), 0x5A5A5A5Au);
  EXPECT_EQ(g.u32(view + View::look_ats), 0x5A5A5A5Au);
  EXPECT_EQ(g.u32(view + View::look_ats + 32), 0u);
  EXPECT_EQ(g.u32(view + View::hud_proj_fixed + 64), 0x5A5A5A5Au) << "no layout: the HUD is kept";
  EXPECT_EQ(perspectives.size(), 1u);
  EXPECT_EQ(viewing.log.count("mtx_fixed_ortho " + hex(view + View::ortho_fixed)), 0);
  // The viewport size times its factor: 320 x 0.5 = 160 and 240 x 0.25 = 60.
  EXPECT_EQ(g.read(view, View::screen_scale_x), 160.0f);
  EXPECT_EQ(g.read(view, View::screen_scale_y), 60.0f);

  // A running layout countdown makes the update build the HUD projection and the ortho matrix as
  // well. Parity is still 1, so again only the second half may change.
  g.write(Screen::base, Screen::layout_countdown, 5);
  perspectives.clear();
  update(view);
  EXPECT_NE(g.u32(view + View::hud_proj_fixed + 64), 0x5A5A5A5Au);
  EXPECT_EQ(g.u32(view + View::hud_proj_fixed), 0x5A5A5A5Au);
  EXPECT_EQ(viewing.log.count("mtx_fixed_ortho " + hex(view + View::ortho_fixed)), 1);
  ASSERT_EQ(perspectives.size(), 2u);
  EXPECT_EQ(perspectives[1].fovy, 47.5f);
  EXPECT_EQ(perspectives[1].aspect, 1.0f) << "320 / 240 in integers";
  EXPECT_EQ(perspectives[1].far, 500.0f);
  EXPECT_EQ(perspectives[0].far, kFar);
}

TEST_F(ViewUpdateTest, TheEyeKeepsTheFramesPitchHeadingAndRoll) {
  // Four different values, so that swapping two angles would show. Adding the offset to the
  // heading would give 0.625 instead of 0.5.
  g.write(view, View::pitch, 0.25f);
  g.write(view, View::heading, 0.5f);
  g.write(view, View::heading_offset, 0.125f);
  g.write(view, View::roll, 0.0625f);
  update(view);
  EXPECT_EQ(g.read(view, View::eye_pitch), 0.25f);
  EXPECT_EQ(g.read(view, View::eye_heading), 0.5f) << "the heading about the vertical, without its offset";
  EXPECT_EQ(g.read(view, View::eye_roll), 0.0625f);
}

TEST_F(ViewUpdateTest, TheCullHookSeesTheAngleAndCanNarrowThePyramid) {
  update(view);
  ASSERT_EQ(viewing.cull_hook_seen.size(), 1u);
  EXPECT_EQ(viewing.cull_hook_seen[0].first, g.read(view, View::fovy) * g.read(view, View::aspect));
  EXPECT_EQ(viewing.cull_hook_seen[0].second, kCullFactor);
  const float wide = corner(view, 0).x - corner(view, 1).x;
  // The hook answers with half the angle it was shown; the pyramid must shrink but must not
  // collapse or turn inside out.
  viewing.cull_hook_angle = viewing.cull_hook_seen[0].first / 2.0f;
  update(view);
  const float narrow = corner(view, 0).x - corner(view, 1).x;
  EXPECT_LT(narrow, wide);
  EXPECT_GT(narrow, 0.0f);
}

TEST_F(ViewUpdateTest, LookAtBytesAreCappedOnlyFromAbove) {
  update(view);
  const uint32_t l = view + View::look_ats;
  const uint8_t straight = g.u8(l + 8);
  // The angle factor is 1, so the heading acts as a half angle and pi / 2 turns the camera by pi,
  // which flips the sign of the component being read.
  g.write(view, View::heading, 1.5707964f);  // a half turn of the orientation
  update(view);
  const uint8_t turned = g.u8(l + 8);
  // Taking min and max keeps the test independent of which heading gives the positive component.
  // The negative one passes -50 unclamped: -100 as a byte is 256 - 100 = 156, or 0x9C.
  EXPECT_EQ(std::min(straight, turned), 0x32) << "+1 capped at 50";
  EXPECT_EQ(std::max(straight, turned), 0x9C) << "-1: trunc(-100.5) = -100, its low byte";
  EXPECT_EQ(g.u8(l + 17), 0x80);
  EXPECT_EQ(g.u8(l + 21), 0x80);
}

TEST_F(ViewUpdateTest, InAWindowTheFarDistanceFollowsATruncatedPositiveRow) {
  viewing.cutscene_window = 1;
  struct Case {
    float row, want;
  };
  // The order of the cases matters: 0.9 truncates to 0 and -5 is negative, so neither is taken and
  // the 2 stored by the first case has to survive both.
  for (const Case& c : {Case{2.7f, 2.0f}, Case{0.9f, 2.0f}, Case{-5.0f, 2.0f}, Case{300.5f, 300.0f}}) {
    viewing.cutscene_far = c.row;
    update(view);
    EXPECT_EQ(g.read(view, View::far_dist), c.want) << c.row;
  }
}

TEST_F(ViewUpdateTest, CallsComeInTheirOrder) {
  g.write(view, View::camera_mode, 1);
  // Puts a handler in the second word of entry 1, the per-frame slot. The stub is the one made for
  // the enter slot, so it logs "mode_enter 1" although it is called from the update here.
  g.write_u32(game::screen::CameraModeEntry::table + 8 + 4, screentest::kModeEnter[1]);
  update(view);
  std::vector<std::string> want = {"area_music_update " + hex(view),
                                   "area_music_update " + hex(view),
                                   "mode_enter 1 " + hex(view),
                                   "cutscene_camera_apply " + hex(view),
                                   "sortdraw_view_update " + hex(view),
                                   "backdrop_update " + hex(view + View::backdrop_mtx) + " " + hex(view + View::eye),
                                   "menus_update " + hex(view + View::menus)};
  // Keeps only the lines listed in want, with their order and repeats, so other logged calls such
  // as random draws do not matter but a missing or doubled call does.
  std::vector<std::string> seen;
  for (const std::string& line : viewing.log_lines())
    if (std::find_if(want.begin(), want.end(), [&](const std::string& w) { return w == line; }) != want.end())
      seen.push_back(line);
  EXPECT_EQ(seen, want);

  viewing.log.clear();
  // Camera mode 1 and its handler are still in place, so the window alone has to suppress the
  // call.
  viewing.cutscene_window = 1;
  update(view);
  EXPECT_EQ(viewing.log.count("mode_enter 1 " + hex(view)), 0) << "not inside a window";
  viewing.cutscene_window = 0;
  g.write(view, View::camera_mode, 0);
  viewing.log.clear();
  update(view);
  EXPECT_EQ(viewing.log.count("mode_enter 0 " + hex(view)), 0) << "mode 0 has no per-frame handler";
}

TEST_F(ViewUpdateTest, TheFloorsMaskNeedsALowEyeAndAnOwnerNotZoomed) {
  const uint32_t floor = 0x80392000;
  // Word 0x1C of the floor record holds the mask that the View should take over.
  g.write_u32(floor + 0x1C, 0x0003);
  g.write(view, View::floor_surface, floor);
  viewing.ground = 0.0f;  // dh = 20 + 5 - 0 = 25 < 50
  // No player owns the View yet, which shows that a View without an owner may use the floor's
  // mask.
  update(view);
  EXPECT_EQ(g.read(view, View::area_mask), 0x0003u);
  own(view, 0, 1);
  // The eye is still only 25 above the ground, so zooming is the only reason to fall back to the
  // default mask.
  g.write(kPlayer, game::player::Player::zoom_mode, 1);
  update(view);
  EXPECT_EQ(g.read(view, View::area_mask), screentest::kDefaultAreaMask);
  // Zoom is cleared before the ground is lowered, so that 25 + 40 = 65, above the limit of 50, is
  // the only reason left.
  g.write(kPlayer, game::player::Player::zoom_mode, 0);
  viewing.ground = -40.0f;  // dh = 65
  update(view);
  EXPECT_EQ(g.read(view, View::area_mask), screentest::kDefaultAreaMask);
}

}  // namespace
