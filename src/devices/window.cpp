#include "src/devices/window.h"

#include <SDL_syswm.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "src/devices/device_state.h"
#include "src/shared/fatal.h"
#include "src/shared/game_id.h"
#include "src/shared/port.h"

namespace tf {

void* init_sdl_video() {
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  // Controller buttons by position, not by the printed label.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
    fatal_exit(std::string("Failed to initialize SDL2: ") + SDL_GetError(), 1);
  return nullptr;
}

std::vector<std::optional<SDL_Rect>> display_bounds() {
  std::vector<std::optional<SDL_Rect>> all;
  int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; i++) {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(i, &r) == 0)
      all.push_back(r);
    else
      all.push_back(std::nullopt);
  }
  return all;
}

int choose_display(const char* tf_display, const std::vector<std::optional<SDL_Rect>>& bounds) {
  if (tf_display) return std::atoi(tf_display);
  // The developer's own wide monitor comes first when it is there.
  for (size_t i = 0; i < bounds.size(); i++)
    if (bounds[i] && bounds[i]->w == 3440 && bounds[i]->h == 1440) return static_cast<int>(i);
  return 0;
}

int choose_display() { return choose_display(std::getenv("TF_DISPLAY"), display_bounds()); }

WindowPlacement window_placement(int display, const char* tf_window, const std::optional<SDL_Rect>& bounds) {
  int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  WindowPlacement p{centred, centred, kWindowWidth, kWindowHeight};
  int x, y, w, h;
  if (tf_window && std::sscanf(tf_window, "%d,%d,%d,%d", &x, &y, &w, &h) == 4 && bounds)
    p = WindowPlacement{bounds->x + x, bounds->y + y, w, h};
  return p;
}

bool video_driver_shows_nothing(const char* driver, const char* asked) {
  if (!driver || (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0)) return false;
  std::string_view list = asked ? asked : "";
  while (!list.empty()) {
    size_t comma = std::min(list.find(','), list.size());
    std::string name(list.substr(0, comma));
    if (SDL_strcasecmp(name.c_str(), driver) == 0) return false;
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  return true;
}

rt::WindowHandle open_game_window(void*) {
  // A runtime callback: the Port is the process's.
  DeviceState& devices = *process_port().devices;
  int d = choose_display();
  std::optional<SDL_Rect> bounds;
  SDL_Rect r;
  if (SDL_GetDisplayBounds(d, &r) == 0) bounds = r;
  WindowPlacement p = window_placement(d, std::getenv("TF_WINDOW"), bounds);
  // Without a reachable display SDL falls back to a driver that draws
  // nowhere: the game would run unseen until it is killed.
  if (video_driver_shows_nothing(SDL_GetCurrentVideoDriver(), std::getenv("SDL_VIDEODRIVER")))
    fatal_exit("Failed to create window: no display could be opened.", 1);
  if (std::getenv("TF_NOACTIVATE")) SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "1");

  // A Vulkan surface for the renderer where SDL's video driver has one; the
  // software device presents on either kind of window.
  SDL_Window* window = SDL_CreateWindow(kProgramTitle, p.x, p.y, p.w, p.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_VULKAN);
  if (!window) window = SDL_CreateWindow(kProgramTitle, p.x, p.y, p.w, p.h, SDL_WINDOW_RESIZABLE);
  if (!window) fatal_exit(std::string("Failed to create window: ") + SDL_GetError(), 1);
  devices.window.window = window;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    devices.window.native = static_cast<uintptr_t>(info.info.x11.window);

  SDL_AddEventWatch(enter_key_watch, &devices.input);
  SDL_AddEventWatch(key_release_watch, &devices.input);
  return rt::WindowHandle{window, static_cast<int32_t>(gettid())};
}

}  // namespace tf
