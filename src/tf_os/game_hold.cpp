#include "src/tf_os/game_hold.h"

#include "lib/runtime/runtime.h"
#include "game/kernel/main_queue.h"

namespace tf {

namespace {

// No other lock is taken while hold_mutex is held, and a waiting guest thread
// never holds it across a yield.
std::mutex hold_mutex;
bool g_main_loop_parked = false;    // guarded by hold_mutex
bool g_menu_redraw_active = false;  // guarded by hold_mutex

}  // namespace

void install_game_hold_hook() {
  rt::set_receive_hook(kernel::MainQueue::base, game_hold_before_receive, game_hold_poll);
}

void game_hold_before_receive() {
  std::lock_guard<std::mutex> lock(hold_mutex);
  g_main_loop_parked = true;
}

bool game_hold_poll() {
  std::lock_guard<std::mutex> lock(hold_mutex);
  if (g_menu_redraw_active) return false;
  g_main_loop_parked = false;
  return true;
}

bool menu_redraw_begin() {
  std::lock_guard<std::mutex> lock(hold_mutex);
  g_menu_redraw_active = g_main_loop_parked;
  return g_menu_redraw_active;
}

void menu_redraw_release() {
  std::lock_guard<std::mutex> lock(hold_mutex);
  g_menu_redraw_active = false;
}

bool main_loop_parked() {
  std::lock_guard<std::mutex> lock(hold_mutex);
  return g_main_loop_parked;
}

}  // namespace tf
