// One chunk of 160 samples with one just-started voice off unity pitch and
// no effect, word for word, with a raw wave.
#include <gtest/gtest.h>

#include "game/audiolib/sym.h"
#include "game/audiolib/voice_chain.h"
#include "game/guest/call.h"
#include "game/records/audiolib/audio_cmd.h"
#include "lib/guest/address.h"
#include "lib/guest/numeric.h"
#include "tests/audiolib/support/voice_chain_fixture.h"

namespace audiotest {
namespace {

using namespace game::audiolib;
using E = EnvMixer;

// Runs one frame of 160 samples through a driver with a single voice and compares the command list
// with the expected word pairs. The start is queued before the frame runs, and the gains,
// addresses and lengths are worked out here from the same start values. The state addresses are
// read from the resampler and mixer records after the frame and turned into physical addresses, as
// the commands hold them.
TEST_F(VoiceChainTest, WorkedChunk) {
  open_real({.voices = 1});
  add_client(g, fakes, driver, 0, [](guest::Guest&) { return 1000000; });
  queue_start(0, {.pitch = 0.75f, .volume = 0x6000, .pan = 40, .mix = 20});
  const uint32_t end = run_frame(g, 160);

  const uint32_t a = guest::physical(kOutputBuffer);
  const uint32_t pitch = 0x6000;  // 0.75 x 32768
  const uint32_t n = 120;         // samples the resampler asks for
  // Volume is squared in 15-bit fixed point: 0x6000 x 0x6000 >> 15 is 0x4800. The pan then scales
  // it with mirrored gains, 40 for the left and 127 - 40 = 87 for the right.
  const int16_t volume = static_cast<int16_t>((0x6000 * 0x6000) >> 15);
  const auto left = static_cast<int16_t>((volume * pan_gain(40)) >> 15);
  const auto right = static_cast<int16_t>((volume * pan_gain(87)) >> 15);
  const uint32_t sample_data = guest::physical(kSampleData);
  const uint32_t resampler_state = guest::physical(g.read(resampler(), Resampler::state));
  const uint32_t mixer_state = guest::physical(g.read(mixer(), E::state));
  // Lengths are in bytes at two per sample: 160 samples are 0x140, and both output channels
  // together 0x280. The load length for 120 samples is 240, already a multiple of 8, plus 8, which
  // makes 248.
  const std::vector<CmdWords> want = {
      {0x07000000, 0},
      {0x02000440, 0x140},
      {0x02000580, 0x140},
      {0x020006C0, 0x140},
      {0x02000800, 0x140},
      {0x08000140, ((2 * n) & ~7u) + 8},  // the load filter: 120 samples into DMEM_VOICE_IN
      {0x04000000, sample_data},
      {0x08000140, 0x140},
      {0x05010000 | pitch, resampler_state},
      {0x08000000, 0x04400140},
      {0x08080580, 0x06C00800},
      {0x09060000u | static_cast<uint16_t>(left), 0},
      {0x09040000u | static_cast<uint16_t>(right), 0},
      {0x09020000u | static_cast<uint16_t>(left), 0x7FFFFFFF},
      {0x09000000u | static_cast<uint16_t>(right), 0x7FFFFFFF},
      {0x09080000u | static_cast<uint16_t>(pan_gain(20)), static_cast<uint16_t>(pan_gain(107))},
      {0x03090000, mixer_state},
      {0x08000000, 0x140},
      {0x0C007FFF, 0x06C00440},
      {0x0C007FFF, 0x08000580},
      {0x08000000, 0x140},
      {0x0D000000, 0x04400580},
      {0x08000000, 0x280},
      {0x06000000, a},
  };
  EXPECT_EQ(commands(g, kCommandList, end), want);
  // The frame count is in two-word commands, so it equals the number of rows.
  EXPECT_EQ(frame_count(g), static_cast<int32_t>(want.size()));
}

}  // namespace
}  // namespace audiotest
