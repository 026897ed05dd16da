// Frame lists built by the library with its real voice chain, run on the
// audio microcode (the vector machine and the scalar reference) over the
// test's guest memory: silence without voices, and a raw voice, an ADPCM
// voice and the effect sounding while they play and silent after they stop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "game/audiolib/effect.h"
#include "game/audiolib/synth.h"
#include "game/audiolib/wave.h"
#include "game/records/audiolib/audio_cmd.h"
#include "tests/audiolib/support/microcode_run.h"
#include "tests/audiolib/support/voice_chain_fixture.h"

namespace audiotest {
namespace {

using namespace game::audiolib;

constexpr uint32_t kImage = 0x80280000;  // the microcode's data image
constexpr int32_t kK = 160;
constexpr uint32_t kOutputBytes = 4 * kK;
constexpr uint32_t kGuard = 64;
constexpr uint8_t kGuardByte = 0x5A;

// An ADPCM wave of 200 frames at sample offset kAdpcmData, one predictor of zeros.
constexpr uint32_t kAdpcmWave = 0x80190300;
constexpr uint32_t kBook = 0x80190340;
constexpr uint32_t kAdpcmData = 0x20000;
constexpr int32_t kAdpcmFrames = 200;
constexpr uint32_t kEffectParams = 0x80181000;
// The effect: one tap giving the wet send back 2 chunks later.
constexpr int32_t kEchoChunks = 2;

class FrameMicrocodeTest : public VoiceChainTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    VoiceChainTest::SetUp();
    for (uint32_t i = 0; i < 4096; i++) {
      g.write_s16(kSampleData + 2 * i, static_cast<int16_t>(std::lround(8000 * std::sin(i * std::numbers::pi / 32))));
    }
    g.write(kAdpcmWave, WaveTable::base, kAdpcmData);
    g.write(kAdpcmWave, WaveTable::len, kAdpcmFrames * kAdpcmFrameBytes);
    g.write(kAdpcmWave, WaveTable::type, kWaveAdpcm);
    g.write(kAdpcmWave, WaveTable::loop, 0);
    g.write(kAdpcmWave, WaveTable::book, kBook);
    g.write(kBook, AdpcmBook::order, 2);
    g.write(kBook, AdpcmBook::predictors, 1);
    g.fill(kBook + AdpcmBook::coefficients, 0, 32);
    for (uint32_t f = 0; f < kAdpcmFrames; f++) {
      const uint32_t a = kSampleData + kAdpcmData + static_cast<uint32_t>(kAdpcmFrameBytes) * f;
      g.write_u8(a, 9 << 4);  // scale 9, predictor 0
      for (uint32_t b = 1; b < 9; b++) g.write_u8(a + b, static_cast<uint8_t>(0x71 + 0x35 * (f + b)));
    }
    write_effect_table(g, kEffectParams, 1024, {{.input = 0, .output = kEchoChunks * kK, .gain = 0x7FFF}});
  }

  // One frame of kK samples, run; its interleaved output.
  std::vector<int16_t> frame() {
    run_frame(g, kK);
    g.fill(kOutputBuffer, kGuardByte, kOutputBytes + kGuard);
    EXPECT_EQ(run_on_microcode(g, kCommandList, frame_count(g), kImage, GetParam()), 1);
    for (uint32_t a = kOutputBuffer + kOutputBytes; a < kOutputBuffer + kOutputBytes + kGuard; a++) {
      EXPECT_EQ(g.u8(a), kGuardByte) << "past the output at byte " << (a - kOutputBuffer);
    }
    std::vector<int16_t> out;
    for (uint32_t a = kOutputBuffer; a < kOutputBuffer + kOutputBytes; a += 2) out.push_back(g.s16(a));
    return out;
  }
};

int32_t peak(const std::vector<int16_t>& s) {
  int32_t m = 0;
  for (int16_t v : s) m = std::max(m, std::abs(static_cast<int32_t>(v)));
  return m;
}

TEST_P(FrameMicrocodeTest, NoVoiceGivesSilence) {
  open_real({.voices = 2});
  add_client(g, fakes, driver, 0, [](guest::Guest&) { return 1000000; });
  EXPECT_EQ(peak(frame()), 0);
}

TEST_P(FrameMicrocodeTest, VoicesSoundWhilePlayingAndAreSilentAfterStop) {
  struct Case {
    const char* name;
    FullStart start;
    int32_t delay;  // chunks before the voice is heard, and after its stop
  };
  const Case cases[] = {
      {"a raw voice", {.wave = kRawWave, .pitch = 0.75f, .pan = 30}, 0},
      {"an ADPCM voice", {.wave = kAdpcmWave, .pitch = 0.5f, .pan = 100}, 0},
      {"a raw voice heard through the effect only", {.wave = kRawWave, .pitch = 0.75f, .mix = 127}, kEchoChunks},
  };
  constexpr int32_t kPlaying = 4;  // chunks
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes.restore();
    SetUp();
    open_real({.voices = 2, .effect_type = effect_params::kCustomType, .effect_params = kEffectParams});
    add_client(g, fakes, driver, 0, [](guest::Guest&) { return 1000000; });
    queue_start(0, c.start, 1);
    for (int32_t i = 0; i < kPlaying + c.delay; i++) {
      const int32_t p = peak(frame());
      if (i < c.delay) {
        EXPECT_EQ(p, 0) << "chunk " << i;
      } else {
        EXPECT_GT(p, 500) << "chunk " << i;
      }
      if (i == kPlaying - 1) queue(kPlaying * kK, FilterParam::StopVoice, 0, 0, 1);
    }
    for (int32_t i = 0; i < 2; i++) EXPECT_EQ(peak(frame()), 0) << "chunk " << i << " after the stop";
  }
}

INSTANTIATE_TEST_SUITE_P(Executors, FrameMicrocodeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "reference" : "machine");
                         });

}  // namespace
}  // namespace audiotest
