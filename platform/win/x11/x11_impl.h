// The X11 desktop's state, shared by its files (the desktop, its windows, the selection); not for programs.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/desktop/desktop_registry.h"
#include "platform/win/gdi/surface.h"
#include "platform/win/core/system.h"

namespace mrv::win {

// The X window of one top-level window.
struct XWindow {
  ::Window xw = 0;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  bool shm_used = false;
  RECT at{};  // where it is on the screen, as last placed
  std::vector<COLORREF> shown;  // the pixels last put, to skip unchanged frames
  std::uint64_t shown_stamp = 0;  // the stamp of the surface they came from
  bool exposed = true;
  bool mapped = false;
  bool viewable = false;
  bool override_redirect = false;
  std::string title;
  HWND owner;
};

struct X11State {
  Display* display = nullptr;
  int screen = 0;
  Visual* visual = nullptr;
  int depth = 0;
  bool shm = false;
  ::Window helper = 0;  // owns the selection; never shown
  Atom wm_protocols = 0, wm_delete = 0, motif_hints = 0, net_wm_name = 0, utf8 = 0, net_wm_state = 0,
       net_wm_above = 0, clipboard_selection = 0, targets = 0, selection_property = 0;
  std::map<WORD, XWindow> windows;  // by window handle
  std::vector<::Window> stacking;   // as last restacked, top first
  bool grabbed = false;
  // Another program's window was activated from here: this program's windows stay below it (restacked among
  // themselves only) until the user comes back to one of them.
  bool behind = false;
  HWND focused;  // the window last given the X focus
  ::Window focus_asked = 0;  // given the X focus by this program, until the server's FocusIn for it
  bool has_focus = false;  // one of this program's windows has the X input focus
  std::optional<std::string> clipboard;  // ours while we own the CLIPBOARD selection
  std::deque<XEvent> held;  // events read while waiting for the selection, handled next
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::unique_ptr<DesktopRegistry> registry;
  std::vector<OtherWindow> published;
  bool lost = false;  // the connection broke: every later Xlib call on it returns at once
  bool quit_posted = false;
};

// X window management (x11_windows.cc).
void present_windows(X11State& x);
void publish_windows(X11State& x);  // this program's top-level windows to the desktop registry
void release_window(X11State& x, XWindow& w);
HWND window_of(const X11State& x, ::Window xw);

// The CLIPBOARD selection (x11_selection.cc).
void own_clipboard(X11State& x, std::string text);
std::optional<std::string> read_clipboard(X11State& x);
bool handle_selection_event(X11State& x, const XEvent& e);  // true when it was one

}  // namespace mrv::win
