// One audio frame: the client pass and the chunk pass, word for word.
#include <gtest/gtest.h>

#include <vector>

#include "game/audiolib/audio_lib.h"
#include "game/audiolib/sym.h"
#include "game/audiolib/synth.h"
#include "game/guest/call.h"
#include "game/records/audiolib/audio_cmd.h"
#include "lib/guest/address.h"
#include "tests/audiolib/support/voice_chain_fixture.h"

namespace audiotest {
namespace {

using namespace game::audiolib;
using game::guest::call_guest;
using guest::Guest;
using D = SynthDriver;

// Runs whole frames through the library and checks the command list, the sample clock and the
// voice lists afterwards. run_frame builds the list and returns its end, a client noting the
// driver's update time shows when its handler ran, and silent_chunk supplies the words of a chunk
// with nothing to play. A frame is cut into chunks of up to 160 samples, so 176 gives 160 and 16.
// Filling the list with a marker beforehand shows what was left unwritten.
constexpr uint8_t kMarker = 0xAB;
constexpr uint32_t kListBytes = 0x400;
constexpr int32_t kLongDelayUs = 1000000;

class FrameTest : public VoiceChainTest {
 protected:
  void mark_list() { g.fill(kCommandList, kMarker, kListBytes); }
  bool list_untouched() {
    for (uint32_t a = kCommandList; a < kCommandList + kListBytes; a++)
      if (g.u8(a) != kMarker) return false;
    return true;
  }
  std::vector<CmdWords> words(uint32_t end) {
    std::vector<CmdWords> out;
    for (uint32_t a = kCommandList; a < end; a += AudioCommand::size)
      out.push_back({g.read(a, AudioCommand::w0), g.read(a, AudioCommand::w1)});
    return out;
  }
  // A client that notes the driver's update time of every call.
  void add_noting_client(uint32_t drv, uint32_t i, int32_t delay_us, std::vector<int32_t>* times,
                         std::vector<uint32_t>* order = nullptr) {
    // The return value is the delay in microseconds to the next call. The vectors are held by
    // pointer, so they must outlive the frames run; either may be null when a test does not need
    // it.
    add_client(g, fakes, drv, i, [=](Guest& g) {
      if (times) times->push_back(g.read(drv, D::update_time));
      if (order) order->push_back(i);
      return delay_us;
    });
  }
};

// The words of one chunk of k samples with no voice and no effect.
std::vector<CmdWords> silent_chunk(uint32_t k, uint32_t output) {
  // Bytes of one channel. The interleaved pair takes twice that in the final save, 640 bytes for
  // 160 samples.
  const uint32_t b = 2 * k;
  return {cmd::segment(),
          cmd::clear(DMEM_DRY_LEFT, b),
          cmd::clear(DMEM_DRY_RIGHT, b),
          cmd::clear(DMEM_WET_LEFT, b),
          cmd::clear(DMEM_WET_RIGHT, b),
          cmd::set_buffer(0, 0, b),
          cmd::mix(kUnityGain, DMEM_WET_LEFT, DMEM_DRY_LEFT),
          cmd::mix(kUnityGain, DMEM_WET_RIGHT, DMEM_DRY_RIGHT),
          cmd::set_buffer(0, 0, b),
          cmd::interleave(DMEM_DRY_LEFT, DMEM_DRY_RIGHT),
          cmd::set_buffer(0, 0, 2 * b),
          cmd::save(output)};
}

TEST_F(FrameTest, WithoutAClientNothingIsEmittedOrCollected) {
  const uint32_t d = open_real({.voices = 2});
  alloc_voice(g, d, 0, 5);
  call_guest(g, sym::synth_voice_free, d, handle_record(0));
  mark_list();
  // A stale count shows that the frame writes the 0 itself, even with no client to run.
  g.write_s32(kCountWord, 99);
  EXPECT_EQ(run_frame(g, 176), kCommandList);
  EXPECT_EQ(frame_count(g), 0);
  EXPECT_TRUE(list_untouched());
  // The freed voice is still waiting: without a client the frame does not get as far as collecting
  // it.
  EXPECT_EQ(voice_list(g, d + D::released_voices).size(), 1u);
  EXPECT_EQ(g.read(d, D::current_time), 0);
  EXPECT_EQ(lib.reports, 1);
}

TEST_F(FrameTest, OneClientNoVoices176Samples) {
  const uint32_t d = open_real({});
  std::vector<int32_t> calls;
  add_noting_client(d, 0, kLongDelayUs, &calls);
  mark_list();
  const uint32_t end = run_frame(g, 176);
  const uint32_t out = guest::physical(kOutputBuffer);
  std::vector<CmdWords> want = silent_chunk(160, out);
  // The second chunk's output follows 160 stereo samples of 4 bytes each, hence 640.
  for (const CmdWords& c : silent_chunk(16, out + 640)) want.push_back(c);
  EXPECT_EQ(words(end), want);
  EXPECT_EQ(frame_count(g), 24);
  EXPECT_EQ(end, kCommandList + 24 * AudioCommand::size);
  // The marker just after the last command shows that nothing was written past the returned end.
  EXPECT_EQ(g.u8(end), kMarker);
  EXPECT_EQ(g.read(d, D::current_time), 176);
  // 1000000 microseconds are 22050 samples, so the next call lies far beyond this frame.
  EXPECT_EQ(calls, std::vector<int32_t>{0});
  EXPECT_EQ(lib.reports, 0);
}

TEST_F(FrameTest, ZeroSamplesGiveAnEmptyList) {
  open_real({});
  add_noting_client(kGlobals, 0, kLongDelayUs, nullptr);
  mark_list();
  EXPECT_EQ(run_frame(g, 0), kCommandList);
  EXPECT_EQ(frame_count(g), 0);
  EXPECT_TRUE(list_untouched());
}

TEST_F(FrameTest, ClientsRunByCallTime) {
  struct Case {
    const char* name;
    int32_t now;
    std::vector<int32_t> call_times;  // of clients 0, 1, ... (added in this order)
    int32_t samples;
    std::vector<uint32_t> want_order;
    std::vector<int32_t> want_update_times;
  };
  // The update time is the call time rounded down to 16: 1007 gives 992, below the current time of
  // 1000, and 175 gives 160. The frame's end is exclusive, so the client due at 176 keeps waiting.
  const Case cases[] = {
      {"due at 1007: runs with update time 992", 1000, {1007}, 16, {0}, {992}},
      {"due together: the one added last runs first", 0, {0, 0}, 16, {1, 0}, {0, 0}},
      {"due exactly at the frame's end: not called", 0, {176, 175}, 176, {1}, {160}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes.restore();
    SetUp();
    const uint32_t d = open_real({});
    g.write(d, D::current_time, c.now);
    std::vector<int32_t> times;
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < c.call_times.size(); i++) {
      add_noting_client(d, i, kLongDelayUs, &times, &order);
      g.write(client_record(i), SynthClient::call_time, c.call_times[i]);
    }
    run_frame(g, c.samples);
    EXPECT_EQ(order, c.want_order);
    EXPECT_EQ(times, c.want_update_times);
  }
}

TEST_F(FrameTest, HandlerDelaysAdvanceCallTimesExactlyAndUpdateTimesStayAligned) {
  const uint32_t d = open_real({});
  std::vector<int32_t> times;
  add_noting_client(d, 0, 1000, &times);  // 22 samples at 22050 Hz
  run_frame(g, 100);
  // The exact call times are 0, 22, 44, 66 and 88, each rounded down to 16 for the update time.
  // Adding the delay to the rounded time instead would make the fourth 48 (32 + 22 = 54, rounded
  // down) and not 64.
  EXPECT_EQ(times, (std::vector<int32_t>{0, 16, 32, 64, 80}));
  EXPECT_EQ(g.read(client_record(0), SynthClient::call_time), 110);
  // The next call is due at 110: the update time is left 16-aligned below it.
  EXPECT_EQ(g.read(d, D::update_time), 96);
  EXPECT_EQ(g.read(d, D::current_time), 100);
}

TEST_F(FrameTest, ReleasedVoicesAreFreeAgainAfterTheFrame) {
  const uint32_t d = open_real({.voices = 2});
  add_noting_client(d, 0, kLongDelayUs, nullptr);
  alloc_voice(g, d, 0, 5);
  const uint32_t v = g.read(handle_record(0), ClientVoice::voice);
  call_guest(g, sym::synth_voice_free, d, handle_record(0));
  ASSERT_EQ(voice_list(g, d + D::released_voices), std::vector<uint32_t>{v});
  run_frame(g, 16);
  EXPECT_TRUE(voice_list(g, d + D::released_voices).empty());
  // The collected voice goes to the front of the free list, ahead of the one that was not
  // allocated.
  EXPECT_EQ(voice_list(g, d + D::free_voices).front(), v);
  EXPECT_EQ(voice_list(g, d + D::free_voices).size(), 2u);
}

// Reported, and the chunk still interleaves and saves; nothing is pulled
// through a missing filter.
TEST_F(FrameTest, ASaveFilterWithoutSourceReportsAndStillSaves) {
  const uint32_t d = open_real({});
  add_noting_client(d, 0, kLongDelayUs, nullptr);
  g.write(g.read(d, D::output_filter), AudioFilter::source, 0);
  const uint32_t end = run_frame(g, 16);
  std::vector<CmdWords> want = silent_chunk(16, guest::physical(kOutputBuffer));
  // Drops the four clears, the buffer setup and the two mixes, which depend on the source; the
  // segment, the interleave and the save remain with their buffer setups.
  want.erase(want.begin() + 1, want.begin() + 8);
  EXPECT_EQ(words(end), want);
  EXPECT_EQ(lib.reports, 1);
}

}  // namespace
}  // namespace audiotest
