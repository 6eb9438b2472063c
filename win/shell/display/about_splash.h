// The About box with the version, the splash window, and the splash picture drawn into the main window while
// the client starts (centred in the lower half) or beside another dialog (in a band, when it fits).
#pragma once

#include "platform/win/core/types.h"
#include "win/shell/shell.h"

namespace mrv::shell {

inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr const char* kReleaseText = "Linux";

// "1.00.00 Linux": major, minor and the release text by "%d.%02d.00 %s".
std::string version_text();

win::BOOL ABOUTDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL SPLASHDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
// 1 when drawn at x, y; with x or y = -1 centred in the lower half of the main window, 50 pixels up (0).
int PAINT_SPLASH_BITMAP(Shell& shell, int x, int y, int band_height);

}  // namespace mrv::shell
