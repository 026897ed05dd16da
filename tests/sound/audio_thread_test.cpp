// The audio manager on the runtime stand-in: an audio interface fake that
// counts and finishes buffers, a scheduler that answers at once and a fake
// synthesizer.
#include <gtest/gtest.h>

#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "game/kernel/scheduler.h"
#include "game/kernel/sym.h"
#include "game/records/sound/sound_player.h"
#include "game/sound/audio_mgr.h"
#include "game/sound/sym.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/sound/support/sound_fakes.h"

namespace {

using game::sound::AudioFrameInfo;
using game::guest::call_guest;
using guest::Guest;
namespace audio = game::sound::audio;

constexpr uint32_t kSp = 0x800E9E60;
constexpr uint32_t kHeap = kSp + 0x1B00;
constexpr uint32_t kHeapBlock = 0x80740000;
constexpr uint32_t kConfigs = 0x80400000;  // SynthConfig, then AudioMgrConfig
// 22050 samples a second over 60 retraces is 367.5, rounded up to 368, a multiple of 16.
constexpr uint32_t kFrameSize = 368;

// Creates the audio manager on the test runtime, then drives its thread through two events, a
// finished buffer and a retrace. The counters and lists in fakes_ show what the thread did.
class AudioThreadTest : public rttest::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    fakes_.install();
    // The factor in the frame size, set before the manager is created so that frame_size comes out
    // at 368.
    g.write_f32(0x800A9B88, 1.0f / 60.0f);
    // The lock and the heap are set up before audio_mgr_create runs, and the heap's address is
    // stored at +0x14 of the configuration it receives. The second configuration starts at +0x24,
    // which is why that address is the last argument.
    threads.run(10, [](Guest& tg) {
      call_guest(tg, sym::lock_init, kSp + 0x110);
      call_guest(tg, sym::audio_heap_init, kHeap, kHeapBlock, 0x21000u);
      tg.write_u32(kConfigs + 0x14, kHeap);
      tg.write_s32(kConfigs + 0x24, 22050);
      tg.write_u32(kConfigs + 0x28, 1);
      tg.write_s32(kConfigs + 0x2C, 2048);
      call_guest(tg, sym::audio_mgr_create, kConfigs, 40, kConfigs + 0x24);
    });
  }
  // The interface plays one buffer out; with_message, the port's VI hook tells the thread.
  void finish_buffer(bool with_message = true) {
    // The count drops even when no message is sent, so a test can let a buffer end without the
    // thread being told.
    fakes_.playing--;
    if (with_message) runtime->post(fakes_.ai_queue, fakes_.ai_msg, false, rt::MessageKind::vi);
    settle();
  }
  void retrace() {
    runtime->post(audio::kQueue, audio::kMsgRetrace, false, rt::MessageKind::vi);
    settle();
  }
  // Frame record numbers of the tasks submitted so far.
  std::vector<int> records() {
    // Turns each submitted task address back into the number of the record that contains it, in
    // order of submission. An address that belongs to none of the three records adds nothing, so
    // the result would come out shorter.
    std::vector<int> out;
    for (uint32_t task : fakes_.submitted)
      for (int i = 0; i < 3; i++)
        if (audio::frame_record(static_cast<uint32_t>(i)).get(g) + AudioFrameInfo::task == task) out.push_back(i);
    return out;
  }
  soundtest::SoundFakes fakes_{fakes};
};

// SetUp has already created the manager, so these are the effects of its first fill alone: two
// frames built, two buffers playing.
TEST_F(AudioThreadTest, TheFirstFillBuildsTwoFramesThenTheThreadWaits) {
  EXPECT_EQ(fakes_.ai_queue, audio::kQueue);
  EXPECT_EQ(fakes_.ai_msg, 7u);
  EXPECT_EQ(fakes_.clients.load(), 1);
  EXPECT_EQ(fakes_.synth_frames.load(), 2);
  EXPECT_EQ(records(), (std::vector<int>{0, 1}));
  EXPECT_EQ(fakes_.playing.load(), 2);
  EXPECT_EQ(fakes_.calls.count("sound_update"), 2);
  EXPECT_EQ(audio::frame_size.get(g), kFrameSize);
}

// Each finished buffer leads to one more frame, four in all. Records rotate through three and
// command lists through two, so the fourth frame uses record 0 again but list 1.
TEST_F(AudioThreadTest, FrameRecordsGoInTurnAndBuffersAreFrameSizeTimesFour) {
  finish_buffer();
  finish_buffer();
  EXPECT_EQ(records(), (std::vector<int>{0, 1, 2, 0}));
  ASSERT_EQ(fakes_.buffers.size(), 4u);
  for (size_t i = 0; i < 4; i++) {
    const uint32_t info = audio::frame_record(static_cast<uint32_t>(records()[i])).get(g);
    EXPECT_EQ(fakes_.buffers[i], g.read(info, AudioFrameInfo::buffer)) << i;
    EXPECT_EQ(fakes_.lengths[i], kFrameSize * 4) << i;
    EXPECT_EQ(fakes_.synth_samples[i], static_cast<int32_t>(kFrameSize));
    // The mask removes the top three address bits: 0x80400000 becomes 0x00400000.
    EXPECT_EQ(fakes_.synth_outputs[i], fakes_.buffers[i] & 0x1FFFFFFF)
        << "the synthesizer writes to the physical address";
  }
  // Each task: the list it was built in, its whole commands, flags 0.
  for (size_t i = 0; i < 4; i++) {
    // Each submission adds three words, so the words of submission i start at 3 * i.
    EXPECT_EQ(fakes_.submitted_words[3 * i], audio::command_list(i % 2).get(g)) << i;
    EXPECT_EQ(fakes_.submitted_words[3 * i + 1], 8u) << i;
    EXPECT_EQ(fakes_.submitted_words[3 * i + 2], 0u) << i;
  }
  // Record 1 served one of the four frames, the second, so it still holds that frame's task. The
  // word at +0x5C points back to the record itself.
  const uint32_t info = audio::frame_record(1).get(g);
  const std::pair<uint32_t, uint32_t> task[] = {
      {0x18, 2},      {0x1C, 0},          {0x20, 0x800B7F90}, {0x24, 0xD0}, {0x28, 0x800BA580},
      {0x2C, 0x1000}, {0x30, 0x800BBBB0}, {0x34, 0x800},      {0x38, 0},    {0x44, 0},
      {0x50, 0},      {0x58, 0x800E9C88}, {0x5C, info}};
  for (const auto& [off, v] : task) EXPECT_EQ(g.u32(info + off), v) << "+0x" << std::hex << off;
}

// The buffer ends without a message, so only retraces can wake the thread. It lets twenty go by
// and on the next one fills the single free place, with record 2.
TEST_F(AudioThreadTest, TwentyRetracesBuildNothingAndTheTwentyFirstFills) {
  finish_buffer(false);
  for (int i = 0; i < 20; i++) retrace();
  EXPECT_EQ(fakes_.synth_frames.load(), 2);
  retrace();
  EXPECT_EQ(fakes_.synth_frames.load(), 3);
  EXPECT_EQ(records(), (std::vector<int>{0, 1, 2}));
}

TEST_F(AudioThreadTest, AFrameWithoutCommandsSubmitsNothing) {
  {
    // The fake synthesizer is used from the audio thread, so its settings are changed under the
    // mutex. The next frame yields no commands and the one after it yields one.
    std::lock_guard lk(fakes_.mutex);
    fakes_.command_counts = {0, 1};
  }
  finish_buffer();
  // One finished buffer led to two synthesized frames, because the empty one left the place
  // unfilled and the thread went on to record 0. The sound_update count matches the three
  // submitted tasks, not the four frames.
  EXPECT_EQ(fakes_.synth_frames.load(), 4);
  EXPECT_EQ(records(), (std::vector<int>{0, 1, 0})) << "record 2 built nothing";
  EXPECT_EQ(fakes_.buffers.size(), 3u);
  EXPECT_EQ(fakes_.calls.count("sound_update"), 3);
}

TEST(AudioFrameSizeTest, RoundsUpToAMultipleOf16) {
  struct Case {
    const char* name;
    uint32_t retraces, rate;
    float k;
    uint32_t size;
  };
  // The size before rounding is retraces * rate * k. So 882 * 0.5 = 441 goes up to 448, while 864
  // * 0.5 = 432 is already 27 * 16 and stays.
  const Case cases[] = {
      {"22050 Hz at 60 retraces a second", 1, 22050, 1.0f / 60.0f, 368},
      {"exactly 432", 1, 864, 0.5f, 432},
      {"exactly 441", 1, 882, 0.5f, 448},
      {"two retraces", 2, 432, 0.5f, 432},
  };
  uint8_t* rdram = tftest::fresh_guest_memory();
  recomp_context ctx = tftest::make_context();
  Guest g(rdram, &ctx);
  for (const Case& c : cases) {
    // audio_frame_size reads its factor from guest memory, so each case stores its own.
    g.write_f32(0x800A9B88, c.k);
    EXPECT_EQ(game::sound::audio_frame_size(g, c.retraces, c.rate), c.size) << c.name;
  }
}

}  // namespace
