// The controller read runs the debug and automation tools at their places:
// the port-0 input hooks after the release latch (their changes reach the
// game), the option bits on every read of every port, the pokes on port 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "src/devices/controller_state.h"
#include "src/startup/port_devices.h"
#include "src/diag/controller_hooks.h"
#include "src/settings/bindings.h"
#include "src/settings/settings.h"
#include "src/shared/port_state.h"
#include "tests/support/guest_test.h"

namespace {

uint32_t g_ticks = 0;
bool no_menu() { return false; }
uint32_t fake_ticks() { return g_ticks; }

const tf::DeviceCalls& test_calls() {
  static const tf::DeviceCalls calls = [] {
    tf::DeviceCalls c = tf::default_device_calls();
    c.menu_is_open = no_menu;
    c.sdl_ticks = fake_ticks;
    c.hold_clock_ms = fake_ticks;
    return c;
  }();
  return calls;
}

class RecordingHooks : public tf::ControllerHooks {
 public:
  void port0_input(uint8_t* rdram, uint32_t now_ms, uint32_t reads, uint16_t& buttons, float& x, float&) override {
    log.push_back("input " + std::to_string(now_ms) + " read " + std::to_string(reads) + (rdram ? "" : " unmapped"));
    buttons |= 0x8000;
    x = 0.5f;
  }
  void every_read(uint8_t*) override { log.push_back("every"); }
  void port0_late(uint8_t*, uint32_t now_ms) override { log.push_back("late " + std::to_string(now_ms)); }
  std::vector<std::string> log;
};

class ControllerHooksTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    tftest::GuestTest::SetUp();
    tf::get_settings() = tf::Settings();
    tf::resolve_bindings();
    tf::publish_input_settings();
    tf::game_rdram.store(nullptr);
    g_ticks = 5000;
  }
  void TearDown() override {
    tf::game_rdram.store(nullptr);
    tftest::GuestTest::TearDown();
  }
  tf::PortInput input;
  tf::Rumble rumble{input, test_calls(), false};
  uint16_t buttons = 0;
  float x = 0, y = 0;
};

TEST_F(ControllerHooksTest, EachHookRunsAtItsPlaceInTheRead) {
  RecordingHooks hooks;
  tf::ControllerReader reader(input, rumble, test_calls(), {2, true}, hooks);
  ASSERT_TRUE(reader.read_controller_state(0, &buttons, &x, &y));
  EXPECT_EQ(buttons, 0x8000);
  EXPECT_FLOAT_EQ(x, 0.5f);
  tf::game_rdram.store(rdram);
  g_ticks = 5016;
  ASSERT_TRUE(reader.read_controller_state(1, &buttons, &x, &y));
  EXPECT_EQ(buttons, 0) << "only port 0 runs the input hooks";
  ASSERT_TRUE(reader.read_controller_state(0, &buttons, &x, &y));
  EXPECT_EQ(hooks.log, (std::vector<std::string>{"input 5000 read 1 unmapped", "every", "late 5000", "every",
                                                 "input 5016 read 2", "every", "late 5016"}));
}

TEST_F(ControllerHooksTest, TheLatchedButtonsAreOutBeforeTheScriptAddsItsOwn) {
  // A, held when the menu closed, is latched out until released; the hook
  // comes after the latch, so its A reaches the game.
  RecordingHooks hooks;
  tf::ControllerReader reader(input, rumble, test_calls(), {1, true}, hooks);
  input.latched_buttons[0] = 0x8000;
  ASSERT_TRUE(reader.read_controller_state(0, &buttons, &x, &y));
  EXPECT_EQ(buttons, 0x8000);
}

// The process's tools, each from its variable or setting, through the port's
// reader. (The watch list and the option bits are the process's too: this
// test asks of them only what every test here that uses them agrees on.)
TEST_F(ControllerHooksTest, ThePortsToolsComeFromTheEnvironment) {
  setenv("TF_PAD_SCRIPT", "0:START;#3:B", 1);
  unsetenv("TF_CHEATS");
  unsetenv("TF_CHEATS_ON");
  tf::get_settings().start = "1-1";
  tf::ControllerReader reader(input, rumble, test_calls(), {2, true}, tf::port_controller_hooks());
  tf::game_rdram.store(rdram);
  std::vector<uint16_t> seen;
  testing::internal::CaptureStderr();
  for (int i = 0; i < 4; i++, g_ticks += 50) {
    ASSERT_TRUE(reader.read_controller_state(0, &buttons, &x, &y));
    seen.push_back(buttons);
  }
  testing::internal::GetCapturedStderr();
  unsetenv("TF_PAD_SCRIPT");
  EXPECT_EQ(seen, (std::vector<uint16_t>{0x1000, 0x1000, 0x4000, 0x4000}));
  EXPECT_EQ(g.u32(0x800CF714), 0x80u) << "the start bit";
  EXPECT_EQ(g.u32(0x800CF710), 0x80u) << "the start bit";
  g.write_u32(0x800CF710, 0);
  ASSERT_TRUE(reader.read_controller_state(1, &buttons, &x, &y));
  EXPECT_EQ(g.u32(0x800CF710), 0x80u) << "every port's read sets it again";
}

}  // namespace
