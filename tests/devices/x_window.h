// What the window test asks of the X server directly (kept apart: X11's
// headers define None, Bool and Success as macros).
#pragma once

#include <string>

namespace tftest {

// A window manager's close button: WM_DELETE_WINDOW through WM_PROTOCOLS.
bool ask_window_to_close(unsigned long window);
// The window's pixels from its top-left corner, saved as an RGB PNG.
bool save_window_png(unsigned long window, int width, int height, const std::string& path);

}  // namespace tftest
