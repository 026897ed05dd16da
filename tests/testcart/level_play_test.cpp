// The level played along its published route (level.h): the pad held step
// by step through the controller service's own update, the frames as the
// kernel builds them, and the player's position, health and bonus checked
// at the route's checkpoints.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/testcart/support/level_play.h"

namespace {

using namespace leveltest;
using game::player::Player;
using kernel::ControllerRecord;

class LevelPlayTest : public LevelCartTest {
 protected:
  // The player's controller answers; its stick is smoothed as at start-up.
  void connect_pad() {
    m_pad = g.read(player() + Player::input, kernel::PlayerInput::controller);
    g.write(m_pad, ControllerRecord::connected, 1u);
    g.write(m_pad, ControllerRecord::smoothing, kernel::controllers_data::kSmoothingAtInit.get(g));
  }
  // One game frame of a step: the service reads the pad at both retraces.
  void frame(const lv::PadStep& s) {
    on_main([&](Guest& tg) {
      for (int r = 0; r < 2; r++) call_guest(tg, sym::controller_update, m_pad, s.stick_x, s.stick_y, uint32_t{s.buttons});
    });
    run_frames(1);
  }
  void check(const lv::Checkpoint& c) {
    const uint32_t p = player();
    EXPECT_NEAR(g.read(p, Actor::position[0]), c.x, c.tolerance) << c.what;
    EXPECT_NEAR(g.read(p, Actor::position[1]), c.y, c.tolerance) << c.what;
    EXPECT_NEAR(g.read(p, Actor::position[2]), c.z, c.tolerance) << c.what;
    EXPECT_GE(g.read(p, Player::hit_points), c.health_min) << c.what;
    EXPECT_LE(g.read(p, Player::hit_points), c.health_max) << c.what;
    EXPECT_EQ(g.read(p, Player::armor), c.bonus) << c.what;
  }
  void trace(size_t step) const {
    if (std::getenv("TF_ROUTE_TRACE") == nullptr) return;
    const uint32_t p = player();
    std::printf("[route] step %zu: at %.1f %.1f %.1f state %d hp %d bonus %d door %d\n", step,
                g.read(p, Actor::position[0]), g.read(p, Actor::position[1]), g.read(p, Actor::position[2]),
                g.read(p, Player::state), g.read(p, Player::hit_points), g.read(p, Player::armor),
                g.read(actor(lv::kSlotDoor) + Actor::controller, game::actor::ActorStateController::state));
  }
  uint32_t m_pad = 0;
};

TEST_F(LevelPlayTest, TheRoutePlaysTheLevelThroughItsCheckpoints) {
  start_play();
  g.write(kernel::GameState::base, kernel::GameState::mode, 13);
  connect_pad();
  size_t next = 0;
  for (size_t i = 0; i <= std::size(lv::kRoute); i++) {
    for (; next < std::size(lv::kCheckpoints) && lv::kCheckpoints[next].after == i; next++) check(lv::kCheckpoints[next]);
    if (i == std::size(lv::kRoute)) break;
    for (uint16_t f = 0; f < lv::kRoute[i].frames && faults().empty(); f++) frame(lv::kRoute[i]);
    ASSERT_EQ(faults(), "") << "step " << i;
    trace(i);
  }
  EXPECT_EQ(next, std::size(lv::kCheckpoints)) << "every checkpoint was reached";
}

}  // namespace
