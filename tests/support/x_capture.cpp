/*
 * Copies pixels out of an X11 server as packed RGB bytes and asks top-level windows to close. The
 * three capture functions differ in which connection and window they use, then share one reader.
 * An SDL window is read over SDL's own connection, which stays open; the other functions open a
 * connection and close it before returning.
 */
#include "tests/support/x_capture.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tftest {

namespace {

// The w by h area must lie within the window, and the window must be viewable, or the server
// answers with a BadMatch error. On a null image rgb keeps its old contents.
bool read_pixels(Display* d, Window window, int w, int h, std::vector<uint8_t>& rgb) {
  XImage* img = XGetImage(d, window, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (!img) return false;
  rgb.resize(static_cast<size_t>(w) * h * 3);
  // Shifts the masked bits down to bit 0: pixel 0x336699 with mask 0xff0000 gives 0x330000, then
  // 0x33.
  auto channel = [](unsigned long p, unsigned long mask) {
    return static_cast<uint8_t>((p & mask) >> __builtin_ctzl(mask));
  };
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      unsigned long p = XGetPixel(img, x, y);
      size_t i = (static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 3;
      rgb[i] = channel(p, img->red_mask);
      rgb[i + 1] = channel(p, img->green_mask);
      rgb[i + 2] = channel(p, img->blue_mask);
    }
  }
  XDestroyImage(img);
  return true;
}

}  // namespace

bool capture_window(SDL_Window* window, int w, int h, std::vector<uint8_t>& rgb) {
  SDL_SysWMinfo info;
  // SDL checks this version before filling the struct, so it must be set first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* d = info.info.x11.display;
  XSync(d, False);
  return read_pixels(d, info.info.x11.window, w, h, rgb);
}

bool capture_x_window(unsigned long window, int w, int h, std::vector<uint8_t>& rgb) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  bool ok = read_pixels(d, window, w, h, rgb);
  XCloseDisplay(d);
  return ok;
}

bool capture_screen(int& w, int& h, std::vector<uint8_t>& rgb) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  const Window root = DefaultRootWindow(d);
  XWindowAttributes a;
  bool ok = XGetWindowAttributes(d, root, &a) != 0;
  // w and h change only once the root's attributes are known, and stay set if the read then fails.
  if (ok) {
    w = a.width, h = a.height;
    ok = read_pixels(d, root, w, h, rgb);
  }
  XCloseDisplay(d);
  return ok;
}

int close_windows() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 0;
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom close = XInternAtom(d, "WM_DELETE_WINDOW", False);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  int asked = 0;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n; i++) {
      Atom* list = nullptr;
      int count = 0;
      bool takes_close = false;
      if (XGetWMProtocols(d, children[i], &list, &count)) {
        for (int k = 0; k < count; k++) takes_close |= list[k] == close;
        XFree(list);
      }
      // Windows that don't list WM_DELETE_WINDOW are neither messaged nor counted.
      if (!takes_close) continue;
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = children[i];
      e.xclient.message_type = protocols;
      e.xclient.format = 32;
      e.xclient.data.l[0] = static_cast<long>(close);
      e.xclient.data.l[1] = CurrentTime;
      // With an empty event mask the event goes to the client that created the window. The count
      // is of events sent, not of windows that closed.
      if (XSendEvent(d, children[i], False, NoEventMask, &e)) asked++;
    }
    if (children) XFree(children);
  }
  XSync(d, False);
  XCloseDisplay(d);
  return asked;
}

}  // namespace tftest
