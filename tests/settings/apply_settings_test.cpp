#include <gtest/gtest.h>

#include "lib/runtime/runtime.h"
#include "src/settings/graphics_settings.h"
#include "src/settings/settings.h"
#include "src/shared/port_state.h"

namespace {

class ApplySettings : public ::testing::Test {
 protected:
  void TearDown() override {
    tf::get_settings() = tf::Settings();
    tf::apply_settings();
  }
};

TEST_F(ApplySettings, ReappliesTheWholeRecord) {
  tf::Settings& s = tf::get_settings();
  s.volume = 25;
  s.fullscreen = true;
  s.invert_look = true;
  s.mouse = false;
  s.mouse_sensitivity = 9;
  s.mouse_invert_y = true;
  s.turn_sensitivity = 150;
  s.look_sensitivity = 30;
  rt::set_graphics_config(rt::GraphicsConfig{});
  tf::apply_settings();
  EXPECT_EQ(tf::volume_gain.load(), 0.25f);
  EXPECT_EQ(tf::fullscreen_flag, 1);
  EXPECT_TRUE(tf::input_invert_look.load());
  EXPECT_FALSE(tf::input_mouse.load());
  EXPECT_EQ(tf::input_mouse_sensitivity.load(), 9);
  EXPECT_TRUE(tf::input_mouse_invert_y.load());
  EXPECT_EQ(tf::input_turn_sensitivity.load(), 150);
  EXPECT_EQ(tf::input_look_sensitivity.load(), 30);
  EXPECT_EQ(rt::get_graphics_config(), tf::make_graphics_config(true));
}

}  // namespace
