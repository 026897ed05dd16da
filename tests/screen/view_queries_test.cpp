// The View queries: the nearest View, a View's distance, eye point, owner and
// fog colour.
#include <gtest/gtest.h>

#include <vector>

#include "game/guest/call.h"
#include "game/math/vector.h"
#include "game/screen/view_env.h"
#include "tests/math/support/data_image.h"
#include "tests/screen/support/view_env_fixture.h"

namespace {

using game::math::Vec3Value;
using game::screen::Screen;
using game::screen::View;
using game::guest::call_guest;
using screentest::kEnvPlayers;
using screentest::kEnvViews;
namespace ed = game::screen::env_data;

// Checks lookups on Views in guest memory: the View nearest to a point, the distance to one, its
// eye point, the Player that holds it and its fog colour. Each test writes positions, links or
// owners straight into the guest records, then calls the guest function and compares its result.
// The nearest search follows the active list that active() builds, so the order of that list
// decides ties.
constexpr uint32_t kPoint = 0x80389000;
constexpr uint32_t kOut = 0x80389100;
constexpr uint32_t kRoot = Screen::base + Screen::root_view;
constexpr uint32_t kThirdView = kEnvViews[1] + View::size;

class ViewQueriesTest : public screentest::ViewEnvTest {
 protected:
  void SetUp() override {
    ViewEnvTest::SetUp();
    // 2147483648.0 is 2 to the power 31, the first value too large for a signed 32-bit integer.
    // The cases at 50000 produce keys beyond it.
    tftest::DataImageWriter(g).put(ed::nearest_key_threshold, 2147483648.0f);
  }
  // The active list in this order, each View's camera at its position.
  void active(const std::vector<std::pair<uint32_t, Vec3Value>>& views) {
    uint32_t prev = 0;
    // Each View gets a null link before the one ahead of it points to it, so the list ends at the
    // last entry even if an earlier case linked a longer one.
    for (const auto& [v, eye] : views) {
      game::math::write_vec3(g, v + View::eye, eye);
      g.write(v, View::link_next, 0u);
      if (prev == 0)
        g.write(Screen::base, Screen::first_active, v);
      else
        g.write(prev, View::link_next, v);
      prev = v;
    }
  }
  uint32_t nearest(Vec3Value p) {
    game::math::write_vec3(g, kPoint, p);
    return call_guest<uint32_t>(g, sym::view_nearest, Screen::base, kPoint);
  }
};

TEST_F(ViewQueriesTest, NearestWithoutActiveViewsIsTheRootView) {
  g.write(Screen::base, Screen::first_active, 0u);
  EXPECT_EQ(nearest({1.0f, 2.0f, 3.0f}), kRoot);
}

TEST_F(ViewQueriesTest, NearestByUnsignedKeyFirstOfEqualOnes) {
  const uint32_t a = kEnvViews[0], b = kEnvViews[1], c = kThirdView;
  // The cases fit a key made of the squared distance as a whole number. 3.0413812 squared is 9.25
  // and 3 squared is 9, so both give 9 and the first View wins although the second is nearer.
  // 50000 squared is 2500000000; read as a signed number it would be negative and beat the key 1.
  struct Case {
    const char* name;
    std::vector<std::pair<uint32_t, Vec3Value>> views;
    uint32_t nearest;
  } const cases[] = {
      {"the nearer of two", {{a, {10.0f, 0.0f, 0.0f}}, {b, {0.0f, 2.0f, 0.0f}}}, b},
      {"equal distances: the first", {{a, {3.0f, 0.0f, 0.0f}}, {b, {-3.0f, 0.0f, 0.0f}}}, a},
      {"equal keys: the first", {{a, {0.0f, 0.0f, 3.0413812f}}, {b, {3.0f, 0.0f, 0.0f}}}, a},
      {"one View far beyond bit 31", {{a, {50000.0f, 0.0f, 0.0f}}}, a},
      {"keys compare unsigned", {{a, {50000.0f, 0.0f, 0.0f}}, {b, {1.0f, 0.0f, 0.0f}}, {c, {2.0f, 0.0f, 0.0f}}}, b},
      {"a far View after a near one", {{a, {1.0f, 0.0f, 0.0f}}, {b, {50000.0f, 0.0f, 0.0f}}}, a},
  };
  for (const Case& k : cases) {
    active(k.views);
    EXPECT_EQ(nearest({0.0f, 0.0f, 0.0f}), k.nearest) << k.name;
  }
}

TEST_F(ViewQueriesTest, DistanceFromTheViewsCamera) {
  game::math::write_vec3(g, kEnvViews[0] + View::eye, {1.0f, 2.0f, 3.0f});
  game::math::write_vec3(g, kPoint, {4.0f, 6.0f, 3.0f});
  EXPECT_EQ(call_guest<float>(g, sym::view_distance, kEnvViews[0], kPoint), 5.0f);
}

TEST_F(ViewQueriesTest, GetPositionCopiesTheEyePointAndReturnsTheTarget) {
  // The result comes from frustum_apex; eye holds 9s so that a copy of the wrong field would show.
  game::math::write_vec3(g, kEnvViews[0] + View::frustum_apex, {1.5f, -2.0f, 8.0f});
  game::math::write_vec3(g, kEnvViews[0] + View::eye, {9.0f, 9.0f, 9.0f});
  EXPECT_EQ(call_guest<uint32_t>(g, sym::view_get_position, kOut, kEnvViews[0]), kOut);
  const Vec3Value got = game::math::read_vec3(g, kOut);
  EXPECT_EQ(got.x, 1.5f);
  EXPECT_EQ(got.y, -2.0f);
  EXPECT_EQ(got.z, 8.0f);
}

TEST_F(ViewQueriesTest, PlayerOfView) {
  struct Case {
    const char* name;
    std::vector<uint32_t> owned;
    uint32_t view, player;
  } const cases[] = {
      {"the second Player's", {kEnvViews[1], kEnvViews[0]}, kEnvViews[0], kEnvPlayers[1]},
      {"the first of two", {kEnvViews[0], kEnvViews[0]}, kEnvViews[0], kEnvPlayers[0]},
      {"the root View, no Player holds it", {kEnvViews[0], kEnvViews[1]}, kRoot, 0},
      {"the root View held", {kEnvViews[0], kRoot}, kRoot, kEnvPlayers[1]},
  };
  for (const Case& c : cases) {
    // Views are given in Player order, so when both Players hold the same one the first is
    // returned. 0 means that no Player holds it, and the root View follows the same rule.
    players(c.owned);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::player_of_view, c.view), c.player) << c.name;
  }
}

TEST_F(ViewQueriesTest, FogColourKeepsFiveBitsOfEachByte) {
  const uint8_t colour[4] = {0xFF, 0x0F, 0x88, 0x77};
  for (uint32_t i = 0; i < 4; i++) g.write_u8(kEnvViews[0] + View::env_colour + i, colour[i]);
  for (uint32_t i = 0; i < 3; i++) g.write_u8(kOut + 4 * i, 0x55);
  // Each result is one byte at its own address. Keeping the upper five bits turns 0xFF into 0xF8
  // and 0x0F into 0x08 and leaves 0x88 as it is; the fourth colour byte has no output.
  call_guest(g, sym::view_fog_colour_get, kEnvViews[0], kOut, kOut + 4, kOut + 8);
  EXPECT_EQ(g.u8(kOut), 0xF8);
  EXPECT_EQ(g.u8(kOut + 4), 0x08);
  EXPECT_EQ(g.u8(kOut + 8), 0x88);
}

}  // namespace
