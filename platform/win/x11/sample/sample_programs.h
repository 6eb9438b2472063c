// Small programs of the windowing layer for its X11 tests, the same on the X server and headless: a dialog with
// a field and buttons, and two programs that talk by message 1065 as the monitor and the client do. Each says
// what happens on the stream it is given, one line at a time.
#pragma once

#include <cstdio>

namespace mrv::win {

inline constexpr unsigned kMsgNewActivity = 1065;

// "ok X Y" (the OK button's middle on the screen) once shown; "text T" when OK takes the field's text.
int run_sample_dialog(std::FILE* out);
// The monitor's window ("MrvMonitor", "Monitor"): answers 1065 from a client with 1065 to the client's window
// (the handle in lParam), and message WM_USER + 5 with twice its wParam.
int run_sample_monitor(std::FILE* out);
// The client ("Mrvwin", "Marovane"): finds the monitor, sends it WM_USER + 5, posts it 1065 with its user number
// and its own window, and ends when the monitor's 1065 arrives.
int run_sample_client(std::FILE* out);
// A window ("Sample", "Lost"): "shown" once it is up; when its loop ends, "ended N" with the loop's result.
int run_sample_window(std::FILE* out);

}  // namespace mrv::win
