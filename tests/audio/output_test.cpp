// Sound output: scaling, the history that joins chunks, the backlog rule,
// the queued-frames report and the raw dump; then the SDL device itself
// (tests run on SDL's dummy driver).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "src/audio/audio_output.h"
#include "tests/shared/test_port.h"

namespace {

using tf::audio::AudioOutput;
using tf::audio::AudioSink;

// Keeps every queued chunk; reports whatever backlog the test sets.
class Recorder : public AudioSink {
 public:
  void queue(const void* data, uint32_t bytes) override {
    const float* f = static_cast<const float*>(data);
    chunks.emplace_back(f, f + bytes / 4);
  }
  uint32_t queued_bytes() override { return backlog; }
  std::vector<float> all() const {
    std::vector<float> v;
    for (const auto& c : chunks) v.insert(v.end(), c.begin(), c.end());
    return v;
  }
  std::vector<std::vector<float>> chunks;
  uint32_t backlog = 0;
};

// count 16-bit values as the game hands them: frame i is right, left.
std::vector<int16_t> frames(size_t n, int16_t (*left)(size_t), int16_t (*right)(size_t)) {
  std::vector<int16_t> v(2 * n);
  for (size_t i = 0; i < n; i++) {
    v[2 * i] = right(i);
    v[2 * i + 1] = left(i);
  }
  return v;
}

int16_t sine_1k(size_t i) {
  return static_cast<int16_t>(std::lround(20000.0 * std::sin(2 * M_PI * 1000.0 * i / 22050.0)));
}
int16_t ramp(size_t i) { return static_cast<int16_t>(100 * i + 1); }
int16_t neg_ramp(size_t i) { return static_cast<int16_t>(-100 * static_cast<int>(i) - 2); }

class AudioOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { out.set_game_rate(22050); }
  std::atomic<float> gain{1.0f};
  Recorder sink;
  AudioOutput out{sink, gain};
};

TEST_F(AudioOutputTest, SamplesAreScaledToHalfRangeLeftFirst) {
  // Four frames are scaled but not converted, so the work buffer shows them.
  std::vector<int16_t> v = frames(
      4, [](size_t i) { return static_cast<int16_t>(i ? 1000 : 32767); },
      [](size_t i) { return static_cast<int16_t>(i ? -1000 : -32768); });
  gain.store(0.5f);
  out.queue(v.data(), v.size());
  const std::vector<float>& w = out.work_buffer();
  EXPECT_FLOAT_EQ(w[8], 32767.0f / 65536.0f * 0.5f);
  EXPECT_FLOAT_EQ(w[9], -0.25f);
  EXPECT_FLOAT_EQ(w[10], 1000.0f / 65536.0f * 0.5f);
  EXPECT_FLOAT_EQ(w[11], -1000.0f / 65536.0f * 0.5f);
  gain.store(1.0f);
  out.queue(v.data(), v.size());
  EXPECT_FLOAT_EQ(out.work_buffer()[8], 0.49998474f);  // full scale peaks at half
}

TEST_F(AudioOutputTest, ShortChunksAreNotQueuedAndKeepTheHistory) {
  std::vector<int16_t> first = frames(100, ramp, neg_ramp);
  out.queue(first.data(), first.size());
  ASSERT_EQ(sink.chunks.size(), 1u);
  const std::array<float, 8> history = out.history();
  EXPECT_FLOAT_EQ(history[6], ramp(99) / 65536.0f);
  EXPECT_FLOAT_EQ(history[7], neg_ramp(99) / 65536.0f);

  out.queue(first.data(), 0);
  std::vector<int16_t> four = frames(4, neg_ramp, ramp);
  out.queue(four.data(), four.size());
  EXPECT_EQ(sink.chunks.size(), 1u);
  EXPECT_EQ(out.history(), history);
  // The four frames were scaled into the work buffer behind the history.
  EXPECT_FLOAT_EQ(out.work_buffer()[0], history[0]);
  EXPECT_FLOAT_EQ(out.work_buffer()[8], neg_ramp(0) / 65536.0f);
  EXPECT_FLOAT_EQ(out.work_buffer()[15], ramp(3) / 65536.0f);
}

TEST_F(AudioOutputTest, HistorySkipFollowsTheRates) {
  struct Case {
    uint32_t rate, skip;
  };
  for (Case c : {Case{22050, 8}, Case{32000, 6}, Case{48000, 4}, Case{192001, 0}}) {
    out.set_game_rate(c.rate);
    EXPECT_EQ(out.history_skip(), c.skip) << c.rate;
  }
}

TEST_F(AudioOutputTest, AtTheOutputRateTheWindowStartsTwoFramesIn) {
  out.set_game_rate(48000);
  std::vector<int16_t> v = frames(100, ramp, neg_ramp);
  out.queue(v.data(), v.size());
  ASSERT_EQ(sink.chunks.size(), 1u);
  const std::vector<float>& q = sink.chunks[0];
  // History (four zero frames) plus 100 frames, less 2 at the start and 2 at the end.
  ASSERT_EQ(q.size(), 2u * 100);
  EXPECT_EQ(q[0], 0.0f);
  EXPECT_EQ(q[3], 0.0f);
  EXPECT_FLOAT_EQ(q[4], ramp(0) / 65536.0f);
  EXPECT_FLOAT_EQ(q[5], neg_ramp(0) / 65536.0f);
  EXPECT_FLOAT_EQ(q.back(), neg_ramp(97) / 65536.0f);
}

TEST_F(AudioOutputTest, ChunksJoinLikeOneConversion) {
  // A 1 kHz sine in chunks of 736 values against the same signal converted at once.
  constexpr size_t kChunkFrames = 368, kChunks = 12;
  std::vector<int16_t> all = frames(kChunkFrames * kChunks, sine_1k, sine_1k);
  for (size_t c = 0; c < kChunks; c++) out.queue(all.data() + 2 * kChunkFrames * c, 2 * kChunkFrames);
  ASSERT_EQ(sink.chunks.size(), kChunks);

  SDL_AudioCVT cvt;
  ASSERT_GE(SDL_BuildAudioCVT(&cvt, AUDIO_F32LSB, 2, 22050, AUDIO_F32LSB, 2, 48000), 0);
  std::vector<float> once(all.size() * cvt.len_mult);
  for (size_t i = 0; i < all.size(); i++) once[i] = all[i ^ 1] / 65536.0f;
  cvt.buf = reinterpret_cast<Uint8*>(once.data());
  cvt.len = static_cast<int>(all.size() * 4);
  ASSERT_EQ(SDL_ConvertAudio(&cvt), 0);
  const double once_frames = cvt.len_cvt / 8;

  // Chunk c converts from input frame 368 c - 4 (its history) and its window
  // starts m / 2 output frames in. Where windows meet, they may be apart by
  // the rounding of m (4 x 48000 / 22050 = 8.71 taken as 8): 0.71 frames,
  // which at the sine's steepest changes a value by 0.71 x slope.
  const double r = 48000.0 / 22050.0;
  const double slope = 20000.0 / 65536.0 * 2 * M_PI * 1000.0 / 48000.0;
  const double tolerance = slope * (4 * r - out.history_skip());
  double worst = 0;
  for (size_t c = 0; c < kChunks; c++) {
    const std::vector<float>& w = sink.chunks[c];
    double start = (kChunkFrames * c - 4.0) * r + out.history_skip() / 2;
    for (size_t k = 0; k < w.size() / 2; k++) {
      double t = start + k;
      if (t < 0 || t + 2 > once_frames) continue;
      size_t i = static_cast<size_t>(t);
      double f = t - i;
      double expected = once[2 * i] * (1 - f) + once[2 * i + 2] * f;
      worst = std::max(worst, std::fabs(w[2 * k] - expected));
      ASSERT_NEAR(w[2 * k], expected, tolerance) << "chunk " << c << " frame " << k;
    }
  }
  EXPECT_GT(worst, 0.0);
}

TEST_F(AudioOutputTest, BacklogDecimatesTheWindow) {
  struct Case {
    const char* name;
    uint32_t queued_bytes;  // level = queued frames x 10 / game rate
    uint32_t step;          // 0: nothing queued
  };
  const Case cases[] = {{"level 1", 8 * 2205, 2}, {"level 2", 8 * 4410, 4}, {"level 20 caps at 16", 8 * 44100, 0}};
  std::vector<int16_t> v = frames(368, sine_1k, ramp);
  Recorder plain_sink;
  AudioOutput plain(plain_sink, gain);
  plain.set_game_rate(22050);
  plain.queue(v.data(), v.size());
  const std::vector<float>& full = plain_sink.chunks[0];
  for (const Case& c : cases) {
    Recorder backlog_sink;
    backlog_sink.backlog = c.queued_bytes;
    AudioOutput o(backlog_sink, gain);
    o.set_game_rate(22050);
    o.queue(v.data(), v.size());
    const std::vector<float>& got = backlog_sink.chunks.at(0);
    if (c.step == 0) {
      EXPECT_TRUE(got.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(got.size(), 2 * (full.size() / 2 / c.step)) << c.name;
    for (size_t j = 0; j < got.size() / 2; j++) {
      ASSERT_EQ(got[2 * j], full[2 * j * c.step]) << c.name << " frame " << j;
      ASSERT_EQ(got[2 * j + 1], full[2 * j * c.step + 1]) << c.name << " frame " << j;
    }
  }
}

TEST_F(AudioOutputTest, QueuedFramesAreCountedAtTheGameRateLessOneVideoFrame) {
  struct Case {
    uint32_t queued_bytes;
    size_t frames;
  };
  for (Case c : {Case{0, 0}, Case{6400, 0}, Case{6460, 3}, Case{384000, 21683}}) {
    sink.backlog = c.queued_bytes;
    EXPECT_EQ(out.queued_frames(), c.frames) << c.queued_bytes;
  }
}

TEST_F(AudioOutputTest, RateChangeKeepsTheHistory) {
  std::vector<int16_t> v = frames(100, ramp, neg_ramp);
  out.queue(v.data(), v.size());
  const std::array<float, 8> history = out.history();
  out.set_game_rate(32000);
  EXPECT_EQ(out.history(), history);
  EXPECT_EQ(out.game_rate(), 32000u);
}

TEST(AudioDump, FileHoldsTheBuffersAsTheyLieInMemory) {
  const std::atomic<float> gain{1.0f};
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tf_audio_dump_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "dump.raw";
  std::vector<std::vector<int16_t>> buffers = {frames(368, sine_1k, ramp), {}, frames(4, ramp, ramp), {7, -7, 9}};
  std::string expected;
  {
    setenv("TF_AUDIO_DUMP", file.c_str(), 1);
    Recorder sink;
    AudioOutput out(sink, gain);
    out.set_game_rate(22050);
    for (const auto& b : buffers) {
      out.queue(b.data(), b.size());
      expected.append(reinterpret_cast<const char*>(b.data()), 2 * b.size());
    }
    unsetenv("TF_AUDIO_DUMP");
    std::ifstream in(file, std::ios::binary);  // flushed after every chunk
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, expected);
  }
  {
    // A path that cannot be opened: no dump, sound still queued.
    setenv("TF_AUDIO_DUMP", (dir / "missing" / "dump.raw").c_str(), 1);
    Recorder sink;
    AudioOutput out(sink, gain);
    out.set_game_rate(22050);
    out.queue(buffers[0].data(), buffers[0].size());
    unsetenv("TF_AUDIO_DUMP");
    EXPECT_EQ(sink.chunks.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  }
  std::filesystem::remove_all(dir);
}

// The output of the process's Port on SDL's dummy driver, paused so the
// queue holds still.
class SdlAudioOutput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    tp = new tftest::TestPort;
    tf::open_audio_output(tp->port.audio.make(tp->port.volume_gain, false));
    SDL_PauseAudioDevice(audio_device(), 1);
  }
  static void TearDownTestSuite() {
    SDL_CloseAudioDevice(audio_device());
    delete tp;
    tp = nullptr;
  }
  void SetUp() override {
    SDL_ClearQueuedAudio(audio_device());
    tf::set_audio_rate(22050);
  }
  static uint32_t audio_device() { return tp->port.audio->device.id; }
  static uint32_t queued() { return SDL_GetQueuedAudioSize(audio_device()); }

  static inline tftest::TestPort* tp = nullptr;
};

TEST_F(SdlAudioOutput, OnlyChunksOfMoreThanFourFramesReachTheDevice) {
  ASSERT_NE(audio_device(), 0u);
  std::vector<int16_t> v = frames(368, sine_1k, sine_1k);
  tf::queue_audio_samples(v.data(), 0);
  EXPECT_EQ(queued(), 0u);
  tf::queue_audio_samples(v.data(), 8);
  EXPECT_EQ(queued(), 0u);
  tf::queue_audio_samples(v.data(), v.size());
  EXPECT_EQ(queued(), 801u * 8);  // 372 frames convert to 809; 8 of them are the history's
}

TEST_F(SdlAudioOutput, TheDeviceQueueGivesTheBacklog) {
  std::vector<int16_t> v = frames(368, sine_1k, sine_1k);
  for (int i = 0; i < 3; i++) tf::queue_audio_samples(v.data(), v.size());
  ASSERT_EQ(queued(), 3u * 801 * 8);
  EXPECT_EQ(tf::queued_audio_frames(), 736u);
  // 2403 queued frames are level 1 at 22050 Hz: the next chunk goes at half length.
  tf::queue_audio_samples(v.data(), v.size());
  EXPECT_EQ(queued(), 3u * 801 * 8 + 400 * 8);
}

TEST_F(SdlAudioOutput, ConverterFailureEndsTheProgramWithStatusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(tf::set_audio_rate(0), ::testing::ExitedWithCode(1), "Error creating SDL audio converter\\.");
}

}  // namespace
