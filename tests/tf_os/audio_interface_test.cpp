// The audio interface: buffers given, the status the game polls, and the
// per-retrace messages for finished buffers.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "game/guest/call.h"
#include "game/os/sym.h"
#include "tests/runtime/runtime_fixture.h"
#include "src/tf_os/hooks.h"
#include "src/tf_os/os_state.h"
#include "tests/shared/test_port.h"

namespace {

using game::guest::call_guest;

// The output device as the runtime sees it: frames still queued, and the
// sample counts handed over.
std::atomic<size_t> g_frames_queued{0};
std::mutex g_queued_mutex;
std::vector<size_t> g_queued;
void queue_samples(int16_t*, size_t count) {
  std::lock_guard lk(g_queued_mutex);
  g_queued.push_back(count);
}
size_t frames_remaining() { return g_frames_queued.load(); }

// One retrace's worth at the runtime's 48 kHz start-up rate, in bytes.
constexpr uint32_t kRetraceBytes = 48000 * 4 / 60;
constexpr uint32_t kBuffer = 0x2000;  // bytes per buffer in these tests

class AudioInterfaceTest : public rttest::RuntimeTest {
 protected:
  // The hooks find their state in the process's Port.
  tftest::TestPort tp;
  tf::Port& port = tp.port;

  rt::RuntimeStartConfig start_config() override {
    rt::RuntimeStartConfig c;
    c.audio.queue_samples = queue_samples;
    c.audio.get_frames_remaining = frames_remaining;
    return c;
  }
  void SetUp() override {
    RuntimeTest::SetUp();
    port.os.make();
    g_frames_queued.store(0);
    std::lock_guard lk(g_queued_mutex);
    g_queued.clear();
  }
  // The output still holds this many bytes beyond the retrace it plays now.
  void output_holds(uint32_t bytes) { g_frames_queued.store((bytes + kRetraceBytes) / 4); }
  void give_buffer() {
    g.set_v0(0x1234);
    call_guest(g, sym::ai_next_buffer_hook, 0x80400000u, kBuffer);
    EXPECT_EQ(g.v0(), 0u);
  }
  uint32_t status() {
    call_guest(g, sym::ai_status_hook);
    return g.v0();
  }
  uint32_t pending() const { return port.os->hooks.ai_pending_buffers.load(); }
};

TEST_F(AudioInterfaceTest, AThirdBufferKeepsTwoPending) {
  for (int i = 0; i < 3; i++) give_buffer();
  EXPECT_EQ(pending(), 2u);
  std::lock_guard lk(g_queued_mutex);
  EXPECT_EQ(g_queued, (std::vector<size_t>{kBuffer / 2, kBuffer / 2, kBuffer / 2})) << "every buffer is queued";
}

TEST_F(AudioInterfaceTest, StatusFollowsTheBuffersStillPlaying) {
  struct Case {
    const char* name;
    uint32_t held;
    uint32_t want;
  };
  const Case kCases[] = {
      {"nothing queued", 0, 0},
      {"less than one buffer", kBuffer - 4, 0x40000000},
      {"exactly one buffer", kBuffer, 0x40000000},
      {"more than one buffer", kBuffer + 4, 0xC0000000},
  };
  give_buffer();
  for (const Case& c : kCases) {
    output_holds(c.held);
    EXPECT_EQ(status(), c.want) << c.name;
    EXPECT_EQ(ctx.r[reg::v0], guest::sign_extend(c.want)) << c.name << ": sign-extended";
  }
}

TEST_F(AudioInterfaceTest, EachRetraceReportsTheBuffersThatFinished) {
  const uint32_t q = make_queue(0, 8);
  call_guest(g, sym::set_event_message_hook, 6u, q, 7u);
  give_buffer();
  give_buffer();
  output_holds(kBuffer + 4);
  tf::vi_tick_hook();
  settle();
  EXPECT_EQ(count(q), 0u) << "both still playing";
  EXPECT_EQ(pending(), 2u);

  output_holds(0);
  tf::vi_tick_hook();
  settle();
  EXPECT_EQ(count(q), 2u) << "two finished in one retrace: two messages at that retrace";
  EXPECT_EQ(pending(), 0u);
  EXPECT_EQ(rttest::receive_value(g, q, false), 7);

  give_buffer();
  output_holds(kBuffer);
  tf::vi_tick_hook();
  output_holds(0);
  tf::vi_tick_hook();
  tf::vi_tick_hook();
  settle();
  EXPECT_EQ(count(q), 2u) << "one more, reported once";
}

}  // namespace
