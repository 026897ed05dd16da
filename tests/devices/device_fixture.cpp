/*
 * Runs the devices against one process-wide scripted world, which the table of fake calls reads
 * its answers from and writes its records to. Each test resets that world, makes settings and
 * input state, then builds rumble, reader and host update on top of them. Pushed events wait in
 * SDL's queue for the next host update, while the two event watches act on the input state during
 * the push. Virtual pads are real SDL joysticks, so their input and rumble pass through SDL in
 * both directions. Teardown goes backwards: watches off, pads closed, then detached.
 */
#include "tests/devices/device_fixture.h"

#include <cmath>
#include <cstring>

#include "lib/runtime/runtime.h"
#include "src/settings/settings_state.h"
#include "tests/shared/test_port.h"

namespace tftest {

// The fake calls capture nothing and find the world here. The fixture resets it by assignment, so
// the object stays in place and references to it hold from test to test.
FakeWorld& FakeWorld::get() {
  static FakeWorld world;
  return world;
}

rt::GraphicsConfig fake_graphics_config(bool fullscreen) {
  rt::GraphicsConfig c;
  c.wm_option = fullscreen ? 1 : 0;
  // Taken at the moment of the call: a configuration built before aspect_expand is stored would
  // carry the old picture.
  c.hr_option = tf::process_port().aspect_expand.load() ? 1 : 0;
  return c;
}

// The entries are matched to the members of DeviceCalls by position, so a change of order there
// has to be made here too.
const tf::DeviceCalls& fake_calls() {
  static const tf::DeviceCalls calls{
      [](const std::string& id) { FakeWorld::get().calls.push_back("start_game " + id); },
      [] { FakeWorld::get().calls.push_back("quit_game"); },
      [](const rt::GraphicsConfig& c) {
        FakeWorld::get().calls.push_back("set_graphics_config");
        FakeWorld::get().configs.push_back(c);
      },
      fake_graphics_config,
      [] { FakeWorld::get().calls.push_back("apply_settings"); },
      [](bool on) { FakeWorld::get().fullscreen_settings.push_back(on); },
      [] {},
      [] { return FakeWorld::get().menu_open; },
      [](int action) {
        FakeWorld& w = FakeWorld::get();
        w.menu_actions.push_back(action);
        // Open/close is the one action that changes the scripted menu. The others are only
        // recorded, so a test may answer "quit" while the menu stays open.
        if (action == 0) w.menu_open = !w.menu_open;
        return w.menu_result;
      },
      [] { return FakeWorld::get().capture_mode; },
      [](const char* name) {
        // A std::string must not be built from a null pointer, so null gets a text of its own,
        // distinct from an empty name.
        FakeWorld::get().captured_keys.push_back(name ? name : "(null)");
        return FakeWorld::get().capture_result;
      },
      [](const char* name) {
        FakeWorld::get().swapped_controls.push_back(name ? name : "(null)");
        return FakeWorld::get().swap_result;
      },
      [] { FakeWorld::get().calls.push_back("cancel_menu_capture"); },
      [] { return FakeWorld::get().last_drawn; },
      [] { return FakeWorld::get().hold_clock; },
      [] { return FakeWorld::get().sdl_ticks; },
      [](int* n) -> const uint8_t* {
        *n = 512;
        // The world's own array, not a copy, so a key changed by a test shows at the next call.
        return FakeWorld::get().keys;
      },
      [] { return FakeWorld::get().has_window && FakeWorld::get().focus; },
      [](int* w, int* h) {
        if (!FakeWorld::get().has_window) return false;
        *w = FakeWorld::get().width, *h = FakeWorld::get().height;
        return true;
      },
      [](bool on) {
        FakeWorld::get().relative_modes.push_back(on);
        // Leaves an error text as a failing SDL call would, for callers that print SDL_GetError().
        if (FakeWorld::get().relative_result != 0) SDL_SetError("no pointer grab here");
        return FakeWorld::get().relative_result;
      },
      [](SDL_GameController* pad, uint16_t low, uint16_t high, uint32_t ms) {
        // Recorded before SDL is asked, with the scripted clock, so calls that SDL refuses or does
        // not pass on to the pad are listed too.
        FakeWorld::get().rumble_calls.push_back({FakeWorld::get().sdl_ticks, low, high, ms});
        return SDL_GameControllerRumble(pad, low, high, ms);
      },
  };
  return calls;
}

VirtualPad::VirtualPad() {
  SDL_VirtualJoystickDesc d{};
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  d.name = "virtual pad";
  // SDL keeps this address and hands it back to on_rumble, so the pad may not move while attached;
  // copying is deleted for that reason.
  d.userdata = this;
  d.Rumble = on_rumble;
  m_index = SDL_JoystickAttachVirtualEx(&d);
  EXPECT_GE(m_index, 0) << SDL_GetError();
  m_joystick = SDL_JoystickOpen(m_index);
  EXPECT_NE(m_joystick, nullptr) << SDL_GetError();
  // Triggers rest at 0 travel, not at the middle of the joystick's range.
  axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
}

VirtualPad::~VirtualPad() {
  // Taken before the close, after which the joystick pointer is no longer valid.
  SDL_JoystickID me = id();
  SDL_JoystickClose(m_joystick);
  // Device indices shift when other pads detach, so the index from the attach may be out of date;
  // the instance id finds the right device.
  for (int i = 0; i < SDL_NumJoysticks(); i++)
    if (SDL_JoystickGetDeviceInstanceID(i) == me) SDL_JoystickDetachVirtual(i);
}

int VirtualPad::on_rumble(void* self, Uint16 low, Uint16 high) {
  VirtualPad& pad = *static_cast<VirtualPad*>(self);
  // SDL_SetError returns -1, which tells SDL that the rumble failed; such a call is not added to
  // `rumbles`.
  if (pad.rumble_fails) return SDL_SetError("this pad has no motor");
  pad.rumbles.emplace_back(low, high);
  return 0;
}

void VirtualPad::button(SDL_GameControllerButton b, bool down) {
  SDL_JoystickSetVirtualButton(m_joystick, b, down ? 1 : 0);
  // The new state reaches SDL's joystick, and its events are made, only when the joysticks are
  // updated.
  SDL_JoystickUpdate();
}

void VirtualPad::axis(SDL_GameControllerAxis a, int16_t value) {
  int raw = value;
  // The game controller maps a trigger's full joystick range onto 0..32767.
  if (a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) raw = value * 2 - 32768;
  SDL_JoystickSetVirtualAxis(m_joystick, a, static_cast<int16_t>(raw));
  SDL_JoystickUpdate();
}

void VirtualPad::stick(SDL_GameControllerAxis x_axis, float x, float y) {
  auto to_axis = [](float v) { return static_cast<int16_t>(std::lround(v * 32767.0f)); };
  SDL_JoystickSetVirtualAxis(m_joystick, x_axis, to_axis(x));
  // SDL numbers each stick's y axis right after its x axis, so x_axis must be LEFTX or RIGHTX.
  // Fractions have to lie within -1 to 1 to fit the axis.
  SDL_JoystickSetVirtualAxis(m_joystick, static_cast<SDL_GameControllerAxis>(x_axis + 1), to_axis(y));
  SDL_JoystickUpdate();
}

void DevicesTest::SetUpTestSuite() {
  // Buttons go by position rather than by label; set before SDL_Init so that it holds from the
  // start.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
}

void DevicesTest::make_devices() {
  // Host and reader refer to the rumble object, so they go before it and are built after it.
  // `input` is kept, with its open pads and the watches that point to it.
  host.reset();
  reader.reset();
  rumble.reset();
  rumble = std::make_unique<tf::Rumble>(port, *input, fake_calls(), trace_rumble);
  reader = std::make_unique<tf::ControllerReader>(port, *input, *rumble, fake_calls(), env);
  host = std::make_unique<tf::HostUpdate>(port, *input, *rumble, fake_calls());
}

void DevicesTest::SetUp() {
  world = FakeWorld();
  // Pumping first brings pending events into the queue, so the flush leaves none from an earlier
  // test.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  port.settings.make();
  tf::resolve_bindings(*port.settings);
  tf::publish_input_settings(*port.settings);
  rt::game_hold_flag.store(false);
  input = std::make_unique<tf::PortInput>();
  make_devices();
  // The watches hold the bare pointer, so `input` must not be replaced while they are installed.
  SDL_AddEventWatch(tf::enter_key_watch, input.get());
  SDL_AddEventWatch(tf::key_release_watch, input.get());
}

void DevicesTest::TearDown() {
  SDL_DelEventWatch(tf::key_release_watch, input.get());
  SDL_DelEventWatch(tf::enter_key_watch, input.get());
  // The controllers are closed while their virtual devices still exist; clearing `pads` then
  // detaches those, and the flush drops the events that causes.
  input->close_pads(port.settings->pad_mutex);
  pads.clear();
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  rt::game_hold_flag.store(false);
}

// Only posts the event. A test that needs the key in the snapshot as well sets world.keys itself.
void DevicesTest::key_down(SDL_Scancode sc, uint16_t mod, bool repeat) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
  e.key.keysym.mod = mod;
  push(e);
}

void DevicesTest::key_up(SDL_Scancode sc) {
  SDL_Event e{};
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
  push(e);
}

VirtualPad& DevicesTest::plug_pad() {
  pads.push_back(std::make_unique<VirtualPad>());
  update();
  // The vector holds pointers, so this reference stays good when more pads are added, until the
  // pad is unplugged.
  return *pads.back();
}

void DevicesTest::unplug_pad(VirtualPad& pad) {
  for (auto it = pads.begin(); it != pads.end(); ++it)
    if (it->get() == &pad) {
      pads.erase(it);
      break;
    }
  update();
}

bool DevicesTest::read(int port) { return reader->read_controller_state(port, &buttons, &stick_x, &stick_y); }

}  // namespace tftest
