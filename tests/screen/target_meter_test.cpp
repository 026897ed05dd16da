// The target meter: the fraction left, the emptied reaction, the pulse and the blink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/guest/call.h"
#include "game/records/world/world.h"
#include "game/screen/overlays.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "tests/screen/support/view_fixture.h"

namespace {

using game::screen::View;
using game::world::World;
using game::guest::call_guest;
using screentest::hex;
using screentest::ImageCall;
namespace md = game::screen::meter_data;

constexpr uint32_t kW = World::base;
constexpr uint32_t kV = screentest::kViews, kV2 = screentest::kViews + View::size;
// Used as bare addresses to tell the two owners apart; no Player is written there.
constexpr uint32_t kPlayer = 0x80388000, kPlayer2 = 0x80388100;
constexpr float kRest = 255.0f, kBlinkPeriod = 10.0f;

// Draws the meter through its guest address, with the bench supplying the targets left and the
// Views' owners. The seeded state is a quiet one: 30 of 120 targets left, a pulse at its target
// and a blink timer that one draw does not run out. Each test then changes only the word it is
// about.
class TargetMeterTest : public screentest::Draw2dTest {
 protected:
  screentest::ViewBench viewing{g, fakes};
  void SetUp() override {
    Draw2dTest::SetUp();
    viewing.set_up();
    tftest::DataImageWriter d(g);
    d.put(md::unsigned_threshold, 2147483648.0f);
    d.put(md::pulse_rest, kRest);
    d.put(md::blink_period, kBlinkPeriod);
    g.write(kW, World::target_strength_total, 120);
    g.write(kW, World::target_meter_k1, 100.0f);  // meter x
    g.write(kW, World::target_meter_k2, 50.0f);   // meter y
    for (uint32_t v : {kV, kV2}) {
      g.write(v, View::screen_scale_x, 2.0f);
      g.write(v, View::screen_scale_y, 1.5f);
    }
    md::blink_timer.set(g, 5.0f);
    viewing.targets_remaining = 30;
    steady_pulse(200.0f);
  }
  // A level that approach_smooth leaves where it is.
  void steady_pulse(float level) {
    md::pulse_level.set(g, level);
    md::pulse_target.set(g, level);
  }
  void draw(uint32_t v = kV) {
    // The list and images then hold this draw alone. viewing.log is kept, so its counts run over
    // all draws of a test.
    restart_list();
    viewing.images.clear();
    call_guest(g, sym::target_meter_draw, kW, v);
  }
  // The pulse's G_SETENVCOLOR: the one before the bar's white.
  uint32_t pulse_colour() const {
    std::vector<uint32_t> env;
    for (const gbi::Cmd& c : list())
      if (c.op() == gbi::Op::set_env_color) env.push_back(c.w1);
    // With fewer than two colours the result is 0, which matches no expected colour because those
    // end in FF.
    return env.size() < 2 ? 0 : env[env.size() - 2];
  }
};

TEST_F(TargetMeterTest, BarShowsTheFractionLeft) {
  draw();
  EXPECT_EQ(g.read(kW, World::target_strength_left), 30);
  EXPECT_EQ(g.read(kW, World::target_meter_ratio), 0.25f);
  ASSERT_EQ(viewing.images.size(), 2u);
  // The position is scaled by the View: 100 * 2 = 200 and 50 * 1.5 = 75.
  EXPECT_EQ(viewing.images[0], (ImageCall{"image_draw", 953, 0, 200, 75, 2.0f, 1.5f, 0}));
  EXPECT_EQ(viewing.images[1], (ImageCall{"image_draw_scaled", 952, 0, 200, 75, 0.25f, 0.0f, 1}));
  EXPECT_EQ(list().back(), gbi::set_env_color(0xFFFFFFFF)) << "white for the bar";
  EXPECT_EQ(viewing.log.count("world_targets_remaining " + hex(kW)), 1);
}

TEST_F(TargetMeterTest, TheOwnerReactsOnceWhenTheTargetsAreGone) {
  viewing.owners[kV] = kPlayer;
  viewing.owners[kV2] = kPlayer2;
  draw();
  EXPECT_EQ(viewing.log.count("player_set_state " + hex(kPlayer) + " " + hex(kPlayer) + " 15"), 0) << "targets left";
  viewing.targets_remaining = 0;
  draw();
  // The first draw at zero sets emptied, so neither the second View's owner nor a repeated draw
  // reacts again.
  draw(kV2);
  draw();
  EXPECT_EQ(viewing.log.count("player_set_state " + hex(kPlayer) + " " + hex(kPlayer) + " 15"), 1);
  EXPECT_EQ(viewing.log.count("player_set_state " + hex(kPlayer2) + " " + hex(kPlayer2) + " 15"), 0);
  EXPECT_EQ(md::emptied.get(g), 1);

  md::emptied.set(g, 0);
  viewing.owners.clear();
  // Without this the reaction counted above would still be in the log and the last check would see
  // 1.
  viewing.log.clear();
  draw();
  EXPECT_EQ(md::emptied.get(g), 1) << "latched without an owner too";
  EXPECT_EQ(viewing.log.count("player_set_state " + hex(kPlayer) + " " + hex(kPlayer) + " 15"), 0);
}

TEST_F(TargetMeterTest, ALowPulseSendsTheTargetBackToRest) {
  struct Case {
    float level;
    uint32_t colour;
    float target_after;
  };
  // The limit is strict: 63.9 is below 64 and sends the target to 255, while 64.0 leaves it alone.
  // The colour drops the fraction, so 63.9 gives 0x3F in green and blue.
  for (const Case& c : {Case{63.9f, 0xFF3F3FFF, kRest}, Case{64.0f, 0xFF4040FF, 64.0f}}) {
    SCOPED_TRACE(c.level);
    steady_pulse(c.level);
    draw();
    EXPECT_EQ(pulse_colour(), c.colour);
    EXPECT_EQ(md::pulse_target.get(g), c.target_after);
  }
}

TEST_F(TargetMeterTest, ARequestDropsThePulseAndSpeaks) {
  md::request.set(g, 1);
  steady_pulse(100.0f);
  draw();
  EXPECT_EQ(md::request.get(g), 0);
  EXPECT_EQ(md::pulse_target.get(g), 0.0f);
  // The target drops to 0 before the level moves, so this draw already steps from 100 to 80. As 80
  // is not below 64, the target is not sent back to rest.
  EXPECT_EQ(md::pulse_level.get(g), 80.0f) << "approach_smooth moved the word itself";
  EXPECT_EQ(viewing.log.count("voice 0.25"), 1);
  draw();
  EXPECT_EQ(viewing.log.count("voice 0.25"), 1) << "once per request";
}

TEST_F(TargetMeterTest, BlinkPhaseTogglesWhenTheTimerRunsOut) {
  // One draw takes off the frame step of 1, so 0.5 becomes -0.5 and the phase toggles. The timer
  // then restarts at exactly 10, without carrying the -0.5 over.
  md::blink_timer.set(g, 0.5f);
  draw();
  EXPECT_EQ(md::blink_phase.get(g), 1);
  EXPECT_EQ(md::blink_timer.get(g), kBlinkPeriod);
  EXPECT_EQ(viewing.images.at(0).frame, 1);
  draw();
  EXPECT_EQ(md::blink_phase.get(g), 1);
  EXPECT_EQ(md::blink_timer.get(g), kBlinkPeriod - 1.0f);
  md::blink_timer.set(g, 0.0f);
  draw();
  EXPECT_EQ(md::blink_phase.get(g), 0) << "0 is not below 0 until stepped";
  EXPECT_EQ(viewing.images.at(0).frame, 0);
}

}  // namespace
