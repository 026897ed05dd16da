// The View services: camera and floor step, camera mode, projection and
// visibility, flash, shake and area jitter.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "game/collision/mesh.h"
#include "game/guest/call.h"
#include "game/math/mtx_build.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "game/records/game_state.h"
#include "game/records/player/player.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "tests/screen/support/view_fixture.h"

namespace {

using game::screen::ShakeChannel;
using game::screen::ShakeSource;
using game::screen::View;
using game::guest::call_guest;
using guest::Field;
using screentest::hex;
namespace vd = game::screen::view_data;

// Checks the guest functions that work on a View: camera and floor mask, projection, flash, shake
// and area jitter, mostly on the one record at kV. The fixture puts constants into guest data; a
// test then writes the fields it needs, calls the function by symbol and reads the record back.
// Floor queries, random draws and channel steps are answered from ViewBench's settings and logged,
// so tests also assert the order and arguments of such calls. The log keeps growing, so tests with
// several rounds clear it between them.
constexpr uint32_t kV = screentest::kViews;
constexpr uint32_t kFloor = 0x80387000;   // a floor triangle
constexpr uint32_t kPlayer = 0x80388000;  // a Player record's words
constexpr uint32_t kArea = 0x8038A000;    // an AreaRecord
constexpr uint32_t kFloorMask = 0x0C00;

class ViewServicesTest : public screentest::Draw2dTest {
 protected:
  screentest::ViewBench viewing{g, fakes};
  void SetUp() override {
    Draw2dTest::SetUp();
    viewing.set_up();
    tftest::DataImageWriter d(g);
    // Each factor is multiplied by the height and held against its limit: 0.5 with 100 turns at a
    // height of 200, 0.25 with 25 at 100. The pairs differ so that the floor test can tell them
    // apart.
    d.put(vd::floor_factor_set, 0.5f);
    d.put(vd::floor_limit_set, 100.0f);
    d.put(vd::floor_factor_mask, 0.25f);
    d.put(vd::floor_limit_mask, 25.0f);
    d.put(vd::wobble_amp_x, 0.1f);
    d.put(vd::wobble_amp_y, 0.2f);
    d.put(vd::wobble_speed_x, 0.3f);
    d.put(vd::wobble_speed_y, 0.4f);
    d.put(vd::project_half, 0.5f);
    d.put(vd::shake_start_scale, 2.0f);
    d.put(vd::shake_set_scale, 3.0f);
    d.put(vd::jitter_angle_target, 0.2f);
    d.put(vd::jitter_height_target, 4.0f);
    d.put(vd::jitter_angle_rate, 0.5f);
    d.put(vd::jitter_angle_spread, 0.25f);
    d.put(vd::jitter_height_rate, 0.25f);
    d.put(vd::jitter_height_spread, 0.5f);
    d.put_f32(game::math::mtx_build_data::kProjectOne, 1.0f);
    g.write(kFloor, game::collision::CollisionTriangle::visibility, kFloorMask);
  }
  // view_set_camera with the 16 words of the camera block, by address: the
  // words go in as raw bits.
  void set_camera(uint32_t v, const std::array<uint32_t, 16>& w) {
    call_guest(g, static_cast<uint32_t>(sym::view_set_camera), v, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8],
               w[9], w[10], w[11], w[12], w[13], w[14], w[15]);
  }
  // Fills only the words the floor step depends on and leaves the rest 0. Word i lands at 0x10 + 4
  // x i in the View, so word 13, the floor's address, goes to 0x44.
  static std::array<uint32_t, 16> block(float pivot_y, float eye_height, uint32_t floor) {
    std::array<uint32_t, 16> w{};
    w[5] = std::bit_cast<uint32_t>(7.0f);  // pivot x
    w[6] = std::bit_cast<uint32_t>(pivot_y);
    w[7] = std::bit_cast<uint32_t>(9.0f);  // pivot z
    w[8] = std::bit_cast<uint32_t>(eye_height);
    w[13] = floor;
    return w;
  }
};

TEST_F(ViewServicesTest, SetCameraStoresTheSixteenWordsInOrder) {
  std::array<uint32_t, 16> w{};
  for (uint32_t i = 0; i < 16; i++) w[i] = 0x1000 + i;
  w[13] = 0;  // no floor: the mask keeps its default
  g.write(kV, View::area_mask, 0xDEADu);
  set_camera(kV, w);
  for (uint32_t i = 0; i < 16; i++) EXPECT_EQ(g.u32(kV + 0x10 + 4 * i), w[i]) << "word " << i;
  EXPECT_EQ(g.read(kV, View::area_mask), screentest::kDefaultAreaMask);
  EXPECT_EQ(g.u32(kV + 0x0C), 0u) << "nothing before the block";
}

TEST_F(ViewServicesTest, FloorStepTakesTheFloorMaskOnlyLowOverTheFloorAndUnheld) {
  enum Owner { kNone, kFree, kHeld };
  struct Case {
    const char* name;
    int32_t window;
    uint32_t floor;
    float height;  // pivot y + eye height over a ground of 10
    Owner owner;
    uint32_t set_mask, update_mask;  // after view_set_camera (L 0.5, T 100), view_area_mask_update (L 0.25, T 25)
  };
  const uint32_t def = screentest::kDefaultAreaMask;
  // 150 is the telling height: 0.5 x 150 = 75 stays under 100, so setting the camera takes the
  // floor's mask, while 0.25 x 150 = 37.5 passes 25, so the update goes back to the default. At 50
  // both products are within their limits (25 and 12.5), at 250 both are beyond them (125 and
  // 62.5).
  const Case cases[] = {
      {"window open", 1, kFloor, 50, kNone, def, def},
      {"no surface", 0, 0, 50, kNone, def, def},
      {"low, no owner", 0, kFloor, 50, kNone, kFloorMask, kFloorMask},
      {"between the limits", 0, kFloor, 150, kNone, kFloorMask, def},
      {"high", 0, kFloor, 250, kNone, def, def},
      {"owner free", 0, kFloor, 50, kFree, kFloorMask, kFloorMask},
      {"owner holding", 0, kFloor, 50, kHeld, def, def},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    viewing.cutscene_window = c.window;
    viewing.region_floor = kFloor;
    viewing.ground = 10.0f;
    // Without an owner the Player list is empty. Otherwise it holds one Player whose view is kV,
    // and zoom_mode makes the difference between free and holding.
    game::kernel::state::first_player_in_play.set(g, c.owner == kNone ? 0u : kPlayer);
    g.write(kPlayer, game::player::Player::view, kV);
    g.write(kPlayer, game::player::Player::list_next, 0u);
    g.write(kPlayer, game::player::Player::zoom_mode, c.owner == kHeld ? 1 : 0);
    // The eye: pivot y + eye height = ground + height.
    set_camera(kV, block(c.height - 40.0f, 50.0f, c.floor));
    EXPECT_EQ(g.read(kV, View::area_mask), c.set_mask);
    // With the window open the floor is looked up under the pivot, passed by its address inside
    // the View, and the mask stays at the default although the eye is low.
    if (c.window != 0) {
      EXPECT_EQ(g.read(kV, View::floor_surface), kFloor) << "the floor under the pivot";
      EXPECT_EQ(viewing.log.count("region_query " + hex(game::world::World::base) + " " + hex(kV + View::pivot)), 1);
    }
    if (c.floor != 0 && c.window == 0) {
      // The ground height is asked for at the pivot's x and z, even in the cases where the eye is
      // too high or the owner holds the View.
      EXPECT_EQ(viewing.log.count("surface_height " + hex(kFloor) + " 7 9"), 1);
    }
    g.write(kV, View::area_mask, 0u);
    call_guest(g, sym::view_area_mask_update, kV);
    EXPECT_EQ(g.read(kV, View::area_mask), c.update_mask);
    viewing.log.clear();
  }
}

TEST_F(ViewServicesTest, CameraModeIsAnS16WithItsEnterHandler) {
  g.write(kV, View::camera_mode_state, 9);
  g.write_u32(kV + 0x08, 0xABCD0000);  // the half-word after the mode is not the mode's
  // 0x10001 has 1 in its low 16 bits, and that is the mode stored and given to the enter handler.
  // The change also puts the mode's state back from 9 to 0.
  call_guest(g, sym::view_set_camera_mode, kV, 0x10001);
  EXPECT_EQ(g.read(kV, View::camera_mode), 1);
  EXPECT_EQ(g.read(kV, View::camera_mode_state), 0);
  EXPECT_EQ(viewing.log_lines(), (std::vector<std::string>{"mode_enter 1 " + hex(kV)}));

  call_guest(g, sym::view_camera_defaults, kV);
  EXPECT_EQ(g.read(kV, View::wobble_amp_x), 0.1f);
  EXPECT_EQ(g.read(kV, View::wobble_amp_y), 0.2f);
  EXPECT_EQ(g.read(kV, View::wobble_phase_x), 0.0f);
  EXPECT_EQ(g.read(kV, View::wobble_phase_y), 0.0f);
  EXPECT_EQ(g.read(kV, View::wobble_speed_x), 0.3f);
  EXPECT_EQ(g.read(kV, View::wobble_speed_y), 0.4f);
}

TEST_F(ViewServicesTest, ProjectPointMapsToTheViewport) {
  const uint32_t point = 0x80389000, out = 0x80389100;
  // An identity matrix passes the point through unchanged, which leaves the viewport arithmetic
  // alone: the origin lands at the centre, 10 + 100 x 0.5 and 20 + 80 x 0.5.
  call_guest(g, sym::mtx_identity, kV + View::view_proj);
  g.write(kV, View::vp_x, 10.0f);
  g.write(kV, View::vp_y, 20.0f);
  g.write(kV, View::vp_width, 100.0f);
  g.write(kV, View::vp_height, 80.0f);
  game::math::write_vec3(g, point, {0.0f, 0.0f, 0.0f});
  call_guest(g, sym::view_project_point, kV, point, out, out + 4);
  EXPECT_EQ(g.f32(out), 60.0f) << "vp_x + vp_width x C";
  EXPECT_EQ(g.f32(out + 4), 60.0f) << "vp_y + vp_height x C";

  g.write_f32(kV + View::view_proj + 60, 0.0f);  // w = 0 for a point at z 0: not divided
  game::math::write_vec3(g, point, {2.0f, 4.0f, 0.0f});
  // x becomes 10 + 100 x (0.5 + 2 x 0.5) = 160 and y becomes 20 + 80 x (0.5 - 4 x 0.5) = -100. The
  // y axis is flipped, and the result is not clamped to the viewport.
  call_guest(g, sym::view_project_point, kV, point, out, out + 4);
  EXPECT_EQ(g.f32(out), 160.0f);
  EXPECT_EQ(g.f32(out + 4), -100.0f);
}

TEST_F(ViewServicesTest, PointVisibleAsksTheViewsPlanes) {
  EXPECT_EQ(call_guest<int32_t>(g, sym::view_point_visible, kV, 1.0f, 2.0f, 3.0f), 1);
  EXPECT_EQ(viewing.log_lines(), (std::vector<std::string>{"point_in_frustum " + hex(kV + 0x2D8) + " 1 2 3"}));
}

TEST_F(ViewServicesTest, ProjectionsAreLoadedFromTheView) {
  g.write(kV, View::hud_persp_norm, 0x1234);
  game::kernel::words::frame_parity.set(g, 1);
  call_guest(g, sym::view_emit_projection, kV);
  EXPECT_EQ(list(), (std::vector<gbi::Cmd>{{0xDA380007, kV + 0x420}, {0xDB0E0000, 0x1234}})) << "always the first";
  restart_list();
  call_guest(g, sym::view_emit_ortho_projection, kV);
  EXPECT_EQ(list(), (std::vector<gbi::Cmd>{{0xDA380007, kV + 0xF70}}));
}

TEST_F(ViewServicesTest, MeanDistanceOverTheActiveViews) {
  const uint32_t s = viewing.screen_with_views(2);
  const uint32_t point = 0x80389000;
  game::math::write_vec3(g, point, {1.0f, 1.0f, 1.0f});
  // The Views exist but none has been acquired yet, so there is nothing to average and the result
  // is 0 rather than a division by zero.
  EXPECT_EQ(call_guest<float>(g, sym::views_mean_distance, s, point), 0.0f) << "no active View";
  const uint32_t a = call_guest<uint32_t>(g, sym::view_acquire, s);
  const uint32_t b = call_guest<uint32_t>(g, sym::view_acquire, s);
  game::math::write_vec3(g, a + View::eye, {4.0f, 5.0f, 1.0f});  // 3, 4, 0 away: 5
  game::math::write_vec3(g, b + View::eye, {1.0f, 7.0f, 9.0f});  // 0, 6, 8 away: 10
  EXPECT_EQ(call_guest<float>(g, sym::views_mean_distance, s, point), 7.5f);
}

TEST_F(ViewServicesTest, FlashStartsAndDrawsOverTheViewport) {
  g.write(kV, View::flash_alpha, 99);
  g.write(kV, View::flash_time, 5.0f);
  call_guest(g, sym::view_flash_start, kV, 0x1C8u, 10u, 20u, 30u, 2u, 3u, 4u);
  EXPECT_EQ(g.read(kV, View::flash_peak), 0xC8) << "low byte";
  EXPECT_EQ(g.u32(kV + View::flash_colour), 0x0A141E00u) << "red, green, blue, alpha 0";
  EXPECT_EQ(g.read(kV, View::flash_rise), 2);
  EXPECT_EQ(g.read(kV, View::flash_hold), 3);
  EXPECT_EQ(g.read(kV, View::flash_decay), 4);
  EXPECT_EQ(g.read(kV, View::flash_time), 0.0f);
  EXPECT_EQ(g.read(kV, View::flash_phase), 1);

  // The edges are summed before the fraction is dropped: 10.5 + 100.75 = 111.25 gives 111, whereas
  // cutting both parts first would give 110.
  g.write(kV, View::vp_x, 10.5f);
  g.write(kV, View::vp_y, 20.0f);
  g.write(kV, View::vp_width, 100.75f);
  g.write(kV, View::vp_height, 80.0f);
  g.write(kV, View::flash_alpha, 64);
  call_guest(g, sym::view_flash_draw, kV);
  EXPECT_EQ(viewing.log_lines(), (std::vector<std::string>{"view_flash_step " + hex(kV)}));
  const std::vector<gbi::Cmd> drawn = list();
  ASSERT_FALSE(drawn.empty());
  // The colour has to come directly before the rectangle that uses it. Its last byte is the
  // current alpha, 64 = 0x40, and not the peak.
  EXPECT_EQ(drawn.at(drawn.size() - 2), (gbi::Cmd{0xFA00FFFF, 0x0A141E40}));
  EXPECT_EQ(drawn.back(),
            gbi::fill_rect(gbi::fixed_coord(10), gbi::fixed_coord(20), gbi::fixed_coord(111), gbi::fixed_coord(100)));

  restart_list();
  g.write(kV, View::flash_phase, 0);
  call_guest(g, sym::view_flash_draw, kV);
  EXPECT_TRUE(list().empty()) << "phase 0 draws nothing";
}

TEST_F(ViewServicesTest, ShakeStartSetClearAndStep) {
  const uint32_t src = kV + View::shake;
  // Values that a start must not reset: it renews mode and impulse, while a channel already moving
  // keeps its level, amplitude and phase.
  for (uint32_t i = 0; i < 3; i++) {
    const uint32_t c = ShakeSource::channel(src, i);
    g.write(c, ShakeChannel::level, 1.0f + static_cast<float>(i));
    g.write(c, ShakeChannel::amplitude, 5.0f);
    g.write(c, ShakeChannel::phase, 0.5f);
  }
  // The first three arguments are strengths, one per channel, stored as impulses after scaling by
  // 2.0, so 1, 2 and 3 become 2, 4 and 6. Radius, mode and origin follow.
  call_guest(g, sym::view_shake_start, kV, 1.0f, 2.0f, 3.0f, 50.0f, 1, 7.0f, 8.0f, 9.0f);
  EXPECT_EQ(g.f32(src + ShakeSource::origin), 7.0f);
  EXPECT_EQ(g.f32(src + ShakeSource::origin + 8), 9.0f);
  EXPECT_EQ(g.read(src, ShakeSource::radius), 50.0f);
  for (uint32_t i = 0; i < 3; i++) {
    const uint32_t c = ShakeSource::channel(src, i);
    EXPECT_EQ(g.read(c, ShakeChannel::mode), 1);
    EXPECT_EQ(g.read(c, ShakeChannel::impulse), 2.0f * static_cast<float>(i + 1)) << "strength x K";
    EXPECT_EQ(g.read(c, ShakeChannel::level), 1.0f + static_cast<float>(i)) << "kept";
    EXPECT_EQ(g.read(c, ShakeChannel::amplitude), 5.0f);
    EXPECT_EQ(g.read(c, ShakeChannel::phase), 0.5f);
  }

  const uint32_t c0 = ShakeSource::channel(src, 0);
  // Setting a single channel uses a scale of its own: 4.0 x 3.0 = 12.
  call_guest(g, sym::shake_channel_set, c0, 4.0f, 0);
  EXPECT_EQ(g.read(c0, ShakeChannel::mode), 0);
  EXPECT_EQ(g.read(c0, ShakeChannel::impulse), 12.0f);
  call_guest(g, sym::shake_channel_clear, c0);
  EXPECT_EQ(g.read(c0, ShakeChannel::mode), 0);
  for (Field<float> f : {ShakeChannel::impulse, ShakeChannel::level, ShakeChannel::amplitude, ShakeChannel::phase})
    EXPECT_EQ(g.read(c0, f), 0.0f);

  const std::vector<std::string> steps{"shake_channel_step " + hex(c0),
                                       "shake_channel_step " + hex(ShakeSource::channel(src, 1)),
                                       "shake_channel_step " + hex(ShakeSource::channel(src, 2))};
  // Only the second channel's step answers 0. That is enough to make the result 0, yet the third
  // channel is still stepped, so the loop must not stop at the first 0.
  viewing.channel_rest[ShakeSource::channel(src, 1)] = 0;
  EXPECT_EQ(call_guest<int32_t>(g, sym::shake_source_step, src), 0);
  EXPECT_EQ(viewing.log_lines(), steps) << "all three, the first at rest";
  viewing.log.clear();
  viewing.channel_rest.clear();
  EXPECT_EQ(call_guest<int32_t>(g, sym::shake_source_step, src), 1);
  EXPECT_EQ(viewing.log_lines(), steps);
}

TEST_F(ViewServicesTest, AreaJitterFollowsTheAreaAndDrawsThreeTimes) {
  const uint32_t out = 0x80389000;
  g.write(kV, View::floor_surface, kFloor);
  g.write(kV, View::jitter_angle, 0.4f);
  g.write(kV, View::jitter_height, 8.0f);
  game::math::write_vec3(g, out, {5.0f, 5.0f, 5.0f});
  viewing.area = 0;
  // Without an area record the offset is written as zero, so the 5s do not stay in place, and no
  // random number is drawn.
  call_guest(g, sym::view_area_jitter, kV, out);
  EXPECT_EQ(g.f32(out), 0.0f);
  EXPECT_EQ(g.f32(out + 4), 0.0f);
  EXPECT_EQ(g.f32(out + 8), 0.0f);
  EXPECT_EQ(g.read(kV, View::jitter_angle), 0.4f) << "kept without an area";
  EXPECT_EQ(viewing.log_lines(),
            (std::vector<std::string>{"world_area_record " + hex(game::world::World::base) + " " + hex(kFloor)}));

  struct Case {
    const char* name;
    uint32_t flags;
    float angle, height;  // after the step from 0.4, 8
  };
  // Angle and height each move part of the way to a target. In the calm area the targets are 0:
  // 0.4 - 0.5 x 0.4 = 0.2 and 8 - 0.25 x 8 = 6. In the jittering one they are 0.2 and 4: 0.4 - 0.5
  // x 0.2 = 0.3 and 8 - 0.25 x 4 = 7. Bit 16 of the flags makes the difference; the 16 bits below
  // it, all set, still count as calm.
  for (const Case& c : {Case{"calm area", 0x0000FFFF, 0.2f, 6.0f}, Case{"jittering area", 0x00010000, 0.3f, 7.0f}}) {
    SCOPED_TRACE(c.name);
    g.write(kV, View::jitter_angle, 0.4f);
    g.write(kV, View::jitter_height, 8.0f);
    g.write(kArea, game::collision::AreaRecord::area_flags, c.flags);
    viewing.area = kArea;
    viewing.log.clear();
    viewing.rand_results = {1.0f, 2.0f, 3.0f};
    call_guest(g, sym::view_area_jitter, kV, out);
    EXPECT_FLOAT_EQ(g.read(kV, View::jitter_angle), c.angle);
    EXPECT_FLOAT_EQ(g.read(kV, View::jitter_height), c.height);
    const float a = g.read(kV, View::jitter_angle) * 0.25f;
    auto num = [](float v) {
      char s[32];
      std::snprintf(s, sizeof s, "%g", v);
      return std::string(s);
    };
    const std::vector<std::string> lines = viewing.log_lines();
    // One area lookup, then three draws in the order x, y, z. The ranges for x and z lie on both
    // sides of 0, the one for y starts at 0, and the results 1, 2 and 3 show which draw goes to
    // which component.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "rand_lerp " + num(-a) + " " + num(a));
    EXPECT_EQ(lines[2], "rand_lerp 0 " + num(g.read(kV, View::jitter_height) * 0.5f));
    EXPECT_EQ(lines[3], "rand_lerp " + num(-a) + " " + num(a));
    EXPECT_EQ(g.f32(out), 1.0f);
    EXPECT_EQ(g.f32(out + 4), 2.0f);
    EXPECT_EQ(g.f32(out + 8), 3.0f);
  }
}

}  // namespace
