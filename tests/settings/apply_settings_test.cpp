/*
 * Checks that tf::apply_settings carries a changed settings record over to the volume gain, the
 * fullscreen flag, the input copies and the runtime's graphics configuration.
 */
#include <gtest/gtest.h>

#include "lib/runtime/runtime.h"
#include "src/settings/graphics_settings.h"
#include "src/settings/settings_state.h"
#include "tests/shared/test_port.h"

namespace {

class ApplySettings : public ::testing::Test {
 protected:
  void SetUp() override { tp.port.settings.make(); }
  // The graphics configuration lives in the runtime, outside the port, so it would outlast this
  // test.
  void TearDown() override { rt::set_graphics_config(rt::GraphicsConfig{}); }

  tftest::TestPort tp;
  tf::Port& port = tp.port;
};

TEST_F(ApplySettings, ReappliesTheWholeRecord) {
  tf::Settings& s = port.settings->record;
  s.volume = 25;
  s.fullscreen = true;
  s.invert_look = true;
  s.mouse = false;
  s.mouse_sensitivity = 9;
  s.mouse_invert_y = true;
  s.turn_sensitivity = 150;
  s.look_sensitivity = 30;
  rt::set_graphics_config(rt::GraphicsConfig{});
  tf::apply_settings(port);
  const tf::InputCopies& in = port.settings->input;
  // 25 of 100 gives 0.25, which a float holds exactly, so plain equality works.
  EXPECT_EQ(port.volume_gain.load(), 0.25f);
  EXPECT_EQ(port.fullscreen_flag, 1);
  EXPECT_TRUE(in.invert_look.load());
  EXPECT_FALSE(in.mouse.load());
  EXPECT_EQ(in.mouse_sensitivity.load(), 9);
  EXPECT_TRUE(in.mouse_invert_y.load());
  EXPECT_EQ(in.turn_sensitivity.load(), 150);
  EXPECT_EQ(in.look_sensitivity.load(), 30);
  EXPECT_EQ(rt::get_graphics_config(), tf::make_graphics_config(port, true));
}

}  // namespace
