// The task start: the runtime runs the task and posts its completions; the
// hook logs it in the ring and counts graphics tasks.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "guest/call.h"
#include "guest/sym.h"
#include "runtime/runtime_fixture.h"
#include "tf_os/hooks.h"

namespace {

using guest::call_guest;

constexpr uint32_t kTask = 0x80400000;

struct Logged {
  std::string name;
  uint32_t a, b, c;
};
std::mutex g_ring_mutex;
std::vector<Logged> g_ring;
void ring(const char* name, uint32_t a, uint32_t b, uint32_t c) {
  std::lock_guard lk(g_ring_mutex);
  g_ring.push_back({name, a, b, c});
}

int audio_ucode(uint8_t*, uint32_t) { return 1; }
rt::RspUcodeFunc* pick_audio(const uint8_t*) { return audio_ucode; }

class TaskStartHookTest : public rttest::RuntimeTest {
 protected:
  rt::RuntimeStartConfig start_config() override {
    rt::RuntimeStartConfig c;
    c.rsp.get_rsp_microcode = pick_audio;
    return c;
  }
  void SetUp() override {
    RuntimeTest::SetUp();
    tf::os_hook_state().reset();
    {
      std::lock_guard lk(g_ring_mutex);
      g_ring.clear();
    }
    runtime->set_ring_log_hook(ring);
  }
  void TearDown() override {
    tf::os_hook_state().reset();
    RuntimeTest::TearDown();
  }
  std::vector<Logged> task_starts() {
    std::lock_guard lk(g_ring_mutex);
    std::vector<Logged> out;
    for (const Logged& l : g_ring)
      if (l.name == "task start type/flags/dl") out.push_back(l);
    return out;
  }
};

TEST_F(TaskStartHookTest, TaskRunsWithItsCompletionsAndOnlyGraphicsTasksAreCounted) {
  struct Case {
    uint32_t type;
    uint32_t sp_done, dp_done, counted;
  };
  const uint32_t sp = make_queue(0, 4), dp = make_queue(1, 4);
  rt::set_event_message(rt::event::sp, sp, 667);
  rt::set_event_message(rt::event::dp, dp, 668);
  uint32_t sps = 0, dps = 0, counted = 0;
  for (const Case c : {Case{rt::kTaskGraphics, 1, 1, 1}, Case{rt::kTaskAudio, 1, 0, 0}}) {
    SCOPED_TRACE(c.type);
    g.write_u32(kTask + rt::ostask::type, c.type);
    g.write_u32(kTask + rt::ostask::flags, 0x5);
    g.write_u32(kTask + rt::ostask::data_ptr, 0x80500000 + c.type);
    call_guest(g, sym::task_start_hook, kTask);
    settle();
    EXPECT_EQ(count(sp), sps += c.sp_done);
    EXPECT_EQ(count(dp), dps += c.dp_done);
    EXPECT_EQ(tf::os_hook_state().graphics_task_count.load(), counted += c.counted);
    const std::vector<Logged> logged = task_starts();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back().a, c.type);
    EXPECT_EQ(logged.back().b, 0x5u);
    EXPECT_EQ(logged.back().c, 0x80500000 + c.type);
  }
}

}  // namespace
