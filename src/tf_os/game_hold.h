// The game hold at the console-OS level: while the settings menu is open the
// VI thread withholds retraces (rt::game_hold_flag), and the game's main
// thread is kept inside its receive on the main queue while the graphics
// thread redraws the last frame with the menu.
#pragma once

#include <mutex>

namespace tf {

// The hold's state (the console glue's part of the Port holds the program's,
// os_state.h).
struct GameHold {
  // No other lock is taken while mutex is held, and a waiting guest thread
  // never holds it across a yield.
  std::mutex mutex;
  bool main_loop_parked = false;    // guarded by mutex
  bool menu_redraw_active = false;  // guarded by mutex
};

// Hooks the game's main queue; once, before the runtime starts.
void install_game_hold_hook();

// The receive hook's two callbacks (the calling guest thread), on the hold of
// the process's Port.
void game_hold_before_receive();
// True lets the thread go on (and it is no longer parked).
bool game_hold_poll();

// Graphics thread, around the redraw of the kept frame: begin copies
// main_loop_parked into menu_redraw_active and returns it; release clears it.
bool menu_redraw_begin(GameHold& hold);
void menu_redraw_release(GameHold& hold);

// The game's main thread sits in its receive and has not been let go.
bool main_loop_parked(GameHold& hold);

}  // namespace tf
