// The graphics thread: graphics tasks and their done messages, screen
// updates behind a slow present, the configuration record, and a renderer
// whose set-up failed.
#include <thread>

#include "tests/support/fake_renderer.h"
#include "tests/runtime/runtime_fixture.h"

namespace {

using rttest::receive_value;
using rttest::RuntimeTest;

constexpr uint32_t kTask = rttest::RuntimeTest::kDataBase;

// The fake renderer as the runtime's renderer, and the message kinds requeued.
rt::RuntimeStartConfig fake_renderer_config(tftest::FakeRendererState& renderer) {
  tftest::g_fake_renderer = &renderer;
  rt::RuntimeStartConfig c;
  c.renderer.create_render_context = tftest::make_fake_renderer;
  const uint8_t kFlags[rt::kMessageKinds] = {1, 1, 1, 0, 0, 0, 1};
  std::copy(std::begin(kFlags), std::end(kFlags), c.message_requeue_flags);
  return c;
}

class GfxTest : public RuntimeTest {
 protected:
  rt::RuntimeStartConfig start_config() override { return fake_renderer_config(renderer); }
  void write_task(uint32_t type) {
    for (uint32_t off = 0; off < guest::os::Task::size; off += 4) g.write_u32(kTask + off, 0);
    g.write_u32(kTask + guest::os::Task::type.off, type);
    g.write_u32(kTask + guest::os::Task::data_ptr.off, 0x80150000);
  }
  tftest::FakeRendererState renderer;
};

TEST_F(GfxTest, DoneMessagesOfAGraphicsTaskComeOnlyAfterTheListWasConsumed) {
  uint32_t q = make_queue(0, 8);
  rt::set_event_message(4, q, 667);
  rt::set_event_message(9, q, 668);
  write_task(guest::os::kTaskGraphics);
  {
    std::lock_guard lk(renderer.gate_mutex);
    renderer.gate_closed = true;
  }
  rt::submit_rsp_task(rdram, kTask);
  while (!renderer.in_submit.load()) std::this_thread::yield();
  EXPECT_EQ(count(q), 0u) << "nothing is reported while submit_display_list runs";
  renderer.open_gate();
  settle();
  EXPECT_EQ(renderer.lists.load(), 1);
  EXPECT_EQ(receive_value(g, q, false), 667);
  EXPECT_EQ(receive_value(g, q, false), 668);
}

TEST_F(GfxTest, EventsOtherThanSpSiAiAndDpAreIgnored) {
  uint32_t q = make_queue(0, 8);
  for (uint32_t ev : {8u, 12u, 14u}) rt::set_event_message(ev, q, 100 + ev);
  rt::set_event_message(4, q, 667);
  write_task(guest::os::kTaskGraphics);
  rt::submit_rsp_task(rdram, kTask);
  settle();
  EXPECT_EQ(receive_value(g, q, false), 667);
  EXPECT_EQ(receive_value(g, q, false), -1) << "no DP event was registered";
}

// A present slower than the retraces: the screen updates that gather are
// capped, the newest registers kept, and a graphics task waits only for those
// posted before it.
TEST_F(GfxTest, BehindASlowPresentAGraphicsTaskWaitsOnlyForTheFewScreenUpdatesBeforeIt) {
  constexpr int kWaiting = rt::GfxThread::kMaxWaitingScreens;
  write_task(guest::os::kTaskGraphics);
  {
    std::lock_guard lk(renderer.gate_mutex);
    renderer.screen_gate_closed = true;
  }
  runtime->retrace();
  while (!renderer.in_screen.load()) std::this_thread::yield();
  for (int i = 0; i < 10; i++) runtime->retrace();
  rt::submit_rsp_task(rdram, kTask);
  game::guest::call_guest(g, sym::vi_swap_buffer_recomp, 0x80390000u);
  for (int i = 0; i < 10; i++) runtime->retrace();
  renderer.open_gate();
  settle();
  EXPECT_EQ(renderer.lists.load(), 1);
  EXPECT_EQ(renderer.screens_before_list.load(), 1 + kWaiting) << "the list comes right after the updates before it";
  EXPECT_EQ(renderer.screens.load(), 1 + kWaiting) << "the later retraces fold into the waiting updates";
  EXPECT_EQ(renderer.origin_at_screen.load(), 0x00390000u) << "the newest registers reach the screen";
}

// A renderer slower than the game: while it draws one list (or presents)
// the game has its next list waiting and swaps to a frame already finished.
// The retraces' updates show that frame before the waiting list is drawn,
// not a list late.
struct SlowRendererCase {
  const char* name;
  bool slow_list;  // else the present is the slow part
};

class GfxSlowRendererTest : public GfxTest, public testing::WithParamInterface<SlowRendererCase> {};

TEST_P(GfxSlowRendererTest, TheNewestFinishedFrameIsShownBeforeTheNextWaitingListIsDrawn) {
  constexpr int kWaiting = rt::GfxThread::kMaxWaitingScreens;
  const bool slow_list = GetParam().slow_list;
  write_task(guest::os::kTaskGraphics);
  {
    std::lock_guard lk(renderer.gate_mutex);
    (slow_list ? renderer.gate_closed : renderer.screen_gate_closed) = true;
  }
  if (slow_list) {
    rt::submit_rsp_task(rdram, kTask);
    while (!renderer.in_submit.load()) std::this_thread::yield();
  } else {
    runtime->retrace();
    while (!renderer.in_screen.load()) std::this_thread::yield();
  }
  rt::submit_rsp_task(rdram, kTask);  // the next frame's list waits
  game::guest::call_guest(g, sym::vi_swap_buffer_recomp, 0x80390000u);
  for (int i = 0; i < kWaiting + 2; i++) runtime->retrace();
  renderer.open_gate();
  settle();
  EXPECT_EQ(renderer.lists.load(), slow_list ? 2 : 1);
  EXPECT_EQ(renderer.screens.load(), kWaiting + (slow_list ? 0 : 1))
      << "the later retraces fold into the waiting updates";
  EXPECT_EQ(renderer.screens_before_list.load(), slow_list ? 1 : 2) << "one update goes before the waiting list";
  EXPECT_EQ(renderer.origin_at_screen.load(), 0x00390000u);
}

INSTANTIATE_TEST_SUITE_P(Renderer, GfxSlowRendererTest,
                         testing::Values(SlowRendererCase{"SlowList", true}, SlowRendererCase{"SlowPresent", false}),
                         [](const testing::TestParamInfo<SlowRendererCase>& info) { return info.param.name; });

// Every present slower than a retrace, for ever: a screen update goes ahead
// of a waiting graphics task once, and the task is drawn after it.
TEST_F(GfxTest, PresentsSlowerThanTheRetracesStillLetAWaitingListBeDrawn) {
  write_task(guest::os::kTaskGraphics);
  {
    std::lock_guard lk(renderer.gate_mutex);
    renderer.screen_gate_closed = true;
  }
  runtime->retrace();
  while (!renderer.in_screen.load()) std::this_thread::yield();
  rt::submit_rsp_task(rdram, kTask);
  for (int shown = 1; shown <= 5 && renderer.lists.load() == 0; shown++) {
    runtime->retrace();  // while the present runs
    renderer.let_one_screen_through();
    while (renderer.screens.load() < shown || !renderer.in_screen.load()) std::this_thread::yield();
  }
  EXPECT_EQ(renderer.lists.load(), 1) << "the list is drawn between two slow presents";
  EXPECT_EQ(renderer.screens_before_list.load(), 2) << "after the one update that went ahead of it";
  renderer.open_gate();
  settle();
}

// The configuration before the graphics thread exists, and updates after.
class GfxConfigTest : public RuntimeTest {
 protected:
  rt::RuntimeStartConfig start_config() override { return fake_renderer_config(renderer); }
  void SetUp() override { m_runtime.set_up_instance(options(), start_config()); }

  tftest::FakeRendererState renderer;
};

TEST_F(GfxConfigTest, TheStartUpRecordIsCurrentForTheContextAndUpdatesNeedItsConsent) {
  rt::GraphicsConfig start;
  start.developer_mode = true;
  start.msaa_option = 2;
  rt::set_graphics_config(start);
  EXPECT_EQ(rt::get_graphics_config(), start) << "current at once before the graphics thread exists";
  runtime->start_service_threads(rdram, rt::WindowHandle{});
  settle();
  EXPECT_EQ(renderer.config_at_construction, start);
  EXPECT_TRUE(renderer.developer_mode);

  rt::GraphicsConfig wide = start;
  wide.ar_option = 2;
  rt::set_graphics_config(wide);
  settle();
  EXPECT_EQ(rt::get_graphics_config(), wide);
  ASSERT_EQ(renderer.updates.size(), 1u);
  EXPECT_EQ(renderer.updates[0].first, start);
  EXPECT_EQ(renderer.updates[0].second, wide);

  renderer.accept_updates = false;
  rt::GraphicsConfig refused = wide;
  refused.res_option = 1;
  rt::set_graphics_config(refused);
  settle();
  EXPECT_EQ(rt::get_graphics_config(), wide) << "a refused record does not become current";

  runtime->stop_service_threads();
  EXPECT_TRUE(renderer.shut_down.load());
  EXPECT_TRUE(renderer.destroyed.load());
}

// --- renderer set-up failures end the start with a sentence and status 1 ---

tftest::FakeRendererState g_failing;
void quit_after_a_while(void*) {
  static int passes = 0;
  if (++passes > 5000) rt::quit_game();  // a renderer failure must end the program first
}

void run_with_failing_renderer(rt::SetupResult result) {
  g_failing.valid = false;
  g_failing.setup_result = result;
  tftest::g_fake_renderer = &g_failing;
  rt::Runtime runtime;
  runtime.make_current();
  rt::RuntimeStartConfig c;
  c.renderer.create_render_context = tftest::make_fake_renderer;
  c.gfx.update_gfx = quit_after_a_while;
  runtime.run(c);
}

TEST(GfxSetupDeathTest, EachKnownSetUpResultHasItsSentenceAndEndsWithStatus1) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    rt::SetupResult result;
    const char* text;
  };
  const Case kCases[] = {
      {1, "The renderer could not start because its libraries are missing\\."},
      {2, "The renderer could not start because the graphics API is not supported on this system\\."},
      {3, "The renderer could not start because the graphics API failed to initialise\\."},
      {4, "The renderer could not start because no compatible graphics device was found\\."},
      {9, "The renderer could not start \\(set-up result 9\\)\\."},
  };
  for (const Case& c : kCases)
    EXPECT_EXIT(run_with_failing_renderer(c.result), testing::ExitedWithCode(1), c.text) << c.result;
}

}  // namespace
