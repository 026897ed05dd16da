// The game's motor switching as SDL rumble on a virtual controller, the
// rumble watch and the menu's rumble test.
#include <gmock/gmock.h>

#include "game/kernel/controllers.h"
#include "game/records/game_state.h"
#include "lib/guest/mem.h"
#include "src/menu/settings_menu.h"
#include "src/settings/settings_state.h"
#include "tests/devices/device_fixture.h"
#include "tests/shared/test_port.h"
#include "tests/support/guest_test.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using tftest::DevicesTest;
using tftest::VirtualPad;
using game::kernel::ControllerRecord;
using game::kernel::input::controller;

// Motor requests with a fake clock go in, and the tests compare the rumble calls recorded by the
// fake world, the strengths that reached the virtual pad and the lines on standard error. Requests
// carry a port counted from 0, while the log counts from 1. The second fixture puts a game in play
// into guest memory and runs the rumble watch through controller reads at chosen times. Both
// depend on the clock being set before the call, because resends, repairs and state lines are all
// decided by elapsed time.
class Rumble : public DevicesTest {
 protected:
  // Requests one per second, so that every "on" is sent; returns the last
  // strength sent, as a fraction of full.
  double run_pattern(VirtualPad& pad, const std::vector<bool>& pattern, int repeats) {
    for (int r = 0; r < repeats; r++)
      for (bool on : pattern) {
        world.sdl_ticks += 1000;
        rumble->set_controller_motor(0, on);
      }
    // No strength can be negative, so -1 marks a run in which nothing was sent or nothing reached
    // the pad.
    if (world.rumble_calls.empty() || pad.rumbles.empty()) return -1;
    EXPECT_EQ(pad.rumbles.back().first, world.rumble_calls.back().low) << "the pad got it";
    return world.rumble_calls.back().low / 65535.0;
  }
};

TEST_F(Rumble, TheDutyCycleSetsTheStrength) {
  struct Case {
    const char* name;
    std::vector<bool> pattern;
    int repeats;
    double strength;
  };
  // The repeats, 60 and 120 requests in the first two rows, give the level time to settle before
  // the last strength is read. The single request of the third row shows the strength from rest.
  const Case cases[] = {
      {"every second request on", {true, false}, 30, 1.0},
      {"one request in four on", {true, false, false, false}, 30, 0.7506},
      {"the first after a long pause", {true}, 1, 0.52},
  };
  for (const Case& c : cases) {
    make_devices();  // levels start at rest
    VirtualPad& pad = plug_pad();
    double s = run_pattern(pad, c.pattern, c.repeats);
    EXPECT_NEAR(s, c.strength, 0.001) << c.name;
    EXPECT_EQ(world.rumble_calls.back().high, world.rumble_calls.back().low) << "both motors";
    // An old call left here would hide a case that sends nothing. Unplugging frees the slot, so
    // that the next pad is on port 1 again.
    world.rumble_calls.clear();
    unplug_pad(pad);
  }
}

TEST_F(Rumble, ASteadyStrengthIsResentEvery100Ms) {
  VirtualPad& pad = plug_pad();
  world.sdl_ticks = 1000;
  // The 41 requests run from 1000 to 1400 ms, so the resend due at 1410 is not reached. Each call
  // lasts 220 ms, well beyond the 100 ms between resends, so the motor does not stop in the gaps.
  for (int i = 0; i <= 40; i++, world.sdl_ticks += 10) rumble->set_controller_motor(0, true);
  // 0.52, then 0.832 (a rise of 0.2 or more goes at once), then full strength
  // only as the 100 ms have passed, and again every 100 ms.
  using Call = tftest::FakeWorld::RumbleCall;
  // Same float arithmetic and truncation as the values sent: 34078 and 54525.
  const uint16_t first = static_cast<uint16_t>(0.52f * 65535.0f), second = static_cast<uint16_t>(0.832f * 65535.0f);
  EXPECT_THAT(world.rumble_calls,
              ElementsAre(Call{1000, first, first, 220}, Call{1010, second, second, 220}, Call{1110, 65535, 65535, 220},
                          Call{1210, 65535, 65535, 220}, Call{1310, 65535, 65535, 220}));
  // Five calls but three entries: SDL does not pass an unchanged strength on to the driver, it
  // just extends the running time.
  EXPECT_THAT(pad.rumbles,
              ElementsAre(std::pair<uint16_t, uint16_t>{first, first}, std::pair<uint16_t, uint16_t>{second, second},
                          std::pair<uint16_t, uint16_t>{65535, 65535}));
}

TEST_F(Rumble, OffRequestsAndPortsWithoutAPadSendNothing) {
  VirtualPad& pad = plug_pad();
  world.sdl_ticks = 1000;
  rumble->set_controller_motor(0, false);
  rumble->set_controller_motor(1, true);
  EXPECT_TRUE(pad.rumbles.empty());
  // Requests are counted before a pad matters: both count here, and the one for the empty port 2
  // is the one that was on.
  EXPECT_EQ(rumble->motor_request_count.load(), 2);
  EXPECT_EQ(rumble->motor_on_count.load(), 1);
}

TEST_F(Rumble, PortsOutsideTheFourAreCountedAndOtherwiseIgnored) {
  trace_rumble = true;
  // The devices are made again because the trace flag was changed after the fixture had built
  // them.
  make_devices();
  plug_pad();
  ::testing::internal::CaptureStderr();
  // The log adds 1 to the port, so -1 appears as port 0. The smallest int is written as a
  // difference because 2147483648 does not fit an int.
  for (int port : {-1, 4, -2147483647 - 1, 2147483647}) rumble->set_controller_motor(port, true);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(rumble->motor_request_count.load(), 4);
  EXPECT_THAT(err, HasSubstr("[tf] rumble on, port 0\n"));
  EXPECT_THAT(err, Not(HasSubstr("rumble trace")));
  EXPECT_TRUE(pads[0]->rumbles.empty());
}

TEST_F(Rumble, TheTraceNamesEachSwitchOfPort1) {
  trace_rumble = true;
  make_devices();
  world.sdl_ticks = 77;
  ::testing::internal::CaptureStderr();
  // The trace number counts requests since the last switch, the switching one included: off, off,
  // on gives 3, and then on, on, off gives 3 again. No pad is needed for it, and port 2 adds no
  // line.
  for (bool on : {false, false, true, true, true, false}) rumble->set_controller_motor(0, on);
  rumble->set_controller_motor(1, false);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[tf] rumble on, port 1\n[tf] rumble trace 77 ms ON after 3\n[tf] rumble on, port 1\n"
            "[tf] rumble on, port 1\n[tf] rumble trace 77 ms off after 3\n");
}

TEST_F(Rumble, OnlyTheFirstEightOnRequestsAreLogged) {
  ::testing::internal::CaptureStderr();
  // The limit of eight is shared by the ports: 12 requests visit each port three times, and the
  // log ends after the second round.
  for (int i = 0; i < 12; i++) rumble->set_controller_motor(i % 4, true);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 8);
  EXPECT_THAT(err, HasSubstr("[tf] rumble on, port 4\n"));
}

TEST_F(Rumble, AMissingMotorIsReportedOnce) {
  VirtualPad& pad = plug_pad();
  pad.rumble_fails = true;
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 3; i++) {
    // A full second between requests makes each of them due for sending, so the single message is
    // not owed to skipped calls.
    world.sdl_ticks += 1000;
    rumble->set_controller_motor(0, true);
  }
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("[tf] rumble not available on port 1: this pad has no motor\n"));
  // Equal first and last positions mean one occurrence. Both would also be equal if the text were
  // absent, which the check above rules out.
  EXPECT_EQ(err.find("not available"), err.rfind("not available"));
}

TEST_F(Rumble, TheMenusRumbleTestShakesEveryOpenPad) {
  VirtualPad& one = plug_pad();
  VirtualPad& two = plug_pad();
  world.menu_open = true;
  // The fake menu answers the select action with this result, and the host then shakes the pads.
  world.menu_result = tf::kMenuRumbleTest;
  ::testing::internal::CaptureStderr();
  host->handle_menu_action(tf::kMenuSelect);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(world.rumble_calls.size(), 2u);
  EXPECT_EQ(world.rumble_calls[0].ms, 500u);
  EXPECT_THAT(one.rumbles, ElementsAre(std::pair<uint16_t, uint16_t>{0xC000, 0xC000}));
  EXPECT_THAT(two.rumbles, ElementsAre(std::pair<uint16_t, uint16_t>{0xC000, 0xC000}));
  EXPECT_THAT(
      err, HasSubstr("[tf] rumble test, port 1 (virtual pad): sent\n[tf] rumble test, port 2 (virtual pad): sent\n"));
  // The menu's test does not pass through the game's motor requests, so their counters stay at 0.
  EXPECT_THAT(err, HasSubstr("0 motor requests, 0 on"));
}

class RumbleWatch : public DevicesTest {
 protected:
  // Sets the scene in which the watch may act: play mode, controller 1 connected and a rumble pak
  // present, with the game's rumble switch still off.
  void SetUp() override {
    DevicesTest::SetUp();
    rdram = tftest::fresh_guest_memory();
    port.game_rdram.store(rdram);
    gmem::write_u32(rdram, game::kernel::state::mode_request.addr, game::kernel::kModePlay);
    uint32_t c1 = controller(0);
    gmem::write_u32(rdram, c1 + ControllerRecord::connected.off, 1);
    gmem::write_u32(rdram, c1 + ControllerRecord::rumble_pak.off, 1);
  }
  uint32_t rumble_active() { return gmem::u32(rdram, controller(0) + ControllerRecord::rumble_active.off); }
  // A port-1 read at that time; returns what went to standard error.
  std::string read_at(uint32_t ticks) {
    world.sdl_ticks = ticks;
    ::testing::internal::CaptureStderr();
    read(0);
    return ::testing::internal::GetCapturedStderr();
  }
  uint8_t* rdram = nullptr;
};

TEST_F(RumbleWatch, RumbleLeftOffFor3sOfPlayIsSwitchedOnOnce) {
  // The three seconds start at this first read, not at 0: 4999 is 2999 ms later and stays quiet,
  // 5000 is the full 3000. Times below 10000 also keep the regular state line out of these exact
  // matches.
  EXPECT_EQ(read_at(2000), "");
  EXPECT_EQ(read_at(4999), "");
  EXPECT_EQ(read_at(5000), "[tf] rumble switched active by the port, port 1 at 5000 ms (it was off for 3 s of play)\n");
  EXPECT_EQ(rumble_active(), 1u);
  EXPECT_EQ(read_at(9000), "");
  gmem::write_u32(rdram, controller(0) + ControllerRecord::rumble_active.off, 0);
  EXPECT_EQ(read_at(9001), "[tf] rumble active 0 on port 1 at 9001 ms (mode 13, menu depth 0, paused 0)\n");
}

TEST_F(RumbleWatch, APauseRestartsTheThreeSeconds) {
  read_at(1000);
  gmem::write_u32(rdram, game::kernel::state::paused.addr, 1);
  // The pause must be seen by a read, so this one stands between the two writes. The wait counts
  // from here: 6000 is 2500 ms later, 6500 is 3000.
  read_at(3500);
  gmem::write_u32(rdram, game::kernel::state::paused.addr, 0);
  EXPECT_EQ(read_at(6000), "");
  EXPECT_EQ(rumble_active(), 0u);
  EXPECT_NE(read_at(6500), "");
  EXPECT_EQ(rumble_active(), 1u);
}

TEST_F(RumbleWatch, ChangesOfTheGamesSwitchAreNamed) {
  // Port 3 changes while port 1 is read, so a read of port 1 also watches other ports. The second
  // read finds no change and prints nothing.
  gmem::write_u32(rdram, controller(2) + ControllerRecord::rumble_active.off, 1);
  gmem::write_u32(rdram, game::kernel::state::open_menus.addr, 1);
  EXPECT_EQ(read_at(1234), "[tf] rumble active 1 on port 3 at 1234 ms (mode 13, menu depth 1, paused 0)\n");
  EXPECT_EQ(read_at(1300), "");
}

TEST_F(RumbleWatch, AStateLineEveryTenSecondsOfPlay) {
  gmem::write_u32(rdram, game::kernel::state::paused.addr, 1);  // no repair in between
  EXPECT_EQ(read_at(9999), "");
  EXPECT_EQ(read_at(10000),
            "[tf] rumble state 10000 ms: 0 motor requests, 0 on; pad none; block present 1 enabled 1 active 0; "
            "buttons 0000\n");
  EXPECT_EQ(read_at(19999), "");
  EXPECT_NE(read_at(20000), "");
  gmem::write_u32(rdram, game::kernel::state::mode_request.addr, 12);
  // Twenty seconds have passed since the last line, so the missing output comes from the mode and
  // not from the interval.
  EXPECT_EQ(read_at(40000), "") << "only in play";
}

}  // namespace
