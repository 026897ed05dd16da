/*
 * Coordinates the game's main thread and the menu redraw through two flags: the receive callbacks
 * set and clear main_loop_parked, and while a redraw holds menu_redraw_active the poll refuses to
 * let the thread go.
 */
#include "src/tf_os/game_hold.h"

#include "game/records/kernel/main_queue.h"
#include "lib/runtime/runtime.h"
#include "src/shared/port.h"
#include "src/tf_os/os_state.h"

namespace tf {

void install_game_hold_hook() {
  rt::set_receive_hook(game::kernel::MainQueue::base, game_hold_before_receive, game_hold_poll);
}

void game_hold_before_receive() {
  GameHold& hold = process_port().os->hold;
  std::lock_guard<std::mutex> lock(hold.mutex);
  hold.main_loop_parked = true;
}

bool game_hold_poll() {
  GameHold& hold = process_port().os->hold;
  std::lock_guard<std::mutex> lock(hold.mutex);
  if (hold.menu_redraw_active) return false;
  hold.main_loop_parked = false;
  return true;
}

bool menu_redraw_begin(GameHold& hold) {
  std::lock_guard<std::mutex> lock(hold.mutex);
  // Test and claim share one lock, so the poll cannot release the thread between them.
  hold.menu_redraw_active = hold.main_loop_parked;
  return hold.menu_redraw_active;
}

void menu_redraw_release(GameHold& hold) {
  std::lock_guard<std::mutex> lock(hold.mutex);
  hold.menu_redraw_active = false;
}

bool main_loop_parked(GameHold& hold) {
  std::lock_guard<std::mutex> lock(hold.mutex);
  return hold.main_loop_parked;
}

}  // namespace tf
