// The level's global light from the level info.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "game/guest/call.h"
#include "game/records/world/world.h"
#include "game/world/level_lights.h"
#include "game/world/sym.h"
#include "tests/support/guest_test.h"

namespace {

using namespace game::world;
using game::guest::call_guest;
namespace ll = level_lights;

constexpr uint32_t kW = World::base;
constexpr uint32_t kInfo = 0x80280000;

class LevelLightsTest : public tftest::GuestTest {};

TEST_F(LevelLightsTest, ColoursAndDirectionFromTheLevelInfo) {
  struct Case {
    std::array<int8_t, 3> direction;
    // With the scale of 100 written below, a result is component / length * 100: {3, 4, 0} has
    // length 5, so 3 / 5 * 100 = 60 and 4 / 5 * 100 = 80.
    std::array<int16_t, 3> want;  // in World::light_direction, from 111, 222, 333
  } const kCases[] = {
      {{3, 4, 0}, {60, 80, 0}},
      {{-3, 0, -4}, {-60, 0, -80}},
      {{-1, -1, -1}, {-57, -57, -57}},  // 57.735 truncated toward zero
      {{0, 0, 0}, {111, 222, 333}},     // a zero vector leaves them
  };
  g.write(kW, World::level_info, kInfo);
  g.write_f32(ll::kDirectionScale, 100.0f);
  for (const Case& c : kCases) {
    for (uint32_t k = 0; k < 3; k++) {
      // The start values are written again for each case, because the zero vector must find 111,
      // 222, 333 here and not the result of the case before it.
      g.write(kW, World::light_direction[k], static_cast<int16_t>(111 * (k + 1)));
      g.write_u8(kInfo + 10 + k, static_cast<uint8_t>(0xA0 + k));
      g.write_u8(kInfo + 13 + k, static_cast<uint8_t>(0x10 + k));
      g.write_s8(kInfo + 17 + k, c.direction[k]);
    }
    call_guest(g, sym::level_lights_setup, kW);
    for (uint32_t k = 0; k < 3; k++) {
      // The bytes at info + 13 are expected twice, at 0 and 4 of the light, and those at info + 10
      // twice, at 8 and 12. The bases 0x10 and 0xA0 would expose a swap of the two groups.
      EXPECT_EQ(g.u8(ll::kGlobalLight + k), 0x10 + k);
      EXPECT_EQ(g.u8(ll::kGlobalLight + 4 + k), 0x10 + k);
      EXPECT_EQ(g.u8(ll::kGlobalLight + 8 + k), 0xA0 + k);
      EXPECT_EQ(g.u8(ll::kGlobalLight + 12 + k), 0xA0 + k);
      EXPECT_EQ(g.s8(ll::kGlobalLight + 16 + k), c.direction[k]);
      EXPECT_EQ(g.read(kW, World::light_direction[k]), c.want[k]) << int(c.direction[0]) << " " << k;
    }
  }
}

TEST_F(LevelLightsTest, RefreshSetsUpAgain) {
  g.write(kW, World::level_info, kInfo);
  g.write_f32(ll::kDirectionScale, 10.0f);
  g.write_s8(kInfo + 18, -7);
  g.write_u8(kInfo + 11, 0x42);
  call_guest(g, sym::level_lights_refresh, kW);
  // -7 / 7 * 10 = -10 holds only while the direction bytes at info + 17 and info + 19, which the
  // test does not write, read as zero.
  EXPECT_EQ(g.read(kW, World::light_direction[1]), -10);
  EXPECT_EQ(g.u8(ll::kGlobalLight + 9), 0x42);
}

}  // namespace
