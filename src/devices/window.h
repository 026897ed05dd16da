// SDL's start and the one game window.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "lib/runtime/renderer_context.h"

namespace tf {

// The game window, written once by open_game_window (the devices' part of
// the Port holds the program's, device_state.h).
struct GameWindow {
  SDL_Window* window = nullptr;
  uintptr_t native = 0;  // its window-manager handle (the X11 window), 0 when SDL gives none
};

inline constexpr int kWindowWidth = 1280, kWindowHeight = 960;

struct WindowPlacement {
  int x, y, w, h;
  bool operator==(const WindowPlacement&) const = default;
};

// Hints, then SDL's video and game-controller subsystems; a failure ends the
// program with status 1. Returns no graphics data.
void* init_sdl_video();
// TF_DISPLAY when set (atoi), else the first display of exactly 3440 x 1440,
// else 0. bounds holds each display's bounds in SDL's order, empty where they
// cannot be read.
int choose_display(const char* tf_display, const std::vector<std::optional<SDL_Rect>>& bounds);
int choose_display();
// Centred on the display at 1280 x 960, or TF_WINDOW's "X,Y,W,H" relative to
// the display's top-left corner when it parses and the bounds are known.
WindowPlacement window_placement(int display, const char* tf_window, const std::optional<SDL_Rect>& bounds);
// True when SDL's video driver (driver) shows no window to anyone, SDL's
// fallbacks when no display can be reached, unless the user named that
// driver in SDL_VIDEODRIVER (asked: its value, a comma-separated list, or
// null when unset).
bool video_driver_shows_nothing(const char* driver, const char* asked);
// The runtime's create_window: opens the window of the process's Port and
// installs the event watches on its input; a failure, and a video driver
// that shows nothing, end the program with status 1.
rt::WindowHandle open_game_window(void* gfx_data);

// The bounds of every display SDL knows.
std::vector<std::optional<SDL_Rect>> display_bounds();

}  // namespace tf
