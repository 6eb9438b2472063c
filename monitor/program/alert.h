// The alert: the icon starts flashing, the sound of the news plays (four beeps without sound), and, unless
// pop-ups are forbidden (/N0), the box with the two lines and the Run, OK and Snooze picture buttons opens over
// the monitor. A box that is not persistent closes itself after two passes of the poll.
#pragma once

#include <string>

#include "monitor/program/monitor_state.h"

namespace mrv::monitor {

enum AlertAnswer { kAlertContinue = 1, kAlertRun = 2, kAlertSnooze = 3 };

inline constexpr win::UINT kPlaySoundMode = 3;
inline constexpr int kAlertRunButton = 212;
inline constexpr int kAlertSnoozeButton = 211;

// repeat: show the alert kept from last time (after a snooze) instead of these texts.
int raise_alert(MonitorState& monitor, win::HWND parent, const std::string& line1, const std::string& line2,
                const std::string& user, const std::string& sound, bool repeat);

win::BOOL ALERTDLGPROC(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::monitor
