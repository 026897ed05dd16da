/*
 * Runs the game's level end routine at a task start, either on a request flag set elsewhere or
 * once after a set time. Both ways pick the first player in play and borrow the calling thread's
 * registers for the call.
 */
#include "src/diag/level_end.h"

#include <chrono>
#include <cstdlib>

#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/records/game_state.h"
#include "src/shared/log.h"

namespace tf {

void end_level(guest::Guest& g, uint32_t player) {
  // A full copy, since the called routine works in this same register record and would leave its
  // own values there.
  const recomp_context saved = *g.ctx();
  game::guest::call_guest(g, sym::player_notice_show, player);
  *g.ctx() = saved;
}

void LevelEnd::after_task_start(guest::Guest& g) {
  if (m_request.exchange(false)) {
    // A request with no player in play is dropped, not kept for later.
    if (uint32_t player = game::kernel::state::first_player_in_play.get(g)) end_level(g, player);
  }
  if (m_forced_after_ms < 1) return;
  if (!m_started) {
    m_started = true;
    // Time counts from the first task start, not from construction.
    m_start_ns = m_clock();
  }
  if (m_forced_done) return;
  const int64_t elapsed_ms = (m_clock() - m_start_ns) / 1000000;
  if (elapsed_ms < m_forced_after_ms) return;
  uint32_t player = game::kernel::state::first_player_in_play.get(g);
  // The done mark is not set yet, so the forced end is tried again at the next task start.
  if (player == 0) return;
  m_forced_done = true;
  end_level(g, player);
  log_line(LogTag::tf, "level end forced at %lld ms, player %08X", static_cast<long long>(elapsed_ms), player);
}

int64_t forced_level_end_from_environment() {
  const char* text = std::getenv("TF_LEVEL_END");
  return text ? std::atoll(text) : 0;
}

int64_t steady_clock_ns() {
  return static_cast<int64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

}  // namespace tf
