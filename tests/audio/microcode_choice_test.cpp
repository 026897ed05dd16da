// The microcode the SP task thread gets for a task, and the start-up
// failure of the sound device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "src/audio/audio_output.h"
#include "src/audio/rsp_microcode.h"
#include "rsp.nv/aspMain.h"
#include "tests/shared/test_port.h"

namespace {

// A host copy of an OSTask record (16 words in host order).
struct TaskRecord {
  explicit TaskRecord(uint32_t type) { std::memcpy(bytes, &type, sizeof type); }
  uint8_t bytes[guest::os::Task::size] = {};
};

// The microcode choice is a runtime callback: it traces on the process's Port.
class PickRspMicrocode : public ::testing::Test {
 protected:
  void SetUp() override { tp.port.audio.make(tp.port.volume_gain, false); }
  tftest::TestPort tp;
};

TEST_F(PickRspMicrocode, AudioTasksRunAspMain) {
  TaskRecord audio(guest::os::kTaskAudio);
  EXPECT_EQ(tf::pick_rsp_microcode(audio.bytes), &rsp::aspMain);
}

TEST_F(PickRspMicrocode, OtherTypesHaveNone) {
  for (uint32_t type : {0u, 1u, 7u}) {
    TaskRecord task(type);
    testing::internal::CaptureStderr();
    EXPECT_EQ(tf::pick_rsp_microcode(task.bytes), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unknown RSP task type: " + std::to_string(type) + "\n");
  }
}

// TF_TRACE is read when the Port is made: the check runs in a fresh
// process, which reports the number of trace lines as its exit status.
TEST_F(PickRspMicrocode, TraceNamesTheFirstFiveAudioTasks) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [this] {
    setenv("TF_TRACE", "1", 1);
    tp.port.switches = tf::DiagSwitches::from_environment();
    tp.port.audio.make(tp.port.volume_gain, tp.port.switches.trace);
    TaskRecord audio(guest::os::kTaskAudio), graphics(guest::os::kTaskGraphics);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 8; i++) {
      tf::pick_rsp_microcode(audio.bytes);
      if (i == 2) tf::pick_rsp_microcode(graphics.bytes);
    }
    std::string err = testing::internal::GetCapturedStderr();
    int lines = 0;
    for (size_t p = 0; (p = err.find("[tf] audio task\n", p)) != std::string::npos; p++) lines++;
    std::exit(lines);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(5), "");
}

TEST(AudioDevice, OpenFailureEndsTheProgramWithStatusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // SDL's audio is not initialised in this process: no device opens.
  tftest::TestPort tp;
  tf::AudioState& audio = tp.port.audio.make(tp.port.volume_gain, false);
  EXPECT_EXIT(tf::open_audio_output(audio), ::testing::ExitedWithCode(1), "^SDL error opening audio device: .+\n");
}

}  // namespace
