// The action mapping of a player's controller by control layout.
#include <gtest/gtest.h>

#include "game/guest/call.h"
#include "game/kernel/controllers.h"
#include "game/kernel/sym.h"
#include "game/records/kernel/kernel_words.h"
#include "tests/support/guest_test.h"

namespace {

using game::guest::call_guest;
using game::kernel::ControllerRecord;
using game::kernel::PlayerInput;

constexpr uint32_t kInput = 0x80460000, kOptions = 0x80460100, kRecord = game::kernel::input::kControllers;
// GREY-WING's table: A moves forward (8), B back (4), Z strafes right (1).
constexpr uint32_t kTable[][2] = {{0x8000, 0x8}, {0x4000, 0x4}, {0x2000, 0x1}, {0, 0}};

// Each test writes the controller record and the layout byte, runs the guest's mapping through
// map(), then reads the player's input record with action() and field(). Values in that record
// last from one map() to the next, which the look tests depend on.
class ActionMapTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    // The base set-up must come first, since everything after it writes through `g`.
    GuestTest::SetUp();
    for (uint32_t i = 0; i < 4; i++) {
      g.write_u32(game::kernel::input::kActionTable + 8 * i, kTable[i][0]);
      g.write_u32(game::kernel::input::kActionTable + 8 * i + 4, kTable[i][1]);
    }
    const std::pair<uint32_t, float> data[] = {
        // UP-TILT: stick scale, strafe right/left, forward/back
        {0x800A8190, 0.5f},
        {0x800A8194, 1.0f},
        {0x800A8198, -1.0f},
        {0x800A819C, 2.0f},
        {0x800A81A0, -2.0f},
        // GREY-WING: turn, look up rate/max, down rate/min, return rate and ends, strafe, forward
        {0x800A81A4, 0.25f},
        {0x800A81A8, 4.0f},
        {0x800A81AC, 10.0f},
        {0x800A81B0, 4.0f},
        {0x800A81B4, -10.0f},
        {0x800A81B8, 0.5f},
        {0x800A81BC, 1.0f},
        {0x800A81C0, 1.0f},
        {0x800A81C4, 3.0f},
        {0x800A81C8, -3.0f},
        {0x800A81CC, 0.125f}};
    for (const auto& [addr, value] : data) g.write_f32(addr, value);
    // With a frame step of 1 the rates apply in full on each map(), so a look rate of 4 adds
    // exactly 4.
    game::kernel::words::frame_step.set(g, 1.0f);
    // This call ties the input record to the controller record; map() later passes only kInput and
    // the options.
    call_guest(g, sym::action_record_init, kInput, kRecord);
  }
  void layout(int8_t l) { g.write_s8(kOptions + 1, l); }
  // All five words are written each time, so a call also clears whatever events the previous one
  // left.
  void events(uint32_t held, uint32_t pressed, uint32_t clicked, uint32_t doubled, uint32_t repeated) {
    g.write(kRecord, ControllerRecord::pub_held, held);
    g.write(kRecord, ControllerRecord::pub_pressed, pressed);
    g.write(kRecord, ControllerRecord::pub_clicked, clicked);
    g.write(kRecord, ControllerRecord::pub_doubled, doubled);
    g.write(kRecord, ControllerRecord::pub_repeated, repeated);
  }
  void map() { call_guest(g, sym::action_map, kInput, kOptions); }
  uint32_t action(uint32_t i) { return g.read(kInput, PlayerInput::actions[i]); }
  float field(guest::Field<float> f) { return g.read(kInput, f); }
};

TEST_F(ActionMapTest, GreyWingMapsEveryEventWordThroughTheTableOtherLayoutsCopyThem) {
  events(0x8000, 0x8000, 0x4000, 0x0010, 0xC000);
  layout(game::kernel::kLayoutGreyWing);
  map();
  // Bits are mapped one by one and joined: 0xC000 is A and B, giving 8 | 4 = 0xC. 0x0010 has no
  // row in the table and maps to 0.
  const uint32_t mapped[] = {0x8, 0x8, 0x4, 0x0, 0xC};
  for (uint32_t i = 0; i < 5; i++) EXPECT_EQ(action(i), mapped[i]) << i;
  for (int8_t other : {int8_t{0}, int8_t{5}}) {
    layout(other);
    map();
    const uint32_t copied[] = {0x8000, 0x8000, 0x4000, 0x0010, 0xC000};
    // The int{} makes the message show a number, as a stream prints an int8_t as a character.
    for (uint32_t i = 0; i < 5; i++) EXPECT_EQ(action(i), copied[i]) << int{other} << " " << i;
  }
}

TEST_F(ActionMapTest, UpTiltMovesWithTheCButtonsAndSquaresEveryValueKeepingItsSign) {
  g.write(kRecord, ControllerRecord::smooth_x, -6.0f);
  g.write(kRecord, ControllerRecord::smooth_y, 4.0f);
  events(game::kernel::kButtonCLeft | game::kernel::kButtonCDown, 0, 0, 0, 0);
  layout(game::kernel::kLayoutUpTilt);
  map();
  // Values are scaled first and squared after: -6 * 0.5 = -3 gives -9, and 4 * 0.5 = 2 gives 4.
  // C-left's -1 stays -1 and C-down's -2 becomes -4, where a plain square would lose the sign.
  EXPECT_FLOAT_EQ(field(PlayerInput::turn), -9.0f);
  EXPECT_FLOAT_EQ(field(PlayerInput::look), 4.0f);
  EXPECT_FLOAT_EQ(field(PlayerInput::strafe), -1.0f);
  EXPECT_FLOAT_EQ(field(PlayerInput::forward), -4.0f);
}

TEST_F(ActionMapTest, GreyWingLooksUpToItsLimitAndSwingsBackAfterADoublePress) {
  layout(game::kernel::kLayoutGreyWing);
  g.write(kRecord, ControllerRecord::stick_y, 40);
  g.write(kRecord, ControllerRecord::smooth_x, 8.0f);
  // The look angle grows by 4 a frame up to the limit of 10, so the third step stops at 10 and not
  // 12.
  for (float expected : {4.0f, 8.0f, 10.0f, 10.0f}) {
    events(0x8000 | 0x2000, 0, 0, 0, 0);  // forward held: look up
    map();
    EXPECT_FLOAT_EQ(field(PlayerInput::look), expected);
  }
  // This layout scales without squaring: turn is 8 * 0.25 = 2 and forward is the raw stick, 40 *
  // 0.125 = 5. The strafe of 3 comes from the held Z bit, 0x2000.
  EXPECT_FLOAT_EQ(field(PlayerInput::turn), 2.0f);
  EXPECT_FLOAT_EQ(field(PlayerInput::strafe), 3.0f);
  EXPECT_FLOAT_EQ(field(PlayerInput::forward), 5.0f);

  events(0, 0, 0, 0x4000, 0);  // a double press of back: the view swings back
  map();
  EXPECT_EQ(g.read(kInput, PlayerInput::look_return), 1u);
  // The swing starts in the same call that sees the double press: 10 * 0.5 = 5.
  EXPECT_FLOAT_EQ(field(PlayerInput::look), 5.0f);
  // With the event gone, look_return alone keeps the view halving each frame.
  events(0, 0, 0, 0, 0);
  for (float expected : {2.5f, 1.25f}) {
    map();
    EXPECT_FLOAT_EQ(field(PlayerInput::look), expected);
    EXPECT_EQ(g.read(kInput, PlayerInput::look_return), 1u);
  }
  map();
  // 0.625 is the first value inside the end limit of 1.0, so the flag clears; the angle keeps that
  // value and is not set to 0.
  EXPECT_FLOAT_EQ(field(PlayerInput::look), 0.625f);
  EXPECT_EQ(g.read(kInput, PlayerInput::look_return), 0u) << "close enough to level";
}

}  // namespace
