// The SP task thread: DMEM as the microcode finds it, the completion
// message, and the failure path.
#include <array>
#include <cstring>

#include "tests/runtime/runtime_fixture.h"

namespace {

using rttest::receive_value;
using rttest::RuntimeTest;

// A fake microcode takes the place of the real one, so the tests can look at what the task thread
// hands over. write_task puts a task record into guest memory, submit_rsp_task passes it on, and
// the fake copies its arguments and DMEM into g_seen. The test may read g_seen only after
// settle(). The failure route ends the process, so it builds its own runtime in a death test's
// child.
constexpr uint32_t kTask = rttest::RuntimeTest::kDataBase;
constexpr uint32_t kUcode = 0x80123000;
constexpr uint32_t kUcodeData = 0x80140007;  // the low three bits are not used
constexpr uint32_t kUcodeDataUsed = 0x80140000;

// What the fake microcode saw (set on the SP task thread, read after settle).
struct Seen {
  uint8_t* rdram = nullptr;
  uint32_t ucode = 0;
  std::array<uint8_t, rt::kDmemSize> dmem{};
  // The passing test leaves this at 1; a run that returns 3 is reported as a failure.
  int result = 1;
};
Seen g_seen;

int fake_ucode(uint8_t* rdram, uint32_t ucode) {
  g_seen.rdram = rdram;
  g_seen.ucode = ucode;
  // Copied during the call, so the checks see DMEM as it was then and not as it is later.
  std::memcpy(g_seen.dmem.data(), rt::dmem(), rt::kDmemSize);
  return g_seen.result;
}
rt::RspUcodeFunc* pick_fake(const uint8_t*) { return fake_ucode; }
rt::RspUcodeFunc* pick_none(const uint8_t*) { return nullptr; }

void write_task(guest::Guest& g) {
  // Gives the words different values (offset 8 holds 0x1008), so a word copied to the wrong place
  // shows up.
  for (uint32_t off = 0; off < guest::os::Task::size; off += 4) g.write_u32(kTask + off, 0x1000 + off);
  g.write_u32(kTask + guest::os::Task::type.off, guest::os::kTaskAudio);
  g.write_u32(kTask + guest::os::Task::ucode.off, kUcode);
  g.write_u32(kTask + guest::os::Task::ucode_data.off, kUcodeData);
}

class SpTaskTest : public RuntimeTest {
 protected:
  rt::RuntimeStartConfig start_config() override {
    rt::RuntimeStartConfig c;
    c.rsp.get_rsp_microcode = pick_fake;
    return c;
  }
};

uint32_t dmem_word(const uint8_t* d, uint32_t a) {
  uint32_t v;
  std::memcpy(&v, d + a, 4);
  return v;
}

TEST_F(SpTaskTest, AnAudioTaskRunsTheMicrocodeWithDmemFilledAndReportsSpDone) {
  g_seen = Seen{};
  write_task(g);
  // Fills 0x1000 bytes, more than the 0xF80 that should be copied; a copy that ran on would
  // overwrite the 0xAA bytes.
  for (uint32_t i = 0; i < 0x1000; i += 4) g.write_u32(kUcodeDataUsed + i, 0xD0000000u + i);
  std::memset(rt::dmem() + 0xF80, 0xAA, 0x40);  // between the two ranges: left alone
  uint32_t q = make_queue(0, 4);
  // Set before the submit, so the completion message already has a queue to go to.
  rt::set_event_message(4, q, 667);
  rt::submit_rsp_task(rdram, kTask);
  settle();
  EXPECT_EQ(g_seen.rdram, rdram);
  EXPECT_EQ(g_seen.ucode, kUcode);
  for (uint32_t off = 0; off < guest::os::Task::size; off += 4)
    EXPECT_EQ(dmem_word(g_seen.dmem.data(), 0xFC0 + off), g.u32(kTask + off)) << "task word " << off;
  EXPECT_EQ(dmem_word(g_seen.dmem.data(), 0), 0xD0000000u);
  EXPECT_EQ(dmem_word(g_seen.dmem.data(), 0xF7C), 0xD0000F7Cu) << "3968 bytes from the data address & 0xFFFFF8";
  EXPECT_EQ(dmem_word(g_seen.dmem.data(), 0xF80), 0xAAAAAAAAu);
  EXPECT_EQ(receive_value(g, q, false), 667);
}

void run_failing_task(rt::RspUcodeFunc* (*pick)(const uint8_t*), int result) {
  uint8_t* rdram = tftest::fresh_guest_memory();
  g_seen.result = result;
  recomp_context ctx = tftest::make_context();
  guest::Guest g(rdram, &ctx);
  write_task(g);
  rt::Runtime runtime(rt::RuntimeOptions{true, true});
  runtime.make_current();
  runtime.set_rdram(rdram);
  rt::RuntimeStartConfig c;
  c.rsp.get_rsp_microcode = pick;
  runtime.configure(c);
  runtime.start_service_threads(rdram, rt::WindowHandle{});
  rt::submit_rsp_task(rdram, kTask);
  // Gives the task thread time to reach the failure; if this returns, the child does not exit with
  // status 1 and the test fails.
  runtime.wait_until_quiet();
}

TEST(SpTaskDeathTest, AFailedTaskPrintsBothLinesAndEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(run_failing_task(pick_fake, 3), testing::ExitedWithCode(1),
              "RSP ucode 2 exited unexpectedly\\. exit_reason: 3\n"
              "Failed to execute task type: 2\n");
  // No function is picked here, so the result 1 is never returned.
  EXPECT_EXIT(run_failing_task(pick_none, 1), testing::ExitedWithCode(1),
              "No registered RSP ucode for 2 \\(returned `nullptr`\\)\n"
              "Failed to execute task type: 2\n");
}

}  // namespace
