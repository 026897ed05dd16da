// A frame list built by the library, run on the audio microcode (the vector
// machine and the scalar reference): with no voice playing, the output
// buffer receives interleaved silence, and nothing past it changes.
#include <gtest/gtest.h>

#include "game/audiolib/audio_cmd.h"
#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "tests/audiolib/support/synth_fixture.h"
#include "tools/audiokit/audio_task.h"

namespace audiotest {
namespace {

using namespace game::audiolib;
using guest::call_guest;

constexpr uint32_t kTaskOutput = 0x040000;  // physical, inside the task's memory
constexpr int32_t kSamples = 176;
constexpr uint32_t kOutputBytes = 4 * kSamples;
constexpr uint32_t kGuard = 64;

class FrameMicrocodeTest : public AudioLibTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FrameMicrocodeTest, NoVoiceGivesSilence) {
  open({.voices = 2});
  add_client(g, fakes, kGlobals, 0, [](guest::Guest&) { return 1000000; });
  const uint32_t end =
      call_guest<uint32_t>(g, sym::synth_audio_frame, kCommandList, kCountWord, kTaskOutput, kSamples);

  audiokit::AudioList list;
  for (uint32_t a = kCommandList; a < end; a += AudioCommand::size)
    list.cmd(g.read(a, AudioCommand::w0), g.read(a, AudioCommand::w1));
  ASSERT_EQ(list.words().size(), 2u * static_cast<uint32_t>(frame_count(g)));

  audiokit::TaskMemory mem;
  for (uint32_t a = kTaskOutput; a < kTaskOutput + kOutputBytes + kGuard; a++) mem.set_g8(a, 0x5A);
  mem.prepare(list, audiokit::ucode_data_image());
  EXPECT_EQ(GetParam() ? mem.run_reference() : mem.run(), 1);

  for (uint32_t a = kTaskOutput; a < kTaskOutput + kOutputBytes; a += 2) {
    ASSERT_EQ(mem.g16(a), 0) << "at output byte " << (a - kTaskOutput);
  }
  for (uint32_t a = kTaskOutput + kOutputBytes; a < kTaskOutput + kOutputBytes + kGuard; a++) {
    ASSERT_EQ(mem.g8(a), 0x5A) << "past the output at byte " << (a - kTaskOutput);
  }
}

INSTANTIATE_TEST_SUITE_P(Executors, FrameMicrocodeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "reference" : "machine");
                         });

}  // namespace
}  // namespace audiotest
