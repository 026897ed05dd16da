// The controller service on the runtime stand-in: the real scheduler runs it
// once per retrace, and the runtime's controller wrappers read a scripted
// pad through the start configuration's input callbacks.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "game/guest/call.h"
#include "game/kernel/controllers.h"
#include "game/kernel/scheduler.h"
#include "game/kernel/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/world/sym.h"
#include "src/tf_os/os_state.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/shared/test_port.h"

namespace {

using game::guest::call_guest;
using game::kernel::ControllerRecord;
namespace in = game::kernel::input;

// Drives the controller service one retrace at a time and checks the controller records it keeps
// in guest memory. A test changes g_pads under its mutex, retrace() lets the service pick that up
// and settle, and input_publish_all then fills the fields the tests read as published; read() does
// all three for buttons. SetUp plugs in pads 0 and 2, writes the tuning values into guest memory,
// then starts the scheduler and the input service. Most tests work on pad 0, while pad 2 serves
// for unplugging and as the one without a rumble pak.
constexpr float kFullThrow = 80.0f;  // the runtime's stick scale: raw = round(value x 80)
constexpr float kSmoothing = 0.5f, kReconnectSmoothing = 0.25f, kStickLimit = 70.0f;
// Guest memory for the rumble test's hand-built curve and profile. The curve uses 0x18 bytes, so
// it ends well before the profile 0x1000 further on.
constexpr uint32_t kCurve = 0x80450000, kProfile = 0x80451000;
constexpr int kSchedThreadId = 7, kHelperId = 2;

// The pads the runtime's input callbacks report (a callback has no closure).
struct PadScript {
  std::mutex mutex;  // the callbacks run on the scheduler's guest thread
  bool plugged[4] = {};
  bool rumble_pak[4] = {};
  uint16_t buttons[4] = {};
  float x[4] = {}, y[4] = {};
  std::vector<std::pair<int, bool>> motor;
  // g_pads outlives each fixture, so SetUp calls this to keep one test's plugs, buttons and motor
  // log out of the next.
  void reset() {
    std::lock_guard lk(mutex);
    for (int p = 0; p < 4; p++) plugged[p] = rumble_pak[p] = false, buttons[p] = 0, x[p] = y[p] = 0;
    motor.clear();
  }
};
PadScript g_pads;

// An unplugged port returns false and leaves the three outputs unwritten, so they mean something
// only after a true result. x and y are fractions of full throw.
bool get_input(int port, uint16_t* buttons, float* x, float* y) {
  std::lock_guard lk(g_pads.mutex);
  if (!g_pads.plugged[port]) return false;
  *buttons = g_pads.buttons[port];
  *x = g_pads.x[port];
  *y = g_pads.y[port];
  return true;
}
// Zero means nothing is plugged in. Otherwise bit 0 is set, and bit 32 too with a rumble pak: 0x1
// or 0x100000001. The constant must be 64 bits wide for the shift by 32 to be defined.
uint64_t device_info(int port) {
  std::lock_guard lk(g_pads.mutex);
  if (!g_pads.plugged[port]) return 0;
  return 1 | (g_pads.rumble_pak[port] ? uint64_t{1} << 32 : 0);
}
// Logs each request in order, repeated states included; no motor state is kept, so tests judge by
// the log alone.
void set_rumble(int port, bool on) {
  std::lock_guard lk(g_pads.mutex);
  g_pads.motor.emplace_back(port, on);
}

class ControllerTest : public rttest::RuntimeTest {
 protected:
  // The console-OS hooks the scheduler's start calls keep their state in the
  // process's Port.
  tftest::TestPort tp;
  // Members are initialised in the order of declaration, so tp has to stay above this line.
  tf::OsState& os_state = tp.port.os.make();

  rt::RuntimeStartConfig start_config() override {
    rt::RuntimeStartConfig c;
    c.input.get_input = get_input;
    c.input.get_connected_device_info = device_info;
    c.input.set_rumble = set_rumble;
    return c;
  }

  void SetUp() override {
    // The pads are scripted before RuntimeTest::SetUp brings up the runtime, so its callbacks do
    // not see the previous test's pads, and input_init later finds ports 0 and 2 connected.
    g_pads.reset();
    set_plugged(0, true);
    set_plugged(2, true);
    RuntimeTest::SetUp();
    runtime->set_game_started(true);
    // These values have to be in guest memory before the service starts. The expected results
    // further down are worked out from them, so a changed smoothing or limit must go through the
    // named constants.
    const std::pair<uint32_t, float> data[] = {
        {0x800A81E4, kSmoothing},
        {0x800A81D8, kReconnectSmoothing},
        {0x800A81D0, 1.0f},
        {0x800A81D4, 1.0f},
        {0x800A81DC, -kStickLimit},
        {0x800A81E0, kStickLimit},
        {0x800A81E8, 1.0f},
        // rumble: full factor at the centre, the maximum, time steps and level scale
        {0x800A9FC0, 1.0f},
        {0x800A9FC4, 1.0f},
        {0x800A9FC8, 1.0f},
        {0x800A9FD8, 1.0f},
        {0x800A9FE4, 16.0f},
        {0x800A9FE8, 0.01f}};
    for (const auto& [addr, value] : data) g.write_f32(addr, value);
    game::kernel::words::frame_rate_base.set(g, 60.0f);
    set_mode(game::kernel::kModePlay);
    // The scheduler is started first, since it is what runs the controller service on each
    // retrace.
    call_guest(g, sym::sched_init, game::kernel::Scheduler::base, stack_top(kSchedThreadId), 120, guest::unread, 1u);
    EXPECT_EQ(call_guest<int32_t>(g, sym::input_init), 0) << "the lowest connected channel";
    settle();
    retrace();  // starts the first read
  }

  static void set_plugged(int port, bool on) {
    std::lock_guard lk(g_pads.mutex);
    g_pads.plugged[port] = on;
  }
  // Acts on port 0 only. The stick defaults to 0, so passing just buttons also centres it.
  static void set_pad(uint16_t buttons, float x = 0, float y = 0) {
    std::lock_guard lk(g_pads.mutex);
    g_pads.buttons[0] = buttons;
    g_pads.x[0] = x;
    g_pads.y[0] = y;
  }
  // Takes the log and empties it under one lock, so a call logged meanwhile lands in this batch or
  // the next, not in both.
  static std::vector<std::pair<int, bool>> take_motor_calls() {
    std::lock_guard lk(g_pads.mutex);
    return std::exchange(g_pads.motor, {});
  }
  // Writes both fields, so that the current and the requested mode agree.
  void set_mode(int32_t mode) {
    g.write(game::kernel::GameState::base, game::kernel::GameState::mode, mode);
    g.write(game::kernel::GameState::base, game::kernel::GameState::mode_request, mode);
  }

  // Without settle() the checks would race the guest thread that handles the retrace.
  void retrace() {
    runtime->retrace();
    settle();
  }
  // One read completed and published, as the frame routine publishes it.
  void read(uint16_t buttons) {
    set_pad(buttons);
    retrace();
    call_guest(g, sym::input_publish_all);
  }
  uint32_t pad0(guest::Field<uint32_t> f) { return g.read(in::controller(0), f); }
};

TEST_F(ControllerTest, PressAndReleaseWithinSixteenReadsIsAClick) {
  struct Case {
    int held;
    bool click;
  };
  for (const Case c : {Case{1, true}, Case{16, true}, Case{17, false}, Case{40, false}}) {
    SCOPED_TRACE(c.held);
    int pressed = 0, clicks = 0;
    // Counts the held reads plus one with the button up: for 16, reads 0 to 15 have A down and
    // read 16 releases it, which still clicks, while 17 is the first length that does not. Summing
    // over the reads also catches a press or click reported more than once.
    for (int i = 0; i <= c.held; i++) {
      read(i < c.held ? game::kernel::kButtonA : 0);
      pressed += (pad0(ControllerRecord::pub_pressed) & game::kernel::kButtonA) != 0;
      clicks += (pad0(ControllerRecord::pub_clicked) & game::kernel::kButtonA) != 0;
    }
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(clicks, c.click ? 1 : 0);
    for (int i = 0; i < 31; i++) read(0);  // no double press with the next case
  }
}

TEST_F(ControllerTest, SecondPressWithin29ReadsIsADoublePress) {
  struct Case {
    int apart;
    bool doubled;
  };
  for (const Case c : {Case{2, true}, Case{29, true}, Case{30, false}}) {
    SCOPED_TRACE(c.apart);
    int doubles = 0;
    // B is down on read 0 and on read apart, with one released read at the end. For 2 that makes
    // down, up, down, up; the gap between is what makes the second a new press.
    for (int i = 0; i <= c.apart + 1; i++) {
      read(i == 0 || i == c.apart ? game::kernel::kButtonB : 0);
      doubles += (pad0(ControllerRecord::pub_doubled) & game::kernel::kButtonB) != 0;
    }
    EXPECT_EQ(doubles, c.doubled ? 1 : 0);
    // The next case's first press comes 33 reads after this one's last, outside the window of 29.
    for (int i = 0; i < 31; i++) read(0);
  }
}

TEST_F(ControllerTest, HeldDirectionRepeatsOnThe17thReadAndThenEvery4th) {
  constexpr uint16_t kDpadUp = 0x0800;
  std::vector<int> steps;
  for (int i = 1; i <= 30; i++) {
    read(kDpadUp);
    if (call_guest<int32_t>(g, sym::pad_nav_up, in::controller(0)) != 0) steps.push_back(i);
  }
  // The first read steps at once, the repeat starts 16 reads later at 17, and then every 4 reads
  // give 21, 25 and 29. The next would be 33, past the loop's 30.
  EXPECT_EQ(steps, (std::vector<int>{1, 17, 21, 25, 29}));
  read(0);
  EXPECT_EQ(call_guest<int32_t>(g, sym::pad_nav_up, in::controller(0)), 0);
}

TEST_F(ControllerTest, StickHasADeadZoneAClampAndDirectionBits) {
  struct Case {
    int raw;
    int8_t stick;
    uint32_t bits;
  };
  // The values sit on either side of each limit. 4 falls in the dead zone, while 5 comes through
  // whole, not reduced by the zone's width; 20 moves the stick without a direction bit and 21 sets
  // one. Full throw, 80, is clamped to 70.
  const Case cases[] = {{4, 0, 0},
                        {-4, 0, 0},
                        {5, 5, 0},
                        {20, 20, 0},
                        {21, 21, game::kernel::kStickRight},
                        {-21, -21, game::kernel::kStickLeft},
                        {80, static_cast<int8_t>(kStickLimit), game::kernel::kStickRight}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    const uint32_t rec = in::controller(0);
    // smooth_x carries over from read to read. Starting it at 0 makes each case independent: one
    // read at smoothing 0.5 gives half the stick, so 21 yields 10.5.
    g.write(rec, ControllerRecord::smooth_x, 0.0f);
    // Undoes the runtime's scaling: 21 / 80 = 0.2625, which the runtime turns back into 21.
    set_pad(0, static_cast<float>(c.raw) / kFullThrow);
    retrace();
    call_guest(g, sym::input_publish_all);
    EXPECT_EQ(g.read(rec, ControllerRecord::stick_x), c.stick);
    EXPECT_EQ(pad0(ControllerRecord::pub_held) & (game::kernel::kStickLeft | game::kernel::kStickRight), c.bits);
    EXPECT_FLOAT_EQ(g.read(rec, ControllerRecord::smooth_x), static_cast<float>(c.stick) * kSmoothing);
    // Pad 2 is plugged in but centred, so the sum equals pad 0's value.
    EXPECT_EQ(g.read(in::kAnyController, ControllerRecord::stick_x), c.stick) << "the sum of all four";
  }
}

TEST_F(ControllerTest, UnplugIsNoticedWithin60RetracesInTheCheckedModesAndAReplugSetsTheRecordUp) {
  struct Case {
    int32_t mode;
    bool checked;
  };
  const uint32_t rec = in::controller(2);
  for (const Case c : {Case{game::kernel::kModeMenu, true}, Case{game::kernel::kModeFirst, true},
                       Case{game::kernel::kModePlay, false}}) {
    SCOPED_TRACE(c.mode);
    set_mode(c.mode);
    // Lets the new mode run before the unplugging. The pad must still count as connected
    // afterwards, or a later 0 would prove nothing.
    for (int i = 0; i < 30; i++) retrace();
    ASSERT_EQ(g.read(rec, ControllerRecord::connected), 1u);
    set_plugged(2, false);
    int noticed = 0;
    // Stops at the first retrace that shows the loss; noticed stays 0 if none does. Looking for
    // 120 retraces, twice the allowed 60, tells a late notice from a missing one.
    for (int i = 1; i <= 120 && noticed == 0; i++) {
      retrace();
      if (g.read(rec, ControllerRecord::connected) == 0) noticed = i;
    }
    if (!c.checked) {
      EXPECT_EQ(noticed, 0) << "no status queries in this mode";
      set_plugged(2, true);
      continue;
    }
    EXPECT_GE(noticed, 1);
    EXPECT_LE(noticed, 60);
    // The mask has one bit per channel: 0x01 is channel 0 alone, and 0x05 after the replug is
    // channels 0 and 2.
    EXPECT_EQ(in::present_mask.get(g), 0x01);
    EXPECT_EQ(in::present_count.get(g), 1);

    // Stale values planted while the pad is away, to show that the replug does not keep the old
    // record: rumble_active returns to 0 and smoothing goes from 99 to 0.25.
    g.write(rec, ControllerRecord::rumble_active, 1);
    g.write(rec, ControllerRecord::smoothing, 99.0f);
    g.write(rec, ControllerRecord::pressed, 0xFFFF);
    set_plugged(2, true);
    int back = 0;
    for (int i = 1; i <= 60 && back == 0; i++) {
      retrace();
      if (g.read(rec, ControllerRecord::connected) == 1) back = i;
    }
    EXPECT_NE(back, 0);
    EXPECT_EQ(g.read(rec, ControllerRecord::rumble_active), 0u);
    EXPECT_EQ(g.read(rec, ControllerRecord::smoothing), kReconnectSmoothing);
    EXPECT_EQ(in::present_mask.get(g), 0x05);
  }
}

TEST_F(ControllerTest, ServiceLeavesTheSerialInterfaceAloneWhileTheLockIsHeld) {
  ASSERT_EQ(call_guest<int32_t>(g, sym::pad_lock, 0), 1);
  // A failed try with argument 0 returns at once instead of waiting, so the test body can make it
  // without hanging.
  EXPECT_EQ(call_guest<int32_t>(g, sym::pad_lock, 0), 0) << "one holder at a time";
  // A is down during both retraces, yet the published state stays 0 because the service makes no
  // read while the lock is held. The first read after pad_unlock brings the button in.
  read(game::kernel::kButtonA);
  read(game::kernel::kButtonA);
  EXPECT_EQ(pad0(ControllerRecord::pub_held), 0u);
  call_guest(g, sym::pad_unlock);
  read(game::kernel::kButtonA);
  EXPECT_EQ(pad0(ControllerRecord::pub_held), game::kernel::kButtonA);
}

TEST_F(ControllerTest, MotorRunsOnAShareOfRetracesByStrengthAndOnlyWithARumblePak) {
  {
    std::lock_guard lk(g_pads.mutex);
    g_pads.rumble_pak[0] = true;
  }
  spawn(kHelperId, 10, [](guest::Guest& tg) { call_guest(tg, sym::rumble_init_all); });
  settle();
  EXPECT_EQ(g.read(in::controller(0), ControllerRecord::rumble_pak), 1u);
  EXPECT_EQ(g.read(in::controller(2), ControllerRecord::rumble_pak), 0u);
  EXPECT_EQ(call_guest<int32_t>(g, sym::rumble_pak_count), 1);
  // Drops the motor calls logged so far, so that only those of the eight retraces below are
  // compared.
  take_motor_calls();

  // One world effect at the listener: strength 0.25 from a steady curve.
  g.write_u32(kCurve, game::kernel::kRumbleCurveOneShot);
  // Sixteen equal samples keep the level steady: 100 x the level scale 0.01 = 1, which leaves the
  // effect's strength at the 0.25 passed to rumble_add.
  for (uint32_t i = 0; i < 16; i++) g.write_u8(kCurve + 4 + i, 100);
  g.write_f32(kCurve + 0x14, 1000.0f);
  g.write_s16(kProfile, 0);
  g.write_s16(kProfile + 2, 0);
  // Answers every profile lookup with the curve built above.
  fake(sym::world_rumble_profile, [](guest::Guest& fg) { fg.set_v0(kCurve); });
  ASSERT_NE(call_guest<uint32_t>(g, sym::rumble_add, game::kernel::kSharedRumblePool, kProfile, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.25f, 0u),
            0u);
  call_guest(g, sym::input_set_mode, 1u);
  std::vector<bool> on;
  for (int i = 0; i < 8; i++) {
    retrace();
    for (const auto& [port, state] : take_motor_calls()) {
      EXPECT_EQ(port, 0) << "only the controller with a rumble pak";
      on.push_back(state);
    }
  }
  // Strength 0.25 means one retrace in four: on at the 4th and 8th, off on the other six. Off is
  // sent explicitly too, hence eight entries for eight retraces.
  EXPECT_EQ(on, (std::vector<bool>{false, false, false, true, false, false, false, true}));
  EXPECT_FLOAT_EQ(g.read(in::controller(0), ControllerRecord::rumble_strength), 0.25f);

  set_mode(game::kernel::kModeMenu);  // not in play: no rumble
  retrace();
  // The motor was on at the last retrace in play, so leaving play has to send an off call to stop
  // it.
  EXPECT_EQ(take_motor_calls(), (std::vector<std::pair<int, bool>>{{0, false}}));
  EXPECT_EQ(g.read(in::controller(0), ControllerRecord::rumble_strength), 0.0f);
}

TEST_F(ControllerTest, PakScreensLatchAPakInsertedAgain) {
  // SetUp left the mode at play, but status queries are made while this word is set, and the test
  // needs them to see the pak come and go.
  in::pak_screen.set(g, 1);
  auto pak = [](bool in) {
    std::lock_guard lk(g_pads.mutex);
    g_pads.rumble_pak[0] = in;  // any accessory reads as a pak in the status
  };
  auto step = [&] {
    for (int i = 0; i < 2; i++) retrace();  // a read, then a status query
    call_guest(g, sym::pak_presence_update);
  };
  pak(true);
  step();
  EXPECT_EQ(g.u32(in::kPakPresent), 1u);
  // A pak that was there from the first look does not set the latch; only one that returns after a
  // removal does.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::pad_latch_peek, 0u), 0u);
  pak(false);
  step();
  EXPECT_EQ(g.u32(in::kPakRemoved), 1u);
  pak(true);
  step();
  EXPECT_EQ(call_guest<uint32_t>(g, sym::pad_latch_peek, 0u), 1u);
  // Peeking leaves the latch set, while taking it returns 1 and clears it, so the second take gets
  // 0.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::pad_latch_take, 0u), 1u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::pad_latch_take, 0u), 0u);
  in::pak_screen.set(g, 0);
  call_guest(g, sym::pak_presence_update);
  EXPECT_EQ(g.u32(in::kPakPresent), 0u) << "cleared outside the pak screens";
}

}  // namespace
