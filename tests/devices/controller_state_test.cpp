// Console controller state from the published keyboard snapshot, mouse and
// gamepads.
#include <stdlib.h>

#include <atomic>
#include <thread>

#include <gmock/gmock.h>

#include "game/kernel/controllers.h"
#include "game/records/game_state.h"
#include "lib/guest/mem.h"
#include "src/settings/bindings.h"
#include "src/settings/settings.h"
#include "src/settings/settings_state.h"
#include "tests/devices/device_fixture.h"
#include "tests/shared/test_port.h"
#include "tests/support/guest_test.h"

namespace {

using tftest::DevicesTest;
using tftest::VirtualPad;

// Masks of the 16-bit button word that a read returns. Bits needed in a single test stand there as
// literals, such as 0x0400 for D-pad down.
constexpr uint16_t kA = 0x8000, kZ = 0x2000, kStart = 0x1000, kR = 0x0010, kCUp = 0x0008, kCDown = 0x0004,
                   kDUp = 0x0800;

// What the controller-state fixtures share, on the Port of the fixture
// holding it: the environment the tests set is cleared after each, guest
// memory as the running game has it, and bindings changed in the settings.
struct ControllerParts {
  // Keeps only a reference, so the Port must outlive this object. In the fixtures the port belongs
  // to the base class, which is built before and destroyed after the member `parts`.
  explicit ControllerParts(tf::Port& p) : port(p) {}
  static void tear_down() {
    unsetenv("TF_PORTS");
    unsetenv("TF_NOPAD");
  }
  // Guest memory as the running game has it: no game menu, UP-TILT layout.
  uint8_t* map_guest_memory() {
    uint8_t* rdram = tftest::fresh_guest_memory();
    port.game_rdram.store(rdram);
    return rdram;
  }
  void rebind(const char* name, const char* text) {
    // Changing the text in the record is not enough: the bindings are resolved from it again, as
    // the fixture's SetUp does after making the settings.
    port.settings->record.bindings.at(name) = text;
    tf::resolve_bindings(*port.settings);
  }

  tf::Port& port;
};

class ControllerState : public DevicesTest {
 protected:
  void TearDown() override {
    // The environment belongs to the whole process and outlives the fixture, so a variable left
    // set here would be seen by later tests.
    parts.tear_down();
    DevicesTest::TearDown();
  }
  // Writes straight into the snapshot the reader uses, bypassing the host update. An update()
  // afterwards copies world.keys over it, and plug_pad() runs one, so plug pads in before holding
  // keys. Focus is set on a release too.
  void hold_key(SDL_Scancode sc, bool held = true) {
    input->keyboard.focused = 1;
    input->keyboard.keys[sc] = held ? 1 : 0;
  }
  ControllerParts parts{port};
};

TEST_F(ControllerState, OnlyPort1IsConnectedUntilASecondPadIsPlugged) {
  EXPECT_TRUE(read(0));
  EXPECT_FALSE(read(1));
  EXPECT_FALSE(read(4));
  // The 64-bit answer carries a 1 in each 32-bit half when the port is connected and is 0
  // otherwise, also for port numbers outside 0 to 3.
  EXPECT_EQ(reader->controller_connected_info(0), 0x100000001u);
  EXPECT_EQ(reader->controller_connected_info(1), 0u);
  plug_pad();
  EXPECT_FALSE(read(1)) << "the first pad is port 1's";
  plug_pad();
  EXPECT_TRUE(read(1));
  EXPECT_EQ(reader->controller_connected_info(1), 0x100000001u);
  EXPECT_EQ(reader->controller_connected_info(-1), 0u);
  EXPECT_EQ(reader->controller_connected_info(4), 0u);
}

TEST_F(ControllerState, TfPortsReportsControllersWithoutPads) {
  setenv("TF_PORTS", "4", 1);
  // The reader is given env when it is built, so the variable has to be set first, then read into
  // env, and only then are the devices made again.
  env = tf::controller_env_from_environment();
  make_devices();
  for (int port = 1; port < 4; port++) {
    // Values no idle controller would give, so the zeros expected below prove that the read wrote
    // all three outputs.
    buttons = 0xFFFF, stick_x = stick_y = 5;
    EXPECT_TRUE(read(port)) << port;
    EXPECT_EQ(buttons, 0) << port;
    EXPECT_EQ(stick_x, 0.0f) << port;
    EXPECT_EQ(stick_y, 0.0f) << port;
    EXPECT_EQ(reader->controller_connected_info(port), 0x100000001u) << port;
  }
}

TEST_F(ControllerState, TfNopadKeepsEveryPadOut) {
  // The pad is plugged in before the devices are rebuilt. make_devices() leaves `input` alone, so
  // the pad is still open there, and the new reader has to ignore it while port 1 itself stays
  // connected.
  VirtualPad& pad = plug_pad();
  pad.button(SDL_CONTROLLER_BUTTON_START, true);
  setenv("TF_NOPAD", "1", 1);
  env = tf::controller_env_from_environment();
  make_devices();
  ASSERT_TRUE(read(0));
  EXPECT_EQ(buttons, 0);
}

TEST_F(ControllerState, StartHeldWhileTheMenuClosesStaysOffUntilReleased) {
  VirtualPad& pad = plug_pad();
  pad.button(SDL_CONTROLLER_BUTTON_START, true);
  // Only the menu call answers "open" here. No host update follows, so the snapshot's menu byte
  // stays 0; the test after this one covers the opposite case.
  world.menu_open = true;
  ASSERT_TRUE(read(0));
  EXPECT_EQ(buttons, 0);
  EXPECT_EQ(input->suppressed_ports.load(), 1u);
  world.menu_open = false;
  // Two reads with START still down give nothing, the read with it up ends the withholding, and
  // the next press counts. The suppressed bit 0 belongs to port 1.
  const std::pair<bool, uint16_t> steps[] = {{true, 0}, {true, 0}, {false, 0}, {true, kStart}};
  for (auto [held, expected] : steps) {
    pad.button(SDL_CONTROLLER_BUTTON_START, held);
    read(0);
    EXPECT_EQ(buttons, expected) << "held " << held;
  }
  EXPECT_EQ(input->suppressed_ports.load(), 0u);
}

TEST_F(ControllerState, TheSnapshotsMenuByteAlsoWithholdsInput) {
  hold_key(SDL_SCANCODE_X);
  input->keyboard.menu_open = 1;
  read(0);
  EXPECT_EQ(buttons, 0);
  input->keyboard.menu_open = 0;
  read(0);
  EXPECT_EQ(buttons, 0) << "X was held as the menu closed";
  hold_key(SDL_SCANCODE_X, false);
  // This read has to happen while X is up. Without it the reader would see X held from the closing
  // of the menu onwards and go on withholding it.
  read(0);
  hold_key(SDL_SCANCODE_X);
  read(0);
  EXPECT_EQ(buttons, kA);
}

// 30 % of 32767 is about 9830, so 9700 and 9900 sit just below and just above the threshold.
TEST_F(ControllerState, ATriggerBoundToZPressesPast30PercentTravel) {
  VirtualPad& pad = plug_pad();
  pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 9700);  // 29.6 %
  read(0);
  EXPECT_EQ(buttons, 0);
  pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 9900);  // 30.2 %
  read(0);
  EXPECT_EQ(buttons, kZ);
}

TEST_F(ControllerState, SmallStickPushesAreIgnored) {
  VirtualPad& pad = plug_pad();  // twin sticks: the right stick aims
  pad.stick(SDL_CONTROLLER_AXIS_RIGHTX, 0.1f, 0.1f);
  read(0);
  EXPECT_EQ(stick_x, 0.0f);
  EXPECT_EQ(stick_y, 0.0f);
  pad.stick(SDL_CONTROLLER_AXIS_RIGHTX, 0.11f, 0.11f);
  read(0);
  // What gets past the dead zone is not rescaled. The tolerance covers the 16-bit axis: 0.11 x
  // 32767 rounds to 3604, which is about 0.10999 of full travel.
  EXPECT_NEAR(stick_x, 0.11f, 1e-4);
  EXPECT_NEAR(stick_y, -0.11f, 1e-4) << "SDL's down is the console's minus";
  pad.stick(SDL_CONTROLLER_AXIS_LEFTX, 0.9f, 0.0f);
  read(0);
  EXPECT_EQ(buttons, 0x0001) << "the left stick presses C-right";
}

TEST_F(ControllerState, TheResponseCurveScalesPastItsDeadBand) {
  struct Case {
    float v;
    int32_t p;
    float out;
  };
  const Case cases[] = {{0.5f, 50, 0.28125f}, {-0.5f, 50, -0.28125f}, {0.6f, 200, 1.0f},
                        {0.05f, 50, 0.05f},   {0.7f, 100, 0.7f},      {0.0f, 10, 0.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(tf::stick_response(c.v, c.p), c.out) << c.v << " at " << c.p;
}

TEST_F(ControllerState, TurnAndLookSpeedsApplyToTheKeyboardStickToo) {
  port.settings->input.turn_sensitivity.store(50);
  port.settings->input.look_sensitivity.store(200);
  hold_key(SDL_SCANCODE_RIGHT);
  hold_key(SDL_SCANCODE_S);
  read(0);
  // A held key is a full push of 1.0, so 50 % turn speed gives 0.0625 + 0.9375 x 0.5 = 0.53125.
  // The look speed of 200 % cannot take S beyond -1.
  EXPECT_FLOAT_EQ(stick_x, 0.53125f);
  EXPECT_FLOAT_EQ(stick_y, -1.0f);
  uint8_t* rdram = parts.map_guest_memory();
  gmem::write_u8(rdram, game::kernel::state::control_layout.addr, game::kernel::kLayoutGreyWing);
  port.settings->input.look_sensitivity.store(50);
  read(0);
  // At 50 % look speed a scaled stick would read -0.53125; the full -1 shows that the setting was
  // left out in this layout.
  EXPECT_FLOAT_EQ(stick_y, -1.0f) << "GREY-WING: the stick does not look";
}

TEST_F(ControllerState, AltReturnNeverPressesAReturnBoundStart) {
  hold_key(SDL_SCANCODE_RETURN);
  // The reader goes by this byte alone, and Return counts as soon as it is 0. Keeping it set until
  // Return is released is the host update's part.
  input->keyboard.alt_held = 1;
  read(0);
  EXPECT_EQ(buttons, 0);
  input->keyboard.alt_held = 0;
  read(0);
  EXPECT_EQ(buttons, kStart);
}

TEST_F(ControllerState, TheKeyboardCountsOnlyWithFocus) {
  hold_key(SDL_SCANCODE_Z);
  hold_key(SDL_SCANCODE_UP);
  // Has to follow the hold_key() calls, since each of them sets the focus again.
  input->keyboard.focused = 0;
  read(0);
  EXPECT_EQ(buttons, 0);
  input->keyboard.focused = 1;
  read(0);
  EXPECT_EQ(buttons, kZ);
  EXPECT_EQ(stick_y, 1.0f);
}

TEST_F(ControllerState, InAGameMenuThePadsAConfirmsWhateverItIsBoundTo) {
  parts.rebind("pad_a", "y");
  // With both bindings changed, the pad's A gives Z in play, so an A in the game's menu can only
  // come from the menu rule.
  parts.rebind("pad_z", "a");
  VirtualPad& pad = plug_pad();
  pad.button(SDL_CONTROLLER_BUTTON_A, true);
  read(0);
  EXPECT_EQ(buttons, kZ) << "in play the bindings hold";
  uint8_t* rdram = parts.map_guest_memory();
  gmem::write_u32(rdram, game::kernel::state::open_menus.addr, 1);
  read(0);
  EXPECT_EQ(buttons, kA) << "the game's menu takes A as A";
  pad.button(SDL_CONTROLLER_BUTTON_A, false);
  pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  read(0);
  // In the menu the D-pad moves the stick as well as pressing its own buttons. Both button bits
  // are reported, but the stick can hold only one direction.
  EXPECT_EQ(buttons, kDUp | 0x0400);
  EXPECT_EQ(stick_y, -1.0f) << "down overrides up";
}

TEST_F(ControllerState, InvertedLookFlipsTheStickOrTheCButtons) {
  port.settings->input.invert_look.store(true);
  hold_key(SDL_SCANCODE_UP);
  hold_key(SDL_SCANCODE_I);
  read(0);
  EXPECT_EQ(stick_y, 1.0f) << "no guest memory: nothing to invert";
  uint8_t* rdram = parts.map_guest_memory();
  read(0);
  EXPECT_EQ(stick_y, -1.0f);
  EXPECT_EQ(buttons, kCUp);
  gmem::write_u8(rdram, game::kernel::state::control_layout.addr, game::kernel::kLayoutGreyWing);
  read(0);
  EXPECT_EQ(stick_y, 1.0f);
  EXPECT_EQ(buttons, kCDown);
}

class MouseAim : public DevicesTest {
 protected:
  void SetUp() override {
    DevicesTest::SetUp();
    capture();
  }
  void TearDown() override {
    parts.tear_down();
    DevicesTest::TearDown();
  }
  // A new capture shows in the count, not in the flag, which can read true before and after a
  // release the reader never saw. The count is raised first, so whoever sees the flag sees the new
  // count too.
  void capture() {
    input->mouse_capture_count.fetch_add(1);
    input->mouse_captured.store(true);
  }
  void move(int32_t dx, int32_t dy) { input->add_mouse_motion(dx, dy); }
  ControllerParts parts{port};
};

// Each read averages its own sample with the one before. The first gives (0 + 0.38) / 2 = 0.19, an
// equal second one 0.38, and a read without motion (0.38 + 0) / 2 = 0.19. The 0.08 is added in the
// direction of the motion.
TEST_F(MouseAim, MotionBecomesTheMeanOfTwoReads) {
  read(0);      // the first read after a capture sees the new count
  move(4, -4);  // 50 x 0.0015 x 4 = 0.3, plus 0.08
  read(0);
  EXPECT_FLOAT_EQ(stick_x, 0.19f);
  EXPECT_FLOAT_EQ(stick_y, -0.19f);
  move(4, -4);
  read(0);
  EXPECT_FLOAT_EQ(stick_x, 0.38f);
  EXPECT_EQ(input->mouse_motion.load(), 0u) << "motion is taken";
  read(0);
  EXPECT_FLOAT_EQ(stick_x, 0.19f) << "no motion: the mean falls";
}

TEST_F(MouseAim, SensitivityAndInversionScaleTheMotion) {
  port.settings->input.mouse_sensitivity.store(100);
  port.settings->input.mouse_invert_y.store(true);
  read(0);
  move(-2, 2);  // 100 x 0.0015 x 2 = 0.3
  read(0);
  EXPECT_FLOAT_EQ(stick_x, -0.19f);
  EXPECT_FLOAT_EQ(stick_y, -0.19f);
  // The sample is limited to 1 before it enters the mean. The sample before it was -0.38, of which
  // the earlier read showed only half.
  move(1000, 0);
  read(0);
  EXPECT_FLOAT_EQ(stick_x, 0.31f) << "(-0.38 + 1) / 2";
}

TEST_F(MouseAim, ACaptureInBetweenRestartsTheSmoothing) {
  read(0);
  move(4, 0);
  read(0);
  // The captured flag stays true all along, so the count alone tells of the gap. With the old
  // sample kept, the mean would be (0.38 + 0.38) / 2 = 0.38.
  input->mouse_capture_count.fetch_add(2);  // released and captured again
  move(4, 0);
  read(0);
  EXPECT_FLOAT_EQ(stick_x, 0.19f);
}

TEST_F(MouseAim, NothingWithoutCaptureOrInAGameMenu) {
  uint8_t* rdram = parts.map_guest_memory();
  gmem::write_u32(rdram, game::kernel::state::open_menus.addr, 2);
  move(50, 50);
  input->mouse_buttons.store(tf::kMouseLeftBit);
  read(0);
  EXPECT_EQ(stick_x, 0.0f);
  EXPECT_EQ(buttons, 0);
  // Closing the menu leaves the missing capture as the only thing holding input back. The left
  // button is still set from above, so it must be withheld as well.
  gmem::write_u32(rdram, game::kernel::state::open_menus.addr, 0);
  input->mouse_captured.store(false);
  move(50, 50);
  read(0);
  EXPECT_EQ(stick_x, 0.0f);
  EXPECT_EQ(buttons, 0);
}

TEST_F(MouseAim, GreyWingTurnsVerticalMotionIntoCPresses) {
  uint8_t* rdram = parts.map_guest_memory();
  gmem::write_u8(rdram, game::kernel::state::control_layout.addr, game::kernel::kLayoutGreyWing);
  read(0);
  // The press is decided on the mean of two reads. The means are 0.115, 0.23, 0.115, -0.115 and
  // -0.2675, so 0.115 is too little and 0.23 enough.
  const std::pair<int32_t, uint16_t> steps[] = {
      {2, 0}, {2, kCUp}, {0, 0}, {-2, 0}, {-3, kCDown}};  // 0.23 for 2, 0.305 for 3
  for (auto [dy, expected] : steps) {
    move(0, dy);
    read(0);
    EXPECT_EQ(buttons, expected) << dy;
    EXPECT_EQ(stick_y, 0.0f);
  }
}

TEST_F(MouseAim, MouseButtonsPressTheirBoundButtons) {
  read(0);
  const std::pair<uint32_t, uint16_t> cases[] = {
      {tf::kMouseLeftBit, kZ}, {tf::kMouseMiddleBit, kA}, {tf::kMouseRightBit, kR}, {0, 0}};
  for (auto [held, expected] : cases) {
    input->mouse_buttons.store(held);
    read(0);
    EXPECT_EQ(buttons, expected) << held;
  }
  // The text "none" leaves the mouse button without a game button, though it is held.
  parts.rebind("mouse_left", "none");
  input->mouse_buttons.store(tf::kMouseLeftBit);
  read(0);
  EXPECT_EQ(buttons, 0);
}

}  // namespace

namespace {

// Run under the tsan preset too: the game thread reads while the main thread
// pumps events, plugs pads in and out and rewrites the snapshot.
TEST_F(ControllerState, GameThreadReadsWhileTheMainThreadPublishes) {
  // Nothing is checked about the values read; the test passes when both threads finish, and the
  // thread sanitizer finds the races.
  std::atomic<bool> done{false};
  std::atomic<int> reads{0};
  std::thread game([&] {
    uint16_t b;
    float x, y;
    while (!done.load()) {
      for (int port = 0; port < 4; port++) reader->read_controller_state(port, &b, &x, &y);
      rumble->set_controller_motor(reads.load() % 4, reads.load() % 2 == 0);
      reader->controller_connected_info(1);
      reads.fetch_add(1);
    }
    SDL_TLSCleanup();  // SDL's error text of this thread
  });
  input->mouse_captured.store(true);
  for (int i = 0; i < 60; i++) {
    world.keys[SDL_SCANCODE_X] = i % 2;
    key_down(SDL_SCANCODE_X);
    key_up(SDL_SCANCODE_X);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = 3;
    push(e);
    // Pads come at 0, 20 and 40 and go at 10, 30 and 50, so there is always one to take from the
    // front and never more than one plugged in.
    if (i % 20 == 0) plug_pad();
    if (i % 20 == 10) unplug_pad(*pads.front());
    update();
  }
  while (reads.load() < 50) std::this_thread::yield();
  // Set only after 50 rounds of the game thread, so the test cannot end before that thread has
  // done real work.
  done.store(true);
  game.join();
  SUCCEED();
}

// Both axes share one 64-bit word, x in the upper half, and exchange(0) takes and clears it in one
// step. The two writers add 20000 x 1 + 20000 x 2 = 60000, which has to come out whole however the
// takes fall.
TEST(MouseMotionTaking, NoMotionIsLostOrCountedTwice) {
  tf::PortInput in;
  std::atomic<bool> done{false};
  int64_t taken = 0;
  std::thread reader([&] {
    while (!done.load()) taken += static_cast<int32_t>(static_cast<uint32_t>(in.mouse_motion.exchange(0) >> 32));
  });
  std::thread a([&] {
    for (int i = 0; i < 20000; i++) in.add_mouse_motion(1, 0);
  });
  std::thread b([&] {
    for (int i = 0; i < 20000; i++) in.add_mouse_motion(2, 0);
  });
  a.join();
  b.join();
  done.store(true);
  reader.join();
  // Picks up what was added after the reader's last take. `taken` is a plain integer, so this has
  // to wait until the reader is joined.
  taken += static_cast<int32_t>(static_cast<uint32_t>(in.mouse_motion.exchange(0) >> 32));
  EXPECT_EQ(taken, 60000);
}

}  // namespace
