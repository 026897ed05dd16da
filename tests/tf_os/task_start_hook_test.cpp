// The task start at its place in the hook table: the runtime runs the task
// and posts its completions; the debug ring logs it and graphics tasks are
// counted.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "src/diag/diag_state.h"
#include "src/diag/task_start.h"
#include "game/guest/call.h"
#include "game/frontend/sym.h"
#include "game/os/sym.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/shared/test_port.h"

namespace {

using game::guest::call_guest;

// Calls the task start hook with a task record in guest memory and checks what follows: completion
// messages on the guest queues, a line in the debug ring, and the graphics task count. The fixture
// gives the runtime a microcode that returns at once, so no real audio work runs. The Port's diag
// state must be made before the hook is called, and settle() must come before the queues are
// counted.
constexpr uint32_t kTask = 0x80400000;

int audio_ucode(uint8_t*, uint32_t) { return 1; }
// Hands out the same function whatever task it is asked about.
rt::RspUcodeFunc* pick_audio(const uint8_t*) { return audio_ucode; }

// The Port's debug ring as it would be written out.
std::string ring_text(const tf::Port& port) {
  char* text = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&text, &size);
  port.diag->ring.print_to(f);
  // open_memstream makes text and size valid on flush or close, so the stream is closed before
  // they are read. The buffer then belongs to the caller, who must free it.
  fclose(f);
  std::string out(text, size);
  free(text);
  return out;
}

class TaskStartHookTest : public rttest::RuntimeTest {
 protected:
  rt::RuntimeStartConfig start_config() override {
    rt::RuntimeStartConfig c;
    c.rsp.get_rsp_microcode = pick_audio;
    return c;
  }
  void SetUp() override {
    RuntimeTest::SetUp();
    port.diag.make(port);
  }

  // The hook finds the ring, the frame count and the level end in the
  // process's Port.
  tftest::TestPort tp;
  // Declared after tp because members are initialised in order and this one refers into it.
  tf::Port& port = tp.port;
};

TEST_F(TaskStartHookTest, TaskRunsWithItsCompletionsAndOnlyGraphicsTasksAreCounted) {
  struct Case {
    uint32_t type;
    uint32_t sp_done, dp_done, counted;
    const char* logged;
  };
  const uint32_t sp = make_queue(0, 4), dp = make_queue(1, 4);
  rt::set_event_message(rt::event::sp, sp, 667);
  rt::set_event_message(rt::event::dp, dp, 668);
  // The test compares growth from here, so the counter needn't start at zero.
  const uint32_t counted_before = port.graphics_task_count.load();
  uint32_t sps = 0, dps = 0, counted = 0;
  for (const Case c : {Case{guest::os::kTaskGraphics, 1, 1, 1, "task start type/flags/dl: 00000001 00000005 80500001"},
                       Case{guest::os::kTaskAudio, 1, 0, 0, "task start type/flags/dl: 00000002 00000005 80500002"}}) {
    SCOPED_TRACE(c.type);
    g.write_u32(kTask + guest::os::Task::type.off, c.type);
    g.write_u32(kTask + guest::os::Task::flags.off, 0x5);
    // Adds the type to the address, so the two tasks log different lines and the second can't
    // match the first one's.
    g.write_u32(kTask + guest::os::Task::data_ptr.off, 0x80500000 + c.type);
    call_guest(g, sym::task_start_hook, kTask);
    settle();
    // Nothing drains the queues, so the expected totals add up: sp goes 1, 2 while dp stays at 1
    // after the audio task. Four slots are enough for both.
    EXPECT_EQ(count(sp), sps += c.sp_done);
    EXPECT_EQ(count(dp), dps += c.dp_done);
    EXPECT_EQ(port.graphics_task_count.load() - counted_before, counted += c.counted);
    EXPECT_NE(ring_text(port).find(c.logged), std::string::npos) << ring_text(port);
  }
}

// Uses an audio task, so a single sp completion is expected. The faked notice records its first
// argument, which must be the player read from the guest's first-player word, and the request flag
// must be down afterwards so that one request ends one level.
TEST_F(TaskStartHookTest, ARequestedLevelEndRunsOnTheStartingThreadAfterTheTaskIsHandedOn) {
  constexpr uint32_t kFirstPlayerInPlay = 0x800CE358, kPlayer = 0x80250000;
  const uint32_t sp = make_queue(0, 4);
  rt::set_event_message(rt::event::sp, sp, 667);
  std::vector<uint32_t> ended;
  fake(sym::player_notice_show, [&](guest::Guest& fg) { ended.push_back(fg.a0()); });
  g.write_u32(kFirstPlayerInPlay, kPlayer);
  g.write_u32(kTask + guest::os::Task::type.off, guest::os::kTaskAudio);
  port.diag->level_end_request.store(true);
  call_guest(g, sym::task_start_hook, kTask);
  settle();
  EXPECT_EQ(count(sp), 1u);
  EXPECT_EQ(ended, std::vector<uint32_t>{kPlayer});
  EXPECT_FALSE(port.diag->level_end_request.load());
}

}  // namespace
