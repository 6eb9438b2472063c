// The personal defaults dialog: one place for a user's defaults kept in three stores, his PersonalSettings
// record (c.001), his UserOptions (activity file) and "Marovane.ini" on his workstation. Opening it sets up a
// record that never was (and writes it at once, even when the dialog is then cancelled); Accept saves the
// three in a fixed order and reports a store that could not be written.
#pragma once

#include "platform/win/core/types.h"
#include "win/shell/shell.h"

namespace mrv::shell {

inline constexpr win::LPARAM kPersonalDefaultsHelp = 902;

// The brush of a non-work pattern 1 to 8 (hatches, then two greys).
win::HBRUSH nonwork_brush(int pattern);

// Runs "PersonalDefaultsDlg" modally over the active window; 1 when saved. A guest is refused.
int RUN_PERSONAL_DEFAULTS_DLG(Shell& shell);
win::BOOL PERSONALDEFAULTSDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::shell
