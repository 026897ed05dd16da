// Reads a window's pixels back from the X server and closes windows, for
// the tests that run on a real display (kept apart: X11's headers define
// None, Bool and Success as macros).
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace tftest {

// rgb: w * h * 3 bytes from the window's top-left corner; false off X11.
bool capture_window(SDL_Window* window, int w, int h, std::vector<uint8_t>& rgb);
// The same for an X window id, over a connection of its own.
bool capture_x_window(unsigned long window, int w, int h, std::vector<uint8_t>& rgb);
// The whole screen of the display in DISPLAY, with its size.
bool capture_screen(int& w, int& h, std::vector<uint8_t>& rgb);
// Asks every top-level window of the display in DISPLAY that takes the
// window manager's close message to close, as a player closing a window
// does; the number of windows asked.
int close_windows();

}  // namespace tftest
