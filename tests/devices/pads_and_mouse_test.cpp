// Gamepads plugged in and out, their navigation and binding capture, and the
// mouse capture of the per-frame host update.
#include <stdlib.h>

#include <gmock/gmock.h>

#include "tests/devices/device_fixture.h"
#include "src/menu/settings_menu.h"
#include "src/settings/settings.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using tftest::DevicesTest;
using tftest::VirtualPad;

// Virtual pads and hand-made SDL events go in, the per-frame host update runs, and the tests
// compare the device input state and the calls the fake world recorded. A test queues its events,
// calls update() and then looks, since the menu actions and the mouse capture come out of that
// update. What one frame leaves behind, such as a held trigger, a pushed stick or a captured
// mouse, decides how the next frame reads the same event, so the order of the steps matters. The
// last test works on the packed motion counter alone, without devices.
class Pads : public DevicesTest {
 protected:
  // The variable belongs to the whole process, so it is removed here, even after a failed check;
  // otherwise later tests would open no pads.
  void TearDown() override {
    unsetenv("TF_NOPAD");
    DevicesTest::TearDown();
  }
  // Names the pad in a slot by its SDL instance ID. An empty slot gives -1, which no open joystick
  // has as its ID.
  SDL_JoystickID slot_id(int slot) {
    SDL_GameController* pad = input->pad_slots[slot];
    return pad ? SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) : -1;
  }
};

TEST_F(Pads, FourSlotsFillInOrderAndAFifthPadStaysClosed) {
  VirtualPad* p[5];
  for (VirtualPad*& pad : p) pad = &plug_pad();
  for (int slot = 0; slot < 4; slot++) EXPECT_EQ(slot_id(slot), p[slot]->id()) << "slot " << slot;
  // SDL looks up this ID among opened controllers, so null means that the fifth pad is plugged in
  // but was not opened.
  EXPECT_EQ(SDL_GameControllerFromInstanceID(p[4]->id()), nullptr);

  unplug_pad(*p[0]);
  // The other pads keep their slots, and the waiting fifth pad does not move up. A newly plugged
  // pad then takes the free slot 0.
  EXPECT_EQ(input->pad_slots[0], nullptr) << "slot 0 stays empty";
  EXPECT_EQ(slot_id(1), p[1]->id());
  VirtualPad& next = plug_pad();
  EXPECT_EQ(slot_id(0), next.id());
}

TEST_F(Pads, APadInALaterSlotStartsWithoutLatchOrSuppression) {
  plug_pad();
  // Leftovers are planted for slot 1 before its pad arrives. The second pad must clear the latch
  // and bit 1 alone: 0xF without 0x2 is 0xD, so the other three ports stay suppressed.
  input->latched_buttons[1] = 0x1000;
  input->suppressed_ports.store(0xF);
  plug_pad();
  EXPECT_EQ(input->latched_buttons[1], 0);
  EXPECT_EQ(input->suppressed_ports.load(), 0xDu);
}

TEST_F(Pads, NoPadOpensWithTfNopad) {
  setenv("TF_NOPAD", "1", 1);
  plug_pad();
  plug_pad();
  for (SDL_GameController* pad : input->pad_slots) EXPECT_EQ(pad, nullptr);
}

TEST_F(Pads, SticksStepThroughTheMenuOncePerPush) {
  VirtualPad& pad = plug_pad();
  world.menu_open = true;
  struct Step {
    int16_t x;
    std::vector<int> actions;
  };
  // The rows fix the rest limit exactly: 9000 keeps the stick pushed, 8999 lets it go. The last
  // row goes from 25000 straight to -25000 and still counts, so a push the other way needs no rest
  // in between.
  const Step steps[] = {
      {25000, {tf::kMenuRight}},
      {15000, {}},  // between the bands: still pushed
      {25000, {}},  // no new push
      {9000, {}},   // not yet at rest
      {25000, {}},
      {8999, {}},  // at rest
      {25000, {tf::kMenuRight}},
      {-25000, {tf::kMenuLeft}},
  };
  for (const Step& s : steps) {
    world.menu_actions.clear();
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, s.x);
    update();
    EXPECT_EQ(world.menu_actions, s.actions) << "x " << s.x;
  }
  world.menu_actions.clear();
  // Negative Y is up in SDL. The left stick is still held at -25000 from the last row and must add
  // no second action.
  pad.axis(SDL_CONTROLLER_AXIS_RIGHTY, -30000);
  update();
  EXPECT_THAT(world.menu_actions, ElementsAre(tf::kMenuUp));
}

TEST_F(Pads, ButtonsOpenAndDriveTheMenu) {
  VirtualPad& pad = plug_pad();
  pad.button(SDL_CONTROLLER_BUTTON_A, true);
  update();
  EXPECT_THAT(world.menu_actions, IsEmpty()) << "closed menu";
  pad.button(SDL_CONTROLLER_BUTTON_BACK, true);
  update();
  EXPECT_THAT(world.menu_actions, ElementsAre(tf::kMenuOpenClose));
  // A did nothing before Back was pressed and selects after it, so these rows depend on the
  // open/close action above. Guide sends that same action and therefore comes last.
  const std::pair<SDL_GameControllerButton, int> presses[] = {
      {SDL_CONTROLLER_BUTTON_A, tf::kMenuSelect},        {SDL_CONTROLLER_BUTTON_B, tf::kMenuBack},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, tf::kMenuUp},      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, tf::kMenuDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, tf::kMenuLeft},  {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, tf::kMenuRight},
      {SDL_CONTROLLER_BUTTON_GUIDE, tf::kMenuOpenClose},
  };
  for (auto [button, action] : presses) {
    world.menu_actions.clear();
    // A is still held from the start of the test; without the release, its second press would be
    // no change.
    pad.button(button, false);
    pad.button(button, true);
    update();
    EXPECT_THAT(world.menu_actions, ElementsAre(action)) << SDL_GameControllerGetStringForButton(button);
  }
}

TEST_F(Pads, PadCaptureSwapsTheNamedButtonAndBackCancels) {
  VirtualPad& pad = plug_pad();
  world.menu_open = true;
  world.capture_mode = tf::kCapturePad;
  world.swap_result = 1;
  pad.button(SDL_CONTROLLER_BUTTON_Y, true);
  update();
  EXPECT_THAT(world.swapped_controls, ElementsAre("y"));
  EXPECT_EQ(world.calls.back(), "apply_settings");
  pad.button(SDL_CONTROLLER_BUTTON_BACK, true);
  update();
  EXPECT_EQ(world.calls.back(), "cancel_menu_capture");
  // The list was not cleared between the frames, so neither Y nor Back reached the open menu as an
  // action during capture.
  EXPECT_THAT(world.menu_actions, IsEmpty());
}

TEST_F(Pads, ATriggerHeldWhenCaptureStartsMustBeReleasedFirst) {
  VirtualPad& pad = plug_pad();
  pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000);
  // This frame must run before capture starts, so that the trigger is already known as held. The
  // later move to 31000 is then no new press.
  update();
  world.menu_open = true;
  world.capture_mode = tf::kCapturePad;
  pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 31000);
  update();
  EXPECT_THAT(world.swapped_controls, IsEmpty()) << "pressed before capture";
  pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
  update();
  pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000);
  // The right trigger was at rest all along and needs no release first. Both presses fall in one
  // frame and are named in the order they were made.
  pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
  update();
  EXPECT_THAT(world.swapped_controls, ElementsAre("lefttrigger", "righttrigger"));
}

class Mouse : public DevicesTest {
 protected:
  void click(uint8_t button, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    push(e);
  }
  void move(int32_t dx, int32_t dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    push(e);
  }
  // X sits in the upper 32 bits and Y in the lower; the cast to int32_t brings the sign back. X 5
  // with Y -5 is stored as 0x00000005FFFFFFFB.
  int64_t motion_x() { return static_cast<int32_t>(input->mouse_motion.load() >> 32); }
  int64_t motion_y() { return static_cast<int32_t>(input->mouse_motion.load()); }
};

TEST_F(Mouse, AClickCapturesAndIsNotPassedOn) {
  // Motion before the capturing click is dropped. What counts is 3 + 2 = 5 and -4 - 1 = -5; with
  // this move the sums would be 10 and 0.
  move(5, 5);
  click(1);
  move(3, -4);
  move(2, -1);
  click(3);
  update();
  EXPECT_TRUE(input->mouse_captured.load());
  EXPECT_THAT(world.relative_modes, ElementsAre(true));
  EXPECT_EQ(input->mouse_capture_count.load(), 1u);
  EXPECT_EQ(input->mouse_buttons.load(), tf::kMouseRightBit) << "the capturing click stays out";
  EXPECT_EQ(motion_x(), 5);
  EXPECT_EQ(motion_y(), -5);
  click(3, false);
  click(2);
  update();
  EXPECT_EQ(input->mouse_buttons.load(), tf::kMouseMiddleBit);
}

TEST_F(Mouse, NoCaptureWithoutFocusWithTheMenuOpenOrWithMouseOff) {
  struct Case {
    const char* name;
    bool focus, menu, mouse_on;
  };
  // Each row breaks one condition and keeps the other two, so a capture here points at the
  // condition that was not checked.
  const Case cases[] = {
      {"no focus", false, false, true}, {"menu open", true, true, true}, {"mouse off", true, false, false}};
  for (const Case& c : cases) {
    world.focus = c.focus;
    world.menu_open = c.menu;
    port.settings->input.mouse.store(c.mouse_on);
    click(1);
    update();
    EXPECT_FALSE(input->mouse_captured.load()) << c.name;
  }
  EXPECT_THAT(world.relative_modes, IsEmpty());
}

TEST_F(Mouse, EscapeFocusLossTheMenuAndMouseOffLetItGo) {
  enum LetGo { escape, focus_lost, menu_opened, mouse_off };
  const std::pair<const char*, LetGo> cases[] = {
      {"escape", escape}, {"focus lost", focus_lost}, {"menu opened", menu_opened}, {"mouse turned off", mouse_off}};
  for (auto [name, let_go] : cases) {
    // Undoes what the menu and mouse-off cases leave behind, as all cases share one set of
    // devices.
    world.menu_open = false;
    port.settings->input.mouse.store(true);
    click(1);
    update();
    ASSERT_TRUE(input->mouse_captured.load()) << name;
    uint32_t count = input->mouse_capture_count.load();
    // Puts a held button and some motion in the queue ahead of the release, so that the zero
    // button mask below proves a clearing.
    click(1);
    move(7, 7);
    SDL_Event e{};
    switch (let_go) {
      case escape: key_down(SDL_SCANCODE_ESCAPE); break;
      case focus_lost:
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        push(e);
        break;
      case menu_opened: world.menu_open = true; break;
      case mouse_off: port.settings->input.mouse.store(false); break;
    }
    update();
    EXPECT_FALSE(input->mouse_captured.load()) << name;
    // The count rises on letting go as well as on capturing, so one full round adds 2. A failed
    // capture adds nothing.
    EXPECT_EQ(input->mouse_capture_count.load(), count + 1) << name;
    EXPECT_EQ(input->mouse_buttons.load(), 0u) << name;
    EXPECT_EQ(world.relative_modes.back(), false) << name;
  }
}

TEST_F(Mouse, AFailedCaptureIsReportedAndTheNextClickTriesAgain) {
  world.relative_result = -1;
  ::testing::internal::CaptureStderr();
  click(1);
  update();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[tf] mouse capture failed: no pointer grab here\n");
  EXPECT_FALSE(input->mouse_captured.load());
  EXPECT_EQ(input->mouse_capture_count.load(), 0u);
  world.relative_result = 0;
  click(1);
  update();
  EXPECT_TRUE(input->mouse_captured.load());
}

TEST(MouseMotion, SumsWrapInTheirOwnHalf) {
  tf::PortInput in;
  in.add_mouse_motion(-1, 2);
  in.add_mouse_motion(0, -3);
  EXPECT_EQ(in.mouse_motion.load(), 0xFFFFFFFFFFFFFFFFull);
  // Both halves hold -1 and wrap to 0. One plain 64-bit addition would carry out of Y and leave X
  // at 1.
  in.add_mouse_motion(1, 1);
  EXPECT_EQ(in.mouse_motion.load(), 0u) << "no carry from y into x";
  in.add_mouse_motion(INT32_MAX, 0);
  in.add_mouse_motion(1, 0);
  EXPECT_EQ(in.mouse_motion.load() >> 32, 0x80000000u);
}

}  // namespace
