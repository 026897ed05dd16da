// The game hold with the runtime's real guest threads and retraces: the
// settings menu's hold withholds retrace messages only, and the game's main
// thread stays inside its receive on the main queue while the menu is redrawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/os/sym.h"
#include "game/records/kernel/main_queue.h"
#include "src/tf_os/game_hold.h"
#include "src/tf_os/os_state.h"
#include "tests/devices/device_fixture.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/shared/test_port.h"

namespace {

using guest::Guest;
using rttest::receive_value;

constexpr uint32_t kMainQueue = game::kernel::MainQueue::base;
constexpr uint32_t kMainQueueBuffer = 0x802A8000;
constexpr uint32_t kAiMessage = 7, kRetraceMessage = 666;

std::atomic<uint32_t> g_ai_queue{0};
// The VI callback's part that matters here: each retrace finishes an audio
// buffer and the game hears of it.
void ai_message_per_retrace() { rt::send_message_from_host(g_ai_queue.load(), kAiMessage, false, rt::MessageKind::ai); }

class GameHold : public rttest::RuntimeTest {
 protected:
  rt::RuntimeStartConfig start_config() override {
    rt::RuntimeStartConfig c;
    c.events.vi_callback = ai_message_per_retrace;
    return c;
  }
  void SetUp() override {
    RuntimeTest::SetUp();
    port.settings.make();
    port.os.make();
    tftest::FakeWorld::get() = tftest::FakeWorld();
    rt::game_hold_flag.store(false);
  }
  void TearDown() override {
    rt::set_receive_hook(0, nullptr, nullptr);
    rt::game_hold_flag.store(false);
    RuntimeTest::TearDown();
  }
  void retraces(int n) {
    for (int i = 0; i < n; i++) runtime->retrace();
    settle();
  }
  void make_main_queue() {
    game::guest::call_guest(g, sym::create_message_queue_recomp, kMainQueue, kMainQueueBuffer, 8u);
  }

  // The receive hook's callbacks find the hold in the process's Port.
  tftest::TestPort tp;
  tf::Port& port = tp.port;
  tf::GameHold& hold() { return port.os->hold; }
};

TEST_F(GameHold, WithTheMenuOpenNoRetraceReachesTheGameWhileAudioMessagesKeepComing) {
  uint32_t vi_queue = make_queue(0, 32);
  g_ai_queue.store(make_queue(1, 32));
  runtime->set_vi_event(vi_queue, kRetraceMessage, 1);
  runtime->set_game_started(true);
  tf::PortInput input;
  tf::Rumble rumble(port, input, tftest::fake_calls(), false);
  tf::HostUpdate host(port, input, rumble, tftest::fake_calls());
  host.per_frame_host_update();
  retraces(2);
  EXPECT_EQ(count(vi_queue), 2u);
  EXPECT_EQ(count(g_ai_queue), 2u);

  tftest::FakeWorld::get().menu_open = true;
  host.per_frame_host_update();
  retraces(5);
  EXPECT_EQ(count(vi_queue), 2u) << "no retrace message while the menu is open";
  EXPECT_EQ(count(g_ai_queue), 7u) << "audio goes on";

  tftest::FakeWorld::get().menu_open = false;
  host.per_frame_host_update();
  retraces(1);
  EXPECT_EQ(count(vi_queue), 3u);
  EXPECT_EQ(count(g_ai_queue), 8u);
}

TEST_F(GameHold, TheMainThreadParksInsideItsReceiveWhileTheMenuIsRedrawn) {
  make_main_queue();
  tf::install_game_hold_hook();
  std::vector<int64_t> handled;
  spawn(1, 10, [&](Guest& tg) {
    for (int i = 0; i < 2; i++) handled.push_back(receive_value(tg, kMainQueue));
  });
  settle();
  EXPECT_TRUE(tf::main_loop_parked(hold())) << "waiting in its receive";

  runtime->post(kMainQueue, 1, false, rt::MessageKind::rsp);
  settle();
  EXPECT_EQ(handled, std::vector<int64_t>{1}) << "no redraw: let go at once";
  EXPECT_TRUE(tf::main_loop_parked(hold())) << "back in the next receive";

  // The graphics thread redraws the kept frame with the menu.
  ASSERT_TRUE(tf::menu_redraw_begin(hold()));
  runtime->post(kMainQueue, 2, false, rt::MessageKind::rsp);
  settle();
  runtime->advance_clock(5000000);
  settle();
  EXPECT_EQ(handled, std::vector<int64_t>{1}) << "the message is delivered but not handled during the redraw";
  EXPECT_EQ(count(kMainQueue), 0u);
  EXPECT_TRUE(tf::main_loop_parked(hold()));

  tf::menu_redraw_release(hold());
  runtime->advance_clock(2000000);
  settle();
  EXPECT_EQ(handled, (std::vector<int64_t>{1, 2}));
  EXPECT_FALSE(tf::main_loop_parked(hold()));
  EXPECT_FALSE(tf::menu_redraw_begin(hold())) << "nothing parked, nothing to redraw";
  tf::menu_redraw_release(hold());
}

TEST_F(GameHold, ReceivesOnOtherQueuesAreNotHeld) {
  make_main_queue();
  uint32_t other = make_queue(0, 4);
  tf::install_game_hold_hook();
  tf::game_hold_before_receive();  // as if the main thread were parked
  ASSERT_TRUE(tf::menu_redraw_begin(hold()));
  std::vector<int64_t> handled;
  spawn(1, 10, [&](Guest& tg) { handled.push_back(receive_value(tg, other)); });
  runtime->post(other, 9, false, rt::MessageKind::rsp);
  settle();
  EXPECT_EQ(handled, std::vector<int64_t>{9});
  tf::menu_redraw_release(hold());
  EXPECT_TRUE(tf::game_hold_poll());
}

}  // namespace
