// The resampler and the envelope mixer over a real load filter: what a
// voice's sub-frames emit, how updates split a chunk, and the volume ramps.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "game/audiolib/sym.h"
#include "game/audiolib/voice_chain.h"
#include "game/guest/call.h"
#include "game/records/audiolib/audio_cmd.h"
#include "game/records/audiolib/signal_constants.h"
#include "lib/guest/address.h"
#include "tests/audiolib/support/voice_chain_fixture.h"

namespace audiotest {
namespace {

using namespace game::audiolib;
using game::guest::call_guest;
using E = EnvMixer;

uint32_t opcode(const CmdWords& c) { return c.w0 >> 24; }

int count_of(const std::vector<CmdWords>& cmds, AudioOpcode op) {
  int n = 0;
  for (const CmdWords& c : cmds) n += opcode(c) == op;
  return n;
}

// The five volume commands of a first sub-frame.
std::vector<CmdWords> volumes(const std::vector<CmdWords>& cmds) {
  std::vector<CmdWords> out;
  for (const CmdWords& c : cmds)
    if (opcode(c) == AUDIO_CMD_SET_VOLUME) out.push_back(c);
  return out;
}

// Two bytes a sample, so this holds for the raw 16-bit wave only. The log is not cleared between
// pulls, so the sum covers all of them so far.
int32_t fetched_samples(const SampleDma& dma) {
  int32_t n = 0;
  for (const Fetch& f : dma.fetches()) n += f.bytes / 2;
  return n;
}

class MixerTest : public VoiceChainTest {
 protected:
  void SetUp() override {
    VoiceChainTest::SetUp();
    open_real({.voices = 2, .updates = 16});
  }
};

TEST_F(MixerTest, AUnityVoiceMovesOncePerSubFrameAndIgnoresItsRatio) {
  // The update at 40 splits the chunk into 40 and 120 samples, hence two moves. The ratio stays
  // 3.0, unclamped, and 160 samples are fetched for 160 put out.
  queue_start(0, {.pitch = 3.0f, .unity = true});
  queue(40, FilterParam::SetPan, 10);
  const std::vector<CmdWords> got = pull(160);
  EXPECT_EQ(count_of(got, AUDIO_CMD_MOVE), 2);
  EXPECT_EQ(count_of(got, AUDIO_CMD_RESAMPLE), 0);
  EXPECT_EQ(g.read(resampler(), Resampler::ratio), 3.0f);
  EXPECT_EQ(fetched_samples(dma), 160);
}

TEST_F(MixerTest, RatiosAreClampedAndStoredQuantised) {
  struct Case {
    const char* name;
    float pitch;
    float stored;
    uint32_t field;
  };
  // The ratio is cut down to a multiple of 1/32768, the unit of the pitch field: 1 + 1.5/32768 is
  // 32769.5 steps, stored as 32769 = 0x8001, and 0.5 is 16384 = 0x4000.
  const Case cases[] = {{"above the maximum", 3.0f, kMaxRatio, 0xFFFF},
                        {"between two steps", 1.0f + 1.5f / 32768, 1.0f + 1.0f / 32768, 0x8001},
                        {"exact", 0.5f, 0.5f, 0x4000}};
  call_guest(g, sym::resampler_param, resampler(), FilterParam::SetWave, kRawWave);
  for (const Case& c : cases) {
    call_guest(g, sym::resampler_param, resampler(), FilterParam::SetPitch, std::bit_cast<uint32_t>(c.pitch));
    call_guest(g, sym::resampler_param, resampler(), FilterParam::Start, 0u);
    const uint32_t out_word = kVoiceConfig;
    g.write_u16(out_word, 0);
    const uint32_t end = call_guest<uint32_t>(g, sym::resampler_pull, resampler(), out_word, 160, 0, kCommandList);
    const std::vector<CmdWords> got = commands(g, kCommandList, end);
    EXPECT_EQ(g.read(resampler(), Resampler::ratio), c.stored) << c.name;
    ASSERT_FALSE(got.empty()) << c.name;
    EXPECT_EQ(cmd::Low16::get(got.back().w0), c.field) << c.name;
  }
}

// 0.7 is stored as 22937/32768, so ten pulls of 160 use 1119.97 samples. Dropping the fraction at
// each pull would fetch 111 samples a time, 1110 in all, far outside the tolerance of one.
TEST_F(MixerTest, TheFractionCarriesAcrossPulls) {
  queue_start(0, {.pitch = 0.7f});
  for (int i = 0; i < 10; i++) pull(160, 160 * i);
  const double ratio = g.read(resampler(), Resampler::ratio);
  EXPECT_EQ(ratio, std::trunc(0.7 * 32768 - 1e-9) / 32768);
  EXPECT_NEAR(fetched_samples(dma), 1600 * ratio, 1.0);
}

// The value is squared and shifted down by 15: 0x7FFF * 0x7FFF >> 15 = 0x7FFE. The segment starts
// at the update's time, so the position after the pull is 160 - 16 = 144.
TEST_F(MixerTest, SetVolumeSquaresItsValue) {
  queue_start(0, {});
  queue(16, FilterParam::SetVolume, 0x7FFF, 320);
  pull(160);
  EXPECT_EQ(g.read(mixer(), E::volume), 0x7FFE);
  EXPECT_EQ(g.read(mixer(), E::segment_length), 320);
  EXPECT_EQ(g.read(mixer(), E::position), 144);
}

TEST_F(MixerTest, RampZeroJumpsOrDropsAtOnce) {
  struct Case {
    const char* name;
    uint32_t volume;
    int16_t rate_int;
    uint16_t rate_frac;
  };
  const Case cases[] = {{"up", 0x7FFF, 0x7FFF, 0xFFFF}, {"down", 0x1000, 0, 0}};
  for (const Case& c : cases) {
    voices.clear();
    // Runs the whole fixture again, so each case begins with a newly opened library and an
    // unstarted voice.
    SetUp();
    queue_start(0, {.volume = 0x4000});
    queue(32, FilterParam::SetVolume, c.volume, 0);
    const std::vector<CmdWords> v = volumes(pull(160));
    ASSERT_EQ(v.size(), 10u) << c.name;
    const int16_t target = g.read(mixer(), E::left_target);
    // Start and update each give five volume commands; the left target is the third of five, so
    // index 7 is the update's. A rate of 0x7FFF.FFFF reaches the target at once going up, and 0
    // does so going down.
    EXPECT_EQ(v[7], cmd::volume_target_left(target, c.rate_int, c.rate_frac)) << c.name;
  }
}

// Rates apply once per eight samples, so after five no step has been made and the volume stays at
// its starting 1.
TEST_F(MixerTest, AStretchUnderEightSamplesKeepsTheVolume) {
  queue_start(0, {.ramp = 1000});
  queue(5, FilterParam::SetPan, 20);
  pull(160);
  EXPECT_EQ(g.read(mixer(), E::current_left), 1);
  EXPECT_EQ(g.read(mixer(), E::current_right), 1);
  EXPECT_EQ(call_guest<float>(g, sym::env_mixer_volume_at, 123.0f, 5, int16_t{2}, uint16_t{0}), 123.0f);
}

// Pulls 80 samples of an 800-sample ramp, then pans at 120. The estimate is worked out from the
// segment's start, over all 120 samples and not the 40 since the last pull. It uses the old rates,
// which must be read before the second pull replaces them.
TEST_F(MixerTest, SetPanInMidSegmentRestartsTheRatesFromTheEstimate) {
  queue_start(0, {.volume = 0x7000, .ramp = 800});
  pull(80);
  const int16_t rate_int = g.read(mixer(), E::left_rate_int);
  const uint16_t rate_frac = g.read(mixer(), E::left_rate_frac);
  queue(120, FilterParam::SetPan, 30);
  const std::vector<CmdWords> v = volumes(pull(80, 80));
  const int16_t left = g.read(mixer(), E::current_left);
  EXPECT_EQ(left, static_cast<int16_t>(call_guest<float>(g, sym::env_mixer_volume_at, 1.0f, 120, rate_int, rate_frac)));
  EXPECT_GT(left, 1);
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(v[0], cmd::volume_current_left(left));
  const int16_t target = static_cast<int16_t>((g.read(mixer(), E::volume) * pan_gain(30)) >> 15);
  guest::GuestFrame frame(g, 8);
  // The new rates span the full 800 samples again, not the 680 left.
  const auto want_int = call_guest<int16_t>(g, sym::env_mixer_rate, double(left), double(target), 800, frame.addr());
  EXPECT_EQ(v[2], cmd::volume_target_left(target, want_int, g.u16(frame.addr())));
}

// Rates are ratios to the current volume, so zero is raised to one. The update at 10 lies past the
// first eight samples, which makes the mixer work out an estimate.
TEST_F(MixerTest, ACurrentVolumeOfZeroBecomesOne) {
  queue_start(0, {.volume = 0});
  queue(10, FilterParam::SetMix, 40);
  pull(160);
  EXPECT_EQ(g.read(mixer(), E::current_left), 1);
  EXPECT_EQ(g.read(mixer(), E::current_right), 1);
  EXPECT_EQ(g.read(mixer(), E::dry), pan_gain(40));
  EXPECT_EQ(g.read(mixer(), E::wet), pan_gain(87));
}

TEST_F(MixerTest, SetPitchReachesTheResampler) {
  queue_start(0, {});
  queue(64, FilterParam::SetPitch, std::bit_cast<uint32_t>(0.25f));
  pull(160);
  EXPECT_EQ(g.read(resampler(), Resampler::ratio), 0.25f);
}

// The update names a voice other than the one whose mixer carries it. That mixer was never
// started, yet its updates are still worked through, which is how the release happens.
TEST_F(MixerTest, FreeVoiceMixesNothingAndReleasesTheVoice) {
  g.write(voice(1), SynthVoice::start_offset, kHandoverDelay);
  queue(48, FilterParam::FreeVoice, voice(1));
  EXPECT_TRUE(pull(160).empty());
  EXPECT_EQ(g.read(voice(1), SynthVoice::start_offset), 0);
  EXPECT_EQ(voice_list(g, driver + SynthDriver::released_voices), std::vector<uint32_t>{voice(1)});
  EXPECT_EQ(g.read(mixer(), E::updates), 0u);
  EXPECT_EQ(g.read(mixer(), E::last_update), 0u);
}

TEST_F(MixerTest, UpdatesPastTheChunkWaitAndStopVoiceStopsTheChain) {
  queue_start(0, {});
  const uint32_t stop = queue(200, FilterParam::StopVoice, 0);
  pull(160);
  EXPECT_EQ(g.read(mixer(), E::updates), stop);
  // The stop at 200 falls 40 samples into this chunk: those are mixed by one command and the rest
  // gives none.
  const std::vector<CmdWords> got = pull(160, 160);
  EXPECT_EQ(count_of(got, AUDIO_CMD_ENV_MIX), 1);
  EXPECT_EQ(g.read(mixer(), E::running), 0);
  EXPECT_EQ(g.read(resampler(), Resampler::running), 0);
  EXPECT_TRUE(pull(160, 320).empty());
}

// The 16.16 rate of the host's pow against the exact factor, to the last
// fraction bit.
TEST_F(MixerTest, RateMatchesDoublePrecisionToTheLastBit) {
  struct Case {
    double vol, tgt;
    int32_t len;
  };
  const Case cases[] = {{1, 0x7FFF, 800}, {1, 0x4000, 160},  {0x7000, 1, 320}, {0x2000, 0x2000, 64},
                        {100, 30000, 8},  {0, 500, 16},      {900, 0.5, 640},  {32767, 16384, 4096},
                        {3, 7, 48000},    {20000, 20001, 16}};
  guest::GuestFrame frame(g, 8);
  for (const Case& c : cases) {
    const auto integer = call_guest<int16_t>(g, sym::env_mixer_rate, c.vol, c.tgt, c.len, frame.addr());
    const double got = integer + g.u16(frame.addr()) / 65536.0;
    // Volumes too small for a ratio count as 1: {0, 500, 16} is worked out as 1 to 500.
    const double vol = c.vol <= 0 ? 1 : c.vol, tgt = c.tgt < 1 ? 1 : c.tgt;
    // The rate is the factor per eight samples: 100 to 30000 over 8 gives 300, and equal ends give
    // 1.
    const long double want = std::pow(static_cast<long double>(tgt) / vol, 8.0L / c.len);
    EXPECT_NEAR(got, static_cast<double>(want), 1.0 / 65536) << c.vol << " -> " << c.tgt << " over " << c.len;
    EXPECT_LE(got, static_cast<double>(want) + 1e-12) << "truncates";
  }
}

TEST_F(MixerTest, TheSplitGivesAMantissaFromAHalfToOneAndItsInverseTheValue) {
  constexpr double kMin = std::numeric_limits<double>::denorm_min(), kMax = std::numeric_limits<double>::max();
  struct Case {
    const char* name;
    double value, mantissa;
    int32_t exponent;
  };
  const Case kCases[] = {
      {"one", 1.0, 0.5, 1},
      {"already a mantissa", 0.75, 0.75, 0},
      {"three", 3.0, 0.75, 2},
      {"negative", -6.0, -0.75, 3},
      {"below a half", 0.1, 0.8, -3},
      {"zero", 0.0, 0.0, 0},
      {"the smallest subnormal", kMin, 0.5, -1073},
      {"the largest double", kMax, 1.0 - 0x1p-53, 1024},
  };
  guest::GuestFrame frame(g, 8);
  for (const Case& c : kCases) {
    // A non-zero filler, so that an exponent of 0 has to be written and is not just left over.
    g.write_s32(frame.addr(), 12345);
    const double m = call_guest<double>(g, sym::func_00298560, c.value, frame.addr());
    EXPECT_EQ(m, c.mantissa) << c.name;
    EXPECT_EQ(g.s32(frame.addr()), c.exponent) << c.name;
    // The value is mantissa * 2^exponent: -6 is -0.75 * 2^3, and the smallest subnormal, 2^-1074,
    // is 0.5 * 2^-1073.
    EXPECT_EQ(call_guest<double>(g, sym::func_00298614, m, c.exponent), c.value) << c.name << ": back again";
  }
  const double inf = std::numeric_limits<double>::infinity();
  for (double v : {inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
    const double m = call_guest<double>(g, sym::func_00298560, v, frame.addr());
    EXPECT_TRUE(m == v || (std::isnan(m) && std::isnan(v))) << v << ": unchanged";
    EXPECT_EQ(g.s32(frame.addr()), 0) << v;
  }
  EXPECT_EQ(call_guest<double>(g, sym::func_00298614, 0.75, -2), 0.1875) << "a negative exponent";
  EXPECT_EQ(call_guest<double>(g, sym::func_00298614, 1.5, 3), 12.0) << "a mantissa outside the split's range";
  // 0.5 * 2^1025 = 2^1024 overflows to infinity.
  EXPECT_EQ(call_guest<double>(g, sym::func_00298614, 0.5, 1025), inf) << "past the largest double";
}

}  // namespace
}  // namespace audiotest
