// Retraces that follow the game: the VI thread's own pacing, with a renderer
// that draws as slowly as the test wants.
#include <chrono>
#include <thread>

#include "lib/guest/os.h"
#include "lib/runtime/runtime.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/support/fake_renderer.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t kRetraceMsg = 666, kSpDoneMsg = 667, kDpDoneMsg = 668;

class LockstepTest;
LockstepTest* g_test = nullptr;  // the VI callback's fixture (a callback has no closure)
void on_retrace();

class LockstepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tftest::g_fake_renderer = &renderer;
    g_test = this;
    rt::RuntimeStartConfig c;
    c.renderer.create_render_context = tftest::make_fake_renderer;
    c.events.vi_callback = on_retrace;
    // Real retraces from the VI thread, made to follow the game.
    m_runtime.set_up_instance(rt::RuntimeOptions{}, c);
    runtime->follow_the_game();
    q = make_queue(0, 16);
    runtime->set_event_message(rt::event::sp, q, kSpDoneMsg);
    runtime->set_event_message(rt::event::dp, q, kDpDoneMsg);
    runtime->set_vi_event(q, kRetraceMsg, 1);
    runtime->set_game_started(true);
  }
  void TearDown() override {
    renderer.open_gate();
    m_runtime.tear_down();
    tftest::g_fake_renderer = nullptr;
    g_test = nullptr;
  }
  // The messages in the queue, oldest first.
  std::vector<uint32_t> messages() {
    std::vector<uint32_t> out;
    const uint32_t cap = g.read(q, guest::os::MessageQueue::capacity);
    const uint32_t first = g.read(q, guest::os::MessageQueue::first), n = count(q);
    const uint32_t buffer = g.read(q, guest::os::MessageQueue::buffer);
    for (uint32_t i = 0; i < n; i++) out.push_back(g.u32(buffer + 4 * ((first + i) % cap)));
    return out;
  }
  // Waits (for as long as a loaded machine needs) until pred holds.
  template <class P>
  static bool wait_until(P pred) {
    for (auto give_up = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < give_up;) {
      if (pred()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return pred();
  }
  void start() { runtime->start_service_threads(rdram, rt::WindowHandle{}); }

 public:
  // A graphics task the renderer holds until the gate opens.
  void submit_held_task() {
    {
      std::lock_guard lk(renderer.gate_mutex);
      renderer.gate_closed = true;
    }
    uint8_t task[guest::os::Task::size] = {};
    task[guest::os::Task::type.off] = guest::os::kTaskGraphics;  // host-order words
    runtime->gfx().submit_task(task);
  }

  tftest::FakeRendererState renderer;
  rttest::RuntimeParts m_runtime;
  RTTEST_RUNTIME_NAMES(m_runtime);
  uint32_t q = 0;
  std::atomic<int> retraces{0}, hold_after{-1};  // hold_after: the retrace after which a held task comes
};

void on_retrace() {
  if (g_test->retraces.fetch_add(1) + 1 == g_test->hold_after.load()) g_test->submit_held_task();
}

TEST_F(LockstepTest, NoRetraceWhileATaskDrawsAndItsCompletionsComeFirst) {
  submit_held_task();
  start();
  // Long enough for several real-time retraces; the time says nothing about
  // the outcome, which holds however slowly the VI thread gets to run.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(count(q), 0u) << "time waits while the frame draws";
  EXPECT_EQ(runtime->now_ns(), 0u) << "the clock counts retraces, and none went by";

  renderer.open_gate();
  ASSERT_TRUE(wait_until([&] { return count(q) >= 3; }));
  const std::vector<uint32_t> got = messages();
  EXPECT_EQ(std::vector<uint32_t>(got.begin(), got.begin() + 3),
            (std::vector<uint32_t>{kSpDoneMsg, kDpDoneMsg, kRetraceMsg}));
}

TEST_F(LockstepTest, TheClockAndTheAudioOutputCountRetraces) {
  runtime->set_ai_frequency(22080);  // 368 frames a retrace
  runtime->lockstep().queued_audio(5 * 368);
  hold_after.store(3);  // then time stands still
  start();
  ASSERT_TRUE(wait_until([&] { return renderer.in_submit.load(); }));
  EXPECT_EQ(count(q), 3u);
  EXPECT_EQ(runtime->now_ns(), 3 * 1000000000ull / 60);
  EXPECT_EQ(runtime->lockstep().audio_frames(), 2u * 368);
}

}  // namespace
