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
#include "src/diag/diag_state.h"
#include "src/settings/settings_state.h"
#include "tests/shared/test_port.h"
#include "tests/support/guest_test.h"

namespace {

uint32_t g_ticks = 0;
bool no_menu() { return false; }
uint32_t fake_ticks() { return g_ticks; }

tf::DeviceCalls test_calls(tf::Port& port) {
  tf::DeviceCalls c = tf::port_device_calls(port);
  c.menu_is_open = no_menu;
  c.sdl_ticks = fake_ticks;
  c.hold_clock_ms = fake_ticks;
  return c;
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
    tf::resolve_bindings(*port.settings);
    tf::publish_input_settings(*port.settings);
    g_ticks = 5000;
  }
  tftest::TestPort tp;
  tf::Port& port = make_port(tp.port);
  const tf::DeviceCalls calls = test_calls(port);
  tf::PortInput input;
  tf::Rumble rumble{port, input, calls, false};
  uint16_t buttons = 0;
  float x = 0, y = 0;

 private:
  // The settings and the diagnostics' part, before the devices on them.
  static tf::Port& make_port(tf::Port& port) {
    port.settings.make();
    port.diag.make(port);
    return port;
  }
};

TEST_F(ControllerHooksTest, EachHookRunsAtItsPlaceInTheRead) {
  RecordingHooks hooks;
  tf::ControllerReader reader(port, input, rumble, calls, {2, true}, hooks);
  ASSERT_TRUE(reader.read_controller_state(0, &buttons, &x, &y));
  EXPECT_EQ(buttons, 0x8000);
  EXPECT_FLOAT_EQ(x, 0.5f);
  port.game_rdram.store(rdram);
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
  tf::ControllerReader reader(port, input, rumble, calls, {1, true}, hooks);
  input.latched_buttons[0] = 0x8000;
  ASSERT_TRUE(reader.read_controller_state(0, &buttons, &x, &y));
  EXPECT_EQ(buttons, 0x8000);
}

// The Port's tools, each from its variable or setting, through the port's
// reader.
TEST_F(ControllerHooksTest, ThePortsToolsComeFromTheEnvironment) {
  setenv("TF_PAD_SCRIPT", "0:START;#3:B", 1);
  unsetenv("TF_CHEATS");
  unsetenv("TF_CHEATS_ON");
  port.settings->record.start = "1-1";
  tf::ControllerReader reader(port, input, rumble, calls, {2, true}, port.diag->controller_hooks);
  port.game_rdram.store(rdram);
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
