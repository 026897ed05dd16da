// Music end to end: a compact sequence on a raw-wave bank, played by the
// compact-sequence player as the synthesizer's client, its frames run on
// the audio microcode. Channel 0 is panned left, channel 1 right.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "game/audiolib/seq.h"
#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "tests/audiolib/support/microcode_run.h"
#include "tests/audiolib/support/seq_fixture.h"
#include "tests/audiolib/support/voice_chain_fixture.h"

namespace audiotest {
namespace {

using namespace game::audiolib;
using game::guest::call_guest;

constexpr uint32_t kImage = 0x80280000;  // the microcode's data image
constexpr int32_t kK = 160;              // samples per frame
constexpr uint32_t kOutputBytes = 4 * kK;

// Microseconds from the start to frame f's first sample, at 22050 Hz.
double frame_start(int f) { return f * kK * 1e6 / 22050.0; }

struct Peaks {
  int32_t left = 0, right = 0;
};

class MusicMicrocodeTest : public VoiceChainTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    VoiceChainTest::SetUp();
    write_seq_constants(g);
    for (uint32_t i = 0; i < 4096; i++) {
      g.write_s16(kSampleData + 2 * i, static_cast<int16_t>(std::lround(8000 * std::sin(i * std::numbers::pi / 32))));
    }
  }

  Peaks frame() {
    run_frame(g, kK);
    g.fill(kOutputBuffer, 0, kOutputBytes);
    EXPECT_EQ(run_on_microcode(g, kCommandList, frame_count(g), kImage, GetParam()), 1);
    Peaks p;
    for (uint32_t a = kOutputBuffer; a < kOutputBuffer + kOutputBytes; a += 4) {
      p.left = std::max(p.left, std::abs(static_cast<int32_t>(g.s16(a))));
      p.right = std::max(p.right, std::abs(static_cast<int32_t>(g.s16(a + 2))));
    }
    return p;
  }
};

TEST_P(MusicMicrocodeTest, ASequenceSoundsForItsNotesAndIsSilentAfterStopDone) {
  open_real({.voices = 4, .updates = 64});
  BankBuilder banks(g);
  const uint32_t sound = banks.sound({.attack = 1000, .decay = 1000, .release = 5000, .wave = kRawWave});
  const uint32_t bank = banks.bank({banks.instrument({sound})});

  // At tempo 250000 a tick is 2604 us: 48 ticks are 125 ms.
  const std::vector<uint8_t> left = {0x00, 0xFF, 0x51, 0x03, 0xD0, 0x90,              // tempo 250000
                                     0x00, 0xB0, 0x0A, 0x00,                          // pan left
                                     0x00, 0x90, 0x3C, 0x64, 0x30,                    // key 60 for 48 ticks
                                     0x30, 0xFF, 0x2D, 0x01, 0x01, 0,    0, 0, 0x0E,  // back to the note once
                                     0x30, 0xFF, 0x2F};
  const std::vector<uint8_t> right = {0x00, 0xB1, 0x0A, 0x7F,        // pan right
                                      0x00, 0x91, 0x43, 0x64, 0x18,  // key 67 for 24 ticks
                                      0x60, 0xFF, 0x2F};
  write_cseq_data(g, kSequenceData, {left, right}, 96);
  call_guest(g, sym::cseq_new, kSequence, kSequenceData);

  g.fill(kPlayerConfig, 0, SeqPlayerConfig::size);
  g.write(kPlayerConfig, SeqPlayerConfig::max_voices, 16);
  g.write(kPlayerConfig, SeqPlayerConfig::max_events, 192);
  g.write(kPlayerConfig, SeqPlayerConfig::channels, 16);
  g.write(kPlayerConfig, SeqPlayerConfig::heap, kHeapRecord);
  call_guest(g, sym::cseq_player_new, kPlayer, kPlayerConfig);
  call_guest(g, sym::cseq_player_set_sequence, kPlayer, kSequence);
  call_guest(g, sym::cseq_player_set_bank, kPlayer, bank);
  call_guest(g, sym::cseq_player_play, kPlayer);

  constexpr double kMargin = 10000;  // us around a note's edges: its release and a chunk
  auto state = [&] { return call_guest<int32_t>(g, sym::cseq_player_get_state, kPlayer); };
  int f = 0;
  for (bool started = false; f < 200 && (!started || state() != kSeqStopped); f++) {
    const double t0 = frame_start(f), t1 = frame_start(f + 1);
    Peaks p = frame();
    started = started || state() == kSeqPlaying;
    auto inside = [&](double from, double to) { return t0 >= from + kMargin && t1 <= to; };
    auto outside = [&](double from, double to) { return t1 <= from || t0 >= to + kMargin; };
    // Key 60 twice through the loop, 0 .. 250 ms; key 67 0 .. 62.5 ms.
    if (inside(0, 250000)) {
      EXPECT_GT(p.left, 500) << "frame " << f;
    }
    if (outside(0, 250000)) {
      EXPECT_EQ(p.left, 0) << "frame " << f;
    }
    if (inside(0, 62500)) {
      EXPECT_GT(p.right, 500) << "frame " << f;
    }
    if (outside(0, 62500)) {
      EXPECT_EQ(p.right, 0) << "frame " << f;
    }
  }
  // The end is read at tick 144 (375 ms); SeqStopDone follows with the next frame tick.
  EXPECT_EQ(state(), kSeqStopped);
  EXPECT_GT(frame_start(f), 375000);
  EXPECT_LT(frame_start(f), 375000 + 16000 + 2 * frame_start(1));
  for (int i = 0; i < 3; i++) {
    Peaks p = frame();
    EXPECT_EQ(p.left, 0);
    EXPECT_EQ(p.right, 0);
  }
  EXPECT_EQ(lib.reports, 0);
}

INSTANTIATE_TEST_SUITE_P(Executors, MusicMicrocodeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "reference" : "machine");
                         });

}  // namespace
}  // namespace audiotest
