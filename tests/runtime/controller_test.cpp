// Controllers and rumble paks over the input callbacks.
#include <vector>

#include "tests/runtime/runtime_fixture.h"
#include "game/os/sym.h"

namespace {

using rttest::receive_value;
using rttest::RuntimeTest;

constexpr uint32_t kMask = rttest::RuntimeTest::kDataBase;
// Four records of 4 bytes: a 16-bit type, a status byte and an error byte.
constexpr uint32_t kStatus = rttest::RuntimeTest::kDataBase + 0x10;
// Four pads of 6 bytes: buttons, stick x, stick y and an error byte at offset 4.
constexpr uint32_t kPads = rttest::RuntimeTest::kDataBase + 0x40;
constexpr uint32_t kMotor = rttest::RuntimeTest::kDataBase + 0x100;

// Port 0: controller with a rumble pak; 1: controller, no pak; 2: nothing;
// 3: controller with another accessory.
uint64_t device_info(int port) {
  // The low half says whether a controller is present, the high half which accessory it holds: 1
  // is the rumble pak, 2 something else. The port must be 0 to 3.
  const uint64_t kInfo[4] = {1 | (1ull << 32), 1, 0, 1 | (2ull << 32)};
  return kInfo[port];
}
// The callbacks get no context argument, so what they record lives in globals.
int g_polls = 0;
void poll_input() { g_polls++; }
bool get_input(int port, uint16_t* buttons, float* x, float* y) {
  // Ports 1 and 3 fail here although device_info reports controllers there, so a read and a query
  // give different answers for them.
  if (port != 0) return false;
  *buttons = 0x8000;
  *x = 1.0f;
  *y = -0.5f;
  return true;
}
std::vector<std::pair<int, bool>> g_rumble;
void set_rumble(int port, bool on) { g_rumble.emplace_back(port, on); }

class ControllerTest : public RuntimeTest {
 protected:
  rt::RuntimeStartConfig start_config() override {
    // Cleared along with building the configuration, so counts from an earlier test do not carry
    // over.
    g_polls = 0;
    g_rumble.clear();
    rt::RuntimeStartConfig c;
    c.input = {poll_input, get_input, set_rumble, device_info};
    return c;
  }
};

TEST_F(ControllerTest, InitAndQueryFillTheMaskAndTheStatusRecords) {
  game::guest::call_guest(g, sym::controller_init_recomp, 0u, kMask, kStatus);
  // Bits 0, 1 and 3 are the ports with a controller.
  EXPECT_EQ(g.u8(kMask), 0b1011);
  struct Row {
    uint16_t type;
    uint8_t status, error;
  };
  // Status is 1 for any accessory, so port 3 has it too, although its accessory is not a rumble
  // pak. An empty port has type 0 and error 0x08.
  const Row kRows[4] = {{5, 1, 0}, {5, 0, 0}, {0, 0, 0x08}, {5, 1, 0}};
  for (uint32_t p = 0; p < 4; p++) {
    EXPECT_EQ(g.u16(kStatus + 4 * p), kRows[p].type) << p;
    EXPECT_EQ(g.u8(kStatus + 4 * p + 2), kRows[p].status) << p;
    EXPECT_EQ(g.u8(kStatus + 4 * p + 3), kRows[p].error) << p;
  }
  // Overwritten so that the values below must come from the second query and not from init.
  g.fill(kStatus, 0xFF, 16);
  game::guest::call_guest(g, sym::controller_get_query_recomp, kStatus);
  EXPECT_EQ(g.u8(kStatus + 8 + 3), 0x08);
  EXPECT_EQ(g.u16(kStatus + 12), 5);
}

TEST_F(ControllerTest, AReadFillsConnectedPadsAndLeavesTheOthersWithNoResponse) {
  g.fill(kPads, 0x11, 24);
  game::guest::call_guest(g, sym::controller_get_read_recomp, kPads);
  EXPECT_EQ(g_polls, 4);
  EXPECT_EQ(g.u16(kPads + 0), 0x8000);
  // Full deflection of 1.0 becomes 80, so -0.5 becomes -40.
  EXPECT_EQ(g.s8(kPads + 2), 80);
  EXPECT_EQ(g.s8(kPads + 3), -40);
  EXPECT_EQ(g.u8(kPads + 4), 0);
  for (uint32_t p = 1; p < 4; p++) {
    EXPECT_EQ(g.u16(kPads + 6 * p), 0x1111) << "a disconnected pad keeps its state";
    EXPECT_EQ(g.u8(kPads + 6 * p + 4), 0x08) << p;
  }
}

TEST_F(ControllerTest, StartedRequestsPostTheSiEventAndTheNoopRequestTakesIt) {
  uint32_t q = make_queue(0, 2);
  game::guest::call_guest(g, sym::controller_start_read_recomp, q);
  EXPECT_EQ(count(q), 0u) << "no SI event registered";
  rt::set_event_message(5, q, 1);
  game::guest::call_guest(g, sym::controller_start_read_recomp, q);
  EXPECT_EQ(count(q), 1u);
  // Taking the message empties the queue, so the count of 1 after the query start is a new
  // message.
  EXPECT_EQ(receive_value(g, q, false), 1);
  game::guest::call_guest(g, sym::controller_start_query_recomp, q);
  EXPECT_EQ(count(q), 1u);
  game::guest::call_guest(g, sym::controller_request_noop_recomp, q, kStatus);
  EXPECT_EQ(count(q), 0u);
  // Nothing else in this test asks for the status records, so the type shows that this request
  // filled them as well as taking the message.
  EXPECT_EQ(g.u16(kStatus), 5);
}

TEST_F(ControllerTest, TheMotorRemembersItsChannelAndAnswersOnlyForARumblePak) {
  struct Case {
    uint32_t channel;
    bool rumble_pak;
  };
  // Channel 3 has an accessory, yet init must still refuse it because it is not a rumble pak.
  const Case kCases[] = {{0, true}, {1, false}, {2, false}, {3, false}};
  for (const Case& c : kCases) {
    uint32_t r = game::guest::call_guest<uint32_t>(g, sym::motor_init_recomp, 0u, kMotor, c.channel);
    EXPECT_EQ(r == 0, c.rumble_pak) << c.channel;
  }
  // The loop left the record on channel 3. Start and stop receive only the record, so it has to be
  // bound to channel 0 again.
  game::guest::call_guest(g, sym::motor_init_recomp, 0u, kMotor, 0u);
  game::guest::call_guest(g, sym::motor_start_recomp, kMotor);
  game::guest::call_guest(g, sym::motor_stop_recomp, kMotor);
  // The exact list also shows that none of the five init calls switched a motor.
  EXPECT_EQ(g_rumble, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}}));
}

}  // namespace
