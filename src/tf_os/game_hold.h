// The game hold at the console-OS level: while the settings menu is open the
// VI thread withholds retraces (rt::game_hold_flag), and the game's main
// thread is kept inside its receive on the main queue while the graphics
// thread redraws the last frame with the menu.
#pragma once

#include <mutex>

namespace tf {

// Hooks the game's main queue; once, before the runtime starts.
void install_game_hold_hook();

// The receive hook's two callbacks (the calling guest thread).
void game_hold_before_receive();
// True lets the thread go on (and it is no longer parked).
bool game_hold_poll();

// Graphics thread, around the redraw of the kept frame: begin copies
// main_loop_parked into menu_redraw_active and returns it; release clears it.
bool menu_redraw_begin();
void menu_redraw_release();

// The game's main thread sits in its receive and has not been let go.
bool main_loop_parked();

}  // namespace tf
