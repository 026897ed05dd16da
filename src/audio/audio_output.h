// Sound output: one SDL device in queue mode (48000 Hz, 32-bit float,
// stereo), an SDL converter from the game's rate, and the runtime's three
// audio callbacks. The game hands 16-bit stereo buffers whose frames are
// guest words (left in the upper half), so the host array holds each frame
// as right, left.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

struct SDL_AudioCVT;

namespace tf {

struct AudioState;

// --- the Port's output (start-up and the runtime's callbacks) ---

// Opens the device and builds the converter, before the runtime starts. A
// failure ends the program with status 1.
void open_audio_output(AudioState& audio);
// The runtime's queue_samples, get_frames_remaining and set_frequency, on the
// process's Port's output. A converter failure ends the program with status 1.
void queue_audio_samples(int16_t* samples, size_t count);
size_t queued_audio_frames();
void set_audio_rate(uint32_t rate);
// The start configuration's poll_input: controllers are read on demand.
void poll_input();

// TF_AUDIO_DUMP's file opened for writing, or none (unset or not openable).
FILE* open_audio_dump();

namespace audio {

// Where converted sound goes: the SDL device, or a test's recorder.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  virtual void queue(const void* data, uint32_t bytes) = 0;
  virtual uint32_t queued_bytes() = 0;
};

// The conversion and queueing state: the rates, the converter, the last
// four input frames of the previous chunk and the work buffer.
class AudioOutput {
 public:
  static constexpr uint32_t kOutputRate = 48000;

  AudioOutput(AudioSink& sink, const std::atomic<float>& gain);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Both throw std::runtime_error when SDL cannot build the converter.
  // gain: the volume (the Port's volume_gain), read at every buffer.
  void build_converter();
  void set_game_rate(uint32_t rate);
  void set_output_rate(uint32_t rate) { m_output_rate.exchange(rate); }

  // Converts and queues one game buffer of count 16-bit values; throws
  // std::runtime_error when the conversion fails.
  void queue(const int16_t* samples, size_t count);
  // Frames still queued, at the game rate, less one video frame's worth.
  size_t queued_frames();

  uint32_t game_rate() const { return m_game_rate.load(); }
  // Output frames of four input frames after conversion.
  uint32_t history_skip() const { return m_skip; }
  const std::array<float, 8>& history() const { return m_history; }
  const std::vector<float>& work_buffer() const { return m_work; }

 private:
  AudioSink& m_sink;
  const std::atomic<float>& m_gain;
  std::atomic<uint32_t> m_output_rate{kOutputRate};
  std::atomic<uint32_t> m_game_rate{kOutputRate};
  std::unique_ptr<SDL_AudioCVT> m_cvt;
  uint32_t m_skip = 0;
  std::array<float, 8> m_history{};
  std::vector<float> m_work;  // grows, never shrinks
  std::once_flag m_dump_once;
  FILE* m_dump = nullptr;
};

// The SDL device of the Port's output.
class SdlAudioDevice final : public AudioSink {
 public:
  void queue(const void* data, uint32_t bytes) override;
  uint32_t queued_bytes() override;
  uint32_t id = 0;  // 0 before open_audio_output
};

}  // namespace audio

// The sound's part of the Port: the device, the output on it, and the audio
// tasks the microcode choice still traces (TF_TRACE).
struct AudioState {
  AudioState(const std::atomic<float>& gain, bool trace) : output(device, gain), task_traces_left(trace ? 5 : 0) {}
  audio::SdlAudioDevice device;
  audio::AudioOutput output;
  std::atomic<int> task_traces_left;
};

}  // namespace tf
