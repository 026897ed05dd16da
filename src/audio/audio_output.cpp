#include "src/audio/audio_output.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "lib/runtime/error.h"
#include "src/shared/port.h"

namespace tf {

namespace audio {

AudioOutput::AudioOutput(AudioSink& sink, const std::atomic<float>& gain)
    : m_sink(sink), m_gain(gain), m_cvt(std::make_unique<SDL_AudioCVT>()) {}

AudioOutput::~AudioOutput() {
  if (m_dump) fclose(m_dump);
}

void AudioOutput::build_converter() {
  uint32_t game = m_game_rate.load(), out = m_output_rate.load();
  if (SDL_BuildAudioCVT(m_cvt.get(), AUDIO_F32LSB, 2, static_cast<int>(game), AUDIO_F32LSB, 2, static_cast<int>(out)) <
      0) {
    throw std::runtime_error("Error creating SDL audio converter");
  }
  m_skip = out * 4 / game;
}

void AudioOutput::set_game_rate(uint32_t rate) {
  m_game_rate.exchange(rate);
  build_converter();
}

void AudioOutput::queue(const int16_t* samples, size_t count) {
  std::call_once(m_dump_once, [this] { m_dump = open_audio_dump(); });
  if (m_dump) {
    if (count) fwrite(samples, sizeof(int16_t), count, m_dump);
    fflush(m_dump);
  }
  size_t needed = std::max(count + 8, (count + 8) * static_cast<size_t>(m_cvt->len_mult));
  if (m_work.size() < needed) m_work.resize(needed, 0.0f);
  std::copy(m_history.begin(), m_history.end(), m_work.begin());
  if (count == 0) return;

  //! faithful: 1/65536 puts full scale at half the device's range.
  float gain = (1.0f / 65536.0f) * m_gain.load();
  for (size_t i = 0; i < count / 2; i++) {
    m_work[8 + 2 * i] = static_cast<float>(samples[2 * i + 1]) * gain;
    m_work[9 + 2 * i] = static_cast<float>(samples[2 * i]) * gain;
  }
  // Four frames or fewer: not queued, and the history stays.
  if (count < 9) return;
  std::copy(m_work.begin() + static_cast<std::ptrdiff_t>(count),
            m_work.begin() + static_cast<std::ptrdiff_t>(count) + 8, m_history.begin());

  m_cvt->buf = reinterpret_cast<Uint8*>(m_work.data());
  m_cvt->len = static_cast<int>((count + 8) * sizeof(float));
  if (SDL_ConvertAudio(m_cvt.get()) < 0) throw std::runtime_error("Error using SDL audio converter");

  //! faithful: the queued device frames are divided by the game's rate, so one
  //! level is about 46 ms of queued sound at 22050 Hz.
  uint64_t queued = m_sink.queued_bytes();
  uint64_t level = ((queued / 8) * 1000000 / m_game_rate.load()) / 100000;

  // Drop the history's own output: floor(m / 2) frames at the start, the
  // rest at the end, which the next chunk supplies again.
  float* window = m_work.data() + (m_skip & ~1u);
  uint64_t converted = static_cast<uint64_t>(std::max(m_cvt->len_cvt, 0));
  uint64_t length = converted > 8ull * m_skip ? converted - 8ull * m_skip : 0;
  if (level > 0) {
    // A backlog: keep every 2^shift-th frame.
    uint64_t shift = std::min<uint64_t>(level, 16);
    uint64_t kept = (length / 8) >> shift;
    for (uint64_t j = 0; j < kept; j++) {
      window[2 * j] = window[2 * (j << shift)];
      window[2 * j + 1] = window[2 * (j << shift) + 1];
    }
    length = kept * 8;
  }
  m_sink.queue(window, static_cast<uint32_t>(length));
}

size_t AudioOutput::queued_frames() {
  uint64_t queued = m_sink.queued_bytes();
  uint64_t game = m_game_rate.load(), out = m_output_rate.load();
  uint64_t at_game_rate = ((queued * game * 2) / out) / 2;
  float video_frame = static_cast<float>(game / 60) * 8.0f;
  if (static_cast<float>(at_game_rate) > video_frame) {
    return static_cast<size_t>(static_cast<float>(at_game_rate) - video_frame) / 8;
  }
  return 0;
}

void SdlAudioDevice::queue(const void* data, uint32_t bytes) {
  SDL_QueueAudio(id, data, bytes);  // a failure loses this chunk only
}

uint32_t SdlAudioDevice::queued_bytes() { return SDL_GetQueuedAudioSize(id); }

}  // namespace audio

namespace {

// The runtime's callbacks: the Port is the process's.
AudioState& process_audio() { return *process_port().audio; }

// Converter failures end the program here, before they can leave a
// callback on a runtime or game thread.
template <class F>
auto or_fatal(F&& f) {
  try {
    return f();
  } catch (const std::exception& e) {
    rt::error_report("%s.", e.what());
    RT_FATAL(1);
  }
}

}  // namespace

void open_audio_output(AudioState& p) {
  // The audio microcode's vector unit is compiled for SSE4.1; refuse to start
  // rather than fault at the first audio task.
  if (!__builtin_cpu_supports("sse4.1")) {
    rt::error_report("This processor lacks SSE4.1, which the audio needs.");
    RT_FATAL(1);
  }
  SDL_AudioSpec spec{};
  spec.freq = static_cast<int>(audio::AudioOutput::kOutputRate);
  spec.format = AUDIO_F32LSB;
  spec.channels = 2;
  spec.samples = 256;
  spec.callback = nullptr;  // queue mode
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
  if (id == 0) {
    rt::error_report("SDL error opening audio device: %s", SDL_GetError());
    RT_FATAL(1);
  }
  SDL_PauseAudioDevice(id, 0);
  p.device.id = id;
  p.output.set_output_rate(audio::AudioOutput::kOutputRate);
  or_fatal([&] { p.output.build_converter(); });
}

void queue_audio_samples(int16_t* samples, size_t count) {
  or_fatal([&] { process_audio().output.queue(samples, count); });
}

size_t queued_audio_frames() { return process_audio().output.queued_frames(); }

void set_audio_rate(uint32_t rate) {
  or_fatal([&] { process_audio().output.set_game_rate(rate); });
}

void poll_input() {}

FILE* open_audio_dump() {
  const char* path = std::getenv("TF_AUDIO_DUMP");
  if (!path) return nullptr;
  return fopen(path, "wb");
}

}  // namespace tf
