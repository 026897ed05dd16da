// The port's change for the test cartridge's program: retraces that follow
// the game. The VI thread waits before each retrace until the game has done
// all that the last one asked of it, a task's completion waits for the next
// retrace, and the clock and the audio output count retraces instead of real
// time; so one pad script plays the same game, frame by frame, at any load.
// The player's program keeps the console's real-time retraces.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "lib/runtime/runtime.h"

namespace rt::port {

class Lockstep {
 public:
  struct KeptMessage {
    uint32_t queue, msg;
    MessageKind kind;
  };

  bool on() const { return m_on.load(); }
  void turn_on() { m_on.store(true); }

  // Graphics and SP task threads: a completion kept for the next retrace.
  void keep(const KeptMessage& m);
  // VI thread: the completions kept, in the order they came.
  std::vector<KeptMessage> take();

  // The audio output as the game sees it: what was queued, less one
  // retrace's worth at the game's rate for every retrace.
  void queued_audio(size_t frames) { m_audio_frames.fetch_add(frames); }
  void play_one_retrace(uint32_t rate);
  size_t audio_frames() const { return static_cast<size_t>(m_audio_frames.load()); }

 private:
  std::atomic<bool> m_on{false};
  std::mutex m_mutex;  // guards m_kept
  std::vector<KeptMessage> m_kept;
  std::atomic<uint64_t> m_audio_frames{0};
};

// The current runtime, before its start: retraces follow the game.
void follow_the_game();
// The current runtime's clock in milliseconds: the game's time once
// retraces follow the game, so scripts timed by it keep to the game's pace.
uint32_t game_clock_ms();

}  // namespace rt::port
