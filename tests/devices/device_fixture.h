// Devices under test: a fresh Port (with its settings part), input state,
// rumble, controller reader and host update per test, with the runtime, the settings menu, the clocks, the
// keyboard and the window replaced by a scripted world; real SDL events and
// SDL's virtual game controllers.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "src/devices/controller_state.h"
#include "src/devices/device_calls.h"
#include "src/devices/host_update.h"
#include "src/devices/port_input.h"
#include "src/devices/rumble.h"
#include "src/settings/settings_state.h"
#include "tests/shared/test_port.h"

namespace tftest {

// What the fake calls read and record. One per process, reset by the fixture.
struct FakeWorld {
  std::vector<std::string> calls;  // runtime and settings calls, in order
  // settings menu
  bool menu_open = false;
  int capture_mode = 0;
  int menu_result = 0;  // answer of every menu_input
  int capture_result = 0, swap_result = 0;
  std::vector<int> menu_actions;
  std::vector<std::string> captured_keys, swapped_controls;
  uint32_t last_drawn = 0;
  // clocks
  uint32_t hold_clock = 100000;
  uint32_t sdl_ticks = 0;
  // keyboard and window
  uint8_t keys[512] = {};
  bool focus = true;
  bool has_window = true;
  int width = 1280, height = 960;
  int relative_result = 0;
  std::vector<bool> relative_modes;
  // what reached the runtime
  std::vector<rt::GraphicsConfig> configs;
  std::vector<bool> fullscreen_settings;
  // every rumble asked of SDL (then passed on to it)
  struct RumbleCall {
    uint32_t ticks;
    uint16_t low, high;
    uint32_t ms;
    bool operator==(const RumbleCall&) const = default;
  };
  std::vector<RumbleCall> rumble_calls;

  static FakeWorld& get();
};
const tf::DeviceCalls& fake_calls();
// The graphics configuration the fake builds: wm_option = fullscreen,
// hr_option = the expanded picture (of the process's Port).
rt::GraphicsConfig fake_graphics_config(bool fullscreen);

// An SDL virtual game controller; its rumbles are recorded.
class VirtualPad {
 public:
  VirtualPad();
  ~VirtualPad();
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  void button(SDL_GameControllerButton b, bool down);
  // Stick axes -32768..32767; triggers 0..32767 as the game controller reports them.
  void axis(SDL_GameControllerAxis a, int16_t value);
  // Sticks by fraction of full travel (SDL's y grows downward).
  void stick(SDL_GameControllerAxis x_axis, float x, float y);
  SDL_JoystickID id() const { return SDL_JoystickInstanceID(m_joystick); }

  // Low and high motor as the pad saw them; SDL passes a change only.
  std::vector<std::pair<uint16_t, uint16_t>> rumbles;
  bool rumble_fails = false;

 private:
  static int on_rumble(void* self, Uint16 low, Uint16 high);
  int m_index = -1;
  SDL_Joystick* m_joystick = nullptr;
};

class DevicesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // One host update, as the runtime's main loop runs it.
  void update() { host->per_frame_host_update(); }
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void key_down(SDL_Scancode sc, uint16_t mod = KMOD_NONE, bool repeat = false);
  void key_up(SDL_Scancode sc);
  // Plugs a pad in and lets the host update open it.
  VirtualPad& plug_pad();
  void unplug_pad(VirtualPad& pad);
  // Reads port p; false when it is not connected.
  bool read(int port);

  FakeWorld& world = FakeWorld::get();
  TestPort tp;
  tf::Port& port = tp.port;
  std::unique_ptr<tf::PortInput> input;
  std::unique_ptr<tf::Rumble> rumble;
  std::unique_ptr<tf::ControllerReader> reader;
  std::unique_ptr<tf::HostUpdate> host;
  std::vector<std::unique_ptr<VirtualPad>> pads;
  tf::ControllerEnv env;  // set before make_devices() where a test needs another
  bool trace_rumble = false;
  uint16_t buttons = 0;
  float stick_x = 0, stick_y = 0;

  // Builds the devices afresh (after a test changed env or trace_rumble).
  void make_devices();
};

}  // namespace tftest
