// The monitor's start and end. One monitor per Unix user: a second one is refused. The start reads the command
// line, WIN.INI and Marovane.ini, makes the window (shown only as its icon) and its system menu, finds its
// users, starts the poll's timer and shows the About box for two seconds; the end frees what the start made.
// Every start failure is told in a task-modal box titled "Mrvwin" and ends the program with a nonzero code.
#pragma once

#include <string_view>

#include "monitor/program/monitor_state.h"

namespace mrv::monitor {

inline constexpr int kStartFailed = 1;
inline constexpr const char* kMonitorClass = "MrvwinWClass";
inline constexpr const char* kMonitorTitle = "Mrvwin";

// The program module with the monitor's resources.
win::HINSTANCE add_mrvwin_module();

int WinMain(win::HINSTANCE instance, win::HINSTANCE previous, std::string_view command_line, int show,
            MonitorSurroundings& surroundings);

// Steps after the window class exists; false when the start ends (its box shown, or none for the upgrade).
bool initialise_monitor(MonitorState& monitor, int show, int& exit_code);

// A box titled "Mrvwin", task-modal, with the stop sign.
void monitor_error_box(MonitorState& monitor, const std::string& text);

}  // namespace mrv::monitor
