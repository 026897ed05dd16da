/*
 * Posts a close request to a window over a short-lived X connection, and saves a window's pixels
 * by capturing them as RGB and writing them out as a PNG.
 */
#include "tests/devices/x_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

#include "tests/support/png_writer.h"
#include "tests/support/x_capture.h"

namespace tftest {

bool ask_window_to_close(unsigned long window) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty mask the event goes to the client that created the window; true means sent, not
  // closed.
  bool sent = XSendEvent(d, window, False, NoEventMask, &e) != 0;
  XCloseDisplay(d);  // flushes the event
  return sent;
}

bool save_window_png(unsigned long window, int width, int height, const std::string& path) {
  std::vector<uint8_t> rgb;
  return capture_x_window(window, width, height, rgb) &&
         write_png(path, static_cast<uint32_t>(width), static_cast<uint32_t>(height), rgb);
}

}  // namespace tftest
