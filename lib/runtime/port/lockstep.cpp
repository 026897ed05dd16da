/*
 * Passes kept completions between threads by swapping the list out under its mutex, and counts
 * queued audio down without a lock.
 */
#include "lib/runtime/port/lockstep.h"

#include "lib/runtime/instance.h"

namespace rt::port {

void Lockstep::keep(const KeptMessage& m) {
  std::lock_guard lk(m_mutex);
  m_kept.push_back(m);
}

std::vector<Lockstep::KeptMessage> Lockstep::take() {
  std::lock_guard lk(m_mutex);
  std::vector<KeptMessage> out;
  out.swap(m_kept);
  return out;
}

void Lockstep::play_one_retrace(uint32_t rate) {
  // Rounds up: a rate of 22050 gives 22109 / 60 = 368 frames.
  const uint64_t step = (rate + 59) / 60;
  uint64_t have = m_audio_frames.load();
  // A failed exchange reloads have, so frames queued meanwhile are not lost.
  while (!m_audio_frames.compare_exchange_weak(have, have > step ? have - step : 0)) {
  }
}

void follow_the_game() { Runtime::current().follow_the_game(); }

uint32_t game_clock_ms() { return static_cast<uint32_t>(Runtime::current().now_ns() / 1000000); }

}  // namespace rt::port
