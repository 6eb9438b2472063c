// X11Desktop: the windowing system on an X server, for people.
//
// Each shown top-level window (a frame window, a dialog, a pop-up menu, a drop-down list) is an X window that
// shows the window's own back buffer as the layer painted it, through shared memory where the server offers it;
// a minimized window is a small X window showing its icon and title as the desktop drew them. The layer draws
// every frame itself, so the window manager is asked to draw none; what it sends (close, focus, a new size or
// place) reaches the layer as the system commands and moves it would have made.
//
// Pop-ups without a caption (menus, drop-downs) are override-redirect and hold a pointer grab while shown, so
// that a click outside still reaches the layer, which closes them. A window with an owner is a transient of the
// owner's X window, so a modal dialog stays above the window it disables. Keys become virtual keys and code
// page 1252 characters (Alt and F10 stay key messages for the menu bar); beeps ring the X bell; the clipboard is
// the CLIPBOARD selection; windows of the user's other programs are reached through the desktop registry.
//
// The program runs on the thread that made the desktop. Its message loop, when it would wait, shows what was
// painted and then waits in poll() on the X connection and the registry's socket, with the next timer as the
// time-out.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/core/system.h"

namespace mrv::win {

// Whether a program should open X11 windows: DISPLAY is set.
bool x11_wanted();

class X11Desktop : private Host {
 public:
  // Connects to the display (nullptr: $DISPLAY); std::runtime_error when it cannot. The screen takes the X
  // screen's size. Without a desktop registry (its folder refused, say) other programs are out of reach, which
  // the debug journal says.
  explicit X11Desktop(SystemOptions options = {}, const char* display = nullptr);
  ~X11Desktop() override;
  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

  System& system();
  // Shows what has been painted; the message loop does this each time it would wait.
  void present();
  // The connection to the server broke (the server ended, say): the program was sent WM_QUIT (1) once, and
  // nothing is drawn any more, so that it ends through its own exit steps.
  bool display_lost() const;

 private:
  DWORD tick_count() override;
  void wait_for_work(std::optional<DWORD> next_timer_due) override;
  void outside_effect(const OutsideEffect& effect) override;
  std::vector<OtherWindow> other_windows() override;
  std::optional<OtherWindow> other_window(HWND hwnd) override;
  bool post_to_other(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  std::optional<LRESULT> send_to_other(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mrv::win
