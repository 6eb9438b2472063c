// What a test sees of an X server's screen and does on it: the top-level window of a name once it is shown, a
// click into a window, and the screen as a surface. Include it last: Xlib's macros (None, Bool) clash with the test framework's names.
#pragma once

#include <unistd.h>

#include <string>

#include "platform/win/gdi/surface.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace mrv::testing {

// A window listed by XQueryTree can be gone by the time its name is asked for; that is no failure of a test.
inline int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

inline Display* open_test_display(const std::string& name) {
  XSetErrorHandler(ignore_x_errors);
  return XOpenDisplay(name.c_str());
}

// The top-level window with that name (and at least that wide) once it is viewable, or 0 after timeout_ms.
inline ::Window shown_window(Display* display, const char* name, int timeout_ms, int min_width = 0) {
  for (int waited = 0;; waited += 20) {
    ::Window root, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    ::Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
      char* title = nullptr;
      XWindowAttributes a;
      if (XFetchName(display, children[i], &title) && title && std::string(title) == name &&
          XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable && a.width >= min_width)
        found = children[i];
      if (title) XFree(title);
    }
    if (children) XFree(children);
    if (found || waited >= timeout_ms) return found;
    usleep(20000);
  }
}

// A click of the first button at a point of the window, pressed and released.
inline void click_window(Display* display, ::Window w, int x, int y) {
  for (int type : {ButtonPress, ButtonRelease}) {
    XEvent e{};
    e.xbutton.type = type;
    e.xbutton.display = display;
    e.xbutton.window = w;
    e.xbutton.root = DefaultRootWindow(display);
    e.xbutton.button = Button1;
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.same_screen = True;
    XSendEvent(display, w, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
  }
  XFlush(display);
}

inline win::Surface screen_surface(Display* display, int width, int height) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, width, height, AllPlanes, ZPixmap);
  win::Surface s(width, height, false);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      s.set_pixel(x, y, win::RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    }
  XDestroyImage(image);
  return s;
}

}  // namespace mrv::testing
