// Level ends asked for by autoplay and the forced level end (TF_LEVEL_END),
// carried out at a task start: the game's own level end routine runs for the
// first player in play, on the thread that starts the task, with that
// thread's register record put back afterwards.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "lib/guest/guest.h"

namespace tf {

// Ends the level the way the game does for the player; every register of the
// borrowed thread is as it was afterwards, so its caller goes on as if
// nothing had run.
void end_level(guest::Guest& g, uint32_t player);

class LevelEnd {
 public:
  using Clock = std::function<int64_t()>;  // monotonic nanoseconds

  // forced_after_ms: TF_LEVEL_END; below 1 no forced end.
  LevelEnd(std::atomic<bool>& request, int64_t forced_after_ms, Clock clock)
      : m_request(request), m_forced_after_ms(forced_after_ms), m_clock(std::move(clock)) {}

  // After each task start, on the game thread that started it.
  void after_task_start(guest::Guest& g);

 private:
  std::atomic<bool>& m_request;
  int64_t m_forced_after_ms;
  Clock m_clock;
  bool m_started = false;
  int64_t m_start_ns = 0;
  bool m_forced_done = false;
};

// TF_LEVEL_END (atoll), 0 when unset.
int64_t forced_level_end_from_environment();
// The monotonic clock the port's LevelEnd runs on.
int64_t steady_clock_ns();

}  // namespace tf
