// Reads a window's pixels back from the X server (kept apart: X11's headers
// define None and Success as macros).
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

// rgb: w * h * 3 bytes from the window's top-left corner; false off X11.
bool capture_window(SDL_Window* window, int w, int h, std::vector<uint8_t>& rgb);
